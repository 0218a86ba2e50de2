// The transfer case of jxc_document_bench: a transfer of 200 lines from the first warehouse to
// the second, dated on the set's first day, through the transfer window's functions: the lines
// proposed at the cost of the day and collected in the operator's scratch rows, copied into the
// transfer (the picker's confirmation, not measured), then the save and the audit (saveDocument
// with the transfer's checks, auditTransfer), which re-costs each goods item's whole history in
// both warehouses, after the log was folded back (the entering of the lines is an idle moment
// in the program). After every measured run the transfer is un-audited and deleted, so every
// repetition starts from the same state.

#include "TransferBench.h"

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

QString secondWarehouse() {
    return getScalar(QStringLiteral("select ck_sn from jxc_ckxx where ck_sn<>? order by id "
                                    "limit 1"),
                     {benchFirstWarehouse()});
}

// Goods the first warehouse holds plenty of, so no stock question stops the save, and that no
// stocktake of either warehouse counted, so the first day may still be audited.
QStringList goodsForLines() {
    QStringList goods;
    for (const QSqlRecord& r : selectRecords(
             QStringLiteral("select g_sn from jxc_kcsp where ck_sn=? and g_sn<>'00000000' and "
                            "kc_sl>=20 and ") +
                 benchNotCounted(QStringLiteral("g_sn")) + QStringLiteral(" and ") +
                 benchNotCounted(QStringLiteral("g_sn")) + QStringLiteral(" order by g_sn limit ?"),
             {benchFirstWarehouse(), benchFirstWarehouse(), secondWarehouse(), kLines}))
        goods << r.value(0).toString();
    return goods;
}

SaveInput transferInput(const DocTarget& target, const QString& number) {
    SaveInput in =
        benchSaveInput(target, number, QStringLiteral("调入仓库"), QStringLiteral("调出仓库"));
    in.dateTime = target.date;
    return in;
}

void transferSaveAndAudit(benchmark::State& state) {
    const QStringList goods = goodsForLines();
    const QString inbound = secondWarehouse();
    if (goods.size() < kLines || inbound.isEmpty()) {
        state.SkipWithError("not enough goods in stock");
        return;
    }
    const QString firstDay =
        getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist")).left(10);
    benchResetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        DocTarget target;
        target.number = reserveDocNo(kcdbKind(), firstDay);
        target.date = firstDay;
        target.warehouse = benchFirstWarehouse();
        target.party = inbound;
        for (int i = 0; i < goods.size(); ++i)
            addScratch(kcdbKind(), proposeTransferLine(goods.at(i), 1 + i % 9, target));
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
    benchmark::RegisterBenchmark("transfer_200_lines/save_and_audit/first_day",
                                 transferSaveAndAudit)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(10)
        ->ReportAggregatesOnly(true);
}
