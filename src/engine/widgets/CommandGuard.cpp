/*
 * Wraps each command handler so that failures stop where the command starts. runCommand catches
 * database errors, memory shortage and other standard exceptions, wrapping the last two in a
 * DbError. reportCommandError then exits with status 1 when the data module's handler answers
 * Quit.
 */
#include "engine/widgets/CommandGuard.h"

#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <new>
#include <stdexcept>

void reportCommandError(const DbError& error) {
    if (TF_DataModule::ApplicationEvents1Exception(error, appPrompt()) ==
        TF_DataModule::ErrorOutcome::Quit)
        std::exit(1);
}

bool runCommand(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const DbError& e) {
        reportCommandError(e);
    } catch (const std::bad_alloc&) {
        // bad_alloc is caught ahead of std::exception, its base, so a memory shortage gets its own
        // message instead of what() text.
        reportCommandError(DbError(QStringLiteral("内存不足，操作没有完成！")));
    } catch (const std::exception& e) {
        reportCommandError(DbError(QString::fromUtf8(e.what())));
    }
    return false;
}

bool betweenCommands(const QWidget& window) {
    const QWidget* modal = QApplication::activeModalWidget();
    return window.isVisible() && (!modal || modal == &window);
}
