/*
 * Drives the movement-report windows through their searches and measures how long the window's
 * thread goes unanswered meanwhile. firstMovementSearch opens a fresh window and waits for its
 * first search. searchWhileBalancesBuild and searchAfterBalancesBuilt reuse a shared window set to
 * one period; the first forgets and restarts the month-end build before each run through
 * timedWhileBalancesBuild. WindowThreadProbe's timer ticks only as the window's event loop turns,
 * so a held thread shows as one wide gap. searchUntilDrawn either presses the window's own search
 * or reads everything in the window's thread.
 */
#include "MovementSearch.h"

#include "dataaccess/BalanceBuilder.h"
#include "platform/Clock.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/Jxchz.h"
#include "reports/Jxcmx.h"

#include "BenchWindows.h"
#include "LedgerSet.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/QueryPeriod.h"
#include "platform/grid/PagedQueryModel.h"
#include "reports/JxcmxLogic.h"
#include "reports/ReportKit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>

void firstMovementSearch(benchmark::State& state, MovementReport report) {
    // A QPointer reads null once the window it points to is deleted.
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
    // One more pass of events lets the grid draw the rows and footer the finished count released.
    QApplication::processEvents();
    const QString footer = grid->footerText(
        report == MovementReport::Summary ? QStringLiteral("glkczje") : QStringLiteral("ckje"));

    // Reading the results and freeing the window stay outside the case's time.
    state.PauseTiming();
    state.counters["rows"] = grid->rowCount();
    state.SetLabel(footer.toStdString());
    // An empty grid marks the run as an error, so a period without movements reports no time.
    if (grid->rowCount() == 0)
        state.SkipWithError("no rows");
    // reject() closes the window and deleteLater() queues its deletion; sending the DeferredDelete
    // events at once frees it before the next run opens another.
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

// Shared by the probe and its timer's lambda, which holds a copy of this pointer; lastNs is the
// clock time of the previous tick and longestNs the widest gap seen.
struct WindowThreadProbe::State {
    QTimer timer;
    QElapsedTimer clock;
    qint64 lastNs = 0;
    qint64 longestNs = 0;
};

namespace {
// stop() subtracts this interval, because a gap of exactly one interval means the thread answered
// on time.
constexpr int kProbeMs = 5;
} // namespace

WindowThreadProbe::WindowThreadProbe() : m_state(new State) {
    m_state->timer.setTimerType(Qt::PreciseTimer);
    m_state->timer.setInterval(kProbeMs);
    // Each tick keeps the widest gap from the previous tick; the first tick measures from start(),
    // since lastNs is 0 then. The timer lives inside State, so the lambda never outlives the
    // pointer it captured.
    QObject::connect(&m_state->timer, &QTimer::timeout, [s = m_state] {
        const qint64 now = s->clock.nsecsElapsed();
        s->longestNs = std::max(s->longestNs, now - s->lastNs);
        s->lastNs = now;
    });
}

WindowThreadProbe::~WindowThreadProbe() {
    delete m_state;
}

void WindowThreadProbe::start() {
    m_state->clock.start();
    m_state->lastNs = 0;
    m_state->longestNs = 0;
    // The timer ticks only when the calling thread's event loop runs, so a search that holds the
    // thread shows as one long gap.
    m_state->timer.start();
}

double WindowThreadProbe::stop() {
    // The gap up to now counts too: a hold that ends the case.
    const qint64 now = m_state->clock.nsecsElapsed();
    m_state->longestNs = std::max(m_state->longestNs, now - m_state->lastNs);
    m_state->timer.stop();
    // For example, a widest gap of 12.3 ms gives 7.3 ms; any gap at or below the 5 ms interval
    // gives 0.
    return std::max(0.0, double(m_state->longestNs) / 1e6 - kProbeMs);
}

void forgetBalancesAndBuild() {
    {
        // The forgetting is committed before the build restarts, so the new build sees every month
        // forgotten.
        Transaction tx;
        MonthBalances::forgetFrom({});
        tx.commit();
    }
    MonthBalances::stopBuilding();
    MonthBalances::startBuilding();
}

namespace {

// The search as the windows ran it before, every reading in the window's thread.
void searchInWindowThread(MovementWindow* w, MovementReport report) {
    // The summary collects its movements in the calling thread before its SQL is built and its
    // rows opened in order. The detail opens its rows together with a separate counting query.
    if (report == MovementReport::Summary) {
        const MovementSummaryFilter f = static_cast<TF_Jxchz*>(w)->filter();
        collectMovementSummary(f, operatorName);
        QVariantList binds;
        const QString sql = movementSummarySql(f, operatorName, binds);
        openReportRowsInOrder(*w->cxGrid1, F_DataModule->query(QStringLiteral("Q_Jxchz")), sql,
                              binds);
        return;
    }
    const MovementDetailFilter f = static_cast<TF_Jxcmx*>(w)->filter();
    QVariantList binds;
    const QString sql = movementDetailSql(f, binds);
    QVariantList countingBinds;
    const QString counting = movementDetailCountingSql(f, countingBinds);
    openReportRows(*w->cxGrid1, F_DataModule->query(QStringLiteral("Q_Jxcmx")), sql, binds,
                   counting, countingBinds);
    // When movementDetailTotals gives no totals, the footer is left as the opened rows set it.
    if (const std::optional<MovementDetailTotals> t = movementDetailTotals(f))
        w->cxGrid1->setQueryTotals(detailFooterTotals(*t));
}

} // namespace

double timedWhileBalancesBuild(benchmark::State& state, const std::function<void()>& search) {
    WindowThreadProbe probe;
    double longest = 0;
    // The peak is reset once before all runs, so peak_MB covers every run; the probe times only
    // search(), not the restart of the build.
    benchResetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        forgetBalancesAndBuild(); // the search runs meanwhile
        state.ResumeTiming();
        probe.start();
        search();
        longest = std::max(longest, probe.stop());
    }
    return longest;
}

namespace {

// The report's shared window over the period menu's item `periodItem`.
MovementWindow* windowOverPeriod(MovementReport report, int periodItem) {
    // Both windows are the shared bench windows reused across cases, so only their dates are set
    // here.
    MovementWindow* w = report == MovementReport::Summary
                            ? static_cast<MovementWindow*>(&benchWindow<TF_Jxchz>())
                            : static_cast<MovementWindow*>(&benchWindow<TF_Jxcmx>());
    // The menu is built from today, so the item's range moves with the clock; at() needs
    // periodItem to be a valid index.
    const PeriodItem period = periodMenu(Clock::today()).at(periodItem);
    w->tdate1->setDate(period.from);
    w->tdate2->setDate(period.to);
    // Handles the events the date changes posted before any run is timed.
    QApplication::processEvents();
    return w;
}

// One search of the window until its rows and footer are drawn (the detail's count taken aside
// included), the window's events handled meanwhile.
void searchUntilDrawn(MovementWindow* w, MovementReport report, bool inWindowThread) {
    if (inWindowThread)
        searchInWindowThread(w, report);
    else
        w->btnSearchClick();
    DataGrid* grid = w->cxGrid1;
    // qobject_cast gives null for a grid whose model isn't paged; then no count is waited for.
    const auto* model = qobject_cast<const PagedQueryModel*>(grid->model());
    // Handles events in slices of at most 10 ms until the count taken aside finishes, so that
    // count falls inside the run.
    while (model && model->isCounting())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QApplication::processEvents();
    // The footer's total is kept from being optimised away, so it is computed within the run.
    benchmark::DoNotOptimize(grid->footerText(
        report == MovementReport::Summary ? QStringLiteral("glkczje") : QStringLiteral("ckje")));
}

void reportSearch(benchmark::State& state, MovementWindow* w, double longest) {
    state.counters["window_thread_ms"] = longest;
    // rows is the grid's count after the last run; peak_MB is the peak since the reset before the
    // runs.
    state.counters["rows"] = w->cxGrid1->rowCount();
    state.counters["peak_MB"] = benchPeakMb();
}

} // namespace

void searchWhileBalancesBuild(benchmark::State& state, MovementReport report, int periodItem,
                              bool inWindowThread) {
    MovementWindow* w = windowOverPeriod(report, periodItem);
    const double longest =
        timedWhileBalancesBuild(state, [&] { searchUntilDrawn(w, report, inWindowThread); });
    reportSearch(state, w, longest);
}

void searchAfterBalancesBuilt(benchmark::State& state, MovementReport report, int periodItem,
                              bool inWindowThread) {
    MovementWindow* w = windowOverPeriod(report, periodItem);
    balancesAfterLogin(); // every month built, as a while after the login
    WindowThreadProbe probe;
    double longest = 0;
    // The reset follows the build, so the peak covers only the searches.
    benchResetPeak();
    for (auto _ : state) {
        // Unlike timedWhileBalancesBuild, nothing is forgotten between runs, so each search reads
        // months already built.
        probe.start();
        searchUntilDrawn(w, report, inWindowThread);
        longest = std::max(longest, probe.stop());
    }
    reportSearch(state, w, longest);
}
