/*
 * Builds the widgets and layouts the dialogs share, each given an objectName and its parent. It
 * also adds behaviour to existing edits: a validator that strips refused characters, a length cap
 * for text edits, Enter moving the focus, and window-wide shortcuts. One regular expression serves
 * both the validator and withoutSqlCharacters, so both drop the same characters.
 */
#include "platform/widgets/DialogKit.h"

#include "platform/widgets/NumberEdit.h"

#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextCursor>
#include <QTextEdit>
#include <QValidator>

namespace {

const QString kRefusedClass = QStringLiteral(R"([!"%&',=?@\[\\\]^])");

} // namespace

QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Not auto-default, so a focused button does not become the default that Enter presses.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* namedEdit(QWidget* parent, const QString& name, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // A limit of 0 or less keeps QLineEdit's own limit.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QLabel* namedLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

NumberEdit* namedNumberEdit(QWidget* parent, const QString& name) {
    auto* edit = new NumberEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QPushButton* browseButton(QWidget* parent, const QString& name) {
    QPushButton* button = namedButton(parent, name, QStringLiteral("..."));
    button->setFixedWidth(40);
    button->setStyleSheet(QStringLiteral("padding: 0;"));
    return button;
}

QHBoxLayout* pathRow(QLineEdit* edit, QPushButton* browse) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(browse);
    return row;
}

void chooseFolderInto(QWidget* window, QLineEdit* edit, const QString& caption) {
    // A cancelled dialog returns an empty string, which leaves the edit unchanged.
    const QString folder = QFileDialog::getExistingDirectory(window, caption, edit->text());
    if (!folder.isEmpty())
        edit->setText(folder);
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> left,
                       std::initializer_list<QWidget*> right) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : left)
        row->addWidget(w);
    // The stretch pushes the right group to the right edge.
    row->addStretch();
    for (QWidget* w : right)
        row->addWidget(w);
    return row;
}

void bindKey(QWidget* window, const QKeySequence& key, std::function<void()> action) {
    auto* shortcut = new QShortcut(key, window);
    // The shortcut fires while any widget of the window's top-level window has the focus. The
    // shortcut is a child of window, so it goes away with it.
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, std::move(action));
}

namespace {

// Takes whatever is typed or pasted, less the refused characters.
class DroppingValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        // The cursor moves back by the refused characters before it: for input "a'b" with pos 2,
        // before is 1 and the text becomes "ab".
        const int before = int(withoutSqlCharacters(input.left(pos)).size());
        input = withoutSqlCharacters(input);
        pos = before;
        // Always Acceptable, since no refused character is left.
        return Acceptable;
    }
};

} // namespace

void refuseSqlCharacters(QLineEdit* edit) {
    edit->setValidator(new DroppingValidator(edit));
}

QString withoutSqlCharacters(const QString& text) {
    static const QRegularExpression refused(kRefusedClass);
    QString out = text;
    out.remove(refused);
    return out;
}

void limitLength(QTextEdit* edit, int maxLength) {
    QObject::connect(edit, &QTextEdit::textChanged, edit, [edit, maxLength] {
        // Removing text sends textChanged again, and that second pass finds no excess and stops.
        const int excess = int(edit->toPlainText().size()) - maxLength;
        if (excess <= 0)
            return;
        // The characters just typed or pasted stand before the cursor.
        QTextCursor cursor = edit->textCursor();
        // With a maximum of 10, 12 characters and the cursor at 7 after a paste, positions 5 and 6
        // are removed. If fewer than excess characters stand before the cursor, the end of the
        // text is cut instead.
        const int end =
            cursor.position() >= excess ? cursor.position() : int(edit->toPlainText().size());
        cursor.setPosition(end - excess);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    });
}

void setPlaceholder(QLineEdit* edit, const QString& text) {
    edit->setPlaceholderText(text);
    // The frame, the text margins and the cursor's room around the text.
    const QMargins margins = edit->textMargins();
    // A text 100 pixels wide with no margins gives a minimum width of 116.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(text) + margins.left() +
                          margins.right() + 16);
}

void enterMovesOn(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::returnPressed, edit,
                     [edit] { edit->nextInFocusChain()->setFocus(Qt::TabFocusReason); });
}

void setDialogFrame(QDialog* dialog, const QString& objectName, const QString& caption) {
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(caption);
    // Setting the flags replaces them all, so the context-help hint, left out, is not shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setModal(true);
}

int lowerPanelHeight(int windowHeight, int fixedHeight, int margin) {
    // A window 800 high with margin 10 gives (800 - 260) / 2 - 10 = 260.
    return windowHeight <= 650 ? fixedHeight : (windowHeight - 260) / 2 - margin;
}
