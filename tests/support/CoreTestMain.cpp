#include "platform/Clock.h"
#include "support/TestRun.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// The logic tests (platform, data access, engine) run without a screen and are built without
// a widget or GUI library.
#if defined(QT_WIDGETS_LIB) || defined(QT_GUI_LIB)
#error "The logic tests are built without Qt Widgets and Qt GUI."
#endif

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const FixedClock clock(testClockStart(), FixedClock::Mode::Running);
    ::testing::InitGoogleTest(&argc, argv);
    return runSelectedTests();
}
