#pragma once

#include "platform/Clock.h"

#include <QDate>
#include <QString>

class ScriptedPrompt;

// A large account set for the ledger benchmarks: goods, warehouses, customers, suppliers and
// audited purchase receipts, sales, transfers, requisitions, losses and stocktakes whose
// stock-ledger rows, running costs, stock rows, goods totals and receivable/payable balances
// are what posting them one by one would give.
struct LedgerSetShape {
    int goods = 10000;
    int warehouses = 5;
    int customers = 200;
    int suppliers = 100;
    int ledgerRows = 1000000;
    // Of those, the rows of goods item 0 in warehouse 0: a busy item with a long history,
    // entered in one-line documents of its own spread over every day among the others.
    int hotGoodsRows = 0;
    int days = 730; // ending the day before lastDay + 1
    QDate lastDay = Clock::today().addDays(-1);
    unsigned seed = 20240101;
};

// What the benchmarks need to know of a generated set.
struct LedgerSetInfo {
    QString firstDay, lastDay;
    qint64 ledgerRows = 0, purchases = 0, sales = 0;
    qint64 stockDocuments = 0; // transfers, requisitions, losses and stocktakes
};

// Writes home/data/jxc.db and home/data/codeinfo.db (replacing any there) and fills the set.
// Leaves every connection closed.
LedgerSetInfo generateLedgerSet(const QString& home, const LedgerSetShape& shape);

// The goods number of goods item i (0-based) and the number of warehouse w (0-based).
QString benchGoodsSn(int i);
QString benchWarehouseSn(int w);

// The prompt of the benchmarks' postings: Yes to every question.
ScriptedPrompt& benchYesPrompt();
// The number of the open set's first warehouse.
QString benchFirstWarehouse();
// A condition on the goods number `column`: no audited stocktake of the warehouse bound to its
// one parameter counted the item. A document of such goods dated on the set's first day can be
// audited there; an earlier-dated one is refused once a later stocktake counted its goods.
QString benchNotCounted(const QString& column);

// The peak resident memory of the process since the last benchResetPeak(), in MB (Linux).
void benchResetPeak();
double benchPeakMb();
// The resident memory of the process now, in MB (Linux).
double benchResidentMb();
