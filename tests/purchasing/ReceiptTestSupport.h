#pragma once

#include "documents/DocKind.h"
#include "support/AccountSetFixture.h"

#include <QString>
#include <QStringList>

// A fresh account set with the parameters loaded, goods G1..G5 (average cost 10, 20, ...),
// and helpers that work the receipt window's plain functions.
class ReceiptTest : public AccountSetTest {
protected:
    void SetUp() override;

    void setParameter(const QString& column, const QVariant& value);
    void addGoods(const QString& sn, double averageCost, const QString& barcode = {});

    // The number a new receipt of today reserves.
    QString reserve(const QString& date = today());
    // A line of the unsaved receipt (or document of the kind) written as the line dialog
    // writes it.
    qint64 enterLine(const QString& number, const QString& goods, double qty, double price);
    qint64 enterLine(const DocKind& kind, const QString& number, const QString& goods, double qty,
                     double price);
    // The entry tab's save input for the seed supplier, warehouse and handler.
    SaveInput input(const QString& number, double paid, int settleMode = 0,
                    const QString& date = today());
    // The same for a return: its due from its lines, the paid amount.
    SaveInput returnInput(const QString& number, double paid);
    // Saves with Yes to the question; answers the header's id.
    qint64 save(const QString& number, double paid, int settleMode = 0);
    // An audited receipt of 10 × G1 at 10 and 5 × G2 at 20 into the seed warehouse, booked to
    // payables (paid 0): stock 10 and 5, payable 200. Answers its number.
    QString auditedReceipt();

    static QString today();

    // Every row of the tables an audit touches, as text: the before/after picture.
    QStringList snapshot();
    // "flag qty price amount" of the ledger rows of a receipt.
    QStringList ledgerOf(const QString& number);
    QString stockOf(const QString& goods); // "qty cost" in warehouse 100001
    QString goodsOf(const QString& goods); // "g_kc g_pjjj g_scjj"
    QString supplierBalance();             // k_ljje of the seed supplier's last row
};

// Starts from auditedReceipt(), with the prompt's record cleared.
class AuditedReceiptTest : public ReceiptTest {
protected:
    void SetUp() override;

    QString receipt;
};
