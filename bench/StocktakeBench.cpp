// The stocktake cases of jxc_document_bench: a stocktake of 500 lines on the account set the
// bench works on: 500 goods of the first warehouse counted today, a third
// above their book quantity, a third below and a third equal to it. Measured: the audit
// (checkDj: the book quantities taken again, 500 ledger rows, stock, goods totals and the
// re-costing of each goods item from the count day), and the save with the audit. Every run
// starts after the log was folded back into the database; after it the stocktake is
// un-audited and deleted, so every repetition starts from the same state.

#include "StocktakeBench.h"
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

// The count lines of a new stocktake as the picker writes them, spread over the goods.
QString enterCount(const QString& warehouse) {
    const QString number = reserveDocNo(kcpdKind(), todayText());
    const auto stock = selectRecords(
        QStringLiteral("select g_sn,kc_sl,kc_cbj from jxc_kcsp where ck_sn=? and g_sn in "
                       "(select g_sn from jxc_goods where g_jy=0) order by g_sn limit ?"),
        {warehouse, kLines});
    for (int i = 0; i < stock.size(); ++i) {
        const QSqlRecord& r = stock.at(i);
        const double book = r.value(1).toDouble();
        const double cost = r.value(2).toDouble();
        const double counted = std::max(0.0, book + (i % 3 == 0 ? 2 : i % 3 == 1 ? -1 : 0));
        execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,"
                               "a_name) values (?,?,?,?,?,?,?)"),
                {number, r.value(0), counted, book, cost, countAmount(cost, counted, book),
                 operatorName});
    }
    return number;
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
    const QString warehouse = benchFirstWarehouse();
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = enterCount(warehouse);
        SaveResult saved;
        if (!withSave)
            saved = save(number, warehouse);
        IdleCheckpoint::runPending();
        state.ResumeTiming();

        if (withSave)
            saved = save(number, warehouse);
        const bool posted = saved.saved && checkDj(saved.number);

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
    const QString warehouse = benchFirstWarehouse();
    for (auto _ : state) {
        state.PauseTiming();
        const SaveResult saved = save(enterCount(warehouse), warehouse);
        if (!saved.saved || !checkDj(saved.number))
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
        benchmark::RegisterBenchmark(withSave ? "stocktake_500_lines/save_and_audit"
                                              : "stocktake_500_lines/audit",
                                     stocktakeAudit, withSave)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(15)
            ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("stocktake_500_lines/unaudit", stocktakeUnaudit)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
}
