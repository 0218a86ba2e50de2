#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// One copy of the program per user session: the lock file "qatarvo" in the user's runtime
// folder (in JXC_HOME when that is set, so tests and separate data folders do not meet).
// Held from tryLock() until the object goes.
class SingleInstanceLock {
public:
    SingleInstanceLock();
    // False when another running copy holds the lock.
    bool tryLock();
    QString path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

// The folder of the lock file.
QString lockFolder();
