// jxc_ledger_bench --set=<folder> --work=<folder> [--cases=default|hot|large] [--server=<key>]
//                  [--repetitions=N] [benchmark options]
//
// Audit and un-audit of documents on a large account set that jxc_generate_set wrote into
// <set>/data. The set is copied into <work>/data first, so every run starts from the same
// data. Each run enters a new pending document (not timed) whose goods are dealt over the
// whole set, of a warehouse chosen at random, none taken by an earlier run of the process
// while the set has enough (the same goods on every start of the benchmarks: the seed is
// fixed); after the measured step the document is un-audited and removed. Every case reports
// its first run beside its median, the ledger rows its documents' goods have from the
// document's date on (later_rows, a document's mean), what it read from the disk
// (disk_read_MB) and the reads it asked of the system (page_reads).
//
// The cases by the set's shape: "default" (the 1,000,000-row set): sales of 20 lines dated
// today and on the set's first day, receipts of 200 lines dated today and on the first day,
// and audits after the database left the operating system's file cache, each of goods no
// earlier run of the process read, and the master-data deletes' test of who names a row
// (DeleteBench.cpp); "hot" (a set whose busy goods item has 100,000 rows of its
// own): the back-dated sale with that item on its first line, its un-audit, and the idle
// moment's checkpoint after its audit; "large" (3,000,000 rows): the back-dated sale and
// receipt.
//
// With --server (a PostgreSQL server's maintenance database as a server key) the set is copied
// into a database of that server once, and each run measures a fresh copy of it there: the
// account set of several workstations.

#include "BenchGoods.h"
#include "BenchStats.h"
#include "FileCache.h"
#include "LedgerSet.h"
#include "ServerSet.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "dataaccess/IdleCheckpoint.h"
#include "dataaccess/Transaction.h"
#include "engine/AuditGuards.h"
#include "engine/Globals.h"
#include "engine/Numbering.h"
#include "engine/Parameters.h"
#include "engine/Rights.h"
#include "engine/Unposting.h"
#include "platform/Clock.h"
#include "platform/MemoryPolicy.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

// The goods import of ImportBench.cpp, on the 1,000,000-row set.
void registerImportBenchmark();
// The master-data deletes' test of DeleteBench.cpp, on the same set.
void registerDeleteBenchmark();

namespace {

int repetitions = 15;

struct PendingDoc {
    QString type, docNo, date, warehouse;
    qint64 headerId = 0;
};

// Goods a warehouse holds enough of and that no stocktake there counted (so the first day may
// still be audited).
QStringList stockedGoods(const QString& warehouse) {
    return benchGoodsList(QStringLiteral("select g_sn from jxc_kcsp where ck_sn=? and kc_sl>=10 "
                                         "and ") +
                              benchNotCounted(QStringLiteral("g_sn")),
                          {warehouse, warehouse});
}

// Every document of the process takes its goods from here.
GoodsDealer* dealer = nullptr;
// The set's busy goods item, put on the first line of every hot case's document.
QString busyGoods;

// The goods' stock cost, sales price and purchase price in the warehouse, in the order given.
QList<QSqlRecord> goodsPrices(const QString& warehouse, const QStringList& goods) {
    QVariantList binds{warehouse};
    QStringList marks;
    for (const QString& g : goods) {
        binds << g;
        marks << QStringLiteral("?");
    }
    const QList<QSqlRecord> rows = selectRecords(
        QStringLiteral("select a.g_sn,a.kc_cbj,b.g_sj,b.g_jj from jxc_kcsp a join jxc_goods b "
                       "on a.g_sn=b.g_sn where a.ck_sn=? and a.g_sn in (%1)")
            .arg(marks.join(QLatin1Char(','))),
        binds);
    QList<QSqlRecord> ordered;
    for (const QString& g : goods)
        for (const QSqlRecord& r : rows)
            if (r.value(0).toString() == g)
                ordered << r;
    return ordered;
}

PendingDoc addSale(const QString& date, const QString& warehouse, const QList<QSqlRecord>& goods) {
    Transaction tx;
    PendingDoc d{QStringLiteral("XS"),
                 newDocNoForDate(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"),
                                 QStringLiteral("XS"), date),
                 date, warehouse};
    double total = 0;
    for (int i = 0; i < goods.size(); ++i) {
        const QSqlRecord& g = goods.at(i);
        const double qty = 1 + i % 3;
        const double price = g.value(2).toDouble();
        const double cost = g.value(1).toDouble();
        total += qty * price;
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_cbj,"
                               "ls_zcb,a_name,ls_dzl,t_ph,t_zp) values (?,?,?,?,?,?,?,'admin',1,"
                               "'','')"),
                {d.docNo, g.value(0), price, qty, qty * price, cost, qty * cost});
    }
    // On account, so that the customer's balances are carried forward too.
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,"
                           "ls_note,a_name,ls_status,ls_jsfs,ls_yhje) values "
                           "(?,'100005',?,?,?,0,'100001','','admin',0,1,0)"),
            {d.docNo, warehouse, date, total});
    d.headerId = lastInsertId();
    tx.commit();
    return d;
}

PendingDoc addReceipt(const QString& date, const QString& warehouse,
                      const QList<QSqlRecord>& goods) {
    Transaction tx;
    PendingDoc d{QStringLiteral("CJ"),
                 newDocNoForDate(QStringLiteral("jxc_jhsp"), QStringLiteral("gl_djh"),
                                 QStringLiteral("CJ"), date),
                 date, warehouse};
    double total = 0;
    for (int i = 0; i < goods.size(); ++i) {
        const QSqlRecord& g = goods.at(i);
        const double qty = 10 + i % 40;
        const double price = g.value(3).toDouble();
        total += qty * price;
        execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name,t_ph) "
                               "values (?,?,?,?,?,'admin','')"),
                {d.docNo, price, qty, qty * price, g.value(0)});
    }
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,"
                           "j_note,a_name,j_status,j_jsfs,j_yhje) values "
                           "(?,'100010',?,?,?,0,'100001','','admin',0,1,0)"),
            {d.docNo, warehouse, date, total});
    d.headerId = lastInsertId();
    tx.commit();
    return d;
}

// The pending document's lines and header, once it was un-audited.
void removePending(const PendingDoc& d) {
    Transaction tx;
    const bool sale = d.type == u"XS";
    execSql(QStringLiteral("delete from %1 where gl_djh=?")
                .arg(sale ? QStringLiteral("jxc_lsxssp") : QStringLiteral("jxc_jhsp")),
            {d.docNo});
    execSql(QStringLiteral("delete from %1 where gl_djh=?")
                .arg(sale ? QStringLiteral("jxc_lsxsd") : QStringLiteral("jxc_jhd")),
            {d.docNo});
    tx.commit();
}

// What the audit of a window does: the stocktake lock, the stock check, then the audit.
void audit(benchmark::State& state, const PendingDoc& d) {
    if (canAudit(d.docNo, d.date) != u"ok") {
        state.SkipWithError("refused by a stocktake");
        return;
    }
    benchmark::DoNotOptimize(negativeStockMessage(d.docNo, d.warehouse, d.type));
    if (auditDocument(d.type, d.headerId) != d.docNo)
        state.SkipWithError("not audited");
}

void unaudit(benchmark::State& state, const PendingDoc& d) {
    const UnpostOutcome outcome = d.type == u"XS" ? unpostSale(d.docNo, benchYesPrompt())
                                                  : unpostPurchase(d.docNo, benchYesPrompt());
    if (outcome != UnpostOutcome::Unposted)
        state.SkipWithError(
            qPrintable(QStringLiteral("not un-audited: ") + benchYesPrompt().last()));
}

// What the process has read (Linux: /proc/self/io): from the disk, in MB, and the reads it
// asked of the system, one for each database page SQLite did not hold.
struct ReadCounts {
    double diskMb = 0;
    double calls = 0;
};

ReadCounts readCounts() {
    ReadCounts counts;
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return counts;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("read_bytes:"))
            counts.diskMb = line.mid(11).trimmed().toDouble() / 1048576.0;
        else if (line.startsWith("syscr:"))
            counts.calls = line.mid(6).trimmed().toDouble();
    }
    return counts;
}

// What a case measures; the document is put back afterwards.
enum class Measure {
    Audit,          // the audit, after the log was folded back at an idle moment
    Unaudit,        // the un-audit of the audited document, likewise
    ColdAudit,      // the audit, after the database left the file cache
    IdleCheckpoint, // the idle moment's checkpoint after the audit
};

// A case's document: a sale of 20 lines or a receipt of 200, dated today or on the set's
// first day.
struct DocPlan {
    bool sale = true;
    bool firstDay = false;
    int lines() const { return sale ? 20 : 200; }
};

QString firstDay, today;

// A new pending document for one run: goods no earlier run took, where the set has enough
// (always so for a cold case); the busy goods item first on a hot case's.
PendingDoc newDocument(benchmark::State& state, const DocPlan& plan, bool fresh) {
    const int dealt = plan.lines() - (busyGoods.isEmpty() ? 0 : 1);
    std::optional<GoodsDealer::Hand> hand =
        fresh ? dealer->dealFresh(dealt) : std::optional(dealer->deal(dealt));
    if (!hand || hand->goods.size() < dealt) {
        state.SkipWithError("the set holds too few stocked goods");
        return {};
    }
    if (!busyGoods.isEmpty())
        hand->goods.prepend(busyGoods);
    const QList<QSqlRecord> goods = goodsPrices(hand->warehouse, hand->goods);
    const QString date = plan.firstDay ? firstDay : today;
    return plan.sale ? addSale(date, hand->warehouse, goods)
                     : addReceipt(date, hand->warehouse, goods);
}

// The ledger rows of the document's goods in its warehouse, the later history its audit walks.
qint64 laterRows(const PendingDoc& d) {
    const QString lines =
        d.type == u"XS" ? QStringLiteral("jxc_lsxssp") : QStringLiteral("jxc_jhsp");
    return getScalar(QStringLiteral("select count(*) from jxc_goodslist where ck_sn=? and "
                                    "gl_kdrq>=? and g_sn in (select g_sn from %1 where gl_djh=?)")
                         .arg(lines),
                     {d.warehouse, d.date, d.docNo})
        .toLongLong();
}

// Each run takes a new document of the plan, with goods no earlier run took where the set has
// enough; it is un-audited and removed after the run.
void documentCase(benchmark::State& state, DocPlan plan, Measure measure) {
    qint64 rows = 0;
    double readMb = 0, reads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const PendingDoc d = newDocument(state, plan, measure == Measure::ColdAudit);
        if (d.docNo.isEmpty())
            break;
        checkpointDatabase(); // entering the document is an idle moment
        if (measure == Measure::Unaudit || measure == Measure::IdleCheckpoint)
            audit(state, d);
        if (measure == Measure::Unaudit)
            checkpointDatabase();
        if (measure == Measure::ColdAudit)
            dropFileCache();
        const ReadCounts before = readCounts();
        state.ResumeTiming();

        if (measure == Measure::Unaudit)
            unaudit(state, d);
        else if (measure == Measure::IdleCheckpoint)
            IdleCheckpoint::runPending();
        else
            audit(state, d);

        state.PauseTiming();
        const ReadCounts after = readCounts();
        readMb += after.diskMb - before.diskMb;
        reads += after.calls - before.calls;
        if (measure != Measure::Unaudit)
            unaudit(state, d);
        rows += laterRows(d); // read after the run, not to warm its pages
        removePending(d);
        state.ResumeTiming();
    }
    state.counters["later_rows"] =
        benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    // Read during the measured step: from the disk (only a cold one reads much), and the
    // pages asked of the system (after the file cache was dropped, each one the disk's).
    state.counters["disk_read_MB"] = benchmark::Counter(readMb, benchmark::Counter::kAvgIterations);
    state.counters["page_reads"] = benchmark::Counter(reads, benchmark::Counter::kAvgIterations);
}

void registerCase(const char* name, const DocPlan& plan, Measure measure) {
    withFirstRun(benchmark::RegisterBenchmark(name, documentCase, plan, measure))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true);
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
    QCoreApplication app(argc, argv);
    const QString set = option(argc, argv, "set");
    const QString work = QDir(option(argc, argv, "work")).absolutePath();
    if (const QString n = option(argc, argv, "repetitions"); !n.isEmpty())
        repetitions = n.toInt();
    // A server's maintenance database ("pgsql:host=...;port=...;dbname=postgres;user=..."):
    // the set is measured on a copy of it there.
    const QString server = option(argc, argv, "server");
    QString cases = option(argc, argv, "cases");
    if (cases.isEmpty())
        cases = QStringLiteral("default");
    if (set.isEmpty() || work.isEmpty() ||
        !QStringList{"default", "hot", "large"}.contains(cases)) {
        std::fprintf(stderr,
                     "usage: %s --set=<folder> --work=<folder> [--cases=default|hot|large] "
                     "[benchmark options]\n",
                     argv[0]);
        return 2;
    }
    QDir().mkpath(work + QStringLiteral("/data"));
    for (const QString& f : {QStringLiteral("jxc.db"), QStringLiteral("codeinfo.db")}) {
        const QString target = work + QStringLiteral("/data/") + f;
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(target + suffix);
        if (!QFile::copy(set + QStringLiteral("/data/") + f, target)) {
            std::fprintf(stderr, "cannot copy %s from %s\n", qPrintable(f), qPrintable(set));
            return 1;
        }
    }
    qputenv("JXC_HOME", work.toUtf8());

    try {
        TF_DataModule module;
        module.DataModuleCreate();
        if (!server.isEmpty())
            connectDatabase(serverCopyOfSet(set, server));
        operatorName = QStringLiteral("admin");
        operatorSn = QStringLiteral("100001");
        roleSn = kAdministratorsRole;
        setAppPrompt(&benchYesPrompt());
        if (!loadParameters(benchYesPrompt()))
            return 1;

        firstDay = getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist"));
        today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
        std::printf("Account set: %s stock-ledger rows from %s to %s, %s goods, %s warehouses, "
                    "%s customers, %s suppliers\n",
                    qPrintable(getScalar(QStringLiteral("select count(*) from jxc_goodslist"))),
                    qPrintable(firstDay),
                    qPrintable(getScalar(QStringLiteral("select max(gl_kdrq) from jxc_goodslist"))),
                    qPrintable(getScalar(QStringLiteral("select count(*)-1 from jxc_goods"))),
                    qPrintable(getScalar(QStringLiteral("select count(*) from jxc_ckxx"))),
                    qPrintable(getScalar(QStringLiteral("select count(*) from jxc_khxx"))),
                    qPrintable(getScalar(QStringLiteral("select count(*) from jxc_ghsxx"))));

        QStringList warehouses = benchWarehouses();
        if (cases == u"hot") {
            // The busy goods item: the one with the most rows in the main warehouse, where
            // every hot document is entered.
            warehouses = warehouses.mid(0, 1);
            busyGoods = getScalar(
                QStringLiteral("select g_sn from jxc_goodslist where ck_sn=? group by g_sn "
                               "order by count(*) desc limit 1"),
                {warehouses.first()});
            std::printf("Busy goods item %s: %s ledger rows in the warehouse\n",
                        qPrintable(busyGoods),
                        qPrintable(getScalar(QStringLiteral("select count(*) from jxc_goodslist "
                                                            "where ck_sn=? and g_sn=?"),
                                             {warehouses.first(), busyGoods})));
        }
        static GoodsDealer goods(
            warehouses,
            [](const QString& warehouse) {
                QStringList list = stockedGoods(warehouse);
                list.removeAll(busyGoods);
                return list;
            },
            7);
        dealer = &goods;
        // The names outlive the registration.
        static QList<QByteArray> names;
        const auto name = [&cases](const char* caseName) {
            names.append((cases == u"default" ? QByteArray() : cases.toUtf8() + '/') + caseName);
            return names.last().constData();
        };
        const DocPlan saleToday{true, false}, saleFirstDay{true, true};
        const DocPlan receiptToday{false, false}, receiptFirstDay{false, true};
        if (cases == u"hot") {
            registerCase(name("audit_sale_20_lines_first_day"), saleFirstDay, Measure::Audit);
            registerCase(name("unaudit_sale_20_lines_first_day"), saleFirstDay, Measure::Unaudit);
            registerCase(name("idle_checkpoint/after_sale_20_lines_first_day"), saleFirstDay,
                         Measure::IdleCheckpoint);
        } else if (cases == u"default") {
            registerCase("audit_sale_20_lines_today", saleToday, Measure::Audit);
            registerCase("audit_sale_20_lines_first_day", saleFirstDay, Measure::Audit);
            registerCase("unaudit_sale_20_lines_today", saleToday, Measure::Unaudit);
            registerCase("unaudit_sale_20_lines_first_day", saleFirstDay, Measure::Unaudit);
            registerCase("audit_purchase_receipt_200_lines_today", receiptToday, Measure::Audit);
            registerCase("audit_purchase_receipt_200_lines_first_day", receiptFirstDay,
                         Measure::Audit);
            registerDeleteBenchmark();
            // On a server the file cache is the server's: no import and no cold cases.
            if (server.isEmpty()) {
                registerImportBenchmark();
                registerCase("cold_cache/audit_sale_20_lines_today", saleToday, Measure::ColdAudit);
                registerCase("cold_cache/audit_purchase_receipt_200_lines_today", receiptToday,
                             Measure::ColdAudit);
                registerCase("cold_cache/audit_sale_20_lines_first_day", saleFirstDay,
                             Measure::ColdAudit);
                registerCase("cold_cache/audit_purchase_receipt_200_lines_first_day",
                             receiptFirstDay, Measure::ColdAudit);
            }
        } else {
            registerCase(name("audit_sale_20_lines_first_day"), saleFirstDay, Measure::Audit);
            registerCase(name("unaudit_sale_20_lines_first_day"), saleFirstDay, Measure::Unaudit);
            registerCase(name("audit_purchase_receipt_200_lines_first_day"), receiptFirstDay,
                         Measure::Audit);
        }
        std::fflush(stdout);

        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Peak memory (maximum resident set size): %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
