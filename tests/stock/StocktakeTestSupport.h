#pragma once

#include "support/AccountSetFixture.h"

#include <QString>
#include <QStringList>

// A fresh account set with the parameters loaded (two decimals, no audit on save, no
// negative stock), a second warehouse 100002, goods G1..G3 without stock, and helpers that
// post receipts and sales through the engine and enter stocktakes as the window does.
class StocktakeTest : public AccountSetTest {
protected:
    void SetUp() override;

    void setParameter(const QString& column, const QVariant& value);

    // An audited purchase receipt of one goods item, posted.
    void receive(const QString& number, const QString& date, const QString& goods, double qty,
                 double price, const QString& warehouse = kMain);
    // G1: 10 at g1Price and G2: 10 at 8 received into the main warehouse on 2024-03-01.
    void receiveG1G2(double g1Price = 5);
    // An audited purchase return of one goods item, posted.
    void returnToSupplier(const QString& number, const QString& date, const QString& goods,
                          double qty, double price, const QString& warehouse = kMain);
    // An audited sale of one goods item at price 10, posted.
    void sell(const QString& number, const QString& date, const QString& goods, double qty,
              const QString& warehouse = kMain);
    // The same header and line, left pending (for canAudit).
    void pendingSale(const QString& number, const QString& date, const QString& goods, double qty,
                     const QString& warehouse = kMain);

    // A count line as the picker writes it: the stock and cost of the warehouse now as book
    // quantity and unit cost.
    void countLine(const QString& number, const QString& goods, double counted,
                   const QString& warehouse = kMain);
    // Saves the operator's lines under the number as a pending stocktake through the
    // frame's save (answering Yes); answers the number saved under, '' when refused.
    QString saveCount(const QString& number, const QString& date, const QString& warehouse = kMain);

    // "qty cost" of the stock row, "none" without one.
    static QString stockOf(const QString& goods, const QString& warehouse = kMain);
    // "g_kc g_pjjj" of the goods.
    static QString goodsOf(const QString& goods);
    // "flag qty amount | stock average" of the goods' ledger rows in the warehouse, in walk
    // order.
    static QStringList ledgerOf(const QString& goods, const QString& warehouse = kMain);
    // Every row of every table but the log, as text: the before/after picture.
    static QStringList snapshot();
    static inline const QString kMain = QStringLiteral("100001");
    static inline const QString kSecond = QStringLiteral("100002");
};
