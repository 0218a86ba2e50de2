#pragma once

#include "support/AccountSetFixture.h"

#include <QString>
#include <QStringList>

// A fresh account set with the parameters loaded (two decimals, no audit on save, no
// negative stock), a second warehouse 100002, a department whose name holds a quote, goods
// P1..P3 without stock, and helpers that enter and save production receipts and rework as
// the windows do.
class ProductionTest : public AccountSetTest {
protected:
    void SetUp() override;

    void setParameter(const QString& column, const QVariant& value);

    // A line of the operator's unsaved document, as the line dialog stores it.
    void line(const QString& number, const QString& goods, double qty, double unitCost);
    // Saves the operator's lines under the number through the frame's save (answering Yes);
    // answers the number saved under, '' when refused.
    QString save(const QString& number, const QString& date, const QString& warehouse = kMain,
                 const QString& department = kQuoted);
    // An audited receipt of one goods item: entered, saved and audited.
    void produce(const QString& number, const QString& date, const QString& goods, double qty,
                 double unitCost, const QString& warehouse = kMain);
    // The header row of a saved number.
    static qint64 headerId(const QString& number);

    // "qty cost" of the stock row, "none" without one.
    static QString stockOf(const QString& goods, const QString& warehouse = kMain);
    // "g_kc g_pjjj g_cgpl g_scjj" of the goods.
    static QString goodsOf(const QString& goods);
    // "status checker amount" of the header.
    static QString headerOf(const QString& number);
    // "flag qty amount | stock average" of the goods' ledger rows in the warehouse, in walk
    // order.
    static QStringList ledgerOf(const QString& goods, const QString& warehouse = kMain);
    // Every row of every table but the log, as text: the before/after picture.
    static QStringList snapshot();
    // The rows of one picture missing from the other ("- row" before, "+ row" after).
    static QStringList changes(const QStringList& before, const QStringList& after);

    static inline const QString kMain = QStringLiteral("100001");
    static inline const QString kSecond = QStringLiteral("100002");
    static inline const QString kQuoted = QStringLiteral("100009"); // 一'车间
};
