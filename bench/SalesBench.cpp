// The sales cases of jxc_document_bench: a sale of 20 lines through the sales window's
// functions on the account set the bench works on: the lines collected in the operator's
// scratch rows and copied into the sale (the picker's confirmation, not measured), then the
// save and the audit (saveDocument with the sale's checks, checkSale), dated today and dated on
// the set's first day. Every run takes a new sale of goods dealt over the set (BenchGoods.h);
// after it the sale is un-audited and deleted. Each case reports its first run beside its
// median.

#include "SalesBench.h"
#include "BenchGoods.h"
#include "BenchStats.h"
#include "DocumentCase.h"
#include "LedgerSet.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/IdleCheckpoint.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "documents/PendingDocs.h"
#include "documents/PickerScratch.h"
#include "engine/Globals.h"
#include "engine/Unposting.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "sales/SpxsLogic.h"

#include <QDate>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 20;

QString today() {
    return Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
}

// Goods a warehouse holds plenty of, so no stock question stops the save, and that no
// stocktake there counted, so the first day may still be audited; dealt over the set.
GoodsDealer& saleGoods() {
    static GoodsDealer dealer(
        benchWarehouses(),
        [](const QString& warehouse) {
            return benchGoodsList(
                QStringLiteral("select g_sn from jxc_kcsp where ck_sn=? and kc_sl>=100 and ") +
                    benchNotCounted(QStringLiteral("g_sn")),
                {warehouse, warehouse});
        },
        5);
    return dealer;
}

DocTarget saleTarget(const QString& date, const QString& warehouse) {
    DocTarget t;
    t.number = takeWindowNumber(spxsKind(), QString(), date);
    t.date = date;
    t.warehouse = warehouse;
    t.party = getScalar(QStringLiteral("select kh_sn from jxc_khxx order by id limit 1"));
    return t;
}

// The sale's lines collected as the picker collects several goods: at the customer's price
// and the cost of the day.
QString collectAndCopy(const QStringList& goods, const DocTarget& target) {
    PickState state;
    for (int i = 0; i < goods.size(); ++i)
        pickGoods(spxsKind(), goods.at(i), 1 + i % 5, target, state, benchYesPrompt());
    return copyScratchToDocument(spxsKind(), target, benchYesPrompt());
}

SaveInput saleInput(const DocTarget& target, const QString& number) {
    const SaveInput in =
        benchSaveInput(target, number, QStringLiteral("客户"), QStringLiteral("仓库"));
    const double due = saleTotals(number, 0).due;
    return saleSaveInput(in, due, due - 3, 0); // a discount line of -3
}

// One sale of the date per repetition, saved and audited as the sales window does.
void saleSaveAndAudit(benchmark::State& state, bool onFirstDay) {
    const QString date =
        onFirstDay ? getScalar(QStringLiteral("select min(ls_xsrq) from jxc_lsxsd")).left(10)
                   : today();
    for (auto _ : state) {
        state.PauseTiming();
        const GoodsDealer::Hand hand = saleGoods().deal(kLines);
        if (hand.goods.size() < kLines) {
            state.SkipWithError("not enough goods in stock");
            break;
        }
        const DocTarget target = saleTarget(date.isEmpty() ? today() : date, hand.warehouse);
        const QString number = collectAndCopy(hand.goods, target);
        const SaveInput input = saleInput(target, number);
        IdleCheckpoint::runPending(); // the operator entering the lines is an idle moment
        state.ResumeTiming();

        saveAuditAndUndo(
            state, spxsKind(), input,
            {[](qint64 headerId) { return checkSale(headerId, benchYesPrompt()); },
             [](const QString& docNo) { return unpostSale(docNo, benchYesPrompt()); }});
    }
}

} // namespace

void registerSalesBenchmarks() {
    benchYesPrompt().setDefaultAnswer(Prompt::Answer::Yes);
    for (const bool firstDay : {false, true})
        withFirstRun(benchmark::RegisterBenchmark(firstDay
                                                      ? "sale_20_lines/save_and_audit/first_day"
                                                      : "sale_20_lines/save_and_audit/today",
                                                  saleSaveAndAudit, firstDay))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(15)
            ->ReportAggregatesOnly(true);
}
