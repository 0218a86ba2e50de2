#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

QString programDir() {
    return QCoreApplication::applicationDirPath();
}

namespace {

// JXC_HOME as an absolute folder, resolved against the working folder when the value is first
// seen: every path the program builds from it (the session locks it compares, the files it
// names to the operator) is then absolute, and stays the same whatever the working folder
// becomes later.
QString absoluteHome(const QString& given) {
    static QMutex mutex;
    static QString lastGiven;
    static QString lastAbsolute;
    const QMutexLocker lock(&mutex);
    if (given != lastGiven) {
        lastGiven = given;
        lastAbsolute = QDir(given).absolutePath();
    }
    return lastAbsolute;
}

} // namespace

QString dataDirLocation() {
    QString dir = qEnvironmentVariable("JXC_HOME");
    if (!dir.isEmpty()) {
        dir = absoluteHome(dir);
    } else {
        const QString prog = programDir();
        dir = QFileInfo(prog).isWritable()
                  ? prog
                  : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    }
    return QDir::cleanPath(dir);
}

QString dataDir() {
    const QString dir = dataDirLocation();
    makePrivateFolder(dir);
    return dir;
}

QString dataPath(const QString& relative) {
    const QString path = dataDir() + QLatin1Char('/') + relative;
    makePrivateFolder(QFileInfo(path).absolutePath());
    return path;
}

bool makePrivateFolder(const QString& path) {
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    // Nothing is in it yet: from here on only the owner can see what the program puts there.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                    QFileDevice::WriteUser | QFileDevice::ExeUser);
    return true;
}

bool createPrivateFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                         QFileDevice::WriteUser);
}
