/*
 * Checks how the command table reaches the administration windows. Every window is reachable from
 * a command, and reopening returns the same instance. Six commands are gated by the right at their
 * caption's own position in the qtcz group.
 */
#include "support/AccountSetFixture.h"

#include "AdminTestSupport.h"
#include "admin/AdminWindows.h"
#include "admin/RoleLogic.h"
#include "app/CommandRunner.h"
#include "app/CommandTable.h"
#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Rights.h"

#include <QDialog>

using AdminCommandsTest = AccountSetTest;

// Every administration window is reached from its command of the main window's table, once
// registered, and is the same instance each time.
TEST_F(AdminCommandsTest, EachWindowOpensFromItsCommand) {
    QWidget parent;
    CommandRunner runner(prompt, &parent);
    QStringList shown;
    // Window display is replaced by recording the name, so running a command shows nothing on
    // screen.
    runner.setShowWindow([&](QDialog* window) { shown.append(window->objectName()); });
    for (const AdminWindow& w : adminWindows())
        runner.registerWindow(w.name, w.create);

    QStringList reached;
    for (const Command& command : commandTable()) {
        const bool ours =
            std::any_of(adminWindows().cbegin(), adminWindows().cend(),
                        [&](const AdminWindow& w) { return w.name == command.window; });
        // Commands for other windows, and those with a follow-up step in then, are skipped, so
        // only direct openers are checked.
        if (!ours || !command.then.isEmpty())
            continue;
        SCOPED_TRACE(command.name.toStdString());
        EXPECT_EQ(runner.run(command.name), CommandRunner::Outcome::Opened);
        QDialog* first = runner.windowInstance(command.window);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->objectName(), command.window);
        // The second run must reuse the window created by the first rather than build another.
        runner.run(command.name);
        EXPECT_EQ(runner.windowInstance(command.window), first);
        reached.append(command.window);
    }
    // Several commands may open one window, so the reached list is deduplicated and both lists are
    // sorted before they are compared.
    reached.removeDuplicates();
    QStringList all;
    for (const AdminWindow& w : adminWindows())
        all.append(w.name);
    reached.sort();
    all.sort();
    EXPECT_EQ(reached, all);
}

// The administration commands test the position that the tree gives their own caption, so
// a role ticked only there may open them and a role without it may not.
TEST_F(AdminCommandsTest, AdministrationCommandsTestTheirOwnTreePosition) {
    const QStringList commands = {"btn_Menu6_Btn5",   "btn_Menu6_Btn6",   "btn_Menu6_Btn7",
                                  "btn_Menu1_Right7", "btn_Menu1_Right8", "btn_Menu6_BtnB"};
    const QStringList windows = {"F_Xtcs", "F_Admin", "F_Role", "F_Ztgl", "F_Backup", "F_Sjql"};
    const int qtcz = 5; // the group of the tree
    for (int i = 0; i < commands.size(); ++i) {
        const Command* command = findCommand(commands.at(i));
        ASSERT_NE(command, nullptr);
        SCOPED_TRACE(command->caption.toStdString());
        EXPECT_EQ(command->window, windows.at(i));
        EXPECT_EQ(command->rightColumn, QStringLiteral("qtcz"));
        const int position = rightPosition("qtcz", command->caption);
        // The position is 1-based: it is checked above zero here and used as position - 1 below.
        ASSERT_GT(position, 0);
        EXPECT_EQ(command->positions, QList<int>{position});

        const QString withName = QStringLiteral("有%1").arg(i);
        const QString withoutName = QStringLiteral("无%1").arg(i);
        RightTicks all;
        for (const RightGroup& g : rightGroups())
            all.append(QList<bool>(g.rights.size(), true));
        // One role gets only this tick and the other gets every tick but this one, so the result
        // depends on this position alone.
        all[qtcz][position - 1] = false;
        ASSERT_TRUE(saveRole("add", 0, withName, onlyTick(qtcz, position - 1), prompt));
        ASSERT_TRUE(saveRole("add", 0, withoutName, all, prompt));
        // passesRights takes only the command, so it goes by the current roleSn; switching roleSn
        // between the two roles' numbers switches which ticks are tested.
        roleSn = getScalar("select r_sn from jxc_role where r_name=?", {withName});
        EXPECT_TRUE(CommandRunner::passesRights(*command));
        roleSn = getScalar("select r_sn from jxc_role where r_name=?", {withoutName});
        EXPECT_FALSE(CommandRunner::passesRights(*command));
    }
}
