/*
 * Sets up the application object and sends every event delivery through the command guard, so an
 * error escaping a handler is reported instead of leaving the event loop.
 */
#include "app/JxcApplication.h"

#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LockWaitBox.h"
#include "platform/widgets/ApplicationSetup.h"

JxcApplication::JxcApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("jxc"));
    setOrganizationName(QStringLiteral("jxc"));
    setUpApplication(*this);
    installLockWaitBox();
}

bool JxcApplication::notify(QObject* receiver, QEvent* event) {
    // The last resort behind the command guard of every handler.
    bool handled = false;
    // handled stays false when the guard catches an error during delivery.
    runCommand([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void JxcApplication::handleError(const DbError& error) {
    reportCommandError(error);
}
