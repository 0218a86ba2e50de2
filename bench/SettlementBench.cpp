// jxc_settlement_bench --set=<folder> --work=<folder> [--repetitions=N] [benchmark options]
//
// The period settlement (数据结算) of the large account set that jxc_generate_set wrote into
// <set>/data, at the middle date of its history: what the operator waits for after 确定结算,
// the backup included. Every run starts from a fresh copy of the set in <work>/data (the
// copy is not timed) and leaves its backup file behind, which is removed before the next.
// The program's peak memory (resident high-water mark) is printed at the end.
//
// window_thread_hold/settlement: the longest the window's thread is held while the settlement
// runs as its window runs it (see WindowHold.h); window_thread_hold/settlement/through_its_window:
// the same through the window itself, up to its result box and after it (PostedEventProbe).
//
// After it, the first 进销存汇总表 and 进销存明细表 the operator opens on the set a settlement
// left (first_search_after/settlement/...): every run settles a fresh copy (not timed), then
// opens the window and waits for its first search's rows and footer.

#include "BenchStats.h"
#include "DrivenWindows.h"
#include "LedgerSet.h"
#include "MovementSearch.h"
#include "PostedEventProbe.h"
#include "WindowHold.h"
#include "accounts/Nzjs.h"
#include "accounts/NzjsLogic.h"
#include "dataaccess/BalanceBuilder.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "dataaccess/IdleCheckpoint.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Rights.h"
#include "engine/SchemaUpgrade.h"
#include "platform/Clock.h"
#include "platform/MemoryPolicy.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

int repetitions = 3;
QString setFolder, workFolder;

double peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// A fresh copy of the set, connected.
void freshCopy() {
    closeDatabase();
    const QString data = workFolder + QStringLiteral("/data/");
    for (const QString& f : {QStringLiteral("jxc.db"), QStringLiteral("codeinfo.db")}) {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(data + f + suffix);
        if (!QFile::copy(setFolder + QStringLiteral("/data/") + f, data + f))
            throw DbError(QStringLiteral("cannot copy ") + f);
    }
    for (const QString& old : QDir(workFolder).entryList({QStringLiteral("*.DAT")}, QDir::Files))
        QFile::remove(workFolder + QLatin1Char('/') + old);
    // The copy on the disk before the run: its writing back would otherwise share the disk
    // with the settlement's (an operator's set is not a file copied a moment ago).
    ::sync();
    connectDatabase(kBuiltInDbFile);
    upgradeDatabase(); // as the login does: a set kept by an earlier version is brought up
}

QString middleDate() {
    const QDate first =
        QDate::fromString(getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist")),
                          QStringLiteral("yyyy-MM-dd"));
    const QDate last = QDate::fromString(
        getScalar(QStringLiteral("select max(gl_kdrq) from jxc_goodslist")).left(10),
        QStringLiteral("yyyy-MM-dd"));
    return first.addDays(first.daysTo(last) / 2).toString(QStringLiteral("yyyy-MM-dd"));
}

void settle(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy();
        const QString date = middleDate();
        state.ResumeTiming();
        if (runSettlement(date, benchYesPrompt()) != SettlementOutcome::Done)
            state.SkipWithError(qPrintable(benchYesPrompt().last()));
    }
    state.counters["peak_MB"] = peakMb();
}

// The settlement alone, after the backup: the one transaction, step by step.
void settleWithoutBackup(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy();
        const QString date = middleDate();
        state.ResumeTiming();
        settlePeriod(date, Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
    }
    state.counters["peak_MB"] = peakMb();
}

// The window thread's longest hold while the settlement runs as 确定结算 runs it, the backup
// included: the case's time is that hold (the copy is not timed); work_s is the settlement's.
void windowHoldDuringSettlement(benchmark::State& state) {
    double work = 0;
    for (auto _ : state) {
        freshCopy();
        const QString date = middleDate();
        QElapsedTimer took;
        took.start();
        WindowHold hold;
        if (runSettlement(date, benchYesPrompt()) != SettlementOutcome::Done)
            state.SkipWithError(qPrintable(benchYesPrompt().last()));
        state.SetIterationTime(hold.longestMs() / 1000);
        work = std::max(work, took.elapsed() / 1000.0);
    }
    state.counters["work_s"] = work;
}

// 数据结算 driven through its window as the operator drives it: opened over the main window, the
// set's middle date entered, 确定结算 pressed (Yes to its question, its notices closed at once):
// the window thread's longest hold up to its result box "结算完成！" (`before_box_ms`) and after
// it (the case's time: the list read again, the month-end build its commit starts, a second and
// a half of the window's events), measured by PostedEventProbe.
void settlementThroughItsWindow(benchmark::State& state) {
    QWidget main;
    main.setObjectName(QStringLiteral("MainForm"));
    main.resize(1366, 740);
    main.show();
    PostedEventProbe probe;
    MarkingPrompt prompt(benchYesPrompt(), probe, QStringLiteral("结算完成！"));
    setAppPrompt(&prompt);
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy();
        const QString date = middleDate();
        auto* w = new TF_Nzjs(&main);
        w->open();
        QApplication::processEvents();
        w->tdate->setDate(QDate::fromString(date, QStringLiteral("yyyy-MM-dd")));
        const QString settledBefore = getScalar(QStringLiteral("select count(*) from jxc_nj"));
        state.ResumeTiming();
        probe.start();
        w->btnOK->click();
        idleFor(1500);
        probe.stop();
        state.PauseTiming();
        const bool settled =
            probe.marked() &&
            getScalar(QStringLiteral("select count(*) from jxc_nj")) != settledBefore;
        w->reject();
        delete w;
        MonthBalances::stopBuilding();
        state.ResumeTiming();
        if (!settled) {
            state.SkipWithError("the settlement did not run through its window");
            break;
        }
        state.SetIterationTime(probe.longestAfterMarkMs() / 1000);
        state.counters["before_box_ms"] = probe.longestMs();
        state.counters["after_box_ms"] = probe.longestAfterMarkMs();
    }
    setAppPrompt(&benchYesPrompt());
}

// The first 进销存汇总表 or 进销存明细表 the operator opens after the settlement: its first
// search, on the set the settlement left, while the background build the settlement's commit
// starts runs (the copy and the settlement are not timed).
void firstSearchAfterSettlement(benchmark::State& state, MovementReport report) {
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy();
        if (runSettlement(middleDate(), benchYesPrompt()) != SettlementOutcome::Done)
            state.SkipWithError(qPrintable(benchYesPrompt().last()));
        IdleCheckpoint::runPending();
        MonthBalances::startBuilding(); // what the settlement's commit starts
        state.ResumeTiming();
        firstMovementSearch(state, report); // the next copy closes the file: the build stops
    }
}

QString option(int& argc, char** argv, const char* name) {
    const QByteArray prefix = QByteArray("--") + name + '=';
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (!arg.startsWith(prefix))
            continue;
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        return QString::fromLocal8Bit(arg.mid(prefix.size()));
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    setMemoryPolicy(); // as the program
    QApplication app(argc, argv);
    setFolder = QDir(option(argc, argv, "set")).absolutePath();
    workFolder = QDir(option(argc, argv, "work")).absolutePath();
    if (const QString n = option(argc, argv, "repetitions"); !n.isEmpty())
        repetitions = n.toInt();
    if (setFolder.isEmpty() || workFolder.isEmpty()) {
        std::fprintf(stderr, "usage: %s --set=<folder> --work=<folder> [benchmark options]\n",
                     argv[0]);
        return 2;
    }
    QDir().mkpath(workFolder + QStringLiteral("/data"));
    qputenv("JXC_HOME", workFolder.toUtf8());
    try {
        TF_DataModule module;
        freshCopy();
        operatorName = QStringLiteral("admin");
        operatorSn = QStringLiteral("100001");
        roleSn = kAdministratorsRole;
        accountSetName = QStringLiteral("默认帐套");
        dbFileName = kBuiltInDbFile;
        setAppPrompt(&benchYesPrompt());
        if (!loadParameters(benchYesPrompt()))
            return 1;
        const QString date = middleDate();
        std::printf(
            "Settlement of %s stock-ledger rows and %s receivable/payable rows at %s "
            "(%s ledger rows up to that date)\n",
            qPrintable(getScalar(QStringLiteral("select count(*) from jxc_goodslist"))),
            qPrintable(getScalar(QStringLiteral("select count(*) from jxc_ysyfk"))),
            qPrintable(date),
            qPrintable(getScalar(
                QStringLiteral("select count(*) from jxc_goodslist where gl_kdrq<=?"), {date})));
        // One run told step by step, so the figures can be read against the steps.
        {
            QElapsedTimer timer;
            timer.start();
            qint64 last = 0;
            QString what = QStringLiteral("备份");
            runSettlement(date, benchYesPrompt(), [&](int, int, const QString& next) {
                std::printf("  %-28s %7.2f s\n", qPrintable(what),
                            (timer.elapsed() - last) / 1000.0);
                last = timer.elapsed();
                what = next;
            });
            std::printf("  %-28s %7.2f s\n  total %.2f s, peak memory so far %.1f MB\n",
                        qPrintable(what), (timer.elapsed() - last) / 1000.0,
                        timer.elapsed() / 1000.0, peakMb());
            std::fflush(stdout);
        }
        withFirstRun(benchmark::RegisterBenchmark("settlement_1m_rows_middle_date", settle))
            ->Unit(benchmark::kSecond)
            ->Iterations(1)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true);
        withFirstRun(benchmark::RegisterBenchmark("settlement_without_backup", settleWithoutBackup))
            ->Unit(benchmark::kSecond)
            ->Iterations(1)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true);
        withFirstRun(benchmark::RegisterBenchmark("window_thread_hold/settlement",
                                                  windowHoldDuringSettlement))
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true);
        withFirstRun(
            benchmark::RegisterBenchmark("window_thread_hold/settlement/through_its_window",
                                         settlementThroughItsWindow))
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true);
        for (const MovementReport report : {MovementReport::Summary, MovementReport::Detail})
            withFirstRun(
                benchmark::RegisterBenchmark(report == MovementReport::Summary
                                                 ? "first_search_after/settlement/movement_summary"
                                                 : "first_search_after/settlement/movement_detail",
                                             firstSearchAfterSettlement, report))
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(repetitions)
                ->ReportAggregatesOnly(true);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        closeDatabase();
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("Peak memory (maximum resident set size): %.1f MB\n", peakMb());
    return 0;
}
