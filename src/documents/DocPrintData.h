#pragma once

#include "documents/DocKind.h"
#include "engine/ReturnCost.h"

#include <QHash>
#include <QString>
#include <QStringList>

class ReportData;
struct ReportTable;

// The data a document or list print binds. Prices and amounts the operator may not see are
// blanked in what a report receives, whatever its template shows.

// True when the operator may see the kind's prices (canSeePurchasePrice or
// canSeeSalesPrice).
bool canSeeKindPrices(const DocKind& kind);

// Binds a document to a report: its lines as "frxDBDataset1" (which logs the print) and its
// variables, those of the saved header (setPrintVariables) or, for the unsaved document on
// the entry tab, the ones the window passes; prices blanked without the price right. Lines
// valued at their audit show what it would book now: those of a pending document as
// pendingLineBookings gives them, those of the unsaved one as the window passes them
// (entryLineBookings), in line order.
void bindDocument(ReportData& data, const DocKind& kind, const QString& number,
                  const QHash<QString, QString>* unsavedVariables,
                  const QList<LineBooking>& unsavedBookings = {});

// Binds a list under the dataset name with the variables; the named price columns are
// blanked without the price right.
void bindList(ReportData& data, const QString& dataset, const ReportTable& rows,
              const QHash<QString, QString>& variables, const QStringList& priceColumns,
              bool canSeePrices);

// Blanks the named columns of every row.
void blankColumns(ReportTable& table, const QStringList& columns);
