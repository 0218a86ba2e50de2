/*
 * Keeps one live session per operator on an account set. For a file set, acquire opens data/<set
 * file>.<operator digest>.session and takes a non-blocking exclusive flock on it, then writes a
 * host, pid and time note for anyone refused. For a server set, acquireOnServer opens a connection
 * of its own and takes a two-key PostgreSQL advisory lock built from the same digest. release
 * drops whichever lock is held, and the move operations hand the descriptor or connection over so
 * that only one object ever releases it. accountSetInUse probes the same locks without keeping
 * them.
 */
#include "dataaccess/SessionLock.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ServerDatabase.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

// Every lock name ends with this suffix, and accountSetInUse finds the file locks by it.
const QString kSuffix = QStringLiteral(".session");

// Trimming and lower-casing first make " Li " and "li" give the same 16-byte digest, and so the
// same lock.
QByteArray operatorKey(const QString& operatorName) {
    // Operator names compare without case in the database, and may hold any character.
    return QCryptographicHash::hash(operatorName.trimmed().toLower().toUtf8(),
                                    QCryptographicHash::Md5);
}

// For a server set the "path" only names the lock: the set's key and the operator's.
QString lockPath(const QString& dbFile, const QString& operatorName) {
    // 32 hex digits, so the name holds only 0-9 and a-f whatever the operator's name holds.
    const QString key = QString::fromLatin1(operatorKey(operatorName).toHex());
    // A server key names no file; the text only has to differ per set and operator, because
    // holds() compares it with m_path.
    if (isServerKey(dbFile))
        return dbFile + QLatin1Char('#') + key + kSuffix;
    // The pattern "<db file name>.*.session" in accountSetInUse matches exactly these names.
    return databasePath(dbFile) + QLatin1Char('.') + key + kSuffix;
}

// The advisory lock of an operator's session on a server set: a class of locks of its own,
// and the operator's key as a non-negative 32-bit number.
constexpr int kServerLockClass = 74886711;

// Packs the first four digest bytes big-endian and clears the top bit: bytes 9f 01 02 03 give
// 0x9f010203, masked to 0x1f010203, which fits the int4 second key of the two-key advisory lock.
qint64 serverLockKey(const QString& operatorName) {
    const QByteArray md5 = operatorKey(operatorName);
    quint32 key = 0;
    for (int i = 0; i < 4; ++i)
        key = (key << 8) | quint8(md5.at(i));
    return key & 0x7fffffff;
}

// Gives each server attempt its own connection name, so a new attempt never reuses the connection
// a held lock lives on.
int g_serverLocks = 0;

// Sessions of this program held on the server set (on the connection `connection`), other
// than the server process `ownPid`; with a key, only that operator's.
QList<QSqlRecord> serverSessions(const QString& connection, qint64 ownPid, qint64 key = -1) {
    // pg_locks lists a two-key advisory lock with classid as the first key, objid as the second
    // and objsubid 2. key -1 makes ?<0 true and drops the operator filter, and ownPid 0 excludes
    // no backend. The last condition keeps locks of the current database only, since pg_locks
    // shows every database on the server.
    return selectRecords(
        QStringLiteral("select a.application_name,to_char(a.backend_start,'YYYY-MM-DD HH24:MI') "
                       "from pg_locks l left join pg_stat_activity a on a.pid=l.pid where "
                       "l.locktype='advisory' and l.granted and l.classid=? and l.objsubid=2 and "
                       "l.pid<>? and (?<0 or l.objid=?) and l.database=(select oid from "
                       "pg_database where datname=current_database())"),
        {kServerLockClass, ownPid, key, key}, connection);
}

// O_CLOEXEC keeps a started child process from inheriting the descriptor, and with it the flock.
int openLockFile(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// The holder's note, written by acquire(): host, process and login time.
QString readNote(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The note ends in a newline, so a complete note splits into four parts; an empty or cut-short
    // file gives an empty holder.
    if (lines.size() < 3)
        return {};
    return QStringLiteral("主机 %1，%2 登录").arg(lines.at(0), lines.at(2));
}

} // namespace

SessionLock::~SessionLock() {
    release();
}

// The moved-from object ends with fd -1, no connection and pid 0, so held() is false and its
// destructor releases nothing.
SessionLock::SessionLock(SessionLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)),
      m_connection(std::exchange(other.m_connection, QString())),
      m_pid(std::exchange(other.m_pid, 0)) {}

SessionLock& SessionLock::operator=(SessionLock&& other) noexcept {
    // Without this check a self-move would release the very lock it then takes over.
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_connection = std::exchange(other.m_connection, QString());
        m_pid = std::exchange(other.m_pid, 0);
    }
    return *this;
}

bool SessionLock::acquireOnServer(const QString& dbFile, const QString& operatorName,
                                  QString* holder) {
    // On success this connection stays open, because the advisory lock lasts only as long as the
    // session that took it.
    const QString connection = QStringLiteral("jxc_session_%1").arg(++g_serverLocks);
    try {
        openServerDatabase(connection, serverTarget(dbFile));
        const qint64 key = serverLockKey(operatorName);
        // pg_try_advisory_lock returns at once, false when another session holds the key. The
        // backend pid is kept so that accountSetInUse can leave this connection out.
        const auto got = selectRecords(QStringLiteral("select pg_try_advisory_lock(?,?),"
                                                      "pg_backend_pid()"),
                                       {kServerLockClass, key}, connection);
        if (!got.isEmpty() && got.first().value(0).toBool()) {
            // The lock held before is dropped only now, so a failed attempt leaves it in place.
            release();
            m_connection = connection;
            m_pid = got.first().value(1).toLongLong();
            m_path = lockPath(dbFile, operatorName);
            return true;
        }
        if (holder) {
            // ownPid 0 excludes nobody here, and a "jxc@" prefix is cut from the application name
            // before it is shown as the host.
            const auto sessions = serverSessions(connection, 0, key);
            const QString app =
                sessions.isEmpty() ? QString() : sessions.first().value(0).toString();
            *holder = sessions.isEmpty()
                          ? QString()
                          : QStringLiteral("主机 %1，%2 登录")
                                .arg(app.startsWith(QLatin1String("jxc@")) ? app.mid(4) : app,
                                     sessions.first().value(1).toString());
        }
    } catch (const DbError& e) {
        // A refused login or an unreachable server ends here, and its message becomes the holder
        // text.
        if (holder)
            *holder = e.message();
    }
    closeConnection(connection);
    return false;
}

bool SessionLock::acquire(const QString& dbFile, const QString& operatorName, QString* holder) {
    const QString path = lockPath(dbFile, operatorName);
    // Without this check a second flock on a new descriptor of the same file would be refused,
    // because flock treats separate opens as separate holders.
    if (held() && path == m_path)
        return true;
    if (isServerKey(dbFile))
        return acquireOnServer(dbFile, operatorName, holder);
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
         Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QLatin1Char('\n'))
            .toUtf8();
    // Only a note for whoever is refused; the lock itself is what counts.
    const bool noted =
        ::ftruncate(fd, 0) == 0 &&
        ::pwrite(fd, note.constData(), static_cast<size_t>(note.size()), 0) == note.size();
    Q_UNUSED(noted)
    release();
    // release() ran only after the new lock was taken, so a failed attempt keeps the old one.
    m_fd = fd;
    m_path = path;
    return true;
}

void SessionLock::release() {
    if (!m_connection.isEmpty()) {
        closeConnection(m_connection); // the server drops the lock with the connection
        m_connection.clear();
        m_pid = 0;
        m_path.clear();
    }
    // A file set takes this branch; acquire releases before storing either kind, so at most one
    // kind is held.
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
    // Created on first use; its destructor releases the lock at a normal exit.
    static SessionLock session;
    return session;
}

bool accountSetInUse(const QString& dbFile, const SessionLock* own) {
    if (isServerKey(dbFile)) {
        const QString connection = QStringLiteral("jxc_session_check");
        try {
            openServerDatabase(connection, serverTarget(dbFile));
            // With own, its server process is excluded; without it, every session counts, this
            // program's own included.
            const bool used =
                !serverSessions(connection, own && own->held() ? own->serverPid() : 0).isEmpty();
            closeConnection(connection);
            return used;
        } catch (const DbError&) {
            closeConnection(connection);
            return false; // a server that cannot be reached has nobody on it from here
        }
    }
    const QFileInfo db(databasePath(dbFile));
    const QStringList names = QDir(db.absolutePath())
                                  .entryList({db.fileName() + QStringLiteral(".*") + kSuffix},
                                             QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = db.absolutePath() + QLatin1Char('/') + name;
        // Probing our own file would report it busy, since this process holds it through another
        // descriptor.
        if (own && own->held() && own->path() == path)
            continue;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Getting the lock here means nobody holds it, and closing drops it at once; one busy file
        // is enough to answer true.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        if (!free)
            return true;
    }
    return false;
}
