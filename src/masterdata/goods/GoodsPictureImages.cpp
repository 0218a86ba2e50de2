/*
 * Turns a picture file or a camera image into the goods item's JPEG at picturePath. savePic copies
 * JPEG files as they are and converts BMP, GIF and PNG files through writeJpeg. storeGoodsPicture
 * decides which source a saved dialog passes to savePic: the browsed file first, else the pending
 * photo, which it then removes.
 */
#include "masterdata/goods/GoodsPictureImages.h"

#include "masterdata/goods/GoodsService.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace {

// Quality handed to QImageWriter for every converted picture and camera frame, on Qt's 0–100
// scale.
const int kJpegQuality = 85;

} // namespace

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
    // The suffix was lowercased, so "PHOTO.JPG" also takes the copy path.
    if (ext == u"jpg" || ext == u"jpeg") {
        QImageReader reader(sourceFile);
        if (!reader.canRead())
            return false;
        // When the source already is the target, removing the target first would delete the only
        // copy, so this returns success without touching it.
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

void storeGoodsPicture(const GoodsInput& input, const QString& sn) {
    if (!input.pictureFile.trimmed().isEmpty()) {
        savePic(input.pictureFile.trimmed(), sn);
    } else if (input.pendingPhoto && QFileInfo::exists(pendingPhotoPath())) {
        savePic(pendingPhotoPath(), sn);
        QFile::remove(pendingPhotoPath());
    }
}
