#include "dataaccess/RestoreLeftovers.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Held shared by each running restore, taken whole by the removal of leftovers.
int openLockFile() {
    const QString path = dataPath(QStringLiteral("tmp/restore.lock"));
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

void removeMatching(const QString& folder, const QStringList& patterns) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

} // namespace

RestoreUnderWay::RestoreUnderWay() : m_fd(openLockFile()) {
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_SH);
}

RestoreUnderWay::~RestoreUnderWay() {
    if (m_fd >= 0)
        ::close(m_fd); // gives the lock back
}

void removeRestoreLeftovers() {
    const QString folder = dataDirLocation();
    if (!QDir(folder).exists())
        return;
    const int fd = openLockFile();
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // With the journal, log and shared-memory files of a copy SQLite had open.
        removeMatching(folder, {QStringLiteral("*(恢复前)*.DAT.part*")});
        removeMatching(QDir(folder).filePath(QStringLiteral("data")),
                       {QStringLiteral("*.restore"), QStringLiteral("*.restore-*")});
        const QDir tmp(QDir(folder).filePath(QStringLiteral("tmp")));
        for (const QString& name :
             tmp.entryList({QStringLiteral("restore-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(tmp.filePath(name)).removeRecursively();
    }
    ::close(fd);
}
