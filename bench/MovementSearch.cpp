#include "MovementSearch.h"

#include "dataaccess/BalanceBuilder.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/Jxchz.h"
#include "reports/Jxcmx.h"

#include <QApplication>
#include <QPointer>

void firstMovementSearch(benchmark::State& state, MovementReport report) {
    QPointer<MovementWindow> w;
    if (report == MovementReport::Summary)
        w = new TF_Jxchz;
    else
        w = new TF_Jxcmx;
    w->resize(1366, 740);
    w->show(); // searches as it opens
    QApplication::processEvents();
    DataGrid* grid = w->cxGrid1;
    grid->rowCount(); // waits for a count taken aside
    QApplication::processEvents();
    const QString footer = grid->footerText(
        report == MovementReport::Summary ? QStringLiteral("glkczje") : QStringLiteral("ckje"));

    state.PauseTiming();
    state.counters["rows"] = grid->rowCount();
    state.SetLabel(footer.toStdString());
    if (grid->rowCount() == 0)
        state.SkipWithError("no rows");
    w->reject();
    w->deleteLater();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
}

void balancesAfterLogin() {
    MonthBalances::startBuilding();
    MonthBalances::waitUntilBuilt();
}
