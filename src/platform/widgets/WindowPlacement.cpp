#include "platform/widgets/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <QWindow>

namespace {

// The frame the window system last reported for a shown window: the others will get the same.
QMargins g_knownFrame;

bool isPlaced(const QWidget* w) {
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
    case Qt::SplashScreen:
        return true;
    default:
        return false; // menus, pop-ups and tool tips place themselves
    }
}

QScreen* screenOf(const QWidget* w) {
    if (QScreen* s = w->screen())
        return s;
    return QGuiApplication::primaryScreen();
}

// Shows a window where Qt itself would, then fits it: the window's own show handling (a
// dialog centres itself over its parent there) runs first.
class Placement : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!isPlaced(w) || m_showing.contains(w))
            return false;
        m_showing.insert(w);
        QCoreApplication::sendEvent(w, event);
        m_showing.remove(w);
        fitOnScreen(w);
        return true;
    }

private:
    QSet<QWidget*> m_showing;
};

} // namespace

QMargins windowFrameMargins(const QWidget* window) {
    if (window->windowType() == Qt::SplashScreen ||
        window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins m = handle->frameMargins();
        if (!m.isNull()) {
            g_knownFrame = m;
            return m;
        }
    }
    // Not shown yet: the window manager frames it as it frames the other windows on screen
    // (a maximised one has no border and may have no title bar).
    for (const QWindow* shown : QGuiApplication::topLevelWindows()) {
        const bool framed = shown->isVisible() && shown->windowStates() == Qt::WindowNoState &&
                            !shown->flags().testFlag(Qt::FramelessWindowHint);
        const QMargins m = framed ? shown->frameMargins() : QMargins();
        if (!m.isNull() && m.top() > m.bottom()) {
            g_knownFrame = m;
            break;
        }
    }
    if (!g_knownFrame.isNull())
        return g_knownFrame;
    return {4, 30, 4, 4};
}

void fitOnScreen(QWidget* window) {
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = windowFrameMargins(window);
    const QSize room = area.size().shrunkBy(frame);

    QRect client = window->geometry();
    if (client.width() > room.width() || client.height() > room.height())
        client.setSize(client.size().boundedTo(room).expandedTo(window->minimumSize()));
    // A window nobody placed (a dialog has centred itself by now) opens in the middle of
    // the window it belongs to, or of the screen.
    if (!window->testAttribute(Qt::WA_Moved) && !qobject_cast<QDialog*>(window)) {
        const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : area;
        client.moveCenter(over.center());
    }

    // The whole frame inside the area; when it cannot be, its title bar and left edge.
    QRect outer = client.marginsAdded(frame);
    if (outer.right() > area.right())
        outer.moveRight(area.right());
    if (outer.left() < area.left())
        outer.moveLeft(area.left());
    if (outer.bottom() > area.bottom())
        outer.moveBottom(area.bottom());
    if (outer.top() < area.top())
        outer.moveTop(area.top());
    client = outer.marginsRemoved(frame);
    if (client == window->geometry())
        return;
    // Placed, not moved by the program: a dialog shown again centres itself again.
    const bool moved = window->testAttribute(Qt::WA_Moved);
    window->setGeometry(client);
    window->setAttribute(Qt::WA_Moved, moved);
}

void centreOnScreen(QWidget* window) {
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QMargins frame = windowFrameMargins(window);
    QRect outer = window->geometry().marginsAdded(frame);
    outer.moveCenter(screen->availableGeometry().center());
    window->setGeometry(outer.marginsRemoved(frame));
}

void installWindowPlacement(QApplication& app) {
    app.installEventFilter(new Placement(&app));
}
