#include "app/WindowRegistry.h"

#include "app/CommandRunner.h"

SkinHooks& skinHooks() {
    static SkinHooks hooks;
    return hooks;
}

void registerWindows(CommandRunner& runner) {
    // One line per window, for example:
    //   runner.registerWindow(QStringLiteral("F_Xtcs"),
    //                         [](QWidget* parent) { return new TF_Xtcs(parent); });
    // and the skin chooser's calls:
    //   skinHooks().changeSkin = [](const QString& name) { ... };
    Q_UNUSED(runner);
}
