#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// Helpers the purchase and sales posting share.
namespace posting {

// The goods number of the discount line that balances due and paid amounts.
inline const QString kDiscountGoods = QStringLiteral("00000000");

// The header row of a document to post: the audited one when the number also has pending
// copies. Raises DbError when the number has no header, or when its date lies inside the
// settled period (nothing may be posted there).
QSqlRecord documentHeader(const QString& headerTable, const QString& statusColumn,
                          const QString& docNo);

// Removes the pending copies of a document's number that the operator of the header keptId
// saved (a second save of one document); keptId stays, and no other operator's header is
// touched.
void deletePendingCopies(const QString& headerTable, const QString& statusColumn,
                         const QString& docNo, const QVariant& keptId);

// Refuses (DbError, nothing written) a document whose lines name goods that no longer exist,
// or whose warehouse or party row is gone: posting it would book amounts without stock.
// Documents without a party leave partyTable empty.
void requireMasterRows(const QString& docNo, const QString& lineTable, const QString& warehouse,
                       const QString& partyTable = {}, const QString& partyColumn = {},
                       const QString& party = {}, const QString& partyWord = {});

// Refuses (DbError, nothing written) a return whose refund, kept negated in its header's paid
// column, is negative, no number or beyond the range of amounts (refundRefusal): booked, it
// would raise what the party owes by more than the goods returned are worth.
void requireRefundFits(const QVariant& storedPaid);

// The statements a posting runs once per line, each prepared on its first use and executed
// again with new values after that. Lives for one posting.
class PreparedStatements {
public:
    // Runs the statement; answers the rows it touched.
    int run(const QString& sql, const QVariantList& binds);
    // The first field of the first row as text; '' when there is none or it is null.
    QString scalar(const QString& sql, const QVariantList& binds);

private:
    QSqlQuery& execute(const QString& sql, const QVariantList& binds);
    QHash<QString, QSqlQuery> m_queries;
};

// One row of the receivable/payable ledger for a posted document, followed by the party's
// running balances from the document date.
struct PartyEntry {
    QString docNo;
    QString date;
    QString kind;       // "ghs" supplier, "kh" customer
    QString party;      // ghs_sn or kh_sn
    QString docType;    // "CJ", "CT", "XS", "XT"
    QString docText;    // "采购进货单" ...
    QVariant due;       // header amount due (null counts as 0)
    QVariant paid;      // header amount paid or received
    QString settleMode; // "0" pay in full, anything else books the rest to the party
    QVariant note;
    QVariant operatorName; // header a_name
    QVariant handler;      // header u_sn
};
void appendPartyEntry(const PartyEntry& entry);

// Adds a quantity (negative takes out) to the warehouse's stock row of the goods; a missing
// row is made with that quantity at the cost given. The stock is rounded to the quantity
// decimals as it is written, as every stock quantity a posting moves.
void addWarehouseStock(PreparedStatements& st, const QString& goods, const QString& warehouse,
                       const QVariant& qty, const QVariant& cost);

// Adds a quantity (negative takes out) to the goods total g_kc, rounded as it is written.
void addGoodsStock(PreparedStatements& st, const QString& goods, const QVariant& qty);

// Moves the warehouse's stock of the goods and the goods total by delta; a warehouse without
// a stock row of the goods gets one holding delta at the given cost.
void moveStock(PreparedStatements& st, const QString& goods, const QString& warehouse,
               const QVariant& delta, const QVariant& cost);

// The id of the last stock-ledger row, 0 for an empty ledger.
qint64 lastLedgerId();
// "g_sn, gl_sl, gl_dj" of the goods rows a posting wrote after the row `before`
// (lastLedgerId before it wrote), the discount line left out, in id order.
QList<QSqlRecord> goodsRowsAfter(qint64 before);

} // namespace posting
