/*
 * Holds the stocktake fences for audit and un-audit, the short-stock texts, the repair of pending
 * document numbers shared by several operators, and the audit itself. auditDocument calls
 * resolveDocNoClashFor first, which runs resolveDocNoClash. It then re-reads the header by number,
 * asks `approve`, marks the header audited only if it is still pending under that number, removes
 * stray pending copies and calls the kind's post. The marking, the removal and the posting share
 * one Transaction.
 */
#include "engine/AuditGuards.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Transaction.h"
#include "engine/DocumentKinds.h"
#include "engine/Globals.h"
#include "engine/Numbering.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/SettledPeriod.h"
#include "engine/TextUtils.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace {

// True as soon as the query returns at least one row.
bool found(const QString& sql, const QVariantList& binds) {
    return !selectRecords(sql, binds).isEmpty();
}

const QString kPendingStocktake =
    QStringLiteral("还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n"
                   "在库存盘点单未审核之前不能审核任何单据！");

} // namespace

QString canAudit(const QString& docNo, const QString& docDate) {
    // The header's own date: a caller may pass the day alone of a date that carries a time.
    const QString stored = documentDate(docNo);
    // Falls back to the caller's date when no header date can be read for the number.
    const QString closed =
        settledPeriodRefusal(stored.isEmpty() ? docDate : stored, SettledStep::Audit);
    if (!closed.isEmpty())
        return closed;
    const DocumentKind* kind = findDocumentKind(docNo);
    // A kind not fenced by stocktakes is treated like an unknown number: with no warehouse it
    // falls to the global tests below.
    if (kind && !kind->fencedByStocktakes)
        kind = nullptr;
    QString warehouse;
    if (kind)
        warehouse = getScalar(QStringLiteral("select %1 from %2 where gl_djh=? limit 1")
                                  .arg(kind->warehouseColumn, kind->headerTable),
                              {docNo});
    const QString laterStocktake = QStringLiteral("在单据‘") + docNo +
                                   QStringLiteral("’之后已做过盘点，\r\n\r\n"
                                                  "在盘点日期之前不能审核任何单据！");
    // An empty warehouse also arises when the header's warehouse column is empty or the header row
    // is missing. All of these cases are tested against every stocktake.
    if (!warehouse.isEmpty()) {
        // Template filled below: %1 is the stocktake status, %2 the date comparison and %3 the
        // document's line table. Only stocktakes of this warehouse that share at least one goods
        // number with the document's lines match.
        const QString counted =
            QStringLiteral("select a.pd_status from jxc_kcpd a join jxc_kcpdsp b on "
                           "a.gl_djh=b.gl_djh where a.pd_status=%1 and a.ck_sn=? and "
                           "a.pd_rq%2? and b.g_sn in (select distinct g_sn from %3 "
                           "where gl_djh=?) limit 1");
        // A pending stocktake dated on or before the document is checked before an audited later
        // one. When both exist, the pending-stocktake text is the one returned.
        if (found(counted.arg(QStringLiteral("0"), QStringLiteral("<="), kind->lineTable),
                  {warehouse, docDate, docNo}))
            return kPendingStocktake;
        if (found(counted.arg(QStringLiteral("1"), QStringLiteral(">"), kind->lineTable),
                  {warehouse, docDate, docNo}))
            return laterStocktake;
    } else {
        if (found(QStringLiteral("select pd_status from jxc_kcpd where pd_status=0 and "
                                 "pd_rq<=? limit 1"),
                  {docDate}))
            return kPendingStocktake;
        if (found(QStringLiteral("select pd_status from jxc_kcpd where pd_status=1 and "
                                 "pd_rq>? limit 1"),
                  {docDate}))
            return laterStocktake;
    }
    return QStringLiteral("ok");
}

QString canUnaudit(const QString& docNo) {
    // The document's ledger row with the highest id gives the date and warehouse its posting ended
    // on.
    const auto last = selectRecords(QStringLiteral("select id,gl_kdrq,ck_sn from jxc_goodslist "
                                                   "where gl_djh=? order by id desc limit 1"),
                                    {docNo});
    // A document with no ledger rows, or whose last row has no date, has nothing to be fenced by.
    if (last.isEmpty())
        return QStringLiteral("ok");
    const QString lastId = variantText(last.first().value(0));
    const QString date = last.first().value(1).toString();
    const QString warehouse = last.first().value(2).toString();
    if (date.isEmpty())
        return QStringLiteral("ok");
    // Matches a 'pd' row of the same warehouse that is dated on or after that date and entered
    // after that row (higher id), for any goods the document moved in that warehouse. An empty id
    // is bound as "0", so every id counts.
    const QString stocktake = getScalar(
        QStringLiteral("select gl_djh from jxc_goodslist where gl_flag='pd' and gl_kdrq>=? "
                       "and id>? and ck_sn=? and g_sn in (select distinct g_sn from "
                       "jxc_goodslist where gl_djh=? and ck_sn=?) limit 1"),
        {date, lastId.isEmpty() ? QStringLiteral("0") : lastId, warehouse, docNo, warehouse});
    if (stocktake.isEmpty())
        return QStringLiteral("ok");
    return QStringLiteral("在此单据‘") + docNo + QStringLiteral("’之后已做过库存盘点单，\r\n\r\n") +
           QStringLiteral("单号为：【") + stocktake + QStringLiteral("】，\r\n\r\n") +
           QStringLiteral("在库存盘点单之前的单据不能取消审核！");
}

QString namedGoods(const QStringList& goods, const QString& open, const QString& close) {
    constexpr int kNamedAtMost = 10;
    QStringList named;
    // Only the first ten goods are quoted. With 12 goods, ten are named and the text ends
    // "……另有2种".
    for (const QString& g : goods.mid(0, kNamedAtMost))
        named << open + g + close;
    QString text = named.join(QStringLiteral("、"));
    if (goods.size() > kNamedAtMost)
        text += QStringLiteral("……另有%1种").arg(goods.size() - kNamedAtMost);
    return text;
}

QString shortStockText(const QList<QSqlRecord>& shortRows, const QString& ending) {
    QStringList goods;
    for (const QSqlRecord& r : shortRows)
        goods << r.value(0).toString();
    if (goods.isEmpty())
        return QString();
    // The ending opens with the last name's closing quote, which the names bring.
    return QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n") +
           namedGoods(goods, QStringLiteral("“"), QStringLiteral("”")) +
           (ending.startsWith(u'”') ? ending.mid(1) : ending);
}

QString negativeStockMessage(const QString& docNo, const QString& warehouse, const QString& type,
                             const QString& lineOwner) {
    const DocumentKind* c = findDocumentKind(type);
    // An unknown type, or a kind without a question text, answers '' and so never blocks.
    if (!c || c->shortStockAsk.isEmpty())
        return QString();
    // The binds follow the placeholders in order: number, the discount goods excluded from the
    // sum, the optional operator, the warehouse, then the decimals for the two jround calls.
    QVariantList binds{docNo, posting::kDiscountGoods};
    QString owner;
    if (!lineOwner.isEmpty()) {
        owner = QStringLiteral(" and a_name=?");
        binds << lineOwner;
    }
    binds << warehouse << qtyDecimals << qtyDecimals;
    // Both sides rounded to the quantity decimals, so 0.1 + 0.2 of a document is not
    // taken for more than a stock of 0.3.
    const auto rows = selectRecords(
        QStringLiteral("select a.g_sn from (select g_sn,sum(%1) as sl from %2 where gl_djh=? "
                       "and g_sn<>?%3 group by g_sn) a %4 jxc_kcsp b on a.g_sn=b.g_sn and "
                       "b.ck_sn=? where jround(a.sl,?)>jround(coalesce(b.kc_sl,0),?) "
                       "order by a.g_sn")
            .arg(c->qtyColumn, c->lineTable, owner,
                 c->missingStockRowIsEmpty ? QStringLiteral("left join") : QStringLiteral("join")),
        binds);
    // The ending follows the same parameter approveNegativeStock uses to pick ask or inform, so
    // the wording matches the dialog shown.
    return shortStockText(rows,
                          toBool(paraAllowNegativeStock) ? c->shortStockAsk : c->shortStockRefusal);
}

bool approveNegativeStock(const QString& docNo, const QString& warehouse, const QString& type,
                          Prompt& prompt) {
    const QString message = negativeStockMessage(docNo, warehouse, type);
    if (message.isEmpty())
        return true;
    if (toBool(paraAllowNegativeStock))
        return prompt.ask(message);
    prompt.inform(message);
    return false;
}

void resolveDocNoClash(const QString& docNo, const QString& type) {
    const DocumentKind& t = documentKind(type);
    Transaction tx;
    // Exactly one header with the number means there is no clash. With none, every query below
    // finds nothing and only the commit runs.
    if (getScalar(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(t.headerTable),
                  {docNo})
            .toInt() == 1) {
        tx.commit();
        return;
    }
    // The operator whose document keeps the number.
    QVariant keeper;
    // The operator of the latest audited header keeps the number. That operator's pending copies
    // are deleted, and if no pending header of anyone remains, the repair ends.
    const auto audited =
        selectRecords(QStringLiteral("select a_name from %1 where %2=1 and gl_djh=? "
                                     "order by id desc limit 1")
                          .arg(t.headerTable, t.statusColumn),
                      {docNo});
    if (!audited.isEmpty()) {
        keeper = audited.first().value(0);
        execSql(QStringLiteral("delete from %1 where %2=0 and a_name=? and gl_djh=?")
                    .arg(t.headerTable, t.statusColumn),
                {keeper, docNo});
        if (getScalar(QStringLiteral("select count(*) from %1 where %2=0 and gl_djh=?")
                          .arg(t.headerTable, t.statusColumn),
                      {docNo})
                .toInt() == 0) {
            tx.commit();
            return;
        }
    }
    // One group per operator, ordered by name, carrying the lowest header id. The first group
    // keeps the number unless an audited operator already does. Example: pending copies of A, B
    // and C with no audit means A keeps the number and B and C are renumbered. If D's copy is
    // audited, A, B and C are all renumbered.
    const auto groups =
        selectRecords(QStringLiteral("select a_name,min(id) from %1 where %2=0 and gl_djh=? "
                                     "group by a_name order by a_name")
                          .arg(t.headerTable, t.statusColumn),
                      {docNo});
    for (const QSqlRecord& group : groups) {
        const QVariant owner = group.value(0);
        if (!keeper.isValid()) {
            keeper = owner;
            continue;
        }
        const QVariant rowId = group.value(1);
        // The new number is taken for the day of that header's date, the first ten characters of
        // the stored text.
        const QString date =
            getScalar(
                QStringLiteral("select %1 from %2 where id=?").arg(t.dateColumn, t.headerTable),
                {rowId})
                .left(10);
        // Free in both tables: an operator may hold a header without lines of his own. The
        // number is handed out to the document's own operator.
        const QString newNo = takeDocNo({t.lineTable, t.headerTable}, type, date, DocNoState::Saved,
                                        kWorkConnection, owner.toString());
        // Only the operator's lowest-id header takes the new number; his lines follow it. His
        // other pending headers under the old number are deleted as duplicates.
        execSql(QStringLiteral("update %1 set gl_djh=? where id=?").arg(t.headerTable),
                {newNo, rowId});
        execSql(
            QStringLiteral("update %1 set gl_djh=? where gl_djh=? and a_name=?").arg(t.lineTable),
            {newNo, docNo, owner});
        execSql(QStringLiteral("delete from %1 where %2=0 and gl_djh=? and a_name=? and id<>?")
                    .arg(t.headerTable, t.statusColumn),
                {docNo, owner, rowId});
    }
    // A set kept before numbers were registered: the number stays with the document that
    // keeps it.
    if (keeper.isValid() &&
        getScalar(QStringLiteral("select 1 from jxc_djyl where gl_djh=? limit 1"), {docNo})
            .isEmpty())
        recordDocNo(docNo, DocNoState::Saved, kWorkConnection, keeper.toString());
    tx.commit();
}

void repairSharedPendingNumbers() {
    Transaction tx;
    QStringList scanned;
    // Kinds sharing one header table are scanned once, through the scanned list.
    for (const DocumentKind& t : documentKinds()) {
        // A file being checked before a restore may lack tables: they are named afterwards.
        if (scanned.contains(t.headerTable) || !tableExists(t.headerTable) ||
            !tableExists(t.lineTable))
            continue;
        scanned << t.headerTable;
        const auto numbers = selectRecords(
            QStringLiteral("select gl_djh from %1 where %2=0 group by gl_djh having count(*)>1 "
                           "order by gl_djh")
                .arg(t.headerTable, t.statusColumn));
        for (const QSqlRecord& row : numbers) {
            const QString number = row.value(0).toString();
            // A number is repaired only when its own kind's header table is the table being
            // scanned, and with that kind's prefix.
            const DocumentKind* kind = findDocumentKind(number);
            if (kind && kind->headerTable == t.headerTable)
                resolveDocNoClash(number, kind->prefix);
        }
    }
    tx.commit();
}

QString resolveDocNoClashFor(const QString& type, qint64 headerId) {
    const DocumentKind& t = documentKind(type);
    Transaction tx;
    const auto chosen = selectRecords(
        QStringLiteral("select gl_djh,a_name from %1 where id=?").arg(t.headerTable), {headerId});
    if (chosen.isEmpty()) {
        tx.commit();
        return QString();
    }
    const QString docNo = chosen.first().value(0).toString();
    const QVariant owner = chosen.first().value(1);
    // The row that stands for the operator's pending document should the chosen one be
    // one of his duplicate copies.
    const QString keptRow =
        getScalar(QStringLiteral("select min(id) from %1 where %2=0 and gl_djh=? and a_name=?")
                      .arg(t.headerTable, t.statusColumn),
                  {docNo, owner});
    resolveDocNoClash(docNo, type);
    // The chosen row is looked up by id again. If it was deleted, the operator's kept row tells
    // where his document now stands.
    QString now = getScalar(QStringLiteral("select gl_djh from %1 where id=?").arg(t.headerTable),
                            {headerId});
    if (now.isEmpty() && !keptRow.isEmpty())
        now = getScalar(QStringLiteral("select gl_djh from %1 where id=?").arg(t.headerTable),
                        {keptRow});
    tx.commit();
    // Gone altogether: the operator's copy of the number was audited, which is where the
    // caller finds it.
    return now.isEmpty() ? docNo : now;
}

QString auditDocument(const QString& type, qint64 headerId, const AuditApproval& approve) {
    const DocumentKind& t = documentKind(type);
    // Only kinds with a post routine can be audited here. Any other type throws DbError instead of
    // returning ''.
    if (!t.post)
        throw DbError(QStringLiteral("不能识别的单据类型：%1").arg(type));
    const QString docNo = resolveDocNoClashFor(type, headerId);
    if (docNo.isEmpty())
        return QString();
    // Ordering by status descending picks an audited header first, if the number already has one.
    const auto rows = selectRecords(QStringLiteral("select * from %1 where gl_djh=? "
                                                   "order by %2 desc,id limit 1")
                                        .arg(t.headerTable, t.statusColumn),
                                    {docNo});
    if (rows.isEmpty())
        return QString();
    const QSqlRecord& header = rows.first();
    const auto deleteCopies = [&] {
        posting::deletePendingCopies(t.headerTable, t.statusColumn, docNo,
                                     header.value(QStringLiteral("id")));
    };
    // Already audited: only the pending copies are removed, and '' reports that nothing was
    // posted.
    if (header.value(t.statusColumn).toInt() == 1) {
        Transaction tx;
        deleteCopies();
        tx.commit();
        return QString();
    }
    // The approval is asked before the transaction opens. The update below therefore re-checks
    // status and number.
    if (approve && !approve(docNo, header))
        return QString();

    Transaction tx;
    // With pay in full the discount is what was not paid, to the decimals a money column keeps.
    const QString discount =
        t.discountColumn.isEmpty()
            ? QString()
            : QStringLiteral("%1=case when %2=0 then jround(coalesce(%3,0)-coalesce(%4,0),%5) "
                             "else %1 end,")
                  .arg(t.discountColumn, t.settleColumn, t.dueColumn, t.paidColumn)
                  .arg(kStoredDecimals);
    // The document may have been audited or renumbered while the operator answered.
    if (execSql(
            QStringLiteral("update %1 set %2%3=1,%4=?,%5=? where id=? and %3=0 and gl_djh=?")
                .arg(t.headerTable, discount, t.statusColumn, t.checkerColumn, t.checkDateColumn),
            {operatorName, todayText(), header.value(QStringLiteral("id")), docNo}) == 0) {
        tx.commit(); // nothing was written
        return QString();
    }
    // Copies are removed and the document is posted only after the guarded update changed a row,
    // inside the same transaction.
    deleteCopies();
    t.post(docNo);
    tx.commit();
    return docNo;
}
