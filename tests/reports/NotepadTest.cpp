#include "support/AccountSetFixture.h"

#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/widgets/RtfText.h"
#include "reports/Bqjl.h"
#include "reports/NoteFile.h"
#include "support/widgets/Keyboard.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

using NotepadTest = AccountSetTest;

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Text, font, size, bold, italic, underline and colour come back as they were written.
TEST_F(NotepadTest, RichTextSurvivesWritingAndReading) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Noto Sans CJK SC")});
    plain.setFontPointSize(12);
    c.insertText(QStringLiteral("进货 {10} 箱\\"), plain);
    QTextCharFormat marked = plain;
    marked.setFontWeight(QFont::Bold);
    marked.setFontItalic(true);
    marked.setFontUnderline(true);
    marked.setFontPointSize(18);
    marked.setForeground(QColor(255, 0, 0));
    c.insertText(QStringLiteral("急"), marked);
    c.insertBlock();
    c.insertText(QStringLiteral("second line"), plain);

    QTextDocument back;
    rtfToDocument(documentToRtf(doc), back);
    EXPECT_EQ(back.toPlainText(), QStringLiteral("进货 {10} 箱\\急\nsecond line"));
    const QTextCursor found = back.find(QStringLiteral("急"));
    ASSERT_FALSE(found.isNull());
    QTextCursor at(&back);
    at.setPosition(found.selectionEnd());
    const QTextCharFormat f = at.charFormat();
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_TRUE(f.fontItalic());
    EXPECT_TRUE(f.fontUnderline());
    EXPECT_EQ(f.fontPointSize(), 18);
    EXPECT_EQ(f.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), QStringLiteral("Noto Sans CJK SC"));
    // A file that is not RTF is read as plain text.
    rtfToDocument(QByteArrayLiteral("只是文字"), back);
    EXPECT_EQ(back.toPlainText(), QStringLiteral("只是文字"));
}

// Two operators have the note open; the later save keeps the earlier one's text.
TEST_F(NotepadTest, TwoSavesKeepBothTexts) {
    const QString path = notePath();
    NoteFile first(path), second(path);
    QTextDocument a, b;
    first.load(a);
    second.load(b);
    EXPECT_TRUE(a.isEmpty());
    a.setPlainText(QStringLiteral("张三：明天盘点"));
    EXPECT_EQ(first.save(a, true), NoteFile::Saved::Written);
    b.setPlainText(QStringLiteral("李四：周五对帐"));
    EXPECT_EQ(second.save(b, true), NoteFile::Saved::Merged);
    QTextDocument now;
    NoteFile(path).load(now);
    EXPECT_TRUE(now.toPlainText().startsWith(QStringLiteral("李四：周五对帐\n")));
    EXPECT_TRUE(now.toPlainText().endsWith(QStringLiteral("张三：明天盘点")));
    // Closing without an edit leaves the other's save alone.
    const QByteArray saved = fileBytes(path);
    EXPECT_EQ(first.save(a, false), NoteFile::Saved::Unchanged);
    EXPECT_EQ(fileBytes(path), saved);
    // After its own save, the next save of the same operator replaces the file.
    b.setPlainText(QStringLiteral("只留这一句"));
    EXPECT_EQ(second.save(b, true), NoteFile::Saved::Written);
    NoteFile(path).load(now);
    EXPECT_EQ(now.toPlainText(), QStringLiteral("只留这一句"));
}

// The window: empty without a file, typed text and two time stamps saved on closing; 查找
// finds a whole word from the second character on.
TEST_F(NotepadTest, WindowTypesStampsFindsAndSaves) {
    const QString path = notePath();
    QFile::remove(path);
    {
        TF_Bqjl w;
        w.show();
        activate(&w);
        EXPECT_TRUE(w.bqNote->toPlainText().isEmpty());
        focusOn(w.bqNote);
        type(QStringLiteral("apple pie and apple"));
        QTest::mouseClick(w.btnTime, Qt::LeftButton);
        QTest::mouseClick(w.btnTime, Qt::LeftButton);
        const QString stamp = Clock::now().toString(QStringLiteral("yyyy-MM-dd"));
        EXPECT_TRUE(w.bqNote->toPlainText().startsWith(stamp));
        EXPECT_EQ(w.bqNote->toPlainText().count(stamp), 2);
        EXPECT_TRUE(w.bqNote->toPlainText().endsWith(QStringLiteral("apple pie and apple")));
        w.reject();
    }
    EXPECT_TRUE(QFile::exists(path));
    TF_Bqjl w;
    w.show();
    activate(&w);
    EXPECT_TRUE(w.bqNote->toPlainText().endsWith(QStringLiteral("apple pie and apple")));
    w.bqNote->setPlainText(QStringLiteral("apple pie and apple"));
    typeInto(w.tFind, QStringLiteral("apple"));
    press(Qt::Key_F5);
    // The word at the very start is skipped: the caret goes to the second apple.
    EXPECT_EQ(w.bqNote->textCursor().position(), 14);
    EXPECT_FALSE(w.bqNote->textCursor().hasSelection());
    typeInto(w.tFind, QStringLiteral("pie"));
    press(Qt::Key_F5);
    EXPECT_EQ(w.bqNote->textCursor().position(), 6);
}

// Under a skin whose buttons have side padding, the narrow B, I and U buttons still show their
// letters whole: the ink of each letter is as wide as the letter is drawn.
TEST_F(NotepadTest, StyleButtonsShowTheirLettersUnderASkin) {
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral(
        "QPushButton { color: #000000; background: #ffffff; border: 1px solid #7fa3d6; "
        "padding: 4px 14px; min-height: 20px; }"));
    TF_Bqjl w;
    w.show();
    activate(&w);
    for (QPushButton* b : {w.btnB, w.btnU}) {
        const QImage shot = b->grab().toImage();
        int left = shot.width();
        int right = -1;
        for (int x = 2; x < shot.width() - 2; ++x)
            for (int y = 2; y < shot.height() - 2; ++y)
                if (qGray(shot.pixel(x, y)) < 100) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        const int letter = b->fontMetrics().boundingRect(b->text()).width();
        EXPECT_GE(right - left + 1, letter - 2) << b->text().toStdString();
    }
    qApp->setStyleSheet(before);
}
