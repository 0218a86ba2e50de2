#pragma once

#include "support/AccountSetFixture.h"

#include <QList>
#include <QString>
#include <QStringList>

// One line of a document entered for a test; its amount is qty * price.
struct DocLine {
    DocLine(const char* goodsSn, double quantity, double unitPrice, double unitCost = 0,
            const QString& giftMark = {})
        : goods(QString::fromUtf8(goodsSn)), qty(quantity), price(unitPrice), cost(unitCost),
          gift(giftMark) {}
    QString goods;
    double qty;
    double price;
    double cost;  // unit cost of a sales line
    QString gift; // "(赠品)" on a gift line
    double lineAmount() const { return qty * price; }
};

// The header values a test varies; the rest are the seed rows (warehouse 100001, supplier
// 100001, customer 100001, employee 100001).
struct DocHeader {
    DocHeader(const QString& docDate) : date(docDate) {} // NOLINT: braces read as a date
    QString date;
    double due = -1;  // sum of the line amounts when negative
    double paid = -1; // the due amount when negative
    int settleMode = 0;
    int status = 1;
    QString warehouse = QStringLiteral("100001");
    QString party = QStringLiteral("100001");
    QString operatorName = QStringLiteral("admin");
    QString note;
};

// A fresh account set with the parameters loaded, goods G1..G5 at no stock, and helpers
// that enter documents straight into the tables.
class PostingTest : public AccountSetTest {
protected:
    void SetUp() override;

    void setParameter(const QString& column, const QVariant& value);
    void addGoods(const QString& sn, double averageCost = 0);

    // Header and lines of a document of type CJ, CT, XS or XT; answers the header's id.
    // Return documents store negated header amounts, as their windows do.
    qint64 addDocument(const QString& type, const QString& docNo, const DocHeader& header,
                       const QList<DocLine>& lines);
    qint64 lastInsertIdOf(const QString& type);
    // An audited document, posted.
    void post(const QString& type, const QString& docNo, const DocHeader& header,
              const QList<DocLine>& lines);
    // Posts the document of that number, whose header is at status 1.
    static void postAudited(const QString& type, const QString& docNo);

    // The running state of the ledger rows of one goods item, in ledger order:
    // "flag qty | before-qty before-value | stock average value".
    QStringList ledgerOf(const QString& goods, const QString& warehouse = QStringLiteral("100001"));
    QString stockOf(const QString& goods, const QString& warehouse = QStringLiteral("100001"));
    QString goodsTotals(const QString& goods);

    // Every row of the tables that posting touches, as text, for before/after comparisons.
    QStringList dumpPostingTables(const QString& headerTable, const QString& docNo);
};
