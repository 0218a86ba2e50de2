/*
 * Builds the error log's path in the data folder and appends time-stamped lines to it, first
 * creating the private folder and file when they are missing.
 */
#include "dataaccess/ErrorLog.h"

#include "platform/Clock.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

QString errorLogPath() {
    return dataDirLocation() + QStringLiteral("/log/jxc.log");
}

void writeErrorLog(const QString& text) {
    const QString path = errorLogPath();
    if (!makePrivateFolder(QFileInfo(path).absolutePath()))
        return;
    if (!QFileInfo::exists(path))
        createPrivateFile(path);
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    // Time, text and newline go out as UTF-8 in a single write.
    file.write(
        (Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + text + QLatin1Char('\n'))
            .toUtf8());
}
