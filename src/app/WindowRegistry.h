#pragma once

#include <QString>
#include <functional>

class CommandRunner;

// Registers every window the main window's commands open. Each subsystem adds its windows
// here as it builds them; a command whose window is missing shows a greyed picture.
void registerWindows(CommandRunner& runner);

// The skin calls of the skin chooser (set in registerWindows by the subsystem that builds
// it). Empty until then: the program keeps its own style.
struct SkinHooks {
    std::function<void(const QString& skinName)> changeSkin; // apply a skin by name
    std::function<void()> setAdminSkin;                      // apply the operator's skin
};
SkinHooks& skinHooks();
