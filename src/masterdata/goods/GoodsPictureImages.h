#pragma once

#include "masterdata/goods/GoodsPictures.h"

#include <QString>

class QImage;
struct GoodsInput;

// The goods pictures as images: what a goods dialog stores as a picture and the camera's
// frames.

// Stores a picture file as the goods item's JPEG. .jpg/.jpeg files that read as pictures are
// copied as they are; .bmp, .gif and .png files are converted to JPEG. Any other extension,
// or a file that does not read as a picture, stores nothing; false then.
bool savePic(const QString& sourceFile, const QString& goodsSn);
// Writes an image (a camera frame) as the JPEG at that path.
bool writeJpeg(const QImage& image, const QString& path);

// After an add or modify dialog saved the goods under sn: the picture file chosen by
// browsing, else the photo taken before the number was known (which is then removed),
// becomes the goods' picture.
void storeGoodsPicture(const GoodsInput& input, const QString& sn);
