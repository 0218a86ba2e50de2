#pragma once

#include <QString>
#include <QStringList>

// The rows of the average-cost edit (修改当前库存均价, gl_flag 'tj') in the stock ledger: the
// average the edit set is its unit price gl_dj, and every walk sets the stock as it stands at
// the row to that average (engine/RecostStep), the value that changed being its amount gl_zje.
//
// An edit stands where it was made: after the rows of its goods item and warehouse posted
// before it on its date. A document un-audited under it and audited again that day would come
// back after it, the stock the edit set without it; so the un-audit notes the document on the
// edits that stood after its rows on their date (gl_djh2, numbers separated by commas), and
// the walk that meets such an edit with the document's rows after it on that date moves the
// edit after them again. The edit so keeps its value however often the documents under it are
// un-audited and audited again. Every routine joins the caller's transaction.
namespace costEdits {

// The ledger row `rowId` of a document leaves the ledger (its un-audit): the edits of its goods
// item and warehouse dated as the row and standing after it note the row's document.
void noteUnposted(qint64 rowId);

// Of the documents the edit `editId` of the goods item and warehouse notes (`noted`, its
// gl_djh2), those whose rows dated `date` (the edit's gl_kdrq) now stand after it: audited
// again since their un-audit.
QStringList reaudited(const QString& goods, const QString& warehouse, qint64 editId,
                      const QString& date, const QString& noted);

// Moves the edit `editId` after every row of the ledger (the same row under a new id), noting
// what it noted (`noted`) but the documents `placed`.
void placeAfter(qint64 editId, const QString& noted, const QStringList& placed);

} // namespace costEdits
