#pragma once

#include "AccountsTestSupport.h"

#include <QString>
#include <QStringList>

// An account set with a history of every kind of document around the settlement date
// 2024-02-15: purchase receipts and returns, sales and customer returns (posted by the
// engine), transfers, losses, overflows, stocktakes, requisitions, department returns,
// production receipts and rework (written as their windows post them: ledger rows, stock
// rows and goods totals, then the re-costing), processing and plan documents, receivables,
// receipts, payables and payments, pending documents and registrations, an unsaved line, a
// sale of the settlement day with its time, and the operation log.
class SettlementHistoryTest : public AccountsTest {
protected:
    void SetUp() override;

    static inline const QString kDate = QStringLiteral("2024-02-15");

    // Posts a purchase receipt (CJ), purchase return (CT), sale (XS) or customer return (XT)
    // of one goods item on account.
    void postTrade(const QString& type, const QString& number, const QString& date,
                   const QString& goods, double qty, double price,
                   const QString& party = QStringLiteral("100002"));
    // A posted stock document of the other kinds (DB, BS, BY, PD, LY, LT, SC, ST) of one goods
    // item: header, line, ledger rows, stock and re-costing. For DB the quantity moves from
    // warehouse 100001 to 100002; for PD it is the counted quantity. Losses and overflows
    // may name another warehouse.
    void postStockDoc(const QString& type, const QString& number, const QString& date,
                      const QString& goods, double qty, double price,
                      const QString& warehouse = QStringLiteral("100001"));

    // The books: per goods and warehouse the running quantity, average cost and value of the
    // last ledger row, the stock rows, the goods totals, and per party its balance on the last
    // ledger row and in its master row.
    static QStringList books();
    // Every row of every table of the set and the ledger's indexes, for before/after
    // comparisons.
    static QStringList everything();
    // The ledger's indexes and their definitions.
    static QStringList ledgerIndexes();

private:
    void ledgerRow(const QString& flag, const QString& number, const QString& date,
                   const QString& goods, const QString& warehouse, double qty, double amount);
};
