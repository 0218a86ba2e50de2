// The transfer case of jxc_document_bench: a transfer of 200 lines between two warehouses,
// dated on the set's first day, through the transfer window's functions: the lines
// proposed at the cost of the day and collected in the operator's scratch rows, copied into the
// transfer (the picker's confirmation, not measured), then the save and the audit (saveDocument
// with the transfer's checks, auditTransfer), which re-costs each goods item's whole history in
// both warehouses, after the log was folded back (the entering of the lines is an idle moment
// in the program). Every run takes a new transfer of goods dealt over the set, out of a
// warehouse chosen at random into the next one (BenchGoods.h); after it the transfer is
// un-audited and deleted. The case reports its first run beside its median.

#include "TransferBench.h"

#include "BenchGoods.h"
#include "BenchStats.h"
#include "DocumentCase.h"
#include "LedgerSet.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/IdleCheckpoint.h"
#include "documents/DocNumbers.h"
#include "documents/PickerScratch.h"
#include "engine/Unposting.h"
#include "platform/Prompt.h"
#include "stock/KcdbAudit.h"
#include "stock/KcdbLogic.h"

#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 200;

// The warehouse a transfer out of `warehouse` goes to: the next one by number.
QString inboundOf(const QString& warehouse) {
    const QStringList all = benchWarehouses();
    return all.value((all.indexOf(warehouse) + 1) % all.size());
}

// Goods the outbound warehouse holds plenty of, so no stock question stops the save, and that
// no stocktake of either warehouse counted, so the first day may still be audited; dealt over
// the set.
GoodsDealer& transferGoods() {
    static GoodsDealer dealer(
        benchWarehouses(),
        [](const QString& warehouse) {
            return benchGoodsList(
                QStringLiteral("select g_sn from jxc_kcsp where ck_sn=? and kc_sl>=20 and ") +
                    benchNotCounted(QStringLiteral("g_sn")) + QStringLiteral(" and ") +
                    benchNotCounted(QStringLiteral("g_sn")),
                {warehouse, warehouse, inboundOf(warehouse)});
        },
        9);
    return dealer;
}

SaveInput transferInput(const DocTarget& target, const QString& number) {
    SaveInput in =
        benchSaveInput(target, number, QStringLiteral("调入仓库"), QStringLiteral("调出仓库"));
    in.dateTime = target.date;
    return in;
}

void transferSaveAndAudit(benchmark::State& state) {
    if (benchWarehouses().size() < 2) {
        state.SkipWithError("one warehouse only");
        return;
    }
    const QString firstDay =
        getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist")).left(10);
    benchResetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        const GoodsDealer::Hand hand = transferGoods().deal(kLines);
        if (hand.goods.size() < kLines) {
            state.SkipWithError("not enough goods in stock");
            break;
        }
        DocTarget target;
        target.number = takeWindowNumber(kcdbKind(), QString(), firstDay);
        target.date = firstDay;
        target.warehouse = hand.warehouse;
        target.party = inboundOf(hand.warehouse);
        for (int i = 0; i < hand.goods.size(); ++i)
            addScratch(kcdbKind(), proposeTransferLine(hand.goods.at(i), 1 + i % 9, target));
        const QString number = copyScratchToDocument(kcdbKind(), target, benchYesPrompt());
        const SaveInput input = transferInput(target, number);
        IdleCheckpoint::runPending(); // the operator entering the lines is an idle moment
        state.ResumeTiming();

        saveAuditAndUndo(
            state, kcdbKind(), input,
            {[](qint64 headerId) { return auditTransfer(headerId, benchYesPrompt()); },
             [](const QString& docNo) { return unpostTransfer(docNo, benchYesPrompt()); }});
    }
    state.counters["peak_MB"] = benchPeakMb();
}

} // namespace

void registerTransferBenchmarks() {
    withFirstRun(benchmark::RegisterBenchmark("transfer_200_lines/save_and_audit/first_day",
                                              transferSaveAndAudit))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
}
