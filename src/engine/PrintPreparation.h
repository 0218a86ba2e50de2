#pragma once

#include "platform/report/ReportData.h"

#include <QString>
#include <QVariantList>

// What a document's printout binds: the lines as the dataset the templates name
// "frxDBDataset1", and the header and footer as report variables.

inline const QString kPrintLinesDataset = QStringLiteral("frxDBDataset1");

// The select of a document's print lines with its bound values; empty for an unknown type.
struct PrintLinesStatement {
    QString sql;
    QVariantList binds;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The statement of the lines of document `number` of `type` (XS, XT, CJ, CT, DB, PD, SC, ST,
// LY, LT, BS, BY), in the order paraPrintOrder chooses for sales and purchase receipts; the
// caller opens Q_GoodsPrin with it. Writes the print to the operation log.
PrintLinesStatement openPrintLines(const QString& number, const QString& type);

// The rows of such a statement, with the column names it gives.
ReportTable printLinesTable(const PrintLinesStatement& statement);

// openPrintLines and its rows bound to the report as "frxDBDataset1".
void preparePrintLines(ReportData& report, const QString& number, const QString& type);

// Fills the report's variables for saved document `number`: company, warehouse, dates,
// handler, note, party, amounts and amounts in words and, for sales and customer returns,
// the customer's balance before (khqk) and after (ljqkje) the document. Kinds: "cgjh",
// "cgth", "spxs", "xsth" (these first clear every variable), "kcdb", "kcpd", "SC", "LY",
// "spbs", "spby"; any other kind sets nothing.
void setPrintVariables(ReportData& report, const QString& number, const QString& kind);

// Sets the template globals of Parameters.h (tplPurchase ...) from canSeePurchasePrice,
// canSeeSalesPrice and paraTransferPrice; loadParameters runs it. Each document kind's
// registration names its template global (DocumentKind::print).
void setTemplates();
