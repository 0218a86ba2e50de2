// The month-end balances the movement reports read, and the first movement report the
// operator opens after an operation that forgets them, in jxc_document_bench on the
// 1,000,000-row set:
// - month_balances/built_again_after_every_month_was_forgotten: the build the program starts
//   in its background thread after the login (and after every change to the ledger), every
//   month forgotten before each run (not timed), timed until every month is built, with the
//   time the window's thread spent starting it (window_thread_ms) and the program's peak memory
//   over the build;
// - first_search_after/<operation>/movement_summary and .../movement_detail: the operation
//   (not timed) and the background build it starts, then at once, while that build runs, a new
//   进销存汇总表 or 进销存明细表 opened as the operator opens it, until its first search (the
//   window's own period) has drawn its rows and its footer; the build then finishes outside the
//   case's time. The
//   operations: the stock recompute from the set's first day over every warehouse (重新计算);
//   a goods number change (a goods item dealt over the set, numbered back after the run); the
//   upgrade of a set kept by an earlier version (its month-end balances' tables dropped, then
//   the upgrade and the build the login starts). The settlement's are in
//   jxc_settlement_bench;
// - window_thread_hold/recompute: the longest the window's thread is held while 重新计算 runs
//   from the set's first day over every warehouse as its window runs it (see WindowHold.h);
// - window_thread_hold/recompute/as_its_window_runs_it_while_balances_build: the same with the
//   stock value taken before and after it as its window does, started while the month-end
//   balances build in the background, as in the minutes after a login (its early holds);
// - window_thread_hold/cost_sync: the same for 出库成本价同步 from the set's first day over
//   every warehouse;
// - window_thread_hold/receivables_recompute, .../payables_recompute: the same for 重新计算应收款
//   and 重新计算应付款 over every customer or supplier from the set's first day;
// - window_thread_hold/stock_sync: the same for 库存同步 (用结存数量替换当前库存数量) over every
//   warehouse, after the stock of 1,000 goods items and warehouses was set off by one (not
//   timed; the sync sets it back).

#include "MonthBalancesBench.h"

#include "BenchGoods.h"
#include "BenchStats.h"
#include "LedgerSet.h"
#include "MovementSearch.h"
#include "WindowHold.h"
#include "accounts/LedgerReportLogic.h"
#include "dataaccess/BalanceBuilder.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/IdleCheckpoint.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/Transaction.h"
#include "engine/SchemaUpgrade.h"
#include "engine/StockRepair.h"
#include "masterdata/goods/GoodsService.h"
#include "platform/Prompt.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <vector>

namespace {

void balancesBuiltAgain(benchmark::State& state) {
    double peak = 0;
    double windowThread = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Transaction tx;
            MonthBalances::forgetFrom({});
            tx.commit();
        }
        IdleCheckpoint::runPending();
        benchResetPeak();
        state.ResumeTiming();
        QElapsedTimer started;
        started.start();
        MonthBalances::startBuilding();
        windowThread = std::max(windowThread, started.nsecsElapsed() / 1e6);
        MonthBalances::waitUntilBuilt();
        state.PauseTiming();
        peak = std::max(peak, benchPeakMb());
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
    state.counters["window_thread_ms"] = windowThread;
}

enum class Operation { Recompute, Renumbering, Upgrade };

QString firstDay();

// The window thread's longest hold while a stock tool runs over every warehouse as its window
// runs it, `setUp` (not timed) before each run and `run` the tool with its progress: the case's
// time is that hold; work_s is the tool's time.
void windowHoldDuring(benchmark::State& state, const std::function<void()>& setUp,
                      const std::function<void(const RepairProgress&)>& run) {
    double work = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (setUp)
            setUp();
        IdleCheckpoint::runPending();
        benchResetPeak();
        state.ResumeTiming();
        QElapsedTimer took;
        took.start();
        WindowHold hold;
        run([](int, int) { LongWork::beat(); });
        state.SetIterationTime(hold.longestMs() / 1000);
        work = std::max(work, took.elapsed() / 1000.0);
        state.PauseTiming();
        peak = std::max(peak, benchPeakMb());
        IdleCheckpoint::runPending();
        MonthBalances::waitUntilBuilt();
        state.ResumeTiming();
    }
    state.counters["work_s"] = work;
    state.counters["peak_MB"] = peak;
}

// 重新计算 from the set's first day.
void windowHoldDuringRecompute(benchmark::State& state) {
    windowHoldDuring(state, {}, [](const RepairProgress& progress) {
        recomputeStockLedger(firstDay(), kAllWarehousesKey, progress);
    });
}

// 重新计算 as its window runs it, the stock value taken before and after it, started while the
// month-end balances build in the background (every month forgotten first, not timed), as in
// the minutes after a login.
void windowHoldDuringRecomputeWhileBalancesBuild(benchmark::State& state) {
    windowHoldDuring(state, forgetBalancesAndBuild, [](const RepairProgress& progress) {
        const double before = ledgerStockValue(kAllWarehousesKey);
        recomputeStockLedger(firstDay(), kAllWarehousesKey, progress);
        benchmark::DoNotOptimize(stockValueChangeNote(before, ledgerStockValue(kAllWarehousesKey)));
    });
}

// 出库成本价同步 from the set's first day.
void windowHoldDuringCostSync(benchmark::State& state) {
    windowHoldDuring(state, {}, [](const RepairProgress& progress) {
        syncOutboundCost(firstDay(), kAllWarehousesKey, progress);
    });
}

// 重新计算应收款 / 重新计算应付款 from the set's first day over every party of the side.
void windowHoldDuringLedgerRecompute(benchmark::State& state, const LedgerReportKind& kind) {
    windowHoldDuring(state, {}, [&kind](const RepairProgress& progress) {
        ScriptedPrompt yes;
        recomputeBalances(kind, {}, false, firstDay(), yes, progress);
    });
}

// 库存同步 (用结存数量替换当前库存数量) with 1,000 pairs to set right: the check over every stock
// row, then each pair's stock and its goods' total.
void windowHoldDuringStockSync(benchmark::State& state) {
    windowHoldDuring(
        state,
        [] {
            Transaction tx;
            execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+1 where id in (select id "
                                   "from jxc_kcsp order by random() limit 1000)"));
            tx.commit();
        },
        [](const RepairProgress& progress) {
            syncStock(stockMismatches(kAllWarehousesKey, {}), StockSyncMode::StockFromLedger,
                      progress);
        });
}

QString firstDay() {
    return getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist")).left(10);
}

// A goods number no goods item has: the item's with a leading 9.
QString otherNumber(const QString& sn) {
    return QLatin1Char('9') + sn.mid(1);
}

void firstSearchAfter(benchmark::State& state, Operation operation, MovementReport report) {
    static GoodsDealer renumbered(
        {QStringLiteral("*")},
        [](const QString&) {
            return benchGoodsList(QStringLiteral("select g_sn from jxc_goods order by g_sn"));
        },
        11);
    for (auto _ : state) {
        state.PauseTiming();
        QString goods;
        switch (operation) {
        case Operation::Recompute:
            recomputeStockLedger(firstDay(), kAllWarehousesKey);
            break;
        case Operation::Renumbering:
            goods = renumbered.deal(1).goods.value(0);
            changeGoodsNumber(goods, otherNumber(goods));
            break;
        case Operation::Upgrade: {
            Transaction tx;
            for (const char* table : {"jxc_kcye", "jxc_kcyeny", "jxc_kcyegx"})
                dropTableIfExists(QLatin1String(table));
            tx.commit();
            upgradeDatabase();
            break;
        }
        }
        IdleCheckpoint::runPending();
        MonthBalances::startBuilding(); // as after the login and after every change
        state.ResumeTiming();

        firstMovementSearch(state, report);

        state.PauseTiming();
        MonthBalances::waitUntilBuilt();
        if (!goods.isEmpty())
            changeGoodsNumber(otherNumber(goods), goods);
        state.ResumeTiming();
    }
}

} // namespace

void registerMonthBalanceBenchmarks() {
    withFirstRun(
        benchmark::RegisterBenchmark("month_balances/built_again_after_every_month_was_forgotten",
                                     balancesBuiltAgain))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
    } holds[] = {
        {"window_thread_hold/recompute", windowHoldDuringRecompute},
        {"window_thread_hold/recompute/as_its_window_runs_it_while_balances_build",
         windowHoldDuringRecomputeWhileBalancesBuild},
        {"window_thread_hold/cost_sync", windowHoldDuringCostSync},
        {"window_thread_hold/stock_sync", windowHoldDuringStockSync},
        {"window_thread_hold/receivables_recompute",
         [](benchmark::State& state) {
             windowHoldDuringLedgerRecompute(state, receivableReport());
         }},
        {"window_thread_hold/payables_recompute",
         [](benchmark::State& state) { windowHoldDuringLedgerRecompute(state, payableReport()); }},
    };
    for (const auto& h : holds)
        withFirstRun(benchmark::RegisterBenchmark(h.name, h.run))
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    static std::vector<std::string> names;
    const struct {
        const char* name;
        Operation operation;
    } operations[] = {{"recompute", Operation::Recompute},
                      {"goods_renumbering", Operation::Renumbering},
                      {"upgrade", Operation::Upgrade}};
    for (const auto& o : operations)
        for (const MovementReport report : {MovementReport::Summary, MovementReport::Detail}) {
            names.push_back(
                std::string("first_search_after/") + o.name +
                (report == MovementReport::Summary ? "/movement_summary" : "/movement_detail"));
            withFirstRun(benchmark::RegisterBenchmark(names.back().c_str(), firstSearchAfter,
                                                      o.operation, report))
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
        }
}
