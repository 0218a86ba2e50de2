/*
 * Maps goods numbers to JPEG files in the data folder's picture directory, and moves or deletes
 * those files. Every path is built through pictureFileName, so a raw goods number is never used
 * directly as a file name.
 */
#include "masterdata/goods/GoodsPictures.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// In ASCII only letters, digits, "-" and "_" stay, so ".", "/" and spaces are escaped. Beyond
// ASCII, any Unicode letter or digit stays.
bool keptAsIs(QChar c) {
    if (c.unicode() < 128)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'_';
    return c.isLetterOrNumber();
}

} // namespace

QString pictureDir() {
    const QString dir = dataDir() + QStringLiteral("/picture");
    QDir().mkpath(dir);
    return dir;
}

QString pictureFileName(const QString& goodsSn) {
    QString name;
    for (const QChar c : goodsSn) {
        if (keptAsIs(c) && !c.isSurrogate()) {
            name += c;
            continue;
        }
        // Each escaped character becomes one "%XX" per UTF-8 byte, in uppercase hex; a space, for
        // example, gives "%20".
        for (const char byte : QString(c).toUtf8())
            name += QStringLiteral("%%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return name + QStringLiteral(".jpg");
}

QString picturePath(const QString& goodsSn) {
    return pictureDir() + QLatin1Char('/') + pictureFileName(goodsSn);
}

bool hasPicture(const QString& goodsSn) {
    return !goodsSn.isEmpty() && QFileInfo::exists(picturePath(goodsSn));
}

QString pendingPhotoPath() {
    // A stem with a dot is never made by pictureFileName.
    return pictureDir() + QStringLiteral("/jxc.photo.jpg");
}

bool movePicture(const QString& oldSn, const QString& newSn) {
    const QString from = picturePath(oldSn);
    const QString to = picturePath(newSn);
    // Same path, or no old picture: nothing needs to move, and that counts as success.
    if (from == to || !QFileInfo::exists(from))
        return true;
    // QFile::rename does not overwrite an existing file, so the new number's picture is removed
    // first.
    QFile::remove(to);
    return QFile::rename(from, to);
}

void deletePicture(const QString& goodsSn) {
    if (!goodsSn.isEmpty())
        QFile::remove(picturePath(goodsSn));
}
