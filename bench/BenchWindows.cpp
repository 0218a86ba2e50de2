/*
 * Keeps guarded pointers to the windows the cases leave open. Closing them schedules their
 * deletion, and the deferred deletes are sent before returning.
 */
#include "BenchWindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <vector>

namespace {

std::vector<QPointer<QWidget>>& kept() {
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

} // namespace

void keepBenchWindow(QWidget* window) {
    kept().emplace_back(window);
}

void closeBenchWindows() {
    for (const QPointer<QWidget>& w : kept())
        if (w) {
            w->close();
            w->deleteLater();
        }
    kept().clear();
    QApplication::processEvents();
    // deleteLater alone would wait for a later event loop pass, so the deletes are sent here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
