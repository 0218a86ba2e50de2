/*
 * Implements the Prompt interface with modal QMessageBox dialogs. Each public method picks an
 * icon, a title and a set of buttons, and passes them to showBox with the window given by
 * parentWidget.
 */
#include "platform/widgets/BoxPrompt.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// A message box wide enough for its title beside the window manager's buttons, however short
// its text ("备份完成！").
QMessageBox::StandardButton showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // The spacer fills a new bottom row across every column, so the box is at least the title's
    // width plus 160 pixels. A layout that is not a grid leaves the box at its own width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int width = box.fontMetrics().horizontalAdvance(title) + 160;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

QWidget* BoxPrompt::parentWidget() const {
    // Without a given parent, the window active when the prompt is shown is used. It may be null,
    // which gives a box with no parent.
    return m_parent ? m_parent : QApplication::activeWindow();
}

void BoxPrompt::inform(const QString& text) {
    showBox(parentWidget(), QMessageBox::Information, noticeTitle, text, QMessageBox::Ok,
            QMessageBox::Ok);
}

void BoxPrompt::warn(const QString& text) {
    showBox(parentWidget(), QMessageBox::Warning, noticeTitle, text, QMessageBox::Ok,
            QMessageBox::Ok);
}

bool BoxPrompt::ask(const QString& text) {
    // Anything but Yes, including closing the box, gives false.
    return showBox(parentWidget(), QMessageBox::Question, questionTitle, text,
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

Prompt::Answer BoxPrompt::askYesNoCancel(const QString& text) {
    switch (showBox(parentWidget(), QMessageBox::Question, questionTitle, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Any result other than Yes or No becomes Cancel.
    default:
        return Answer::Cancel;
    }
}
