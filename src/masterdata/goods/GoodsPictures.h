#pragma once

#include <QString>

// One JPEG picture per goods item in the folder picture/ of the data folder. The file name
// is derived from the goods number so that it always names a file inside that folder: ASCII
// letters, digits, "-", "_" and other letters and digits (Chinese) stay, every other
// character becomes "%" and its UTF-8 bytes in hex ("A/B" gives "A%2FB.jpg", ".." gives
// "%2E%2E.jpg"). Different numbers give different names.

QString pictureDir(); // created when missing
QString pictureFileName(const QString& goodsSn);
QString picturePath(const QString& goodsSn);
bool hasPicture(const QString& goodsSn);

// The photo taken for goods that have no number yet. Its name cannot be the name of any
// goods number's picture.
QString pendingPhotoPath();

// Renames the picture of a goods number after a change of the number; true when there was
// nothing to move. An existing picture of the new number is replaced.
bool movePicture(const QString& oldSn, const QString& newSn);
void deletePicture(const QString& goodsSn);
