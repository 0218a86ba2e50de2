// What the operator waits for in the stock window (当前库存查询) on the 1,000,000-row set:
// - the current stock of every goods item over all warehouses, and in one warehouse: 查询
//   pressed until the grid has drawn its rows and its footer (count and totals of the whole
//   list);
// - the stock of one warehouse at the end of a day in the middle of the history (历史库存查询);
// - the ledger recompute from the set's first day over all warehouses (重新计算): on sound
//   books, where it reads every row and writes none, and after every running balance was
//   wiped, where it rewrites every row (the wiping is not timed); each run committed, as the
//   tool commits it.
// Each case reports the program's peak memory over the case.

#include "StockQueryBench.h"

#include "BenchStats.h"
#include "BenchWindows.h"
#include "LedgerSet.h"
#include "MovementSearch.h"
#include "dataaccess/BalanceBuilder.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/IdleCheckpoint.h"
#include "dataaccess/Transaction.h"
#include "engine/StockRepair.h"
#include "platform/Clock.h"
#include "platform/grid/PagedQueryModel.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/Kccx.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

void currentStock(benchmark::State& state, int warehouseItem) {
    TF_Kccx& w = benchWindow<TF_Kccx>();
    w.cxPageControl1->setCurrentIndex(0);
    w.comCk->setCurrentIndex(warehouseItem);
    QApplication::processEvents();
    benchResetPeak();
    QString count;
    for (auto _ : state) {
        w.btnSearchClick();
        QApplication::processEvents();
        count = w.cxGrid1->footerText(QStringLiteral("g_name"));
    }
    state.counters["rows"] = w.cxGrid1->rowCount();
    if (const auto* model = qobject_cast<const PagedQueryModel*>(w.cxGrid1->model()))
        state.counters["held_rows"] = model->heldRows();
    state.counters["peak_MB"] = benchPeakMb();
    state.SetLabel(count.toStdString());
}

void stockAsOfDay(benchmark::State& state) {
    TF_Kccx& w = benchWindow<TF_Kccx>();
    const QDate first = QDate::fromString(
        getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist")).left(10),
        QStringLiteral("yyyy-MM-dd"));
    w.tdate->setDate(first.addDays(365));
    w.comCk2->setCurrentIndex(0);
    QApplication::processEvents();
    benchResetPeak();
    for (auto _ : state) {
        w.btnSearch2Click();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.cxGrid2->footerText(QStringLiteral("g_sn")));
    }
    state.counters["rows"] = w.cxGrid2->rowCount();
    state.counters["peak_MB"] = benchPeakMb();
}

// The current stock over all warehouses (first tab) or one warehouse's stock at the end of a
// day (second tab) while the month-end balances build in the background, with the window
// thread's longest hold.
void stockWhileBalancesBuild(benchmark::State& state, bool asOfDay) {
    TF_Kccx& w = benchWindow<TF_Kccx>();
    w.cxPageControl1->setCurrentIndex(asOfDay ? 1 : 0);
    w.comCk->setCurrentIndex(0);
    w.comCk2->setCurrentIndex(0);
    w.tdate->setDate(Clock::today().addDays(-200));
    QApplication::processEvents();
    DataGrid* grid = asOfDay ? w.cxGrid2 : w.cxGrid1;
    const double longest = timedWhileBalancesBuild(state, [&] {
        asOfDay ? w.btnSearch2Click() : w.btnSearchClick();
        // What is read or counted aside comes while the window's events are handled.
        const auto* model = qobject_cast<const PagedQueryModel*>(grid->model());
        while (model && model->isCounting())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QApplication::processEvents();
        benchmark::DoNotOptimize(
            grid->footerText(asOfDay ? QStringLiteral("g_sn") : QStringLiteral("g_name")));
    });
    state.counters["window_thread_ms"] = longest;
    state.counters["rows"] = grid->rowCount();
    state.counters["peak_MB"] = benchPeakMb();
}

void recompute(benchmark::State& state, bool wiped) {
    const QString first =
        getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist")).left(10);
    benchResetPeak();
    int pairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (wiped) {
            Transaction tx;
            execSql(QStringLiteral("update jxc_goodslist set gl_kc=0,gl_kczje=0,gl_pjjj=0,"
                                   "gl_sqsl=0,gl_sqje=0"));
            tx.commit();
        }
        IdleCheckpoint::runPending(); // the wiping's log folded back, as after an idle moment
        state.ResumeTiming();
        // Committed and synced to the disk as the tool does; the books it leaves are sound, so
        // every run starts from the same ones.
        pairs = recomputeStockLedger(first, kAllWarehousesKey);
    }
    state.counters["pairs"] = pairs;
    state.counters["peak_MB"] = benchPeakMb();
}

} // namespace

void registerStockQueryBenchmarks() {
    withFirstRun(
        benchmark::RegisterBenchmark("stock_query/current/all_warehouses", currentStock, 0))
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(10)
        ->ReportAggregatesOnly(true);
    withFirstRun(benchmark::RegisterBenchmark("stock_query/current/one_warehouse", currentStock, 1))
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(10)
        ->ReportAggregatesOnly(true);
    for (const bool asOfDay : {false, true})
        withFirstRun(benchmark::RegisterBenchmark(
                         asOfDay ? "while_balances_build/stock_query/as_of_a_day"
                                 : "while_balances_build/stock_query/current/all_warehouses",
                         stockWhileBalancesBuild, asOfDay))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    withFirstRun(benchmark::RegisterBenchmark("stock_query/as_of_a_day", stockAsOfDay))
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(10)
        ->ReportAggregatesOnly(true);
    withFirstRun(benchmark::RegisterBenchmark("stock_recompute/from_first_day/sound_books",
                                              recompute, false))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    withFirstRun(benchmark::RegisterBenchmark("stock_recompute/from_first_day/wiped_balances",
                                              recompute, true))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}
