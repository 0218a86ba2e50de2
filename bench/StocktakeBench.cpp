// The stocktake cases of jxc_document_bench: a stocktake of 500 lines on the account set the
// bench works on: 500 goods of a warehouse counted today, a third above their book quantity,
// a third below and a third equal to it, dealt over the set on every run (BenchGoods.h).
// Measured: the audit (auditPendingStocktake: the book quantities taken again, 500 ledger rows,
// stock, goods totals and the re-costing of each goods item from the count day), and the save
// with the audit.
// Every run starts after the log was folded back into the database; after it the stocktake is
// un-audited and deleted. Each case reports its first run beside its median.

#include "StocktakeBench.h"
#include "BenchGoods.h"
#include "BenchStats.h"
#include "LedgerSet.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/IdleCheckpoint.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "documents/PendingDocs.h"
#include "engine/Globals.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "platform/Prompt.h"
#include "stock/KcpdAudit.h"
#include "stock/KcpdLogic.h"

#include <QSqlRecord>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 500;

// The goods in use a warehouse keeps stock rows of, dealt over the set.
GoodsDealer& countedGoods() {
    static GoodsDealer dealer(
        benchWarehouses(),
        [](const QString& warehouse) {
            return benchGoodsList(QStringLiteral("select g_sn from jxc_kcsp where ck_sn=? and "
                                                 "g_sn in (select g_sn from jxc_goods where "
                                                 "g_jy=0)"),
                                  {warehouse});
        },
        19);
    return dealer;
}

// The count lines of a new stocktake as the picker writes them, of goods dealt over the set:
// answers its number and warehouse.
std::pair<QString, QString> enterCount() {
    const GoodsDealer::Hand hand = countedGoods().deal(kLines);
    const QString number = takeWindowNumber(kcpdKind(), QString(), todayText());
    for (int i = 0; i < hand.goods.size(); ++i) {
        const QSqlRecord r = selectRecords(QStringLiteral("select kc_sl,kc_cbj from jxc_kcsp "
                                                          "where ck_sn=? and g_sn=?"),
                                           {hand.warehouse, hand.goods.at(i)})
                                 .value(0);
        const double book = r.value(0).toDouble();
        const double cost = r.value(1).toDouble();
        const double counted = std::max(0.0, book + (i % 3 == 0 ? 2 : i % 3 == 1 ? -1 : 0));
        execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,"
                               "a_name) values (?,?,?,?,?,?,?)"),
                {number, hand.goods.at(i), counted, book, cost, countAmount(cost, counted, book),
                 operatorName});
    }
    return {number, hand.warehouse};
}

SaveResult save(const QString& number, const QString& warehouse) {
    SaveInput in;
    in.number = number;
    in.date = todayText();
    in.warehouse = warehouse;
    in.warehouseText = QStringLiteral("仓库");
    in.handler = getScalar(QStringLiteral("select u_sn from jxc_user order by id limit 1"));
    in.handlerText = QStringLiteral("经办人");
    return saveDocument(kcpdKind(), in, benchYesPrompt());
}

void undo(benchmark::State& state, const QString& number, qint64 headerId) {
    if (unpostStocktake(number, benchYesPrompt()) != UnpostOutcome::Unposted)
        state.SkipWithError("not un-audited");
    if (!deletePendingDocument(kcpdKind(), headerId, benchYesPrompt()))
        state.SkipWithError("not deleted");
}

// The audit alone, or the save and the audit together.
void stocktakeAudit(benchmark::State& state, bool withSave) {
    for (auto _ : state) {
        state.PauseTiming();
        const auto [number, warehouse] = enterCount();
        SaveResult saved;
        if (!withSave)
            saved = save(number, warehouse);
        IdleCheckpoint::runPending();
        state.ResumeTiming();

        if (withSave)
            saved = save(number, warehouse);
        const bool posted = saved.saved && auditPendingStocktake(saved.number);

        state.PauseTiming();
        if (!posted)
            state.SkipWithError("not audited");
        else
            undo(state, saved.number, saved.headerId);
        IdleCheckpoint::runPending();
        state.ResumeTiming();
    }
}

void stocktakeUnaudit(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const auto [number, warehouse] = enterCount();
        const SaveResult saved = save(number, warehouse);
        if (!saved.saved || !auditPendingStocktake(saved.number))
            state.SkipWithError("not audited");
        IdleCheckpoint::runPending();
        state.ResumeTiming();

        const UnpostOutcome outcome = unpostStocktake(saved.number, benchYesPrompt());

        state.PauseTiming();
        if (outcome != UnpostOutcome::Unposted ||
            !deletePendingDocument(kcpdKind(), saved.headerId, benchYesPrompt()))
            state.SkipWithError("not un-audited");
        IdleCheckpoint::runPending();
        state.ResumeTiming();
    }
}

} // namespace

void registerStocktakeBenchmarks() {
    for (const bool withSave : {false, true})
        withFirstRun(benchmark::RegisterBenchmark(withSave ? "stocktake_500_lines/save_and_audit"
                                                           : "stocktake_500_lines/audit",
                                                  stocktakeAudit, withSave))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(15)
            ->ReportAggregatesOnly(true);
    withFirstRun(benchmark::RegisterBenchmark("stocktake_500_lines/unaudit", stocktakeUnaudit))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
}
