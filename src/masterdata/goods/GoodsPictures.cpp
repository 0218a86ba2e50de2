#include "masterdata/goods/GoodsPictures.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace {

const int kJpegQuality = 85;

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

bool writeJpeg(const QImage& image, const QString& path) {
    if (image.isNull())
        return false;
    QImageWriter writer(path, "jpg");
    writer.setQuality(kJpegQuality);
    if (!image.hasAlphaChannel())
        return writer.write(image);
    // JPEG has no alpha: transparent parts become white rather than black.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return writer.write(flat);
}

bool savePic(const QString& sourceFile, const QString& goodsSn) {
    if (goodsSn.isEmpty())
        return false;
    const QString ext = QFileInfo(sourceFile).suffix().toLower();
    const QString target = picturePath(goodsSn);
    if (ext == u"jpg" || ext == u"jpeg") {
        QImageReader reader(sourceFile);
        if (!reader.canRead())
            return false;
        if (QFileInfo(sourceFile).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
            return true;
        QFile::remove(target);
        return QFile::copy(sourceFile, target);
    }
    if (ext != u"bmp" && ext != u"gif" && ext != u"png")
        return false;
    QImage image;
    if (!image.load(sourceFile))
        return false;
    return writeJpeg(image, target);
}

bool movePicture(const QString& oldSn, const QString& newSn) {
    const QString from = picturePath(oldSn);
    const QString to = picturePath(newSn);
    if (from == to || !QFileInfo::exists(from))
        return true;
    QFile::remove(to);
    return QFile::rename(from, to);
}

void deletePicture(const QString& goodsSn) {
    if (!goodsSn.isEmpty())
        QFile::remove(picturePath(goodsSn));
}
