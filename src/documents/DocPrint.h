#pragma once

#include "documents/DocPrintData.h"

class Prompt;
class Report;

// Printing of documents and lists through their templates, over the data of DocPrintData.

// Loads the kind's document template and binds a document: its lines (which logs the
// print) and its variables, those of the saved header (setPrintVariables) or, for the
// unsaved document on the entry tab, the ones the window passes. False with the reason
// shown when the template cannot be loaded.
// `unsavedBookings`: as bindDocument takes them.
bool prepareDocumentReport(Report& report, const DocKind& kind, const QString& number,
                           const QHash<QString, QString>* unsavedVariables, Prompt& prompt,
                           const QList<LineBooking>& unsavedBookings = {});

// Loads a list template and binds a list under the dataset name, with the variables; the
// named price columns are blanked without the price right. False with the reason shown.
bool prepareListReport(Report& report, const QString& templateName, const QString& dataset,
                       const ReportTable& rows, const QHash<QString, QString>& variables,
                       const QStringList& priceColumns, bool canSeePrices, Prompt& prompt);
