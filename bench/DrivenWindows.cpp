/*
 * Drives windows through the event loop. It waits on a condition with a deadline, idles for a
 * span, tests whether a grid has drawn rows, posts key presses, and finds a visible top-level
 * window by object name. MarkingPrompt forwards each message and marks its probe when a message
 * begins with the expected text.
 */
#include "DrivenWindows.h"

#include "PostedEventProbe.h"
#include "platform/grid/PagedQueryModel.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/grid/GridProxy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer waited;
    waited.start();
    // done is tested before each wait, so a condition already met returns true at once. Each wait
    // blocks up to 5 ms for events.
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

void idleFor(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

bool drawnWithRows(const DataGrid& grid) {
    const auto* model = qobject_cast<const PagedQueryModel*>(grid.model());
    // A model that is not a PagedQueryModel, is closed, or is still counting counts as not drawn.
    if (!model || !model->isOpen() || model->isCounting())
        return false;
    // Rows are counted on the shown model, not on the paged source.
    return grid.shownModel()->rowCount() > 0;
}

void postKey(QObject* to, int key, const QString& text) {
    // Press and release are only queued; they arrive when events are next processed.
    QApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

QWidget* shownWindow(const QString& name) {
    // Hidden windows of the same name are passed over; the first visible one wins.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

void MarkingPrompt::inform(const QString& text) {
    // Every message is forwarded before the done text is tested.
    m_target.inform(text);
    if (text.startsWith(m_doneText))
        m_probe.mark();
}
