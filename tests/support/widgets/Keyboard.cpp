#include "support/widgets/Keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <utility>

QWidget* focused() {
    return QApplication::focusWidget();
}

void activate(QWidget* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window, 2000))
        qWarning("window not active");
}

void type(const QString& text) {
    for (const QChar c : text) {
        QWidget* w = focused();
        if (!w)
            return;
        if (c.unicode() < 0x80) {
            QTest::keyClicks(w, QString(c));
        } else {
            // Chinese comes from the input method, one committed character at a time.
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(w, &commit);
        }
    }
}

void press(int key, int modifiers) {
    if (QWidget* w = focused())
        QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
}

void selectAll() {
    press(Qt::Key_A, Qt::ControlModifier);
}

namespace {

// Gives the widget the focus the way the reason says, in its active window.
void focusOn(QWidget* widget, Qt::FocusReason reason) {
    if (QApplication::activeWindow() != widget->window())
        activate(widget->window());
    if (reason == Qt::MouseFocusReason)
        QTest::mouseClick(widget, Qt::LeftButton);
    if (focused() != widget)
        widget->setFocus(reason);
}

} // namespace

void typeInto(QWidget* field, const QString& text) {
    focusOn(field, Qt::MouseFocusReason);
    selectAll();
    if (text.isEmpty())
        press(Qt::Key_Backspace);
    else
        type(text);
}

void tick(QAbstractButton* box, bool on) {
    if (box->isChecked() == on)
        return;
    focusOn(box, Qt::TabFocusReason);
    press(Qt::Key_Space);
}

void choose(QComboBox* combo, int index) {
    focusOn(combo, Qt::TabFocusReason);
    while (combo->currentIndex() < index && combo->currentIndex() < combo->count() - 1)
        press(Qt::Key_Down);
    while (combo->currentIndex() > index && combo->currentIndex() > 0)
        press(Qt::Key_Up);
}

bool waitForFocus(QWidget* widget) {
    return QTest::qWaitFor([widget] { return focused() == widget; }, 2000);
}

namespace {

// The waits for a dialog that has not opened yet.
QList<QPointer<QTimer>>& awaited() {
    static QList<QPointer<QTimer>> timers;
    return timers;
}

} // namespace

void expectNoDialogAwaited() {
    for (const QPointer<QTimer>& t : std::exchange(awaited(), {})) {
        if (!t)
            continue;
        ADD_FAILURE() << "a dialog the test waited for never opened";
        t->stop();
        t->deleteLater();
    }
}

void whenModal(std::function<void(QWidget* dialog)> action) {
    QPointer<QWidget> before = QApplication::activeModalWidget();
    QPointer<QWidget> opener = QApplication::activeWindow();
    auto* timer = new QTimer;
    timer->setInterval(10);
    awaited().append(timer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, before, opener, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == before)
            return;
        timer->stop();
        timer->deleteLater();
        awaited().removeAll(timer);
        QPointer<QWidget> dialog = modal;
        activate(modal);
        action(modal);
        if (QWidget* const still = dialog; still && still->isVisible())
            if (auto* d = qobject_cast<QDialog*>(still))
                d->done(QDialog::Rejected);
        // The window manager gives the keyboard back to the window that opened the dialog.
        if (QWidget* const back = opener; back && back->isVisible())
            activate(back);
    });
    timer->start();
}
