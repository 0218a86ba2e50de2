#pragma once

#include "support/AccountSetFixture.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <ostream>

// One line of a sale or customer return: amount = qty * price, cost amount = qty * cost.
struct SaleLine {
    QString goods;
    double qty;
    double price;
    double cost = 0;
    bool gift = false;
};

// A sale or customer return as its window saves it: the header's due and paid amounts
// (entered positive; a return stores them negative), on account (the rest owed).
struct SaleDoc {
    QString number;
    QString date;
    QString employee; // u_sn
    QString customer = QStringLiteral("100002");
    QString warehouse = QStringLiteral("100001");
    double due = 0;
    double paid = 0;
    bool audited = true;
};

// A fresh account set with the parameters loaded (two decimals, moving average) and, beside
// the seed rows: a second warehouse 分仓库 (100002); customers 华北商贸 (100002), 江南百货
// (100003); employees 张三 (100002, 5%), 李四 (100003, 10%), the disabled 王五 (100004) and
// one without a name (100005). Documents go through the engine's posting routines and the
// receivable entries through the registration logic, so every figure comes from real
// postings.
class ReportsTest : public AccountSetTest {
protected:
    void SetUp() override;

    // Goods with a minimum stock and a commission kind and value.
    static void addGoods(const QString& sn, const QString& name, int minStock = 0, int kind = 0,
                         double commission = 0, bool disabled = false);
    // A posted purchase receipt of one goods item.
    static void receive(const QString& number, const QString& date, const QString& goods,
                        double qty, double price,
                        const QString& warehouse = QStringLiteral("100001"));
    // Header and lines; posted when audited, else left pending.
    static void sell(const SaleDoc& doc, const QList<SaleLine>& lines);
    static void takeBack(const SaleDoc& doc, const QList<SaleLine>& lines);
    // An audited receipt (SK) or receivable registration (YS) of a customer by an employee.
    QString receipt(const QString& customer, const QString& date, double amount,
                    const QString& employee);
    QString receivable(const QString& customer, const QString& date, double amount,
                       const QString& employee);

    // The rows of a statement, each as the named columns' texts joined by "/".
    static QStringList rows(const QString& sql, const QVariantList& binds,
                            const QStringList& columns);
};
