// The stock movement reports on the 1,000,000-row set, through their windows as the operator
// uses them: the period set, the search pressed, measured until the grid has drawn its first
// rows and its footer (count and sums of the whole result). The movement summary collects
// the operator's scratch rows first; the margin statistics show their 单据表 or 汇总表. The
// program's peak memory over each case is reported with it.

#include "ReportBench.h"

#include "BenchMemory.h"

#include "engine/QueryPeriod.h"
#include "platform/grid/PagedQueryModel.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/Jxchz.h"
#include "reports/Jxcmx.h"
#include "reports/Xsmltj.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPreviousMonth = 6; // the period menu's 上月
constexpr int kAllTime = 7;       // 所有时间

template <typename W> W& shown() {
    static W* window = [] {
        auto* w = new W;
        w->resize(1366, 740);
        w->show();
        QApplication::processEvents();
        return w;
    }();
    return *window;
}

template <typename W> void setPeriod(W& w, int item) {
    const PeriodItem period = periodMenu(QDate::currentDate()).at(item);
    w.tdate1->setDate(period.from);
    w.tdate2->setDate(period.to);
}

void report(benchmark::State& state, DataGrid* grid, const QString& counted) {
    state.counters["rows"] = grid->rowCount();
    if (const auto* model = qobject_cast<const PagedQueryModel*>(grid->model()))
        state.counters["held_rows"] = model->heldRows();
    state.counters["peak_MB"] = peakMb();
    if (grid->rowCount() == 0)
        state.SkipWithError("no rows");
    state.SetLabel(grid->footerText(counted).toStdString());
}

// 进销存汇总表 over a period, 统计本期 ticked (as the window opens) or not.
void movementSummary(benchmark::State& state, int periodItem, bool periodOnly) {
    TF_Jxchz& w = shown<TF_Jxchz>();
    setPeriod(w, periodItem);
    w.chkPeriod->blockSignals(true);
    w.chkPeriod->setChecked(periodOnly);
    w.chkPeriod->blockSignals(false);
    QApplication::processEvents();
    resetPeak();
    for (auto _ : state) {
        w.btnSearchClick();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.cxGrid1->footerText(QStringLiteral("glkczje")));
    }
    report(state, w.cxGrid1, QStringLiteral("g_name"));
}

// 销售毛利统计表 over a period: 单据表 (table 0) or 汇总表 (table 1).
void margin(benchmark::State& state, int periodItem, int table) {
    TF_Xsmltj& w = shown<TF_Xsmltj>();
    w.tableButtons.at(table)->click();
    setPeriod(w, periodItem);
    QApplication::processEvents();
    resetPeak();
    const QString total = table == 0 ? QStringLiteral("xslr") : QStringLiteral("zlr");
    for (auto _ : state) {
        w.btnSearchClick();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.currentGrid()->footerText(total));
    }
    report(state, w.currentGrid(), table == 0 ? QStringLiteral("gl_kdrq") : QStringLiteral("g_sn"));
}

// 进销存明细表 over a period, every goods item.
void movementDetail(benchmark::State& state, int periodItem) {
    TF_Jxcmx& w = shown<TF_Jxcmx>();
    setPeriod(w, periodItem);
    QApplication::processEvents();
    resetPeak();
    for (auto _ : state) {
        w.btnSearchClick();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.cxGrid1->footerText(QStringLiteral("ckje")));
    }
    report(state, w.cxGrid1, QStringLiteral("gl_djh"));
}

template <typename F, typename... A> void add(const char* name, F f, A... args) {
    benchmark::RegisterBenchmark(name, f, args...)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

} // namespace

void registerReportBenchmarks() {
    add("movement_summary/one_month", movementSummary, kPreviousMonth, true);
    add("movement_summary/all_time", movementSummary, kAllTime, true);
    add("movement_summary/all_time/every_goods_item", movementSummary, kAllTime, false);
    add("margin/one_month/documents", margin, kPreviousMonth, 0);
    add("margin/one_month/summary", margin, kPreviousMonth, 1);
    add("movement_detail/one_month", movementDetail, kPreviousMonth);
}
