/*
 * Defines the production-receipt (SC) and rework (ST) document kinds and the SQL behind their
 * windows. makeKind builds each kind once, starting from the registered kind and adding flags,
 * texts and callbacks. The callbacks propose a line's cost, write the header, value the lines
 * after it, audit, recompute and unpost. The query builders read jxc_scrkd headers and jxc_scrksp
 * lines, filtered by sc_flag (1 for receipts, -1 for rework) and by sc_status (0 in the pending
 * list, 1 in the query views). Each builder appends values to binds in the same order as its ?
 * placeholders.
 */
#include "production/ScrkLogic.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/HeaderEditLogic.h"
#include "documents/PendingDocs.h"
#include "engine/AuditGuards.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/ProductionPosting.h"
#include "engine/TextUtils.h"
#include "engine/Unposting.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

namespace {

// sc_flag stores the kind as 1 or -1. The note is trimmed, sanitized and then cut to 100
// characters, so the stored note never exceeds that length.
QVariantMap productionHeader(const SaveInput& input, bool rework) {
    QVariantMap h{
        {QStringLiteral("ck_sn"), input.warehouse},
        {QStringLiteral("de_sn"), input.party},
        {QStringLiteral("u_sn"), input.handler},
        {QStringLiteral("sc_flag"), rework ? -1 : 1},
        {QStringLiteral("sc_rq"), input.date},
        {QStringLiteral("sc_note"), sanitizeText(input.note.trimmed()).left(100)},
        // The amounts follow the lines after the header is written (updateScrkdJe).
        {QStringLiteral("sc_yfje"), 0},
        {QStringLiteral("sc_sfje"), 0},
    };
    // Only a rework header carries ghs_sn, and it is always written as an empty string.
    if (rework)
        h.insert(QStringLiteral("ghs_sn"), QString());
    return h;
}

DocKind makeKind(bool rework) {
    // The tags become scrk/scrk_wsh or sctk/sctk_wsh; everything not set below keeps the
    // registered kind's value.
    DocKind k = registeredDocKind(rework ? QStringLiteral("ST") : QStringLiteral("SC"));
    k.tag = rework ? QStringLiteral("sctk") : QStringLiteral("scrk");
    k.pendingTag = k.tag + QStringLiteral("_wsh");
    k.lineNoteColumn = QStringLiteral("t_ph");
    // A rework is the negative of a receipt. Its sign is -1, matching the sc_flag of -1 in its
    // header and the sc_flag multiplications in the query sums.
    k.sign = rework ? -1 : 1;
    k.negatedHeaderAmounts = rework;
    k.priceRight = PriceRight::Purchase;
    k.auditRight = rework ? 8 : 6;
    k.dateRule = DateRule::Today;
    k.lineDelete = LineDeletePolicy::AllOfGoodsOwn;
    // Barcode entry is on only for receipts. A repeated scan raises the existing line rather than
    // adding a new one.
    k.barcode.enabled = !rework;
    k.barcode.incrementExisting = true;
    // One more unit at the line's unit cost, the cost not rounded to the totals' decimals (as
    // the requisition's).
    k.barcode.roundIncrement = false;
    k.pickerAsksDuplicates = false;
    k.copySkipsGoodsOnDocument = true;
    k.requiredFields = {{RequiredField::Handler, QStringLiteral("请选择经办人！")},
                        {RequiredField::Warehouse, QStringLiteral("请选择仓库！")},
                        {RequiredField::Department, QStringLiteral("请选择生产部门！")}};

    DocTexts& t = k.texts;
    t.caption = rework ? QStringLiteral("次品返工") : QStringLiteral("生产入库");
    t.entryTab = rework ? QStringLiteral("次品返工") : QStringLiteral("生产入库单");
    t.pendingTab = rework ? QStringLiteral("待审核单据") : QStringLiteral("待审核入库单");
    t.queryTab = rework ? QStringLiteral("次品返工查询") : QStringLiteral("生产入库查询");
    t.documentName = rework ? QStringLiteral("次品返工单") : QStringLiteral("生产入库单");
    t.logName = t.documentName;
    t.saveLog =
        rework ? QStringLiteral("增加次品返工商品") : QStringLiteral("增加未审核生产入库单");
    t.deleteLog = rework ? QStringLiteral("删除生产退回单：") : QStringLiteral("删除生产入库单：");
    t.deleteLineQuestion = QStringLiteral("您确定要删除当前选中的产品吗！");
    // The audit question names the kind's own query tab, e.g. "生产入库查询" for a receipt, because
    // queryTab is composed into it.
    t.saveAuditQuestion = QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                         "保存后如果有问题可以在“") +
                          t.queryTab + QStringLiteral("”中取消审核！");
    t.pendingExplanation = QStringLiteral("“待审核”的入库单只有变成“已审核”状态后，"
                                          "才会使库存量、帐务等信息发生变化。“已审核”状态"
                                          "的单据不允许再修改，“待审核”的单据允许修改");
    t.pickerCaption = QStringLiteral("添加商品");
    t.lineDialogCaption =
        rework ? QStringLiteral("生产退库商品设置") : QStringLiteral("生产入库商品设置");
    t.linePriceCaption = QStringLiteral("成本价：");
    t.lineLastPriceCaption.clear();

    k.priceLineColumns = {QStringLiteral("sc_dj"), QStringLiteral("sc_zje")};

    k.proposeLine = proposeProductionLine;
    // The line dialog offers the average cost as the goods keeps it.
    k.dialogPrice = [](const QString& goods, const DocTarget&) {
        return getScalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {goods})
            .toDouble();
    };
    k.headerValues = [rework](const SaveInput& input, const QString& /*number*/) {
        return productionHeader(input, rework);
    };
    // After the header is written, the lines of that number are valued with the operator's name.
    // updateScrkdJe runs the same valuation without a name.
    k.afterHeader = [rework](const QString& number, const SaveInput&) {
        valueProductionLines(number, rework, operatorName);
    };
    // Only rework audits receive the application prompt, which the negative-stock approval in
    // checkSctkDj needs; receipts audit without asking.
    if (rework)
        k.auditOne = [](qint64 headerId) { return checkSctkDj(headerId, appPrompt()); };
    else
        k.auditOne = checkScrkDj;
    k.recomputePendingHeader = updateScrkdJe;
    k.headerEditCheck = checkProductionHeaderEdit;
    // The lambda captures rework by value, so each kind always unposts with its own routine.
    k.unpost = [rework](const QString& number, Prompt& prompt) {
        return rework ? unpostRework(number, prompt) : unpostProduction(number, prompt);
    };
    return k;
}

// The warehouses bound to the operator on the warehouse row w, the period on the header h's
// date, and the department.
QString periodAndDepartment(const QString& w, const QString& h, const ProductionQuery& q,
                            QVariantList& binds) {
    // Binds are appended in SQL order: the warehouse binding, then from and to, then the
    // department only when one is set. An unset department therefore adds no condition. For
    // example, h "a" produces " and a.sc_rq>=? and a.sc_rq<=?".
    QString sql = warehouseBinding(w, binds);
    sql += QStringLiteral(" and %1.sc_rq>=? and %1.sc_rq<=?").arg(h);
    binds << q.from << q.to;
    if (!q.department.isEmpty()) {
        sql += QStringLiteral(" and %1.de_sn=?").arg(h);
        binds << q.department;
    }
    return sql;
}

// Matches the key against g_sn, g_name and g_jm of alias a through anyLike. Its binds go after
// those already in the list.
QString goodsKey(const QString& a, const QString& key, QVariantList& binds) {
    return anyLike(
        {a + QStringLiteral(".g_sn"), a + QStringLiteral(".g_name"), a + QStringLiteral(".g_jm")},
        likePattern(key), binds);
}

} // namespace

const DocKind& scrkKind() {
    // A function-local static, built on the first call and kept for the program's life, so every
    // caller shares one instance.
    static const DocKind kind = makeKind(false);
    return kind;
}

const DocKind& sctkKind() {
    static const DocKind kind = makeKind(true);
    return kind;
}

// The comparison is case-insensitive, so "st…" counts as rework too; any other prefix is treated
// as a receipt by productionKind.
bool isRework(const QString& number) {
    return number.left(2).compare(QStringLiteral("ST"), Qt::CaseInsensitive) == 0;
}

const DocKind& productionKind(const QString& number) {
    return isRework(number) ? sctkKind() : scrkKind();
}

// Proposes the goods' average cost g_pjjj rounded to amountDecimals, with the amount derived from
// that rounded price. The target is ignored. dialogPrice, by contrast, offers the same average
// unrounded.
LineValues proposeProductionLine(const QString& goods, double qty, const DocTarget& /*target*/) {
    LineValues line;
    line.goods = goods;
    line.qty = qty;
    line.price = roundTo(
        getScalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {goods}).toDouble(),
        amountDecimals);
    line.amount = productionLineAmount(line.price, qty);
    return line;
}

// A receipt is audited with no extra check.
QString checkScrkDj(qint64 headerId) {
    return auditDocument(QStringLiteral("SC"), headerId);
}

// A rework audit passes auditDocument a check that asks, through prompt, for approval of negative
// stock in the header's warehouse ck_sn.
QString checkSctkDj(qint64 headerId, Prompt& prompt) {
    return auditDocument(
        QStringLiteral("ST"), headerId, [&prompt](const QString& number, const QSqlRecord& header) {
            return approveNegativeStock(number, header.value(QStringLiteral("ck_sn")).toString(),
                                        QStringLiteral("ST"), prompt);
        });
}

// The pending header is recomputed by re-valuing its lines, with the rework rule chosen from the
// number's prefix.
void updateScrkdJe(const QString& number) {
    valueProductionLines(number, isRework(number));
}

// Lists pending documents (sc_status=0) of one kind. The binds are the flag first, then the
// warehouse binding, then the key's patterns matched against the number and the note. Rows are
// sorted by number.
QString pendingProductionSql(bool rework, const QString& key, QVariantList& binds) {
    QString sql = QStringLiteral("select a.*,e.de_name,c.ck_name,d.u_name from jxc_scrkd a "
                                 "left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d "
                                 "on a.u_sn=d.u_sn left join jxc_dept e on a.de_sn=e.de_sn "
                                 "where a.sc_status=0 and a.sc_flag=?");
    binds << (rework ? -1 : 1);
    sql += warehouseBinding(QStringLiteral("c"), binds);
    sql +=
        QStringLiteral(" and ") +
        anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("a.sc_note")}, likePattern(key), binds);
    return sql + QStringLiteral(" order by a.gl_djh");
}

// The comma join keeps only lines whose goods has a row in jxc_goods. Lines come out in id order
// for the one number bound to gl_djh.
QString productionLinesSql() {
    return QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_scrksp "
                          "a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id");
}

QString productionQuerySql(bool rework, DocView view, const ProductionQuery& q,
                           QVariantList& binds) {
    const int flag = rework ? -1 : 1;
    switch (view) {
    // zsl is a sub-select summing sc_flag*sc_sl over the document's lines, so a rework's total
    // quantity comes out negative. zje is the header's sc_sfje, and scnote is a fixed text per
    // kind. The key searches the number only, and the newest number comes first.
    case DocView::Documents: {
        QString sql =
            QStringLiteral(
                "select a.*,a.gl_djh as djh,c.de_name,(select sum(x.sc_flag*x.sc_sl) from "
                "jxc_scrksp "
                "x where x.gl_djh=a.gl_djh) as zsl,a.sc_sfje as zje,'%1' as scnote,b.ck_name,"
                "d.u_name from jxc_scrkd a left join jxc_dept c on a.de_sn=c.de_sn left join "
                "jxc_ckxx b on a.ck_sn=b.ck_sn left join jxc_user d on a.u_sn=d.u_sn where "
                "a.sc_status=1 and a.sc_flag=?")
                .arg(rework ? QStringLiteral("退库单") : QStringLiteral("入库单"));
        binds << flag;
        sql += periodAndDepartment(QStringLiteral("b"), QStringLiteral("a"), q, binds);
        sql += QStringLiteral(" and ") +
               anyLike({QStringLiteral("a.gl_djh")}, likePattern(q.key), binds);
        return sql + QStringLiteral(" order by a.gl_djh desc");
    }
    // The inner query groups audited lines by goods and department, giving one row per pair. For
    // example, receipt lines of 3 and 2 for one goods in one department give zsl 5. The key
    // filters goods fields, and goods with no such lines drop out through the inner join.
    case DocView::Summary: {
        QString sql = QStringLiteral(
            "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,c.de_name,b.de_sn,"
            "b.zsl,b.zje from jxc_goods a join (select m.g_sn,n.de_sn,sum(m.sc_flag*m.sc_sl) as "
            "zsl,sum(m.sc_flag*m.sc_zje) as zje from jxc_scrksp m join jxc_scrkd n on "
            "m.gl_djh=n.gl_djh left join jxc_ckxx p on n.ck_sn=p.ck_sn where n.sc_flag=? and "
            "n.sc_status=1");
        binds << flag;
        sql += periodAndDepartment(QStringLiteral("p"), QStringLiteral("n"), q, binds);
        sql += QStringLiteral(" group by m.g_sn,n.de_sn) b on a.g_sn=b.g_sn left join jxc_dept c "
                              "on b.de_sn=c.de_sn where ") +
               goodsKey(QStringLiteral("a"), q.key, binds);
        return sql + QStringLiteral(" order by b.de_sn,a.g_sn");
    }
    // Reads jxc_goodslist rows whose gl_flag is the lower-case "sc" or "st". Dates come from
    // gl_kdrq, and the department is matched on ghs_sn, whose bind is appended after the key's to
    // follow the SQL order.
    case DocView::Details: {
        QString sql = QStringLiteral("select a.*,'%1' as scnote from jxc_goodslist a left join "
                                     "jxc_ckxx b on a.ck_sn=b.ck_sn where a.gl_flag=?")
                          .arg(rework ? QStringLiteral("退库单") : QStringLiteral("入库单"));
        binds << (rework ? QStringLiteral("st") : QStringLiteral("sc"));
        sql += warehouseBinding(QStringLiteral("b"), binds);
        sql += QStringLiteral(" and a.gl_kdrq>=? and a.gl_kdrq<=? and ");
        binds << q.from << q.to;
        sql += goodsKey(QStringLiteral("a"), q.key, binds);
        if (!q.department.isEmpty()) {
            sql += QStringLiteral(" and a.ghs_sn=?");
            binds << q.department;
        }
        return sql + QStringLiteral(" order by a.id desc");
    }
    }
    // Reached only for a view value outside the three cases, and then yields an empty text.
    return QString();
}

// Lists the audited lines of one goods for a summary row. The row's department replaces the
// filter's, so the lines match the department of the row chosen. The binds are flag, goods, then
// the period and department binds.
QString productionGoodsLinesSql(bool rework, const QString& goods, const QString& department,
                                const ProductionQuery& q, QVariantList& binds) {
    QString sql = QStringLiteral(
        "select a.*,b.sc_rq,b.sc_note,e.de_name,b.sc_checker,b.sc_chkrq,a.sc_flag*a.sc_sl as "
        "scsl,a.sc_flag*a.sc_zje as sczje,c.ck_name,d.u_name from jxc_scrksp a join jxc_scrkd b "
        "on a.gl_djh=b.gl_djh left join jxc_ckxx c on b.ck_sn=c.ck_sn left join jxc_user d on "
        "b.u_sn=d.u_sn left join jxc_dept e on b.de_sn=e.de_sn where b.sc_flag=? and "
        "b.sc_status=1 and a.g_sn=?");
    binds << (rework ? -1 : 1) << goods;
    ProductionQuery ofRow = q;
    ofRow.department = department;
    sql += periodAndDepartment(QStringLiteral("c"), QStringLiteral("b"), ofRow, binds);
    return sql + QStringLiteral(" order by a.id");
}

// Receipts may pick any active goods, showing jxc_goods' own stock and average cost, ordered by
// g_cgpl descending. Rework offers only goods that have a stock row in the given warehouse and
// have appeared on an audited SC document of that warehouse; it shows that warehouse's kc_sl and
// kc_cbj. Page 1 further restricts the list to class classSn.
QString productionPickerSql(bool rework, int page, const QString& warehouse, const QString& classSn,
                            QVariantList& binds) {
    QString sql;
    QString order;
    if (!rework) {
        sql = QStringLiteral("select a.*,a.g_kc as kc_sl,a.g_pjjj as kc_cbj from jxc_goods a "
                             "where a.g_jy=0 and a.g_sn<>'00000000'");
        order = QStringLiteral(" order by a.g_cgpl desc");
    } else {
        sql = QStringLiteral("select a.*,d.kc_cbj,d.kc_sl from jxc_goods a join jxc_kcsp d on "
                             "a.g_sn=d.g_sn where a.g_jy=0 and a.g_sn<>'00000000' and d.ck_sn=? "
                             "and exists (select 1 from jxc_scrksp b join jxc_scrkd c on "
                             "b.gl_djh=c.gl_djh where b.g_sn=a.g_sn and c.ck_sn=d.ck_sn and "
                             "c.sc_status=1 and substr(c.gl_djh,1,2)='SC')");
        binds << warehouse;
        order = QStringLiteral(" order by a.g_sn");
    }
    if (page == 1) {
        sql += QStringLiteral(" and a.gc_sn=?");
        binds << classSn;
    }
    return sql + order;
}

// Receipts pass unchecked. A rework has the new warehouse checked against its jxc_scrksp lines
// under prefix ST, with StayOpen passed as the verdict for that check.
HeaderEditVerdict checkProductionHeaderEdit(const HeaderEditInput& input, Prompt& prompt) {
    if (!isRework(input.number))
        return HeaderEditVerdict::Proceed;
    return checkHeaderEditWarehouse(QStringLiteral("jxc_scrksp"), input, false,
                                    QStringLiteral("ST"), prompt, HeaderEditVerdict::StayOpen);
}
