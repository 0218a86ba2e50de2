#pragma once

#include <QList>
#include <QString>

// Where a goods number is referred to outside jxc_goods: every table of the account set
// with a goods column (g_sn, or pl_gsn for components): document lines, pending or
// audited, the stock ledger, stock per warehouse, customer quotes, bills of materials both
// ways, the label queue and the scratch tables. Found from the table registry, so a table
// added later is covered without a change here.
struct GoodsColumn {
    QString table;
    QString column;
    bool hasDocumentNumber = false; // the table carries gl_djh
};
const QList<GoodsColumn>& goodsReferenceColumns();

// Which ledger rows count as business when deciding whether goods may be deleted: any row
// with a document number (the catalogue's delete), or any row but an opening-stock row
// (the batch delete).
enum class LedgerUse { WithDocumentNumber, OtherThanOpening };

// The document number of the first business found for the goods, or the empty text:
// purchase receipt lines, then sales lines, then the stock ledger, then the lines of every
// other document kind (pending or audited) in registry order.
QString firstDocumentOf(const QString& goodsSn, LedgerUse ledger);

// Moves every reference of the old number to the new one (not the goods row itself).
// Raises DbError on a failing statement; run it inside the caller's Transaction.
void moveGoodsReferences(const QString& oldSn, const QString& newSn);
