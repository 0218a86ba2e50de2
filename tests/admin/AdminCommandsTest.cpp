#include "support/AccountSetFixture.h"

#include "admin/AdminWindows.h"
#include "app/CommandRunner.h"
#include "app/CommandTable.h"

#include <QDialog>

using AdminCommandsTest = AccountSetTest;

// Every administration window is reached from its command of the main window's table, once
// registered, and is the same instance each time.
TEST_F(AdminCommandsTest, EachWindowOpensFromItsCommand) {
    QWidget parent;
    CommandRunner runner(prompt, &parent);
    QStringList shown;
    runner.setShowWindow([&](QDialog* window) { shown.append(window->objectName()); });
    for (const AdminWindow& w : adminWindows())
        runner.registerWindow(w.name, w.create);

    QStringList reached;
    for (const Command& command : commandTable()) {
        const bool ours =
            std::any_of(adminWindows().cbegin(), adminWindows().cend(),
                        [&](const AdminWindow& w) { return w.name == command.window; });
        if (!ours || !command.then.isEmpty())
            continue;
        SCOPED_TRACE(command.name.toStdString());
        EXPECT_EQ(runner.run(command.name), CommandRunner::Outcome::Opened);
        QDialog* first = runner.windowInstance(command.window);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->objectName(), command.window);
        runner.run(command.name);
        EXPECT_EQ(runner.windowInstance(command.window), first);
        reached.append(command.window);
    }
    reached.removeDuplicates();
    QStringList all;
    for (const AdminWindow& w : adminWindows())
        all.append(w.name);
    reached.sort();
    all.sort();
    EXPECT_EQ(reached, all);
}
