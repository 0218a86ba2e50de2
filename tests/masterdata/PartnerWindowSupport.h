#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

// Acts on the next modal dialog of type T once its exec() runs (exec blocks the test), then
// closes it when the action left it open. Gives up after a second without such a dialog.
template <typename T> void whenModal(std::function<void(T*)> action, int tries = 100) {
    QTimer::singleShot(10, [action, tries] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (tries > 0)
                whenModal<T>(action, tries - 1);
            return;
        }
        action(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}
