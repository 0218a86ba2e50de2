#include "engine/AuditGuards.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Numbering.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/ProductionPosting.h"
#include "engine/PurchasePosting.h"
#include "engine/SalesPosting.h"
#include "engine/SettledPeriod.h"
#include "engine/TextUtils.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QHash>
#include <algorithm>

namespace {

// Where canAudit finds a document's warehouse and goods, by the number's prefix.
struct StockDocTables {
    QString header, warehouseColumn, lines;
};

bool stockDocTables(const QString& prefix, StockDocTables& out) {
    static const QHash<QString, StockDocTables> map{
        {QStringLiteral("CJ"), {"jxc_jhd", "ck_sn", "jxc_jhsp"}},
        {QStringLiteral("CT"), {"jxc_thd", "ck_sn", "jxc_thsp"}},
        {QStringLiteral("XS"), {"jxc_lsxsd", "ck_sn", "jxc_lsxssp"}},
        {QStringLiteral("XT"), {"jxc_xsthd", "ck_sn", "jxc_xsthsp"}},
        {QStringLiteral("DB"), {"jxc_kcdbd", "ck_out", "jxc_dbsp"}},
        {QStringLiteral("BS"), {"jxc_bsd", "ck_sn", "jxc_bssp"}},
        {QStringLiteral("BY"), {"jxc_byd", "ck_sn", "jxc_bysp"}},
        {QStringLiteral("SC"), {"jxc_scrkd", "ck_sn", "jxc_scrksp"}},
        {QStringLiteral("ST"), {"jxc_scrkd", "ck_sn", "jxc_scrksp"}},
        {QStringLiteral("LY"), {"jxc_bmlyd", "ck_sn", "jxc_bmlysp"}},
        {QStringLiteral("LT"), {"jxc_bmlyd", "ck_sn", "jxc_bmlysp"}},
    };
    const auto it = map.constFind(prefix);
    if (it == map.constEnd())
        return false;
    out = *it;
    return true;
}

bool found(const QString& sql, const QVariantList& binds) {
    return !selectRecords(sql, binds).isEmpty();
}

// The lines and quantity column whose total a document takes out of a warehouse, and the
// endings of the question and of the refusal.
struct StockCheck {
    QString lines, qty, askEnding, refuseEnding;
    // Goods the warehouse has no stock row of count as none in stock (a transfer may name
    // goods its source warehouse never held); otherwise they are not checked.
    bool missingRowIsEmpty = false;
};

bool stockCheck(const QString& type, StockCheck& out) {
    static const QString outAsk = QStringLiteral("”：出库将会出现负库存，是否继续？");
    static const QString outRefuse = QStringLiteral("”：不能出库！");
    static const QString backAsk = QStringLiteral("”：退货将会出现负库存，是否继续？");
    static const QString backRefuse = QStringLiteral("”：不能退货！");
    static const QHash<QString, StockCheck> map{
        {QStringLiteral("CJ"), {"jxc_jhsp", "jh_sl", outAsk, outRefuse}},
        {QStringLiteral("CT"), {"jxc_thsp", "th_sl", backAsk, backRefuse}},
        {QStringLiteral("XS"),
         {"jxc_lsxssp", "ls_sl", QStringLiteral("”：销售将会出现负库存，是否继续？"),
          QStringLiteral("”：不能销售！")}},
        {QStringLiteral("XT"), {"jxc_xsthsp", "th_sl", outAsk, outRefuse}},
        {QStringLiteral("LY"),
         {"jxc_bmlysp", "ly_sl", QStringLiteral("”：领用将会出现负库存，是否继续？"),
          QStringLiteral("”：不能领用！")}},
        {QStringLiteral("LT"), {"jxc_bmlysp", "ly_sl", outAsk, outRefuse}},
        {QStringLiteral("SC"), {"jxc_scrksp", "sc_sl", outAsk, outRefuse}},
        {QStringLiteral("ST"), {"jxc_scrksp", "sc_sl", backAsk, backRefuse}},
        // A transfer takes its quantities out of its source warehouse on audit and out of
        // its target warehouse on un-audit.
        {QStringLiteral("DB"),
         {"jxc_dbsp", "db_sl", QStringLiteral("”：调拨将会出现负库存，是否继续？"),
          QStringLiteral("”：不能调拨！"), true}},
    };
    const auto it = map.constFind(type);
    if (it == map.constEnd())
        return false;
    out = *it;
    return true;
}

// Where the documents of a number's prefix keep their headers and lines, and the header's
// status and date columns: what the clash repair needs of every kind.
struct NumberTables {
    QString header, lines, status, date;
};

// The kinds in the order the upgrade's repair visits them.
const QStringList kNumberTypes{"CJ", "CT", "XS", "XT", "SC", "ST",
                               "PD", "DB", "BS", "BY", "LY", "LT"};

const NumberTables& numberTables(const QString& type) {
    static const QHash<QString, NumberTables> map{
        {QStringLiteral("CJ"), {"jxc_jhd", "jxc_jhsp", "j_status", "j_jhrq"}},
        {QStringLiteral("CT"), {"jxc_thd", "jxc_thsp", "th_status", "th_thrq"}},
        {QStringLiteral("XS"), {"jxc_lsxsd", "jxc_lsxssp", "ls_status", "ls_xsrq"}},
        {QStringLiteral("XT"), {"jxc_xsthd", "jxc_xsthsp", "th_status", "th_xsrq"}},
        // Production receipts and rework share their tables, and so do requisitions and
        // department returns; the prefix tells them apart.
        {QStringLiteral("SC"), {"jxc_scrkd", "jxc_scrksp", "sc_status", "sc_rq"}},
        {QStringLiteral("ST"), {"jxc_scrkd", "jxc_scrksp", "sc_status", "sc_rq"}},
        {QStringLiteral("PD"), {"jxc_kcpd", "jxc_kcpdsp", "pd_status", "pd_rq"}},
        {QStringLiteral("DB"), {"jxc_kcdbd", "jxc_dbsp", "db_status", "db_dbrq"}},
        {QStringLiteral("BS"), {"jxc_bsd", "jxc_bssp", "bs_status", "bs_bsrq"}},
        {QStringLiteral("BY"), {"jxc_byd", "jxc_bysp", "by_status", "by_byrq"}},
        {QStringLiteral("LY"), {"jxc_bmlyd", "jxc_bmlysp", "ly_status", "ly_rq"}},
        {QStringLiteral("LT"), {"jxc_bmlyd", "jxc_bmlysp", "ly_status", "ly_rq"}},
    };
    const auto it = map.constFind(type);
    if (it == map.constEnd())
        throw DbError(QStringLiteral("不能识别的单据类型：%1").arg(type));
    return *it;
}

// The purchase, sales and production documents whose audit auditDocument runs.
struct AuditTables : NumberTables {
    QString checker, checkDate;
    QString due, paid, discount, settleMode; // discount empty: the header has none
    void (*post)(const QString&);
};

const AuditTables& auditTables(const QString& type) {
    static const QHash<QString, AuditTables> map{
        {QStringLiteral("CJ"),
         {numberTables("CJ"), "j_checker", "j_chkrq", "j_yfje", "j_sfje", "j_yhje", "j_jsfs",
          &postPurchase}},
        {QStringLiteral("CT"),
         {numberTables("CT"), "th_checker", "th_chkrq", "th_yfje", "th_sfje", "", "th_jsfs",
          &postPurchaseReturn}},
        {QStringLiteral("XS"),
         {numberTables("XS"), "ls_checker", "ls_chkrq", "ls_yfje", "ls_sfje", "ls_yhje", "ls_jsfs",
          &postSale}},
        {QStringLiteral("XT"),
         {numberTables("XT"), "th_checker", "th_chkrq", "th_yfje", "th_sfje", "", "th_jsfs",
          &postCustomerReturn}},
        {QStringLiteral("SC"),
         {numberTables("SC"), "sc_checker", "sc_chkrq", "sc_yfje", "sc_sfje", "", "",
          &postProduction}},
        {QStringLiteral("ST"),
         {numberTables("ST"), "sc_checker", "sc_chkrq", "sc_yfje", "sc_sfje", "", "", &postRework}},
    };
    const auto it = map.constFind(type);
    if (it == map.constEnd())
        throw DbError(QStringLiteral("不能识别的单据类型：%1").arg(type));
    return *it;
}

const QString kPendingStocktake =
    QStringLiteral("还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n"
                   "在库存盘点单未审核之前不能审核任何单据！");

} // namespace

QString canAudit(const QString& docNo, const QString& docDate) {
    // The header's own date: a caller may pass the day alone of a date that carries a time.
    const QString stored = documentDate(docNo);
    const QString closed =
        settledPeriodRefusal(stored.isEmpty() ? docDate : stored, SettledStep::Audit);
    if (!closed.isEmpty())
        return closed;
    StockDocTables t;
    QString warehouse;
    if (stockDocTables(docNo.left(2), t))
        warehouse = getScalar(QStringLiteral("select %1 from %2 where gl_djh=? limit 1")
                                  .arg(t.warehouseColumn, t.header),
                              {docNo});
    const QString laterStocktake = QStringLiteral("在单据‘") + docNo +
                                   QStringLiteral("’之后已做过盘点，\r\n\r\n"
                                                  "在盘点日期之前不能审核任何单据！");
    if (!warehouse.isEmpty()) {
        const QString counted =
            QStringLiteral("select a.pd_status from jxc_kcpd a join jxc_kcpdsp b on "
                           "a.gl_djh=b.gl_djh where a.pd_status=%1 and a.ck_sn=? and "
                           "a.pd_rq%2? and b.g_sn in (select distinct g_sn from %3 "
                           "where gl_djh=?) limit 1");
        if (found(counted.arg(QStringLiteral("0"), QStringLiteral("<="), t.lines),
                  {warehouse, docDate, docNo}))
            return kPendingStocktake;
        if (found(counted.arg(QStringLiteral("1"), QStringLiteral(">"), t.lines),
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
    const auto last = selectRecords(QStringLiteral("select id,gl_kdrq,ck_sn from jxc_goodslist "
                                                   "where gl_djh=? order by id desc limit 1"),
                                    {docNo});
    if (last.isEmpty())
        return QStringLiteral("ok");
    const QString lastId = variantText(last.first().value(0));
    const QString date = last.first().value(1).toString();
    const QString warehouse = last.first().value(2).toString();
    if (date.isEmpty())
        return QStringLiteral("ok");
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

QString negativeStockMessage(const QString& docNo, const QString& warehouse, const QString& type,
                             const QString& lineOwner) {
    StockCheck c;
    if (!stockCheck(type, c))
        return QString();
    QVariantList binds{docNo, posting::kDiscountGoods};
    QString owner;
    if (!lineOwner.isEmpty()) {
        owner = QStringLiteral(" and a_name=?");
        binds << lineOwner;
    }
    binds << warehouse << qtyDecimals << qtyDecimals;
    // Both sides rounded to the quantity decimals, so 0.1 + 0.2 of a document is not
    // taken for more than a stock of 0.3.
    const QString goods = getScalar(
        QStringLiteral("select a.g_sn from (select g_sn,sum(%1) as sl from %2 where gl_djh=? "
                       "and g_sn<>?%3 group by g_sn) a %4 jxc_kcsp b on a.g_sn=b.g_sn and "
                       "b.ck_sn=? where jround(a.sl,?)>jround(coalesce(b.kc_sl,0),?) "
                       "order by a.g_sn limit 1")
            .arg(c.qty, c.lines, owner,
                 c.missingRowIsEmpty ? QStringLiteral("left join") : QStringLiteral("join")),
        binds);
    if (goods.isEmpty())
        return QString();
    return QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“") + goods +
           (toBool(paraAllowNegativeStock) ? c.askEnding : c.refuseEnding);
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
    const NumberTables& t = numberTables(type);
    Transaction tx;
    if (getScalar(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(t.header), {docNo})
            .toInt() == 1) {
        tx.commit();
        return;
    }
    // The operator whose document keeps the number.
    QVariant keeper;
    const auto audited =
        selectRecords(QStringLiteral("select a_name from %1 where %2=1 and gl_djh=? "
                                     "order by id desc limit 1")
                          .arg(t.header, t.status),
                      {docNo});
    if (!audited.isEmpty()) {
        keeper = audited.first().value(0);
        execSql(QStringLiteral("delete from %1 where %2=0 and a_name=? and gl_djh=?")
                    .arg(t.header, t.status),
                {keeper, docNo});
        if (getScalar(QStringLiteral("select count(*) from %1 where %2=0 and gl_djh=?")
                          .arg(t.header, t.status),
                      {docNo})
                .toInt() == 0) {
            tx.commit();
            return;
        }
    }
    const auto groups =
        selectRecords(QStringLiteral("select a_name,min(id) from %1 where %2=0 and gl_djh=? "
                                     "group by a_name order by a_name")
                          .arg(t.header, t.status),
                      {docNo});
    for (const QSqlRecord& group : groups) {
        const QVariant owner = group.value(0);
        if (!keeper.isValid()) {
            keeper = owner;
            continue;
        }
        const QVariant rowId = group.value(1);
        const QString date =
            getScalar(QStringLiteral("select %1 from %2 where id=?").arg(t.date, t.header), {rowId})
                .left(10);
        // Free in both tables: an operator may hold a header without lines of his own. The
        // number is handed out to the document's own operator.
        const QString newNo = takeDocNo({t.lines, t.header}, type, date, DocNoState::Saved,
                                        kWorkConnection, owner.toString());
        execSql(QStringLiteral("update %1 set gl_djh=? where id=?").arg(t.header), {newNo, rowId});
        execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=? and a_name=?").arg(t.lines),
                {newNo, docNo, owner});
        execSql(QStringLiteral("delete from %1 where %2=0 and gl_djh=? and a_name=? and id<>?")
                    .arg(t.header, t.status),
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
    for (const QString& type : kNumberTypes) {
        const NumberTables& t = numberTables(type);
        // A file being checked before a restore may lack tables: they are named afterwards.
        if (scanned.contains(t.header) || !tableExists(t.header) || !tableExists(t.lines))
            continue;
        scanned << t.header;
        const auto numbers = selectRecords(
            QStringLiteral("select gl_djh from %1 where %2=0 group by gl_djh having count(*)>1 "
                           "order by gl_djh")
                .arg(t.header, t.status));
        for (const QSqlRecord& row : numbers) {
            const QString number = row.value(0).toString();
            const QString prefix = number.left(2).toUpper();
            if (kNumberTypes.contains(prefix) && numberTables(prefix).header == t.header)
                resolveDocNoClash(number, prefix);
        }
    }
    tx.commit();
}

QString resolveDocNoClashFor(const QString& type, qint64 headerId) {
    const NumberTables& t = numberTables(type);
    Transaction tx;
    const auto chosen = selectRecords(
        QStringLiteral("select gl_djh,a_name from %1 where id=?").arg(t.header), {headerId});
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
                      .arg(t.header, t.status),
                  {docNo, owner});
    resolveDocNoClash(docNo, type);
    QString now =
        getScalar(QStringLiteral("select gl_djh from %1 where id=?").arg(t.header), {headerId});
    if (now.isEmpty() && !keptRow.isEmpty())
        now =
            getScalar(QStringLiteral("select gl_djh from %1 where id=?").arg(t.header), {keptRow});
    tx.commit();
    // Gone altogether: the operator's copy of the number was audited, which is where the
    // caller finds it.
    return now.isEmpty() ? docNo : now;
}

QString auditDocument(const QString& type, qint64 headerId, const AuditApproval& approve) {
    const AuditTables& t = auditTables(type);
    const QString docNo = resolveDocNoClashFor(type, headerId);
    if (docNo.isEmpty())
        return QString();
    const auto rows = selectRecords(QStringLiteral("select * from %1 where gl_djh=? "
                                                   "order by %2 desc,id limit 1")
                                        .arg(t.header, t.status),
                                    {docNo});
    if (rows.isEmpty())
        return QString();
    const QSqlRecord& header = rows.first();
    const auto deleteCopies = [&] {
        posting::deletePendingCopies(t.header, t.status, docNo, header.value(QStringLiteral("id")));
    };
    if (header.value(t.status).toInt() == 1) {
        Transaction tx;
        deleteCopies();
        tx.commit();
        return QString();
    }
    if (approve && !approve(docNo, header))
        return QString();

    Transaction tx;
    // With pay in full the discount is what was not paid, to the decimals a money column keeps.
    const QString discount =
        t.discount.isEmpty()
            ? QString()
            : QStringLiteral("%1=case when %2=0 then jround(coalesce(%3,0)-coalesce(%4,0),%5) "
                             "else %1 end,")
                  .arg(t.discount, t.settleMode, t.due, t.paid)
                  .arg(kStoredDecimals);
    // The document may have been audited or renumbered while the operator answered.
    if (execSql(QStringLiteral("update %1 set %2%3=1,%4=?,%5=? where id=? and %3=0 and gl_djh=?")
                    .arg(t.header, discount, t.status, t.checker, t.checkDate),
                {operatorName, todayText(), header.value(QStringLiteral("id")), docNo}) == 0) {
        tx.commit(); // nothing was written
        return QString();
    }
    deleteCopies();
    t.post(docNo);
    tx.commit();
    return docNo;
}
