#pragma once

#include "documents/DocKind.h"
#include "documents/DocSave.h"
#include "support/AccountSetFixture.h"
#include "support/ReturnRefunds.h"

#include <QString>
#include <QStringList>

// A fresh account set with the parameters loaded, goods G1..G3 bought into the seed
// warehouse by one audited receipt (10 × G1 at 10, 10 × G2 at 20, 10 × G3 at 30), and one
// audited sale to the seed customer on account: 6 × G1 at 15 and 4 × G2 at 25 (receivable
// 190). Helpers work the return window's plain functions.
class CustomerReturnTest : public AccountSetTest {
protected:
    void SetUp() override;

    void setParameter(const QString& column, const QVariant& value);

    // An audited document written as its window saves it and audited by the engine: a
    // receipt from the seed supplier or a sale to the seed customer, into or out of the seed
    // warehouse; lines "goods qty price". A sale paid in full (settleMode 0) for less than its
    // due balances the difference as the parameters say (the discount line by default).
    // Answers its number.
    QString auditedReceipt(const QStringList& lines);
    QString auditedSale(const QStringList& lines, double received = 0, int settleMode = 1);

    // The number a new return reserves for today.
    QString reserveReturn();
    // A line of the unsaved return as the line dialog writes it (cost at the warehouse today).
    qint64 returnLine(const QString& number, const QString& goods, double qty, double price);
    // The entry tab's save input: the seed customer, warehouse and handler, the due from the
    // lines, the refund.
    SaveInput returnInput(const QString& number, double refund);
    // Saves with Yes to every question.
    SaveResult saveReturn(const QString& number, double refund);

    static QString today();
    // "th_yfje th_sfje th_status th_jsfs" of the return.
    QString returnHeader(const QString& number);
    // "flag goods qty price amount cost" of the ledger rows of a document.
    QStringList ledgerOf(const QString& number);
    QString stockOf(const QString& goods); // "qty cost" in warehouse 100001
    QString goodsOf(const QString& goods); // "g_kc g_pjjj"
    QString customerBalance();             // k_ljje of the seed customer's last row
    // Every row of the tables an audit touches, as text (the goods without their sales
    // counter).
    QStringList snapshot();
    // The ways to a refund of a customer return.
    ReturnRefundPaths refundPaths();

    QString sale;
};
