#pragma once

#include "app/CommandTable.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class Prompt;
class QDialog;
class QWidget;

// Runs the commands of the main window: tests the command's rights of the current role,
// then opens its window, created on first use and kept until exit, modally. A command whose
// window is not registered yet opens nothing.
class CommandRunner : public QObject {
    Q_OBJECT
public:
    using WindowFactory = std::function<QDialog*(QWidget* parent)>;
    using Action = std::function<void()>;

    enum class Outcome { Opened, Refused, NotBuilt, Unknown };

    // Windows are created with windowParent as their parent (and so freed with it).
    CommandRunner(Prompt& prompt, QWidget* windowParent, QObject* parent = nullptr);

    // The window behind a global name ("F_Cgjh"); registered by the subsystem that builds it.
    void registerWindow(const QString& window, WindowFactory factory);
    // A command the main window carries out itself (switch of operator, exit).
    void registerAction(const QString& command, Action action);
    // How a window is shown; modal exec() unless a test replaces it.
    void setShowWindow(std::function<void(QDialog*)> show) { m_show = std::move(show); }

    Outcome run(const QString& command);
    // Opens a registered window by its global name without a rights test (the first-use
    // guide leads the administrator through several windows).
    Outcome openWindow(const QString& window);

    // True when the command leads to a window or action that exists.
    bool isAvailable(const QString& command) const;
    // The rights test of one command alone (true for a command that needs no right).
    static bool passesRights(const Command& command);
    // The instance of a window once it was created, else nullptr.
    QDialog* windowInstance(const QString& window) const;

signals:
    void windowShown(const QString& window);

private:
    Outcome open(const Command& command);
    void showWindow(const QString& name, const WindowFactory& factory);

    Prompt& m_prompt;
    QWidget* m_windowParent;
    QHash<QString, WindowFactory> m_factories;
    QHash<QString, Action> m_actions;
    QHash<QString, QPointer<QDialog>> m_windows;
    std::function<void(QDialog*)> m_show;
};
