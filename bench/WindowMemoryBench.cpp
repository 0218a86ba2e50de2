// The program's memory over a working day of reports on the 1,000,000-row set: every report and
// query window opened as the main window opens it (1366x740), its period set to all time, each
// of its search buttons pressed until the grid has drawn its rows and its footer, then closed
// with 退出, which frees it as in the program.
// - windows_memory/each_opened_and_closed: the windows one after the other; reports the
//   program's resident memory before the first (start_MB), after each window closed
//   (MB_after_<n>), at the end (final_MB) and its peak over the case (peak_MB).
// - windows_memory/five_open_at_once: five of them open and searched together, then closed;
//   the peak with the five open and the memory once they are closed; open_added_MB what
//   the five hold above the program's memory before them (start_MB).
// Each case first closes every window the cases before it left open, so that it measures the
// same program whether it runs alone or after them.

#include "WindowMemoryBench.h"

#include "BenchWindows.h"
#include "LedgerSet.h"

#include "accounts/Yfkgl.h"
#include "accounts/Yskgl.h"
#include "dataaccess/DataAccess.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/Cktj.h"
#include "reports/Cktktj.h"
#include "reports/Fhcb.h"
#include "reports/Fhdzd.h"
#include "reports/Jxchz.h"
#include "reports/Jxcmx.h"
#include "reports/Kcbj.h"
#include "reports/Kccx.h"
#include "reports/Rkthtj.h"
#include "reports/Rktj.h"
#include "reports/Shdzd.h"
#include "reports/Xsmltj.h"
#include "reports/Ywyxstj.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <vector>

namespace {

using Factory = std::function<QDialog*()>;
template <typename W> Factory make() {
    return [] { return static_cast<QDialog*>(new W); };
}

// The report and query windows of the main window, in the order of its report panel.
const std::vector<std::pair<const char*, Factory>>& windows() {
    static const std::vector<std::pair<const char*, Factory>> list{
        {"Jxchz", make<TF_Jxchz>()},     {"Jxcmx", make<TF_Jxcmx>()},
        {"Kccx", make<TF_Kccx>()},       {"Xsmltj", make<TF_Xsmltj>()},
        {"Ywyxstj", make<TF_Ywyxstj>()}, {"Rktj", make<TF_Rktj>()},
        {"Cktj", make<TF_Cktj>()},       {"Rkthtj", make<TF_Rkthtj>()},
        {"Cktktj", make<TF_Cktktj>()},   {"Fhcb", make<TF_Fhcb>()},
        {"Fhdzd", make<TF_Fhdzd>()},     {"Shdzd", make<TF_Shdzd>()},
        {"Kcbj", make<TF_Kcbj>()},       {"Yskgl", make<TF_Yskgl>()},
        {"Yfkgl", make<TF_Yfkgl>()},
    };
    return list;
}

// The window, made again after it closed: as the main window makes them, each is freed when
// it closes.
QDialog& window(size_t i) {
    static std::vector<QPointer<QDialog>> made(windows().size());
    if (!made[i]) {
        made[i] = windows()[i].second();
        made[i]->setAttribute(Qt::WA_DeleteOnClose);
        made[i]->resize(1366, 740);
    }
    return *made[i];
}

// Opens the window, sets every period to start on the set's first day and presses each search
// button, waiting for every grid's count and footer.
void openAndSearch(QDialog& w, const QDate& firstDay) {
    w.show();
    QApplication::processEvents();
    for (DateEdit* from : w.findChildren<DateEdit*>())
        if (from->objectName() == u"tdate1" || from->objectName() == u"tdate3")
            from->setDate(firstDay);
    for (QPushButton* search : w.findChildren<QPushButton*>())
        if (search->objectName().startsWith(QLatin1String("btnSearch")) && search->isEnabled()) {
            search->click();
            QApplication::processEvents();
        }
    for (DataGrid* grid : w.findChildren<DataGrid*>()) {
        grid->rowCount(); // waits for a count taken aside
        QApplication::processEvents();
    }
}

void closeWindow(QDialog& w) {
    w.reject();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QDate firstDay() {
    return QDate::fromString(
        getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist")).left(10),
        QStringLiteral("yyyy-MM-dd"));
}

void eachOpenedAndClosed(benchmark::State& state) {
    const QDate first = firstDay();
    closeBenchWindows();
    state.counters["start_MB"] = benchResidentMb();
    benchResetPeak();
    for (auto _ : state)
        for (size_t i = 0; i < windows().size(); ++i) {
            QDialog& w = window(i);
            openAndSearch(w, first);
            closeWindow(w);
            state.counters[std::string("MB_after_") + windows()[i].first] = benchResidentMb();
        }
    state.counters["final_MB"] = benchResidentMb();
    state.counters["peak_MB"] = benchPeakMb();
}

void fiveOpenAtOnce(benchmark::State& state) {
    const QDate first = firstDay();
    // The summary, the detail, the stock, the margins and the salesperson statistics.
    const std::vector<size_t> five{0, 1, 2, 3, 4};
    closeBenchWindows();
    state.counters["start_MB"] = benchResidentMb();
    benchResetPeak();
    for (auto _ : state) {
        for (const size_t i : five)
            openAndSearch(window(i), first);
        state.counters["open_MB"] = benchResidentMb();
        for (const size_t i : five)
            closeWindow(window(i));
    }
    state.counters["final_MB"] = benchResidentMb();
    state.counters["peak_MB"] = benchPeakMb();
    // What the five windows hold, whatever the program held before them.
    state.counters["open_added_MB"] = state.counters["open_MB"] - state.counters["start_MB"];
}

} // namespace

void registerWindowMemoryBenchmarks() {
    benchmark::RegisterBenchmark("windows_memory/each_opened_and_closed", eachOpenedAndClosed)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("windows_memory/five_open_at_once", fiveOpenAtOnce)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}
