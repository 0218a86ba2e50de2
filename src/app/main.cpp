#include "app/JxcApplication.h"
#include "app/Loading.h"
#include "app/MainForm.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/WidgetProbe.h"

#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "dataaccess/KeptWrites.h"
#include "platform/MemoryPolicy.h"
#include "platform/Prompt.h"

#include <memory>

int main(int argc, char** argv) {
    setMemoryPolicy();
    JxcApplication app(argc, argv);
    installWidgetProbe();
    SingleInstanceLock instance;
    if (!instance.tryLock())
        return 0; // another copy runs: end silently

    std::unique_ptr<TF_MainForm> window;
    {
        TF_Loading splash;
        splash.setWorkWhileShown(
            [&window] { window = std::make_unique<TF_MainForm>(appPrompt()); });
        splash.exec();
    }
    if (!window)
        window = std::make_unique<TF_MainForm>(appPrompt());
    auto* module = new TF_DataModule(&app);
    if (!openDataAtStartup(*module, appPrompt()))
        return 1;
    try {
        if (!window->startUp())
            return 0;
    } catch (const DbError& e) {
        JxcApplication::handleError(e);
        return 1;
    }
    const int result = app.exec();
    // However the program ends, what is still kept for another program's lock is written now
    // or named in the error log.
    KeptWrites::flushAtExit();
    return result;
}
