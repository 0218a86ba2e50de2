#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString programDir() {
    return QCoreApplication::applicationDirPath();
}

QString dataDir() {
    QString dir = qEnvironmentVariable("JXC_HOME");
    if (dir.isEmpty()) {
        const QString prog = programDir();
        dir = QFileInfo(prog).isWritable()
                  ? prog
                  : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    }
    QDir().mkpath(dir);
    return QDir::cleanPath(dir);
}

QString dataPath(const QString& relative) {
    const QString path = dataDir() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}
