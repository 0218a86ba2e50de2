// The stock movement reports on the 1,000,000-row set, through their windows as the operator
// uses them: the period set, the search pressed, measured until the grid has drawn its first
// rows and its footer (count and sums of the whole result). The lists of ledger rows (the
// movement detail, the margin's 单据表) count their rows aside: their cases are measured until
// the first rows are drawn ("shown"), and until the count and footer are in ("counted"). The
// movement summary collects the operator's scratch rows first, its balances from the month-end
// balances the database keeps (those of the last two months and after every row built at the
// start, as the program builds them after the login; a case's first run builds any other it
// needs); the margin statistics show their 单据表 or 汇总表. Each case reports its first run
// beside its median, and the program's peak memory over it.

#include "ReportBench.h"

#include "BenchGoods.h"
#include "BenchStats.h"
#include "BenchWindows.h"
#include "LedgerSet.h"
#include "MovementSearch.h"

#include "accounts/Yskgl.h"

#include "dataaccess/BalanceBuilder.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/Transaction.h"
#include "engine/QueryPeriod.h"
#include "platform/Clock.h"
#include "platform/grid/PagedQueryModel.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/Fhcb.h"
#include "reports/Jxchz.h"
#include "reports/Jxcmx.h"
#include "reports/Xsmltj.h"
#include "reports/Ywyxstj.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int kTwoDaysAgo = 2;    // the period menu's 前天 (the set's last day)
constexpr int kLastWeek = 3;      // 最近七天: from a day of this month to today
constexpr int kRecentMonth = 4;   // 最近一月: last month and this one so far
constexpr int kThisMonth = 5;     // the period menu's 本月 (the window's own period)
constexpr int kPreviousMonth = 6; // the period menu's 上月
constexpr int kAllTime = 7;       // 所有时间

template <typename W> void setPeriod(W& w, int item) {
    const PeriodItem period = periodMenu(Clock::today()).at(item);
    w.tdate1->setDate(period.from);
    w.tdate2->setDate(period.to);
}

void report(benchmark::State& state, DataGrid* grid, const QString& counted) {
    state.counters["rows"] = grid->rowCount();
    if (const auto* model = qobject_cast<const PagedQueryModel*>(grid->model()))
        state.counters["held_rows"] = model->heldRows();
    state.counters["peak_MB"] = benchPeakMb();
    if (grid->rowCount() == 0)
        state.SkipWithError("no rows");
    state.SetLabel(grid->footerText(counted).toStdString());
}

// 进销存汇总表 over a period, 统计本期 ticked (as the window opens) or not.
void movementSummary(benchmark::State& state, int periodItem, bool periodOnly) {
    TF_Jxchz& w = benchWindow<TF_Jxchz>();
    setPeriod(w, periodItem);
    w.chkPeriod->blockSignals(true);
    w.chkPeriod->setChecked(periodOnly);
    w.chkPeriod->blockSignals(false);
    QApplication::processEvents();
    benchResetPeak();
    for (auto _ : state) {
        w.btnSearchClick();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.cxGrid1->footerText(QStringLiteral("glkczje")));
    }
    report(state, w.cxGrid1, QStringLiteral("g_name"));
}

// What happened to the month-end balances since the last summary.
enum class Since {
    SaleInTheMonth,       // a 20-line sale dated in the month: 20 pairs walked from it
    ReceiptOnTheFirstDay, // a 200-line receipt dated on the set's first day
    EveryMonthForgotten,  // a settlement or a stock recompute: every month forgotten, and
                          // those the reports read first built again inside it
};

// 进销存汇总表 over last month, 统计本期 ticked, after the month-end balances it reads were
// touched as `since` says (outside the measured time).
void movementSummaryAfter(benchmark::State& state, Since since) {
    TF_Jxchz& w = benchWindow<TF_Jxchz>();
    setPeriod(w, kPreviousMonth);
    QApplication::processEvents();
    const QString lastMonth =
        periodMenu(Clock::today()).at(kPreviousMonth).from.toString(QStringLiteral("yyyy-MM-dd"));
    const QString firstDay = getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist"));
    const QString from = since == Since::SaleInTheMonth ? lastMonth : firstDay;
    // The document's goods: of one warehouse, with rows since its date, others on every run.
    GoodsDealer dealer(
        benchWarehouses(),
        [&from](const QString& warehouse) {
            return benchGoodsList(QStringLiteral("select distinct g_sn from jxc_goodslist where "
                                                 "ck_sn=? and gl_kdrq>=?"),
                                  {warehouse, from});
        },
        since == Since::SaleInTheMonth ? 13 : 17);
    benchResetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        // The last run's walks sought again, as the program's background build does between
        // two documents.
        if (since != Since::EveryMonthForgotten)
            balancesAfterLogin();
        {
            Transaction tx;
            if (since == Since::EveryMonthForgotten) {
                // As the settlement and the stock recompute do inside their transaction.
                MonthBalances::forgetFrom({});
                MonthBalances::buildRecent(Clock::today());
            } else {
                const GoodsDealer::Hand hand =
                    dealer.deal(since == Since::SaleInTheMonth ? 20 : 200);
                for (const QString& goods : hand.goods)
                    MonthBalances::noteWalk(goods, hand.warehouse, from);
            }
            tx.commit();
        }
        MonthBalances::startBuilding(); // what the commit starts; the search runs meanwhile
        state.ResumeTiming();
        w.btnSearchClick();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.cxGrid1->footerText(QStringLiteral("glkczje")));
    }
    MonthBalances::waitUntilBuilt();
    report(state, w.cxGrid1, QStringLiteral("g_name"));
}

// What a case of a list counted aside waits for.
enum class Until { Shown, Counted };

// Waits, in the case's time, for the count taken aside and the footer drawn from it.
void waitForFooter(DataGrid* grid, Until until, const QString& total) {
    if (until == Until::Shown)
        return;
    grid->rowCount(); // waits for the count
    QApplication::processEvents();
    benchmark::DoNotOptimize(grid->footerText(total));
}

// 销售毛利统计表 or 发货成本统计 over a period: 单据表 (table 0) or 汇总表 (table 1).
template <typename W> void stats(benchmark::State& state, int periodItem, int table, Until until) {
    W& w = benchWindow<W>();
    w.tableButtons.at(table)->click();
    setPeriod(w, periodItem);
    QApplication::processEvents();
    benchResetPeak();
    const QString total = std::is_same_v<W, TF_Xsmltj>
                              ? (table == 0 ? QStringLiteral("xslr") : QStringLiteral("zlr"))
                              : QStringLiteral("zje");
    for (auto _ : state) {
        w.btnSearchClick();
        QApplication::processEvents();
        waitForFooter(w.currentGrid(), until, total);
    }
    waitForFooter(w.currentGrid(), Until::Counted, total);
    report(state, w.currentGrid(), table == 0 ? QStringLiteral("gl_kdrq") : QStringLiteral("g_sn"));
}

void margin(benchmark::State& state, int periodItem, int table, Until until) {
    stats<TF_Xsmltj>(state, periodItem, table, until);
}

void deliveryCost(benchmark::State& state, int periodItem, int table, Until until) {
    stats<TF_Fhcb>(state, periodItem, table, until);
}

// 进销存明细表 over a period, every goods item.
void movementDetail(benchmark::State& state, int periodItem, Until until) {
    TF_Jxcmx& w = benchWindow<TF_Jxcmx>();
    setPeriod(w, periodItem);
    QApplication::processEvents();
    benchResetPeak();
    for (auto _ : state) {
        w.btnSearchClick();
        QApplication::processEvents();
        waitForFooter(w.cxGrid1, until, QStringLiteral("ckje"));
    }
    waitForFooter(w.cxGrid1, Until::Counted, QStringLiteral("ckje"));
    report(state, w.cxGrid1, QStringLiteral("gl_djh"));
}

// 业务员销售统计 over a period, every salesperson: a sub-tab of 业务员销售明细 (0 documents,
// 1 goods, 2 lines), or 业务员业绩统计 (3).
void salesperson(benchmark::State& state, int periodItem, int view, Until until) {
    TF_Ywyxstj& w = benchWindow<TF_Ywyxstj>();
    const PeriodItem period = periodMenu(Clock::today()).at(periodItem);
    DataGrid* grid = view == 3   ? w.cxGrid6
                     : view == 2 ? w.cxGrid5
                     : view == 1 ? w.cxGrid3
                                 : w.cxGrid1;
    if (view == 3) {
        w.cxPageControl1->setCurrentIndex(1);
        w.tdate3->setDate(period.from);
        w.tdate4->setDate(period.to);
    } else {
        w.cxPageControl1->setCurrentIndex(0);
        w.cxPageControl2->setCurrentIndex(view);
        w.tdate1->setDate(period.from);
        w.tdate2->setDate(period.to);
    }
    QApplication::processEvents();
    benchResetPeak();
    for (auto _ : state) {
        if (view == 3)
            w.btnSearch2Click();
        else
            w.btnSearchClick();
        QApplication::processEvents();
        waitForFooter(grid, until, grid->columns().first().field);
    }
    waitForFooter(grid, Until::Counted, grid->columns().first().field);
    report(state, grid, grid->columns().first().field);
}

// 应收帐表 over a period, every customer: 明细表 (the customers' receivable rows with their
// openings) or 汇总表 (one line per customer).
void receivables(benchmark::State& state, int periodItem, bool summary) {
    TF_Yskgl& w = benchWindow<TF_Yskgl>();
    (summary ? w.rHzb : w.rMxb)->click();
    setPeriod(w, periodItem);
    QApplication::processEvents();
    DataGrid* grid = summary ? w.cxGrid3 : w.cxGrid1;
    benchResetPeak();
    for (auto _ : state) {
        w.btnSearchClick();
        QApplication::processEvents();
        waitForFooter(grid, Until::Counted,
                      summary ? QStringLiteral("yfje") : QStringLiteral("k_yfje"));
    }
    report(state, grid, QStringLiteral("k_ghskh"));
}

template <typename F, typename... A> void add(const char* name, F f, A... args) {
    withFirstRun(benchmark::RegisterBenchmark(name, f, args...))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

} // namespace

void registerReportBenchmarks() {
    add("movement_summary/one_month", movementSummary, kPreviousMonth, true);
    add("movement_summary/this_month", movementSummary, kThisMonth, true);
    add("movement_summary/one_month/after_a_sale_dated_in_it", movementSummaryAfter,
        Since::SaleInTheMonth);
    add("movement_summary/one_month/after_a_receipt_on_the_first_day", movementSummaryAfter,
        Since::ReceiptOnTheFirstDay);
    add("movement_summary/one_month/after_every_month_was_forgotten", movementSummaryAfter,
        Since::EveryMonthForgotten);
    add("movement_summary/one_day", movementSummary, kTwoDaysAgo, true);
    add("movement_summary/last_seven_days", movementSummary, kLastWeek, true);
    add("movement_summary/recent_month", movementSummary, kRecentMonth, true);
    add("movement_summary/all_time", movementSummary, kAllTime, true);
    add("movement_summary/all_time/every_goods_item", movementSummary, kAllTime, false);
    add("margin/one_month/documents/shown", margin, kPreviousMonth, 0, Until::Shown);
    add("margin/one_month/documents/counted", margin, kPreviousMonth, 0, Until::Counted);
    add("margin/one_month/summary/shown", margin, kPreviousMonth, 1, Until::Shown);
    add("margin/one_month/summary/counted", margin, kPreviousMonth, 1, Until::Counted);
    // Every period the windows' menu offers, searched while the month-end balances build in
    // the background: the window thread's longest hold beside the time to rows and footer.
    static std::vector<std::string> buildingNames;
    buildingNames.reserve(40);
    const QList<PeriodItem> periods = periodMenu(Clock::today());
    static const char* const periodNames[] = {"today",           "yesterday",    "two_days_ago",
                                              "last_seven_days", "recent_month", "this_month",
                                              "last_month",      "all_time"};
    // `/in_window_thread`: as the windows searched before their reading left that thread.
    for (const bool before : {false, true})
        for (const MovementReport r : {MovementReport::Summary, MovementReport::Detail})
            for (int item = 0; item < periods.size(); ++item) {
                buildingNames.push_back(
                    std::string("while_balances_build/") +
                    (r == MovementReport::Summary ? "movement_summary/" : "movement_detail/") +
                    periodNames[item] + (before ? "/in_window_thread" : ""));
                withFirstRun(benchmark::RegisterBenchmark(buildingNames.back().c_str(),
                                                          searchWhileBalancesBuild, r, item,
                                                          before))
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1)
                    ->Repetitions(3)
                    ->ReportAggregatesOnly(true);
            }
    // 进销存汇总表 once every month is built: the window thread's longest hold while it reads
    // the kept running totals (last month, 所有时间), and as it was read in the window's thread.
    static std::vector<std::string> builtNames;
    for (const bool before : {false, true})
        for (const int item : {6, 7}) {
            builtNames.push_back(std::string("after_balances_built/movement_summary/") +
                                 periodNames[item] + (before ? "/in_window_thread" : ""));
            withFirstRun(benchmark::RegisterBenchmark(builtNames.back().c_str(),
                                                      searchAfterBalancesBuilt,
                                                      MovementReport::Summary, item, before))
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
    add("movement_detail/one_month/shown", movementDetail, kPreviousMonth, Until::Shown);
    add("movement_detail/one_month/counted", movementDetail, kPreviousMonth, Until::Counted);
    add("movement_detail/all_time/shown", movementDetail, kAllTime, Until::Shown);
    add("movement_detail/all_time/counted", movementDetail, kAllTime, Until::Counted);
    // The performance is grouped before its first row; the documents, the goods and the
    // lines show their first page before their count.
    static std::vector<std::string> names;
    for (const int view : {0, 1, 2, 3})
        for (const int period : {kPreviousMonth, kAllTime})
            for (const Until until : {Until::Shown, Until::Counted}) {
                const bool paged = view != 3;
                if (!paged && until == Until::Shown)
                    continue;
                static const char* const views[] = {"documents", "goods", "lines", "performance"};
                names.push_back(std::string("salesperson/") +
                                (period == kAllTime ? "all_time/" : "one_month/") + views[view] +
                                (!paged                  ? ""
                                 : until == Until::Shown ? "/shown"
                                                         : "/counted"));
                add(names.back().c_str(), salesperson, period, view, until);
            }
    add("margin/all_time/documents/shown", margin, kAllTime, 0, Until::Shown);
    add("margin/all_time/documents/counted", margin, kAllTime, 0, Until::Counted);
    add("margin/all_time/summary/shown", margin, kAllTime, 1, Until::Shown);
    add("margin/all_time/summary/counted", margin, kAllTime, 1, Until::Counted);
    add("delivery_cost/one_month/summary/shown", deliveryCost, kPreviousMonth, 1, Until::Shown);
    add("delivery_cost/one_month/summary/counted", deliveryCost, kPreviousMonth, 1, Until::Counted);
    add("delivery_cost/all_time/summary/shown", deliveryCost, kAllTime, 1, Until::Shown);
    add("delivery_cost/all_time/summary/counted", deliveryCost, kAllTime, 1, Until::Counted);
    add("receivables/one_month/detail", receivables, kPreviousMonth, false);
    add("receivables/one_month/summary", receivables, kPreviousMonth, true);
    add("receivables/all_time/detail", receivables, kAllTime, false);
    add("receivables/all_time/summary", receivables, kAllTime, true);
}
