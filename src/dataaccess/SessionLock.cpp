#include "dataaccess/SessionLock.h"

#include "dataaccess/DataAccess.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

const QString kSuffix = QStringLiteral(".session");

QString lockPath(const QString& dbFile, const QString& operatorName) {
    // Operator names compare without case in the database, and may hold any character.
    const QByteArray key =
        QCryptographicHash::hash(operatorName.trimmed().toLower().toUtf8(), QCryptographicHash::Md5)
            .toHex();
    return databasePath(dbFile) + QLatin1Char('.') + QString::fromLatin1(key) + kSuffix;
}

int openLockFile(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// The holder's note, written by acquire(): host, process and login time.
QString readNote(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 3)
        return {};
    return QStringLiteral("主机 %1，%2 登录").arg(lines.at(0), lines.at(2));
}

} // namespace

SessionLock::~SessionLock() {
    release();
}

SessionLock::SessionLock(SessionLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

SessionLock& SessionLock::operator=(SessionLock&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

bool SessionLock::acquire(const QString& dbFile, const QString& operatorName, QString* holder) {
    const QString path = lockPath(dbFile, operatorName);
    if (held() && path == m_path)
        return true;
    const int fd = openLockFile(path);
    if (fd < 0) {
        if (holder)
            *holder = QStringLiteral("登录记录文件无法建立");
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        if (holder)
            *holder = readNote(path);
        return false;
    }
    const QByteArray note =
        (QSysInfo::machineHostName() + QLatin1Char('\n') +
         QString::number(QCoreApplication::applicationPid()) + QLatin1Char('\n') +
         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
         QLatin1Char('\n'))
            .toUtf8();
    // Only a note for whoever is refused; the lock itself is what counts.
    const bool noted =
        ::ftruncate(fd, 0) == 0 &&
        ::pwrite(fd, note.constData(), static_cast<size_t>(note.size()), 0) == note.size();
    Q_UNUSED(noted)
    release();
    m_fd = fd;
    m_path = path;
    return true;
}

void SessionLock::release() {
    if (m_fd < 0)
        return;
    // The file stays: removing it could separate a waiting opener from the file others lock.
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool SessionLock::holds(const QString& dbFile, const QString& operatorName) const {
    return held() && m_path == lockPath(dbFile, operatorName);
}

SessionLock& currentSession() {
    static SessionLock session;
    return session;
}

bool accountSetInUse(const QString& dbFile, const SessionLock* own) {
    const QFileInfo db(databasePath(dbFile));
    const QStringList names = QDir(db.absolutePath())
                                  .entryList({db.fileName() + QStringLiteral(".*") + kSuffix},
                                             QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = db.absolutePath() + QLatin1Char('/') + name;
        if (own && own->held() && own->path() == path)
            continue;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        if (!free)
            return true;
    }
    return false;
}
