/*
 * Runs main-window commands by name: run looks the row up with findCommand, tests the current
 * role's right, follows a then-chain, and prefers an action registered under the command's name
 * over the row's window. Windows come from factories registered by window name, and m_windows
 * keeps one guarded pointer slot per name that windowOnce is handed, so windowInstance can return
 * what was created. A factory or action must be registered before run or isAvailable can reach it;
 * otherwise the result is NotBuilt or false, not an error.
 */
#include "app/CommandRunner.h"

#include "engine/Globals.h"
#include "engine/Rights.h"
#include "platform/Prompt.h"
#include "platform/widgets/WindowOnce.h"

#include <QDialog>

CommandRunner::CommandRunner(Prompt& prompt, QWidget* windowParent, QObject* parent)
    : QObject(parent), m_prompt(prompt), m_windowParent(windowParent),
      m_show([](QDialog* window) { window->exec(); }) {}

void CommandRunner::registerWindow(const QString& window, WindowFactory factory) {
    m_factories.insert(window, std::move(factory));
}

void CommandRunner::registerAction(const QString& command, Action action) {
    m_actions.insert(command, std::move(action));
}

// A command with a rights column but an empty positions list never passes. For example, positions
// {1, 2, 12} on column cggl pass if any one of them is granted.
bool CommandRunner::passesRights(const Command& command) {
    if (command.rightColumn.isEmpty())
        return true;
    for (int position : command.positions)
        if (hasRight(command.rightColumn, position))
            return true;
    return false;
}

// Follows then to the final row without any rights test. An action counts when it is registered
// under the command's own name, and a window counts when a factory exists for the row's window.
bool CommandRunner::isAvailable(const QString& name) const {
    const Command* command = findCommand(name);
    if (!command)
        return false;
    if (!command->then.isEmpty())
        return isAvailable(command->then);
    if (m_actions.contains(name))
        return true;
    return !command->window.isEmpty() && m_factories.contains(command->window);
}

QDialog* CommandRunner::windowInstance(const QString& window) const {
    return m_windows.value(window);
}

// The rights of this row are tested before its then target runs with its own test, so a chained
// row needs both. For example, img_Menu1_Cangku needs cggl position 11, and then img_Menu3_Cangku
// needs kcgl position 3.
CommandRunner::Outcome CommandRunner::run(const QString& name) {
    const Command* command = findCommand(name);
    if (!command)
        return Outcome::Unknown;
    if (!passesRights(*command)) {
        m_prompt.inform(refusalText(*command));
        return Outcome::Refused;
    }
    if (!command->then.isEmpty())
        return run(command->then);
    if (const auto action = m_actions.constFind(name); action != m_actions.cend()) {
        (*action)();
        return Outcome::Opened;
    }
    return open(*command);
}

void CommandRunner::showWindow(const QString& name, const WindowFactory& factory) {
    // operator[] creates an empty slot on the first show of a name. With the default exec(),
    // windowShown is emitted only after the window has closed.
    m_show(&windowOnce(m_windows[name], m_windowParent, factory));
    emit windowShown(name);
}

CommandRunner::Outcome CommandRunner::openWindow(const QString& window) {
    const auto factory = m_factories.constFind(window);
    if (factory == m_factories.cend())
        return Outcome::NotBuilt;
    showWindow(window, *factory);
    return Outcome::Opened;
}

CommandRunner::Outcome CommandRunner::open(const Command& command) {
    const auto factory = m_factories.constFind(command.window);
    // A row with no window and no action registered under its name also ends here.
    if (command.window.isEmpty() || factory == m_factories.cend())
        return Outcome::NotBuilt;
    const bool returnsWhole = !command.returnCommand.isEmpty();
    if (returnsWhole) {
        // A new purchase or sale starts dated today; nothing is to be returned yet.
        resetDocDate = QStringLiteral("0");
        returnSourceDocNo.clear();
    }
    showWindow(command.window, *factory);
    if (returnsWhole) {
        // The window closed on its whole-document return: the return window opens at once,
        // after its own rights test.
        if (!returnSourceDocNo.isEmpty())
            run(command.returnCommand);
        returnSourceDocNo.clear();
    }
    return Outcome::Opened;
}
