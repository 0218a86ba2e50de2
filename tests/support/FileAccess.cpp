/*
 * Test scopes that change what the file system allows: ReadOnlyPath clears write bits or, as root,
 * sets the immutable attribute, and undoes whichever it did; FileSizeLimit lowers the soft
 * file-size limit and puts the old one back.
 */
#include "support/FileAccess.h"

#include <QFile>
#include <QProcess>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

ReadOnlyPath::ReadOnlyPath(const QString& path) : m_path(path) {
    if (::geteuid() == 0) {
        m_immutable =
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    } else {
        QFile::setPermissions(path, QFile::permissions(path) &
                                        ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                          QFileDevice::WriteGroup | QFileDevice::WriteOther));
    }
}

ReadOnlyPath::~ReadOnlyPath() {
    // On the ordinary-user path only owner and user write come back, not the group and other bits
    // cleared above; if chattr failed for root, nothing is undone.
    if (m_immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    else if (::geteuid() != 0)
        QFile::setPermissions(m_path, QFile::permissions(m_path) | QFileDevice::WriteOwner |
                                          QFileDevice::WriteUser);
}

bool ReadOnlyPath::effective() const {
    return ::access(QFile::encodeName(m_path).constData(), W_OK) != 0;
}

QString fileMode(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("none");
    // Example: st_mode 0100600 masked with 0777 gives 0600, printed in base 8 as "600".
    return QString::number(st.st_mode & 0777, 8);
}

FileSizeLimit::FileSizeLimit(long bytes) {
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process; it stays ignored after the destructor.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_old = limit.rlim_cur;
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_old;
    setrlimit(RLIMIT_FSIZE, &limit);
}
