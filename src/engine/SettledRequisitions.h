#pragma once

#include <QString>
#include <optional>

// What a period settlement (数据结算) removed of the department requisitions: the lines of the
// audited requisitions it deleted, as they stood, kept in jxc_njly. A department return whose
// requisition line is gone is told from one whose requisition was deleted by this record
// alone: a document number carries the day it was entered, not the document's date. A return
// of such a line comes back at the cost and value the record keeps (engine/DeptPosting.h).

// Records the lines of the audited requisitions dated on or before the settlement date, with
// their requisition's date; run by the settlement before it deletes them.
void recordSettledRequisitions(const QString& settlementDate);

// The date of the requisition a settlement removed the line of (its id, and its requisition's
// number); none when no settlement removed it. A line recorded without its date (on a set
// settled before the record was kept) answers ''.
std::optional<QString> settledRequisitionDate(qint64 line, const QString& requisition);

// For a set settled before the record was kept: the lines that pending returns point at and
// that are gone, where their requisition's number carries a date inside the settled period,
// the only sign such a set has, are recorded once as settled (without a date). Nothing on a
// set never settled.
void recordRequisitionsSettledEarlier();
