#include "support/widgets/Keyboard.h"

#include "support/widgets/Waits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// The windows the test made active, the latest last.
QList<QPointer<QWidget>>& activated() {
    static QList<QPointer<QWidget>> windows;
    return windows;
}

// The window a window manager gives the keyboard to when the active one goes: the modal
// dialog open, else the latest window the test made active that still shows.
QWidget* windowBelow() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (auto it = activated().crbegin(); it != activated().crend(); ++it)
        if (*it && (*it)->isVisible())
            return *it;
    return nullptr;
}

// A widget as a failure names it: its class, its object name and its window's title.
std::string described(const QWidget* widget) {
    if (!widget)
        return "nothing";
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QLatin1Char(' ') + widget->objectName();
    if (!widget->isWindow())
        text += QStringLiteral(" in ") +
                QString::fromLatin1(widget->window()->metaObject()->className());
    if (!widget->window()->windowTitle().isEmpty())
        text += QStringLiteral(" \"") + widget->window()->windowTitle() + QLatin1Char('"');
    return text.toStdString();
}

// Where the keyboard is not, for a failure: the active window and the modal one.
std::string nowhere() {
    return "no widget focused (active window: " + described(QApplication::activeWindow()) +
           "; modal: " + described(QApplication::activeModalWidget()) + ")";
}

bool isActive(QWidget* window) {
    return QApplication::activeWindow() == window && window->windowHandle() &&
           window->windowHandle()->isActive();
}

} // namespace

QWidget* focused() {
    const auto any = [] { return QApplication::focusWidget() != nullptr; };
    if (any())
        return QApplication::focusWidget();
    // The keyboard is nowhere for a moment after a window closes (a box that showed while a
    // write waited for another connection's lock): what the window system still has to tell
    // comes first. Where that leaves no shown window active (it was told to activate a window
    // that has closed since), the window below gets the keyboard, as a window manager gives it.
    QCoreApplication::processEvents();
    const QWidget* active = QApplication::activeWindow();
    if (!any() && (!active || !active->isVisible()))
        if (QWidget* below = windowBelow())
            activate(below);
    return QTest::qWaitFor(any, kWaitMs) ? QApplication::focusWidget() : nullptr;
}

bool activate(QWidget* window) {
    window = window->window();
    activated().removeAll(window);
    activated().removeAll(nullptr);
    activated().append(window);
    // Already active, nothing else happens meanwhile: the window's events stay where they are.
    if (isActive(window))
        return true;
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (QTest::qWaitFor([window] { return isActive(window); }, kWaitMs))
        return true;
    ADD_FAILURE() << "waited " << kWaitMs / 1000 << " s in vain for " << described(window)
                  << " to be the active window; active: "
                  << described(QApplication::activeWindow());
    return false;
}

void type(const QString& text) {
    for (const QChar c : text) {
        QWidget* w = focused();
        if (!w) {
            ADD_FAILURE() << "typed \"" << text.toStdString() << "\" with " << nowhere();
            return;
        }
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
    else
        ADD_FAILURE() << "key " << QKeySequence(key | modifiers).toString().toStdString()
                      << " pressed with " << nowhere();
}

void selectAll() {
    press(Qt::Key_A, Qt::ControlModifier);
}

bool focusOn(QWidget* widget, Qt::FocusReason reason) {
    if (!activate(widget))
        return false;
    if (reason == Qt::MouseFocusReason)
        QTest::mouseClick(widget, Qt::LeftButton);
    // A widget made of others (a grid, a date field) hands the focus to the one it names.
    QWidget* taker = widget;
    while (taker->focusProxy())
        taker = taker->focusProxy();
    if (QApplication::focusWidget() != taker)
        widget->setFocus(reason);
    const auto has = [widget, taker] {
        return QApplication::focusWidget() == taker &&
               QApplication::activeWindow() == widget->window();
    };
    if (QTest::qWaitFor(has, kWaitMs))
        return true;
    ADD_FAILURE() << "waited " << kWaitMs / 1000 << " s in vain for the focus on "
                  << described(widget) << "; it is on " << described(QApplication::focusWidget());
    return false;
}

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
    return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }, kWaitMs);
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
