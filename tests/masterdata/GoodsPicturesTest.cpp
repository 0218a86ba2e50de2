/*
 * Checks how goods pictures are named, stored, moved and deleted in the account set's picture
 * folder. A goods number is percent-escaped into a file name, so every picture path lands directly
 * inside that folder. An upload is kept only when it reads as a picture, and a PNG is re-encoded
 * as JPEG under the escaped name. The last test goes through the goods service: the goods is
 * created first, then its chosen picture is stored under the number that creation returned.
 */
#include "GoodsTestSupport.h"

#include "masterdata/goods/GoodsPictureImages.h"
#include "support/AccountSetFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

using GoodsPicturesTest = AccountSetTest;
using GoodsPictureChoiceTest = GoodsTest;

TEST_F(GoodsPicturesTest, FileNamesStayInsideThePictureFolder) {
    struct Case {
        const char* sn;
        const char* file;
    };
    const Case cases[] = {
        {"20000001", "20000001.jpg"},
        {"PG-IPHONE_6", "PG-IPHONE_6.jpg"},
        {"苹果", "苹果.jpg"},
        {"A B", "A%20B.jpg"},
        {"../x", "%2E%2E%2Fx.jpg"},
        {"..\\..\\evil", "%2E%2E%5C%2E%2E%5Cevil.jpg"},
        {"/etc/passwd", "%2Fetc%2Fpasswd.jpg"},
        {"a%20b", "a%2520b.jpg"},
        {"jxc.photo", "jxc%2Ephoto.jpg"},
    };
    // Canonical path, so the comparison with absolutePath below holds even when the folder is
    // reached through a symbolic link.
    const QString dir = QDir(pictureDir()).canonicalPath();
    for (const Case& c : cases) {
        // Dots, slashes, backslashes, spaces and % itself are percent-escaped. Escaping % as %25
        // keeps names unambiguous: "a%20b" gives a%2520b and cannot meet the file of "a b".
        EXPECT_EQ(pictureFileName(u(c.sn)), u(c.file)) << c.sn;
        EXPECT_EQ(QFileInfo(picturePath(u(c.sn))).absolutePath(), dir) << c.sn;
    }
    // The escaped dot keeps goods numbered jxc.photo from sharing the pending photo's file.
    EXPECT_NE(QFileInfo(pendingPhotoPath()).fileName(), pictureFileName(u("jxc.photo")));
}

TEST_F(GoodsPicturesTest, PngIsStoredAsJpegUnderTheSafeName) {
    QImage image(16, 12, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30, 128));
    const QString png = dataFile(u("upload.PNG"));
    ASSERT_TRUE(image.save(png, "PNG"));

    ASSERT_TRUE(savePic(png, u("A/1")));
    const QString stored = pictureDir() + u("/A%2F1.jpg");
    QImageReader reader(stored);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(16, 12));
    // Only the one JPEG lands in the folder; the PNG source stays where dataFile put it.
    EXPECT_EQ(QDir(pictureDir()).entryList(QDir::Files), QStringList{u("A%2F1.jpg")});
    EXPECT_TRUE(hasPicture(u("A/1")));
}

TEST_F(GoodsPicturesTest, OtherExtensionsAndNonPicturesStoreNothing) {
    const QString text = dataFile(u("note.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    EXPECT_FALSE(savePic(text, u("X1")));
    const QString fakeJpg = dataFile(u("fake.jpg"));
    ASSERT_TRUE(QFile::copy(text, fakeJpg));
    // A .jpg name does not help: the content itself must read as a picture.
    EXPECT_FALSE(savePic(fakeJpg, u("X1")));
    EXPECT_FALSE(hasPicture(u("X1")));
}

TEST_F(GoodsPicturesTest, MoveAndDelete) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(writeJpeg(image, picturePath(u("OLD"))));
    EXPECT_TRUE(movePicture(u("OLD"), u("NEW")));
    EXPECT_FALSE(hasPicture(u("OLD")));
    EXPECT_TRUE(hasPicture(u("NEW")));
    deletePicture(u("NEW"));
    EXPECT_FALSE(hasPicture(u("NEW")));
    // Moving a number that has no picture still reports success, as there is nothing to move.
    EXPECT_TRUE(movePicture(u("NONE"), u("NEW")));
}

TEST_F(GoodsPictureChoiceTest, ChosenPictureIsStoredUnderTheNewNumber) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QString png = dataFile(u("pic.png"));
    ASSERT_TRUE(image.save(png));
    GoodsInput in = newInput(u("20000009"), u("有图"));
    in.pictureFile = png;
    const auto sn = createGoods(in, GoodsEditMode::Add, BomOwner::stagedFor(u("-1admin")), prompt);
    ASSERT_TRUE(sn);
    storeGoodsPicture(in, *sn);
    EXPECT_TRUE(hasPicture(u("20000009")));
}
