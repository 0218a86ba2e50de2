/*
 * Bounded waits built on QTest::qWaitFor, which handles events while it polls; a timeout adds a
 * test failure instead of aborting the test.
 */
#include "support/widgets/Waits.h"

#include "documents/DocumentWindow.h"
#include "platform/grid/PagedQueryModel.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QCoreApplication>
#include <QLabel>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

bool waitUntil(const std::function<bool()>& done, const std::string& what) {
    if (QTest::qWaitFor(done, kWaitMs))
        return true;
    ADD_FAILURE() << "waited " << kWaitMs / 1000 << " s in vain for " << what;
    return false;
}

// The label's text is returned even after a timeout, when it is still empty.
QString shownNumber(const DocumentWindow& window) {
    waitUntil([&window] { return !window.numberLabel->text().isEmpty(); },
              "the document's number to show");
    return window.numberLabel->text();
}

bool waitForReadingsAside(QWidget* window) {
    const auto done = [window] {
        // Only grids whose model is a PagedQueryModel are checked; other grids never hold up the
        // wait.
        for (const DataGrid* grid : window->findChildren<DataGrid*>())
            if (const auto* model = qobject_cast<const PagedQueryModel*>(grid->model());
                model && model->isCounting())
                return false;
        return true;
    };
    const bool read = waitUntil(done, "the lists read aside");
    // One more pass of events lets the window handle what the finished readers posted back, even
    // after a timeout.
    QCoreApplication::processEvents();
    return read;
}
