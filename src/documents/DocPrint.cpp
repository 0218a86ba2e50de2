/*
 * Two thin wrappers that load a report template and, only when it loads, hand the report's data to
 * the binders of DocPrintData. A failed load stops there, warning with the report's own error
 * text.
 */
#include "documents/DocPrint.h"

#include "platform/Prompt.h"
#include "platform/widgets/report/Report.h"

bool prepareDocumentReport(Report& report, const DocKind& kind, const QString& number,
                           const QHash<QString, QString>* unsavedVariables, Prompt& prompt,
                           const QList<LineBooking>& unsavedBookings) {
    // A kind without a documentTemplate callback passes an empty name, and report.load alone
    // decides the outcome.
    const QString name = kind.documentTemplate ? kind.documentTemplate() : QString();
    if (!report.load(name)) {
        prompt.warn(report.errorText());
        return false;
    }
    bindDocument(report.data(), kind, number, unsavedVariables, unsavedBookings);
    return true;
}

bool prepareListReport(Report& report, const QString& templateName, const QString& dataset,
                       const ReportTable& rows, const QHash<QString, QString>& variables,
                       const QStringList& priceColumns, bool canSeePrices, Prompt& prompt) {
    if (!report.load(templateName)) {
        prompt.warn(report.errorText());
        return false;
    }
    bindList(report.data(), dataset, rows, variables, priceColumns, canSeePrices);
    return true;
}
