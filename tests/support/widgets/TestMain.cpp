#include "engine/widgets/LockWaitBox.h"
#include "platform/Clock.h"
#include "platform/widgets/ApplicationSetup.h"
#include "support/AccountSetFixture.h"
#include "support/TestRun.h"
#include "support/widgets/Keyboard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test runs offscreen on one screen of 1366×768, the smallest the program is made for,
// with the application set up as the program sets up its own.
int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        // No frames of its own: windows are placed and checked with a window manager's
        // usual title bar and border (windowFrameMargins).
        file.write(R"({"windowFrameMargins": false,
                       "screens": [{"name": "test", "x": 0, "y": 0, "width": 1366, "height": 768,
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" + QDir::toNativeSeparators(config).toLocal8Bit());
    QApplication app(argc, argv);
    const FixedClock clock(testClockStart(), FixedClock::Mode::Running);
    setUpApplication(app);
    installLockWaitBox();
    testEndChecks().push_back(expectNoDialogAwaited);
    ::testing::InitGoogleTest(&argc, argv);
    return runSelectedTests();
}
