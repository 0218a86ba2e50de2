#pragma once

#include <QList>
#include <QString>

// The commands of the main window: its panel buttons, right rail, top bar, keys and start-up
// windows. One row per command; the main window builds its buttons from these rows and the
// command runner opens them. The windows themselves are registered with the runner by the
// subsystem that builds them (WindowRegistry.cpp).
struct Command {
    QString name;          // the button's objectName, or the command's own name when no button
    QString caption;       // the command's name: drawn on its picture and used in the refusal
    QString rightColumn;   // jxc_role column tested; empty when the command needs no right
    QList<int> positions;  // the command passes when any of these 1-based positions is "1"
    QString window;        // global name of the window it opens ("F_Cgjh"); empty for actions
    QString then;          // a command run after this one's own test passed (stock queries and
                           // rail shortcuts)
    QString returnCommand; // opened when the window closes with a whole-document return
    QString icon;          // icon-theme name of its picture
};

// Every command, in the order of the panels.
const QList<Command>& commandTable();
// The row of a command, or nullptr.
const Command* findCommand(const QString& name);

// The refusal a command shows when the role lacks its rights.
QString refusalText(const Command& command);

// Commands that are not buttons.
inline const QString kCmdTipOfDay = QStringLiteral("startup_Mryt");
inline const QString kCmdReminders = QStringLiteral("startup_Kcbj");
inline const QString kCmdScreenLock = QStringLiteral("key_F2_Xtsd");
// The main window's own actions.
inline const QString kCmdSwitchOperator = QStringLiteral("btn_Login");
inline const QString kCmdExit = QStringLiteral("btn_Tcxt");
