// The window thread's longest hold in the program's own windows on the 1,000,000-row set, driven
// as the operator drives them (controls found by their object names; a case fails when a step
// did not happen): every wait of an event posted to the window's thread is measured
// (PostedEventProbe), through the windows' nested loops, message boxes and long work alike.
// - window_thread_hold/stock_query/first_open/all_warehouses/cold, .../warm, .../reopened:
//   当前库存查询 opened as its command opens it (made for the main window, shown modally, freed
//   when closed) until its grid has drawn its rows and its footer: with the database file out of
//   the operating system's file cache and the program's connection opened again (as the first
//   open of the day), with the file cached and the connection opened again (as the first open
//   after the program started), and closed and opened again in the same program;
// - window_thread_hold/stock_query/one_warehouse/cold, .../warm, .../f2: in the open window, the
//   first warehouse chosen in 仓库 by a key (the window searches on it), with the file cold or
//   cached and the connection opened again before; then F2 on that warehouse;
// - window_thread_hold/movement_summary/key_in_grid: a letter typed into 进销存汇总表's grid once
//   its search over 所有时间 has drawn its rows and footer (no row starts with it);
// - window_thread_hold/movement_summary/all_time_after_build: 进销存汇总表 opened as its command
//   opens it, every month-end figure built, then 所有时间 chosen in its date menu, until its
//   rows and footer are drawn;
// - window_thread_hold/recompute/through_its_windows: 当前库存查询 open, 库存核对 pressed, then
//   重新计算 and its 确定 (the window's own date and 所有仓库), up to its result box
//   (`before_box_ms`) and after it (`after_box_ms`, the case's time), until the stock check's
//   list is drawn again (`list_after_box_ms`) and a second more; then 退出 of the stock check.
// Each case reports `rows_footer_ms` (until the rows and the footer were drawn) where it shows a
// list, and the rows.

#include "WindowHoldBench.h"

#include "BenchStats.h"
#include "DrivenWindows.h"
#include "FileCache.h"
#include "LedgerSet.h"
#include "MovementSearch.h"
#include "PostedEventProbe.h"
#include "dataaccess/BalanceBuilder.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/IdleCheckpoint.h"
#include "engine/QueryPeriod.h"
#include "platform/Clock.h"
#include "platform/grid/PagedQueryModel.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/Jxchz.h"
#include "reports/Kccx.h"
#include "reports/Kccx_Hd.h"
#include "reports/Kccx_Js.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The main window the commands open their windows over.
QWidget& mainWindow() {
    static QWidget* window = [] {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("MainForm"));
        w->resize(1366, 740);
        w->show();
        return w;
    }();
    return *window;
}

// A window as the command runner makes a report window: for the main window, freed when it
// closes; then shown modally (open(): the case's loop handles its events as exec() would).
template <typename W> W& openAsCommand(QPointer<W>& global) {
    W& w = windowOnce(global, &mainWindow(), [](QWidget* parent) {
        auto* made = new W(parent);
        made->setAttribute(Qt::WA_DeleteOnClose);
        return made;
    });
    w.open();
    return w;
}

template <typename W> void closeWindow(QPointer<W>& global) {
    if (W* w = global.data())
        w->reject();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every page of the database file read once, so that it sits in the operating system's file
// cache.
void readWholeFile() {
    QFile f(databasePath(kBuiltInDbFile));
    if (!f.open(QIODevice::ReadOnly))
        return;
    while (!f.read(1 << 20).isEmpty()) {
    }
}

enum class Start { Cold, Warm, Reopened };

void prepareStart(Start start) {
    if (start == Start::Cold)
        dropFileCache();
    else if (start == Start::Warm) {
        readWholeFile();
        reconnectDatabase();
    }
}

void report(benchmark::State& state, const PostedEventProbe& probe, double rowsFooterMs, int rows) {
    state.SetIterationTime(probe.longestMs() / 1000);
    state.counters["rows_footer_ms"] = rowsFooterMs;
    state.counters["rows"] = rows;
}

void stockQueryFirstOpen(benchmark::State& state, Start start) {
    closeWindow(F_Kccx);
    PostedEventProbe probe;
    for (auto _ : state) {
        state.PauseTiming();
        prepareStart(start);
        state.ResumeTiming();
        QElapsedTimer took;
        took.start();
        probe.start();
        TF_Kccx& w = openAsCommand(F_Kccx);
        const bool drawn = waitFor([&] { return drawnWithRows(*w.cxGrid1); });
        const double ms = took.nsecsElapsed() / 1e6;
        QApplication::processEvents(); // the footer and the rows painted
        probe.stop();
        if (!drawn || w.comCk->currentIndex() != 0) {
            state.SkipWithError("the stock window drew no rows over every warehouse");
            break;
        }
        report(state, probe, ms, w.cxGrid1->shownModel()->rowCount());
        state.PauseTiming();
        closeWindow(F_Kccx);
        state.ResumeTiming();
    }
}

void stockQueryOneWarehouse(benchmark::State& state, Start start, bool f2) {
    PostedEventProbe probe;
    for (auto _ : state) {
        state.PauseTiming();
        closeWindow(F_Kccx);
        TF_Kccx& w = openAsCommand(F_Kccx);
        if (!waitFor([&] { return drawnWithRows(*w.cxGrid1); })) {
            state.SkipWithError("the stock window drew no rows");
            break;
        }
        if (f2) { // the first warehouse shown first
            postKey(w.comCk, Qt::Key_Down);
            waitFor([&] { return w.comCk->currentIndex() == 1 && drawnWithRows(*w.cxGrid1); });
        }
        prepareStart(start);
        QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer took;
        took.start();
        probe.start();
        int searched = 0; // the list read anew
        const QMetaObject::Connection reset = QObject::connect(
            w.cxGrid1->model(), &QAbstractItemModel::modelReset, [&searched] { ++searched; });
        if (f2)
            postKey(&w, Qt::Key_F2);
        else
            postKey(w.comCk, Qt::Key_Down);
        const bool drawn = waitFor([&] { return searched > 0 && drawnWithRows(*w.cxGrid1); });
        const double ms = took.nsecsElapsed() / 1e6;
        QApplication::processEvents();
        probe.stop();
        QObject::disconnect(reset);
        if (!drawn || w.comCk->currentIndex() != 1) {
            state.SkipWithError("the stock window drew no rows of the first warehouse");
            break;
        }
        report(state, probe, ms, w.cxGrid1->shownModel()->rowCount());
    }
    closeWindow(F_Kccx);
}

// 所有时间 chosen in the window's date menu, as the operator chooses it.
bool chooseAllTime(MovementWindow& w) {
    auto* menu = w.findChild<QMenu*>(QStringLiteral("PopupMenu_Date"));
    if (!menu)
        return false;
    for (QAction* a : menu->actions())
        if (a->text().startsWith(QStringLiteral("所有时间"))) {
            a->trigger();
            return true;
        }
    return false;
}

bool overAllTime(const MovementWindow& w) {
    const PeriodItem all = periodMenu(Clock::today()).at(7);
    return w.tdate1->date() == all.from && w.tdate2->date() == all.to;
}

// Counts the keys a widget was given.
class KeyCounter : public QObject {
public:
    int pressed = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            ++pressed;
        return false;
    }
};

void summaryKeyInGrid(benchmark::State& state) {
    closeWindow(F_Jxchz);
    TF_Jxchz& w = openAsCommand(F_Jxchz);
    if (!waitFor([&] { return drawnWithRows(*w.cxGrid1); }) || !chooseAllTime(w) ||
        !waitFor([&] { return drawnWithRows(*w.cxGrid1); }) || !overAllTime(w)) {
        state.SkipWithError("进销存汇总表 drew no rows over 所有时间");
        return;
    }
    QAbstractItemView* view = w.cxGrid1->view();
    KeyCounter keys;
    view->installEventFilter(&keys);
    view->setFocus();
    PostedEventProbe probe;
    const QString letters = QStringLiteral("zqxwvy");
    int typed = 0;
    for (auto _ : state) {
        probe.start();
        // A letter no goods number starts with, after the search's time between two keys.
        postKey(view, Qt::Key_A + (letters.at(typed % letters.size()).unicode() - 'a'),
                letters.mid(typed % letters.size(), 1));
        ++typed;
        QApplication::processEvents();
        QApplication::processEvents();
        probe.stop();
        state.SetIterationTime(probe.longestMs() / 1000);
        state.PauseTiming();
        idleFor(QApplication::keyboardInputInterval() + 50);
        state.ResumeTiming();
    }
    view->removeEventFilter(&keys);
    if (keys.pressed != typed)
        state.SkipWithError("the grid was not given every key");
    state.counters["rows"] = w.cxGrid1->shownModel()->rowCount();
    closeWindow(F_Jxchz);
}

void summaryAllTimeAfterBuild(benchmark::State& state) {
    closeWindow(F_Jxchz);
    balancesAfterLogin(); // every month built, as a while after the login
    PostedEventProbe probe;
    for (auto _ : state) {
        state.PauseTiming();
        TF_Jxchz& w = openAsCommand(F_Jxchz);
        if (!waitFor([&] { return drawnWithRows(*w.cxGrid1); })) {
            state.SkipWithError("进销存汇总表 drew no rows");
            break;
        }
        state.ResumeTiming();
        QElapsedTimer took;
        took.start();
        probe.start();
        if (!chooseAllTime(w)) {
            state.SkipWithError("no 所有时间 in the date menu");
            break;
        }
        const bool drawn = waitFor([&] { return drawnWithRows(*w.cxGrid1); });
        const double ms = took.nsecsElapsed() / 1e6;
        QApplication::processEvents();
        probe.stop();
        if (!drawn || !overAllTime(w)) {
            state.SkipWithError("进销存汇总表 drew no rows over 所有时间");
            break;
        }
        report(state, probe, ms, w.cxGrid1->shownModel()->rowCount());
        state.PauseTiming();
        closeWindow(F_Jxchz);
        state.ResumeTiming();
    }
}

template <typename W> bool isShown(const QPointer<W>& window) {
    const W* w = window.data();
    return w && w->isVisible();
}

// The stock check's list searched: drawn, with rows or without (sound books show none).
bool drawnOrEmpty() {
    const TF_kccx_Hd* hd = F_kccx_Hd.data();
    if (!hd)
        return false;
    const DataGrid& grid = *hd->cxGrid1;
    const auto* model = qobject_cast<const PagedQueryModel*>(grid.model());
    return model && model->isOpen() && !model->isCounting();
}

// Runs `step` once `ready` holds, from the event loop of whichever window is modal then.
void whenReady(std::function<bool()> ready, std::function<void()> step) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, ready = std::move(ready), step = std::move(step)] {
                         if (!ready())
                             return;
                         timer->stop();
                         timer->deleteLater();
                         step();
                     });
    timer->start();
}

void recomputeThroughWindows(benchmark::State& state) {
    closeWindow(F_Kccx);
    PostedEventProbe probe;
    MarkingPrompt prompt(benchYesPrompt(), probe, QStringLiteral("重新计算完成！"));
    setAppPrompt(&prompt);
    for (auto _ : state) {
        state.PauseTiming();
        TF_Kccx& w = openAsCommand(F_Kccx);
        if (!waitFor([&] { return drawnWithRows(*w.cxGrid1); })) {
            state.SkipWithError("the stock window drew no rows");
            break;
        }
        IdleCheckpoint::runPending();
        MonthBalances::waitUntilBuilt();
        state.ResumeTiming();
        bool ran = false, listedAgain = false, closed = false;
        double listAfterBox = 0;
        QElapsedTimer sinceBox;
        probe.start();
        // 库存核对 shows its list; 重新计算 is pressed on it, and 确定 on the recompute's window.
        whenReady([] { return isShown(F_kccx_Hd) && drawnOrEmpty(); },
                  [&] {
                      TF_kccx_Hd* check = F_kccx_Hd.data();
                      whenReady([] { return isShown(F_Kccx_Js); },
                                [&] {
                                    if (TF_Kccx_Js* tool = F_Kccx_Js.data())
                                        tool->btnOK->click(); // runs, tells, closes
                                    ran = probe.marked();
                                    sinceBox.start();
                                });
                      if (!check)
                          return;
                      check->btnJs->click();
                      // The list searched again behind the result box, then a second's events.
                      whenReady([&] { return ran && drawnOrEmpty(); },
                                [&] {
                                    listAfterBox = sinceBox.nsecsElapsed() / 1e6;
                                    listedAgain = true;
                                    idleFor(1000);
                                    if (TF_kccx_Hd* shown = F_kccx_Hd.data())
                                        shown->btnClose->click();
                                    closed = true;
                                });
                  });
        w.btnHd->click(); // the stock check, modal until it is closed
        probe.stop();
        if (!ran || !listedAgain || !closed) {
            state.SkipWithError("the recompute did not run through its windows");
            break;
        }
        state.SetIterationTime(probe.longestAfterMarkMs() / 1000);
        state.counters["before_box_ms"] = probe.longestMs();
        state.counters["after_box_ms"] = probe.longestAfterMarkMs();
        state.counters["list_after_box_ms"] = listAfterBox;
        state.PauseTiming();
        closeWindow(F_Kccx);
        MonthBalances::waitUntilBuilt();
        state.ResumeTiming();
    }
    setAppPrompt(&benchYesPrompt());
}

} // namespace

void registerWindowHoldBenchmarks() {
    const struct {
        const char* name;
        Start start;
    } opens[] = {
        {"window_thread_hold/stock_query/first_open/all_warehouses/cold", Start::Cold},
        {"window_thread_hold/stock_query/first_open/all_warehouses/warm", Start::Warm},
        {"window_thread_hold/stock_query/first_open/all_warehouses/reopened", Start::Reopened}};
    for (const auto& o : opens)
        withFirstRun(benchmark::RegisterBenchmark(o.name, stockQueryFirstOpen, o.start))
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    const struct {
        const char* name;
        Start start;
        bool f2;
    } chosen[] = {{"window_thread_hold/stock_query/one_warehouse/cold", Start::Cold, false},
                  {"window_thread_hold/stock_query/one_warehouse/warm", Start::Warm, false},
                  {"window_thread_hold/stock_query/one_warehouse/f2", Start::Reopened, true}};
    for (const auto& c : chosen)
        withFirstRun(benchmark::RegisterBenchmark(c.name, stockQueryOneWarehouse, c.start, c.f2))
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    withFirstRun(benchmark::RegisterBenchmark("window_thread_hold/movement_summary/key_in_grid",
                                              summaryKeyInGrid))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(8)
        ->ReportAggregatesOnly(true);
    withFirstRun(
        benchmark::RegisterBenchmark("window_thread_hold/movement_summary/all_time_after_build",
                                     summaryAllTimeAfterBuild))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(8)
        ->ReportAggregatesOnly(true);
    withFirstRun(benchmark::RegisterBenchmark("window_thread_hold/recompute/through_its_windows",
                                              recomputeThroughWindows))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}
