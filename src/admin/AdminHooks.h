#pragma once

#include <QString>
#include <functional>

class QWidget;

// What the administration windows ask of the main window. The program sets these when it
// registers the windows; each is optional and does nothing until then.
struct AdminHooks {
    // Opens a window of the main window's command table by its global name ("F_Ghsgl"),
    // without a rights test: the first-use guide's step 4. Unset, the guide opens only
    // the windows of this library itself.
    std::function<void(const QString& window)> openWindow;
    // The account set's data was replaced (restore, clearing): the main window refreshes
    // what it shows from the reloaded parameters (title, status bar, panels).
    std::function<void()> dataReplaced;
};
AdminHooks& adminHooks();
