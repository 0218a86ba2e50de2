// jxc_document_bench [--set=<folder>] [--work=<folder>] [--server=<key>] [benchmark options]
//
// A purchase receipt of 200 lines through the document frame: the lines collected in the
// operator's scratch rows and copied into the receipt (the picker's confirmation), then the
// save and the audit of the receipt window (saveDocument, checkDj). Without --set the
// account set is a fresh one with 200 goods; with --set, the large set that
// jxc_generate_set wrote into <set>/data is copied into <work>/data first. Every run takes a
// new receipt of goods dealt over the set (BenchGoods.h); after it the receipt is un-audited
// and deleted. Every case reports its first run beside its median. Receipts dated on the
// set's first day one after another are measured with and without idle moments between
// them, and the idle moment's checkpoint after each.
// With --server (a PostgreSQL server's maintenance database as a server key) and --set, the
// set is copied into a database of that server (ServerSet.h) and the cases run there: meant
// for the window-hold cases of long work (--benchmark_filter=window_thread_hold).
//
// The stocktake, sales and transfer cases (StocktakeBench.cpp, SalesBench.cpp,
// TransferBench.cpp), the month-end balances' (MonthBalancesBench.cpp), the report windows'
// (ReportBench.cpp, StockQueryBench.cpp) and their memory (WindowMemoryBench.cpp) run on the
// large set only.
//
// The receipt window's query tab is measured through the window itself: each view over each
// period of its period menu, with the program's peak memory.

#include "BenchGoods.h"
#include "BenchStats.h"
#include "BenchWindows.h"
#include "LedgerSet.h"
#include "MonthBalancesBench.h"
#include "MovementSearch.h"
#include "ReportBench.h"
#include "SalesBench.h"
#include "ServerSet.h"
#include "StockQueryBench.h"
#include "StocktakeBench.h"
#include "TransferBench.h"
#include "WindowHoldBench.h"
#include "WindowMemoryBench.h"
#include "dataaccess/AccountSetFiles.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/IdleCheckpoint.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "documents/DocWidgets.h"
#include "documents/PendingDocs.h"
#include "documents/PickerScratch.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/QueryPeriod.h"
#include "engine/Rights.h"
#include "engine/SchemaUpgrade.h"
#include "engine/Unposting.h"
#include "platform/Clock.h"
#include "platform/MemoryPolicy.h"
#include "platform/Prompt.h"
#include "platform/grid/PagedQueryModel.h"
#include "platform/widgets/grid/DataGrid.h"
#include "purchasing/Cgjh.h"
#include "purchasing/CgjhLogic.h"
#include "sales/Spxs.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kLines = 200;
constexpr int kAllTime = 7; // the period menu's 所有时间

QString today() {
    return Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
}

// The receipts' goods: goods in use that no stocktake of the warehouse counted (so the set's
// first day may still be audited), dealt over the set.
GoodsDealer& receiptGoods() {
    static GoodsDealer dealer(
        benchWarehouses(),
        [](const QString& warehouse) {
            return benchGoodsList(QStringLiteral("select g_sn from jxc_goods where g_jy=0 and ") +
                                      benchNotCounted(QStringLiteral("g_sn")),
                                  {warehouse});
        },
        3);
    return dealer;
}

void addFreshGoods() {
    for (int i = 0; i < kLines; ++i)
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,"
                               "g_cgpl,g_xspl,g_scjj,g_jj,g_jy,gc_sn) values "
                               "(?,?,?,'个',0,?,0,0,0,0,0,'1000')"),
                {QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')),
                 QStringLiteral("测试商品%1").arg(i), QStringLiteral("CSSP%1").arg(i),
                 10.0 + i % 17});
}

// The operator's scratch rows of one receipt, as the picker leaves them.
void collect(const QStringList& goods) {
    for (int i = 0; i < goods.size(); ++i) {
        LineValues line;
        line.goods = goods.at(i);
        line.qty = 1 + i % 9;
        line.price = 5.5 + i % 23;
        line.amount = lineAmount(line.price, line.qty);
        addScratch(cgjhKind(), line);
    }
}

SaveInput receiptInput(const QString& number, const QString& date, const QString& warehouse) {
    SaveInput in;
    in.number = number;
    in.date = date;
    in.party = getScalar(QStringLiteral("select ghs_sn from jxc_ghsxx order by id limit 1"));
    in.partyText = QStringLiteral("供货商");
    in.warehouse = warehouse;
    in.warehouseText = QStringLiteral("仓库");
    in.handler = getScalar(QStringLiteral("select u_sn from jxc_user order by id limit 1"));
    in.handlerText = QStringLiteral("经办人");
    const double due = ownLinesDue(cgjhKind(), number);
    return receiptSaveInput(in, due, due - 3, 0); // a discount line of -3
}

// Puts the receipt back out of the set: un-audited, then deleted.
void undo(benchmark::State& state, const QString& number, qint64 headerId) {
    if (unpostPurchase(number, benchYesPrompt()) != UnpostOutcome::Unposted)
        state.SkipWithError("not un-audited");
    if (!deletePendingDocument(cgjhKind(), headerId, benchYesPrompt()))
        state.SkipWithError("not deleted");
}

// A new receipt of 200 goods dealt over the set, its lines collected and copied as the picker
// does: answers its number, or an empty one when the set has too few goods.
QString enterReceipt(const QString& date, QString& warehouse) {
    const GoodsDealer::Hand hand = receiptGoods().deal(kLines);
    if (hand.goods.size() < kLines)
        return {};
    warehouse = hand.warehouse;
    const DocTarget target{
        false, takeWindowNumber(cgjhKind(), QString(), date), date, warehouse, {}, 0};
    collect(hand.goods);
    return copyScratchToDocument(cgjhKind(), target, benchYesPrompt());
}

void receiptSaveAndAudit(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QString warehouse;
        const QString number = enterReceipt(today(), warehouse);
        const SaveInput input = receiptInput(number, today(), warehouse);
        IdleCheckpoint::runPending(); // the operator entering the lines is an idle moment
        state.ResumeTiming();

        const SaveResult saved = saveDocument(cgjhKind(), input, benchYesPrompt());
        const QString posted = saved.saved ? checkDj(saved.headerId) : QString();

        state.PauseTiming();
        if (posted != number || number.isEmpty())
            state.SkipWithError("not saved and audited");
        else
            undo(state, number, saved.headerId);
        state.ResumeTiming();
    }
}

void receiptPickerCopy(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const GoodsDealer::Hand hand = receiptGoods().deal(kLines);
        const DocTarget target{false,   takeWindowNumber(cgjhKind(), QString(), today()),
                               today(), hand.warehouse,
                               {},      0};
        collect(hand.goods);
        state.ResumeTiming();

        const QString number = copyScratchToDocument(cgjhKind(), target, benchYesPrompt());

        state.PauseTiming();
        if (ownLineCount(cgjhKind(), number) != kLines)
            state.SkipWithError("lines missing");
        deleteOwnLines(cgjhKind(), number);
        state.ResumeTiming();
    }
}

// A document window's query tab as the operator uses it: the view chosen, the period set
// from the period menu and 查询 pressed; measured until the grid has drawn its rows and
// its footer (count and sums of the whole result), or for the 汇总表 and 明细表, whose count
// and footer may be taken aside, until the first page is drawn (`counted` false). The peak memory
// of the program over the case is reported with it.
template <typename W>
void queryTab(benchmark::State& state, DocView view, int periodItem, bool counted) {
    W& w = benchWindow<W>();
    const PeriodItem period = periodMenu(Clock::today()).at(periodItem);
    DataGrid* grid = view == DocView::Summary   ? w.summaryGrid
                     : view == DocView::Details ? w.detailsGrid
                                                : w.docsGrid;
    w.cxPage->setCurrentIndex(2);
    w.setView(view);
    w.setPeriod(period.from, period.to);
    QApplication::processEvents();
    benchResetPeak();
    for (auto _ : state) {
        w.btnSearch3Click();
        QApplication::processEvents();
        if (counted) {
            grid->rowCount(); // waits for the count
            QApplication::processEvents();
        }
        benchmark::DoNotOptimize(grid->footerText(grid->columns().first().field));
    }
    state.counters["rows"] = grid->rowCount();
    if (const auto* model = qobject_cast<const PagedQueryModel*>(grid->model()))
        state.counters["held_rows"] = model->heldRows();
    state.counters["peak_MB"] = benchPeakMb();
    if (grid->rowCount() == 0 && periodItem == kAllTime)
        state.SkipWithError("no rows");
}

double walMb() {
    return QFileInfo(databasePath(kBuiltInDbFile) + QStringLiteral("-wal")).size() / 1048576.0;
}

// What happens between two receipts entered one after another.
enum class Between {
    IdleMoment,     // the log folded back, as the program does when the commits stop
    NoIdleMoment,   // nothing: only the automatic checkpoint inside a commit folds it back
    TimedCheckpoint // the idle moment's checkpoint, timed instead of the receipt
};

// A 200-line receipt dated on the set's first day, saved and audited, one per repetition, as
// an operator enters them one after another. With idle moments, the log is folded back in
// each pause between two receipts, as the program does when the commits stop; without them
// only the automatic checkpoint inside a commit folds it back, once the log has grown. The
// maximum shows the receipt that waited on a checkpoint; wal_MB the largest log file seen.
// With a timed checkpoint, the case measures the idle moment's checkpoint after each receipt.
void backDatedReceipts(benchmark::State& state, Between between) {
    QString first = getScalar(QStringLiteral("select min(j_jhrq) from jxc_jhd")).left(10);
    if (first.isEmpty())
        first = today(); // a fresh set: its first day is today
    double largestLog = 0;
    IdleCheckpoint::runPending(); // what the cases before left
    for (auto _ : state) {
        state.PauseTiming();
        QString warehouse;
        const QString number = enterReceipt(first, warehouse);
        const SaveInput input = receiptInput(number, first, warehouse);
        if (between == Between::TimedCheckpoint) {
            IdleCheckpoint::runPending(); // the entering of the lines
        } else {
            state.ResumeTiming();
        }

        const SaveResult saved = saveDocument(cgjhKind(), input, benchYesPrompt());
        const QString posted = saved.saved ? checkDj(saved.headerId) : QString();

        if (between == Between::TimedCheckpoint) {
            largestLog = std::max(largestLog, walMb());
            state.ResumeTiming();
            IdleCheckpoint::runPending();
        }
        state.PauseTiming();
        if (between != Between::TimedCheckpoint)
            largestLog = std::max(largestLog, walMb());
        if (posted != number || number.isEmpty())
            state.SkipWithError("not saved and audited");
        else
            undo(state, number, saved.headerId);
        if (between != Between::NoIdleMoment)
            IdleCheckpoint::runPending();
        state.ResumeTiming();
    }
    state.counters["wal_MB"] = largestLog;
}

bool copySet(const QString& from, const QString& to) {
    QDir().mkpath(to + QStringLiteral("/data"));
    for (const QString& f : {kBuiltInDbFile, kCatalogDbFile}) {
        const QString target = to + QStringLiteral("/data/") + f;
        // A log left by an earlier run would be read into the fresh copy.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(target + suffix);
        if (!QFile::copy(from + QStringLiteral("/data/") + f, target))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    setMemoryPolicy(); // as the program
    QApplication app(argc, argv);
    QString set;
    QString work;
    QString server;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QStringLiteral("--set=")))
            set = a.mid(6);
        else if (a.startsWith(QStringLiteral("--work=")))
            work = a.mid(7);
        else if (a.startsWith(QStringLiteral("--server=")))
            server = a.mid(9);
        else
            rest.push_back(argv[i]);
    }
    QTemporaryDir temp;
    if (work.isEmpty())
        work = temp.path();
    qputenv("JXC_HOME", work.toLocal8Bit());
    if (!set.isEmpty()) {
        if (!copySet(set, work)) {
            std::fprintf(stderr, "cannot copy the account set from %s\n", qPrintable(set));
            return 1;
        }
    } else {
        ensureBuiltInDatabases();
    }
    auto module = std::make_unique<TF_DataModule>();
    module->DataModuleCreate();
    if (!server.isEmpty() && !set.isEmpty())
        connectDatabase(serverCopyOfSet(set, server));
    operatorName = QStringLiteral("admin");
    operatorSn = QStringLiteral("100001");
    roleSn = kAdministratorsRole;
    setAppPrompt(&benchYesPrompt());
    if (!loadParameters(benchYesPrompt()))
        return 1;
    upgradeDatabase(); // as the login does: a set made by an older version gets its indexes
    {
        // As the main window does after the login: the month-end balances the reports read
        // first (a generated set has none yet).
        QElapsedTimer timer;
        timer.start();
        balancesAfterLogin();
        std::printf("month-end balances built after the login: %lld ms, peak memory so far "
                    "%.1f MB\n",
                    static_cast<long long>(timer.elapsed()), benchPeakMb());
    }
    paraAuditOnSave = QStringLiteral("0");
    if (set.isEmpty())
        addFreshGoods();

    withFirstRun(
        benchmark::RegisterBenchmark("receipt_200_lines/save_and_audit", receiptSaveAndAudit))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
    const struct {
        const char* name;
        Between between;
    } sequences[] = {
        {"receipt_200_lines/back_dated/idle_checkpoints", Between::IdleMoment},
        {"receipt_200_lines/back_dated/no_idle_moment", Between::NoIdleMoment},
        {"idle_checkpoint/after_receipt_200_lines_first_day", Between::TimedCheckpoint}};
    for (const auto& sequence : sequences)
        withFirstRun(
            benchmark::RegisterBenchmark(sequence.name, backDatedReceipts, sequence.between))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(sequence.between == Between::TimedCheckpoint ? 15 : 24)
            ->ComputeStatistics(
                "max",
                [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
            ->ReportAggregatesOnly(true);
    if (!set.isEmpty()) {
        registerStocktakeBenchmarks();
        registerSalesBenchmarks();
        registerTransferBenchmarks();
        registerMonthBalanceBenchmarks();
        registerReportBenchmarks();
        registerStockQueryBenchmarks();
        registerWindowMemoryBenchmarks();
        registerWindowHoldBenchmarks();
    }
    withFirstRun(benchmark::RegisterBenchmark("receipt_200_lines/picker_copy", receiptPickerCopy))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
    const struct {
        const char* name;
        DocView view;
    } views[] = {{"documents", DocView::Documents},
                 {"summary", DocView::Summary},
                 {"details", DocView::Details}};
    const char* const periods[] = {"today",      "yesterday",  "day_before",     "last_7_days",
                                   "last_month", "this_month", "previous_month", "all_time"};
    const auto addQueryTab = [](const std::string& name, auto measure, DocView view, int period) {
        for (const bool counted : {false, true}) {
            if (counted && view == DocView::Documents)
                continue;
            const std::string suffix =
                view == DocView::Documents ? "" : (counted ? "/counted" : "/shown");
            withFirstRun(benchmark::RegisterBenchmark((name + suffix).c_str(), measure, view,
                                                      period, counted))
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
    };
    for (const auto& v : views)
        for (int p = 0; p < 8; ++p)
            addQueryTab(std::string("receipt_query_tab/") + v.name + "/" + periods[p],
                        queryTab<TF_Cgjh>, v.view, p);
    for (const auto& v : views)
        for (const int p : {4, 7}) // last month, all time
            addQueryTab(std::string("sales_query_tab/") + v.name + "/" + periods[p],
                        queryTab<TF_Spxs>, v.view, p);
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setAppPrompt(nullptr);
    module.reset();
    closeDatabase();
    return 0;
}
