#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString lockFolder() {
    QString dir = qEnvironmentVariable("JXC_HOME");
    // A data folder that is not there (a drive not plugged in) is not made here: start-up
    // asks about it first.
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return QDir::cleanPath(dir);
}

SingleInstanceLock::SingleInstanceLock()
    : m_path(lockFolder() + QStringLiteral("/qatarvo.lock")),
      m_lock(std::make_unique<QLockFile>(m_path)) {
    // The lock is held for the whole run: never treat it as stale because it is old.
    m_lock->setStaleLockTime(0);
}

bool SingleInstanceLock::tryLock() {
    return m_lock->isLocked() || m_lock->tryLock(0);
}
