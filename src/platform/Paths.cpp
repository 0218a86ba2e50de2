#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString programDir() {
    return QCoreApplication::applicationDirPath();
}

QString dataDirLocation() {
    QString dir = qEnvironmentVariable("JXC_HOME");
    if (dir.isEmpty()) {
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
