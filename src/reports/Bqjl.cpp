/*
 * A note dialog whose rich text is loaded from and saved to one NoteFile. Each show resets the
 * format controls and reloads the file. Each close saves it, warning on failure and informing of a
 * merge with another operator's changes. The bar finds a whole word, stamps the current time, and
 * applies family, size, colour, bold, italic or underline to the selection or the text about to be
 * typed. Handlers run through commandSlot or runCommand, and m_activating stops the resets made
 * while loading from reformatting the text.
 */
#include "reports/Bqjl.h"

#include "engine/widgets/CommandGuard.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QComboBox>
#include <QDateTime>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

QPointer<TF_Bqjl> F_Bqjl;

namespace {

// A colour box entry: its caption in UTF-8 and its RGB value.
struct NamedColour {
    const char* name;
    QRgb rgb;
};

// The colour box: black first.
constexpr NamedColour kColours[] = {
    {"黑色", 0x000000}, {"红色", 0xff0000}, {"绿色", 0x008000}, {"蓝色", 0x0000ff},
    {"黄色", 0xffff00}, {"紫色", 0x800080}, {"灰色", 0x808080}, {"白色", 0xffffff},
};

QPushButton* styleButton(QWidget* parent, const char* name, const char* text) {
    QPushButton* b = namedButton(parent, QString::fromLatin1(name), QString::fromLatin1(text));
    b->setAutoDefault(false);
    // A narrow square button: no side padding (a skin's buttons have some), so that the
    // letter is shown whole, and as wide as the letter needs where that is more than 28.
    b->setStyleSheet(QStringLiteral("QPushButton { padding-left: 0px; padding-right: 0px; }"));
    // For example, a letter 10 pixels wide needs 22 and gets 28; one 20 wide gets 32.
    b->setFixedWidth(qMax(28, b->fontMetrics().horizontalAdvance(b->text()) + 12));
    return b;
}

} // namespace

TF_Bqjl::TF_Bqjl(QWidget* parent) : QDialog(parent), m_file(notePath()) {
    setObjectName(QStringLiteral("F_Bqjl"));
    setWindowTitle(QStringLiteral("便签记录"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    tFind = namedEdit(this, QStringLiteral("tFind"));
    tFind->setMinimumWidth(140);
    btnFind = namedButton(this, QStringLiteral("btnFind"), QStringLiteral("查找(F5)"));
    btnTime = namedButton(this, QStringLiteral("btnTime"), QStringLiteral("插入时间"));
    comFont = new QFontComboBox(this);
    comFont->setObjectName(QStringLiteral("comFont"));
    spinSize = new QSpinBox(this);
    spinSize->setObjectName(QStringLiteral("spinSize"));
    // 8 to 36 points; FormActivate starts it at 12.
    spinSize->setRange(8, 36);
    comColor = new QComboBox(this);
    comColor->setObjectName(QStringLiteral("comColor"));
    // Each entry carries its colour as item data, which the activated handler reads back.
    for (const NamedColour& c : kColours) {
        QPixmap swatch(12, 12);
        swatch.fill(QColor::fromRgb(c.rgb));
        comColor->addItem(QIcon(swatch), QString::fromUtf8(c.name), QColor::fromRgb(c.rgb));
    }
    btnB = styleButton(this, "btnB", "B");
    btnI = styleButton(this, "btnI", "I");
    btnU = styleButton(this, "btnU", "U");
    // With no button as default, Enter in the find field only runs its returnPressed search.
    for (QPushButton* b : {btnFind, btnTime})
        b->setAutoDefault(false);
    bqNote = new QTextEdit(this);
    bqNote->setObjectName(QStringLiteral("bqNote"));
    bqNote->setLineWrapMode(QTextEdit::NoWrap);
    bqNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bqNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("请输入要查找的文字信息："), this));
    bar->addWidget(tFind);
    bar->addWidget(btnFind);
    bar->addWidget(btnTime);
    bar->addSpacing(8);
    bar->addWidget(new QLabel(QStringLiteral("字体"), this));
    bar->addWidget(comFont);
    bar->addWidget(new QLabel(QStringLiteral("大小"), this));
    bar->addWidget(spinSize);
    bar->addWidget(comColor);
    bar->addWidget(btnB);
    bar->addWidget(btnI);
    bar->addWidget(btnU);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(bqNote, 1);
    resize(1040, 600);

    connect(btnFind, &QPushButton::clicked, this, commandSlot([this] { btnFindClick(); }));
    connect(tFind, &QLineEdit::returnPressed, this, commandSlot([this] { btnFindClick(); }));
    connect(btnTime, &QPushButton::clicked, this, commandSlot([this] { btnTimeClick(); }));
    connect(btnB, &QPushButton::clicked, this, commandSlot([this] { toggleBold(); }));
    connect(btnI, &QPushButton::clicked, this, commandSlot([this] { toggleItalic(); }));
    connect(btnU, &QPushButton::clicked, this, commandSlot([this] { toggleUnderline(); }));
    connect(comFont, &QFontComboBox::currentFontChanged, this,
            commandSlot([this](const QFont& font) {
                // Setting the font in FormActivate emits this signal; m_activating keeps that from
                // reformatting the loaded note.
                if (m_activating)
                    return;
                QTextCharFormat f;
                f.setFontFamilies({font.family()});
                bqNote->mergeCurrentCharFormat(f);
            }));
    connect(spinSize, &QSpinBox::valueChanged, this, commandSlot([this](int size) {
                if (m_activating)
                    return;
                QTextCharFormat f;
                f.setFontPointSize(size);
                bqNote->mergeCurrentCharFormat(f);
            }));
    // activated fires only on a user's choice, so resetting the index in FormActivate needs no
    // guard, and choosing the same colour again still applies it.
    connect(comColor, &QComboBox::activated, this, commandSlot([this](int i) {
                QTextCharFormat f;
                f.setForeground(comColor->itemData(i).value<QColor>());
                bqNote->mergeCurrentCharFormat(f);
            }));
}

void TF_Bqjl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every show, not only the first, resets the controls and reloads the note from its file.
    runCommand([this] { FormActivate(); });
}

void TF_Bqjl::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        // F5 searches and does not reach the dialog's own key handling.
        if (event->key() == Qt::Key_F5) {
            btnFindClick();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}

void TF_Bqjl::done(int result) {
    // Accept and reject both pass here, so the note is saved on every close; a failed save warns
    // but does not keep the dialog open.
    runCommand([this] { saveNote(); });
    QDialog::done(result);
}

void TF_Bqjl::FormActivate() {
    m_activating = true;
    bqNote->clear();
    spinSize->setValue(12);
    // 宋体 where it is installed, else the Song face of the Chinese fonts that ship here.
    const QString song = QStringLiteral("宋体");
    comFont->setCurrentFont(
        QFont(QFontDatabase::hasFamily(song) ? song : QStringLiteral("Noto Serif CJK SC")));
    comColor->setCurrentIndex(0);
    // Loaded after the controls are reset, so the file's own formatting stays, then marked
    // unmodified so that a close without edits reports no change to the save.
    m_file.load(*bqNote->document());
    bqNote->document()->setModified(false);
    tFind->clear();
    m_activating = false;
}

void TF_Bqjl::saveNote() {
    bool ok = false;
    // The modified flag tells the save whether the editor's content changed since it was loaded.
    const NoteFile::Saved saved =
        m_file.save(*bqNote->document(), bqNote->document()->isModified(), &ok);
    if (!ok) {
        appPrompt().warn(QStringLiteral("便签无法保存到文件：") + m_file.path());
        return;
    }
    // Cleared only after a successful save, so after a failure the changes stay marked for the
    // next close.
    bqNote->document()->setModified(false);
    if (saved == NoteFile::Saved::Merged)
        appPrompt().inform(QStringLiteral("便签在打开之后已被其他操作员修改，\n"
                                          "双方的内容都已保存。"));
}

void TF_Bqjl::btnFindClick() {
    const QString text = tFind->text().trimmed();
    if (text.isEmpty())
        return;
    // From the second character on, as a whole word; the caret moves there.
    const QTextCursor found = bqNote->document()->find(text, 1, QTextDocument::FindWholeWords);
    // No match leaves the caret and focus as they were, with no notice.
    if (found.isNull())
        return;
    // A fresh cursor at the match's start moves the caret there without selecting the word.
    QTextCursor caret(bqNote->document());
    caret.setPosition(found.selectionStart());
    bqNote->setTextCursor(caret);
    bqNote->setFocus();
}

void TF_Bqjl::btnTimeClick() {
    // The time stamp goes in front as plain text; the note's formatting is not kept.
    bqNote->setPlainText(Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm")) +
                         bqNote->toPlainText());
}

void TF_Bqjl::toggleBold() {
    QTextCharFormat f;
    // A weight at or above QFont::Bold turns normal; anything lighter, demi-bold included, turns
    // bold.
    f.setFontWeight(bqNote->currentCharFormat().fontWeight() >= QFont::Bold ? QFont::Normal
                                                                            : QFont::Bold);
    bqNote->mergeCurrentCharFormat(f);
}

// Each toggle flips the state read from the current format and merges only that property, leaving
// family, size and colour as they are.
void TF_Bqjl::toggleItalic() {
    QTextCharFormat f;
    f.setFontItalic(!bqNote->currentCharFormat().fontItalic());
    bqNote->mergeCurrentCharFormat(f);
}

void TF_Bqjl::toggleUnderline() {
    QTextCharFormat f;
    f.setFontUnderline(!bqNote->currentCharFormat().fontUnderline());
    bqNote->mergeCurrentCharFormat(f);
}
