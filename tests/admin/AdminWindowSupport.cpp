/*
 * Polls the active modal widget every 10 ms until the named, visible dialog appears, then runs the
 * action on it.
 */
#include "AdminWindowSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <memory>

void whenModal(const QString& objectName, std::function<void(QDialog*)> action) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    auto triesLeft = std::make_shared<int>(500);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, objectName, action, triesLeft] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        const bool found = dialog && dialog->objectName() == objectName && dialog->isVisible();
        // Gives up after 500 ticks, about five seconds, and stops before the action runs.
        if (found || --*triesLeft <= 0) {
            timer->stop();
            timer->deleteLater();
        }
        if (found)
            action(dialog);
    });
    timer->start();
}
