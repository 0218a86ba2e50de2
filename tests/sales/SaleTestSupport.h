#pragma once

#include "QStringPrint.h"
#include "documents/DocKind.h"
#include "support/AccountSetFixture.h"

#include <QList>
#include <QString>
#include <QStringList>

// A line of a sales workbook as the template lays it out, the rate left empty.
struct SaleWorkbookRow {
    const char* goods;
    const char* name;
    double price;
    double qty;
};
// Writes the workbook: the template's titles, then one row a line. False when it failed.
bool writeSaleWorkbook(const QString& path, const QList<SaleWorkbookRow>& rows);

// A fresh account set with the parameters loaded and goods G1..G3 (preset price 15, 30, 45;
// level prices g_sj1..g_sj5 one less per level; average cost 10, 20, 30; barcodes 690001 ..
// 690003). A receipt dated yesterday brought 10 × G1 at 10 and 10 × G2 at 20 into the seed
// warehouse; G3 has no stock row there. Helpers work the sales window's plain functions.
class SaleTest : public AccountSetTest {
protected:
    void SetUp() override;

    void setParameter(const QString& column, const QVariant& value);

    // The number a new sale of today reserves.
    QString reserve();
    // A line of the unsaved sale written as the line dialog writes it (rate 1, the given
    // unit cost); answers its id.
    qint64 enterLine(const QString& number, const QString& goods, double qty, double price,
                     double cost = 0);
    // The entry tab's save input for the seed customer, warehouse and handler: due from the
    // lines of the number, the received amount and the settlement mode as given.
    SaveInput input(const QString& number, double received, int settleMode = 0);
    // Saves with Yes to every question; answers the header's id.
    qint64 save(const QString& number, double received, int settleMode = 0);
    // The target of the unsaved sale of that number (seed customer and warehouse, today).
    DocTarget target(const QString& number) const;

    static QString today();
    static QString yesterday();

    // Every row of every table of the account set but the log, as text.
    QStringList everyTable();
    // "flag goods qty price amount cost profit" of the ledger rows of a document.
    QStringList ledgerOf(const QString& number);
    QString stockOf(const QString& goods); // "qty cost sold" in warehouse 100001, or "none"
    QString goodsOf(const QString& goods); // "g_kc g_pjjj g_xspl"
    QString customerBalance();             // kh_lwje of the seed customer
    // "due received discount status" of the sale's header, "none" without one.
    QString header(const QString& number);
    // "goods qty price amount rate cost" of the number's lines in entry order.
    QStringList lines(const QString& number);
    QString lastLog();
};
