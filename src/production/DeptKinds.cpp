/*
 * Builds the two department document kinds, requisitions and returns, as DocKind values from one
 * shared base, and exposes each as a lazily built static, together with the audit routine both
 * kinds use. deptKind fills what the kinds share: tables, header values, header recompute and
 * audit dispatch. The two make functions then add the kind-specific stock checks, pickers, guards
 * and unposting, and finish with the window texts. The number prefix decides the kind throughout:
 * "LT" is a return and anything else is a requisition. auditDocument reads the pending header
 * twice, once before asking and once inside its transaction, so an audit another operator
 * committed meanwhile is not repeated.
 */
#include "production/DeptKinds.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "engine/AuditGuards.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Prices.h"
#include "engine/SettledPeriod.h"
#include "engine/TextUtils.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "production/BmlyLogic.h"
#include "production/BmthLogic.h"

namespace {

// True when the parameter forbids negative stock. An empty parameter counts as on, so negative
// stock is allowed and nothing is refused unless the parameter is set off.
bool negativeStockRefused() {
    return !toBool(paraAllowNegativeStock, WhenEmpty::On);
}

// The texts of the window of one of the two kinds, by its word ("领用", "退回").
DocTexts deptTexts(const QString& word) {
    // Every text is built from the word: "领用" gives the document "部门领用单", the caption "部门领用" and
    // the query tab "部门领用查询".
    DocTexts t;
    const QString document = QStringLiteral("部门") + word + QStringLiteral("单");
    t.caption = QStringLiteral("部门") + word;
    t.entryTab = document;
    t.pendingTab = QStringLiteral("待审核") + word + QStringLiteral("单");
    t.queryTab = t.caption + QStringLiteral("查询");
    t.logName = document;
    t.documentName = document;
    t.deleteLog = QStringLiteral("删除") + document + QStringLiteral("：");
    t.deleteLineQuestion = QStringLiteral("您确定要删除当前选中的产品吗！");
    t.saveAuditQuestion = QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                         "保存后如果有问题可以在“") +
                          t.queryTab + QStringLiteral("”中取消审核！");
    t.pickerCaption = word + QStringLiteral("商品添加");
    t.lineDialogCaption = word + QStringLiteral("商品设置");
    t.linePriceCaption = QStringLiteral("成本价：");
    // The last-price caption stays empty for both kinds.
    t.lineLastPriceCaption.clear();
    t.pendingExplanation = QStringLiteral("“待审核”的") + document +
                           QStringLiteral("只有变成“已审核”状态后，才能使库存量发生变化。"
                                          "“已审核”状态的单据不允许再修改，“待审核”的允许修改。");
    return t;
}

// What the kinds share: tables, columns, party, handlers, line rules and header values.
DocKind deptKind(bool deptReturn) {
    // Starts from the kind registered for the prefix ("LT" for returns, "LY" for requisitions).
    // The pending tag then becomes, for example, "bmlysh".
    DocKind k = registeredDocKind(deptReturn ? QStringLiteral("LT") : QStringLiteral("LY"));
    k.tag = deptReturn ? QStringLiteral("bmth") : QStringLiteral("bmly");
    k.pendingTag = k.tag + QStringLiteral("sh");
    // xsgl 6 audits the requisitions, 8 the returns.
    k.auditRight = deptReturn ? 8 : 6;
    k.lineNoteColumn = QStringLiteral("t_ph");
    // Each saved line carries the kind's flag and starts with nothing returned (ly_hhsl) or
    // cancelled (ly_qxsl). A new requisition line is therefore open for its whole ly_sl.
    k.lineConstants = {{QStringLiteral("ly_flag"), deptReturn ? -1 : 1},
                       {QStringLiteral("ly_hhsl"), 0},
                       {QStringLiteral("ly_qxsl"), 0}};
    // The line sign runs opposite to the header sign below. A requisition's is -1 while its header
    // total is stored positive; a return's is +1 while its header total is stored negative.
    k.sign = deptReturn ? 1 : -1;
    k.pendingLinesAtCost = !deptReturn;
    k.pendingLinesAtReturnCost = deptReturn;
    k.negatedHeaderAmounts = deptReturn;
    k.priceRight = PriceRight::Purchase;
    k.dateRule = DateRule::Today;
    k.lockWarehouseWithLines = true;
    k.lineDelete = LineDeletePolicy::AllOfGoodsOwn;
    k.pickerAsksDuplicates = false;
    k.copySkipsGoodsOnDocument = true;
    k.requiredFields = {{RequiredField::Handler, QStringLiteral("请选择经办人！")},
                        {RequiredField::Warehouse, QStringLiteral("请选择仓库！")},
                        {RequiredField::Department, QStringLiteral("请选择领用部门！")}};
    // Header sign: lines summing to 120 give a requisition header ly_zje of 120 and a return
    // header ly_zje of -120.
    const int sign = deptReturn ? -1 : 1;
    // The stored total sums only the lines of this number entered under the current operator
    // (a_name), and is 0 when there are none. The note is trimmed, sanitized and cut to 100
    // characters.
    k.headerValues = [sign, deptReturn](const SaveInput& input, const QString& number) {
        const double total =
            getScalar(QStringLiteral("select coalesce(sum(ly_zje),0) from jxc_bmlysp where "
                                     "gl_djh=? and a_name=?"),
                      {number, operatorName})
                .toDouble();
        return QVariantMap{
            {QStringLiteral("ck_sn"), input.warehouse},
            {QStringLiteral("de_sn"), input.party},
            {QStringLiteral("u_sn"), input.handler},
            {QStringLiteral("ly_rq"), input.date},
            {QStringLiteral("ly_zje"), sign * total},
            {QStringLiteral("ly_note"), sanitizeText(input.note.trimmed()).left(100)},
            {QStringLiteral("ly_flag"), deptReturn ? -1 : 1},
        };
    };
    // Only a still-pending header (ly_status 0) is rewritten, with the same sign as at save. A
    // number without lines gets 0 through the coalesce.
    k.recomputePendingHeader = [sign](const QString& number) {
        execSql(QStringLiteral("update jxc_bmlyd set ly_zje=?*coalesce((select sum(ly_zje) from "
                               "jxc_bmlysp where gl_djh=?),0) where gl_djh=? and ly_status=0"),
                {sign, number, number});
    };
    // Returns the number when the kind's check posted it. It returns an empty string when the
    // number could not be resolved or the check did not post.
    k.auditOne = [prefix = k.prefix, deptReturn](qint64 headerId) {
        // A number shared with another operator's document is repaired first.
        const QString number = resolveDocNoClashFor(prefix, headerId);
        if (number.isEmpty())
            return QString();
        const bool posted =
            deptReturn ? bmth::checkDj(number, appPrompt()) : bmly::checkDj(number, appPrompt());
        return posted ? number : QString();
    };
    k.priceLineColumns = {QStringLiteral("ly_dj"), QStringLiteral("ly_zje")};
    return k;
}

DocKind makeRequisitionKind() {
    // Kit goods are allowed. Scanning goods already on the document increments that line, and the
    // increment is not rounded.
    DocKind k = deptKind(false);
    k.kits = true;
    k.barcode.incrementExisting = true;
    k.barcode.roundIncrement = false;
    k.barcode.stockCheck = [](const QString& goods, double wanted, const DocTarget& target,
                              Prompt& prompt) {
        const double stock = stockQty(target.warehouse, goods).toDouble();
        // Both sides are rounded to the quantity decimals first. With 2 decimals, a wanted 3.004
        // against a stock of 3 passes as 3.00 ≤ 3.00.
        if (roundTo(wanted, qtyDecimals) <= roundTo(stock, qtyDecimals))
            return true;
        // When stock is short, the parameter decides: the scan is either refused outright or the
        // user chooses whether to go negative.
        if (negativeStockRefused()) {
            prompt.inform(QStringLiteral("库存数量小于领用数量，不能出库！"));
            return false;
        }
        return prompt.ask(QStringLiteral("库存数量小于领用数量，领用后将产生负库存，继续领用吗?"));
    };
    k.proposeLine = proposeRequisitionLine;
    k.pickerShortStock = [](const QString& goods, double /*qty*/, const DocTarget& target) {
        // Goods count as short when the warehouse holds less than one unit, whatever quantity is
        // picked; a stock of 0.5 counts as short.
        return stockQty(target.warehouse, goods).toDouble() < 1;
    };
    k.pickerShortStockAnswer = [](Prompt& prompt) {
        if (negativeStockRefused()) {
            prompt.inform(QStringLiteral("领用数量不能大于库存数量，重新输入！"));
            return false;
        }
        return prompt.ask(
            QStringLiteral("领用数量不能大于库存数量，领用后将产生负库存，继续领用吗?"));
    };
    k.unpost = [](const QString& number, Prompt& prompt) {
        return unpostRequisition(number, prompt);
    };
    k.headerEditCheck = [](const HeaderEditInput& input, Prompt& prompt) {
        return bmly::headerEditCheck(input, prompt);
    };

    k.texts = deptTexts(QStringLiteral("领用"));
    return k;
}

DocKind makeReturnKind() {
    // Return lines come from requisition lines through the picker, so barcode entry is turned off.
    DocKind k = deptKind(true);
    k.barcode.enabled = false;
    k.headerEditKeepsPlace = true;
    // A return line carries the requisition line it returns (scratch ghs_sn) and the
    // requisition's number (scratch t_zp).
    k.scratchColumns = {{QStringLiteral("id2"), QStringLiteral("ghs_sn")},
                        {QStringLiteral("gl_djh2"), QStringLiteral("t_zp")}};
    k.saveGuards = [](const SaveInput& input, Prompt& prompt) {
        // Saving goes ahead only when bmth::returnWithinOpen accepts the number, the operator and
        // the date.
        return bmth::returnWithinOpen(input.number, operatorName, input.date, prompt);
    };
    // A new date must not come before a requisition the return returns (a document audited
    // or deleted meanwhile is left to the edit's own refusal).
    k.headerEditCheck = [](const HeaderEditInput& input, Prompt& prompt) {
        // No source check is made when the date part of the original (its first 10 characters) is
        // unchanged, or when the header is no longer pending.
        if (input.date == input.originalDate.left(10) ||
            getScalar(QStringLiteral("select ly_status from jxc_bmlyd where id=?"),
                      {input.headerId}) != QLatin1String("0") ||
            bmth::returnSourcesStand(input.number, input.date, prompt))
            return HeaderEditVerdict::Proceed;
        return HeaderEditVerdict::StayOpen;
    };
    // The picker's rows are requisition lines: each proposes what is still available on it.
    k.proposeLine = [](const QString& line, double /*qty*/, const DocTarget& target) {
        // The line argument is the picked requisition line's key. The proposed quantity ignores
        // what was picked and is what is still available on that line.
        return bmth::proposeReturnLine(line, target);
    };
    k.pickerKeepsProposedQty = true;
    k.unpost = [](const QString& number, Prompt& prompt) {
        return unpostDeptReturn(number, prompt);
    };

    k.texts = deptTexts(QStringLiteral("退回"));
    return k;
}

} // namespace

// The kind is built on the first call and the same object is returned afterwards. C++ runs this
// static's initialization once, even with concurrent callers.
const DocKind& bmlyKind() {
    static const DocKind kind = makeRequisitionKind();
    return kind;
}

const DocKind& bmthKind() {
    static const DocKind kind = makeReturnKind();
    return kind;
}

bool isDeptReturn(const QString& number) {
    // The prefix match ignores case, so "lt0012" is a return. A number shorter than two
    // characters, or with any other prefix, is a requisition.
    return number.left(2).compare(QStringLiteral("LT"), Qt::CaseInsensitive) == 0;
}

const DocKind& deptKindOf(const QString& number) {
    return isDeptReturn(number) ? bmthKind() : bmlyKind();
}

namespace {

// The id of the number's pending header of a department document, 0 when it has none or is
// audited already.
qint64 pendingHeaderId(const QString& number) {
    // Any audited header of the number makes the answer 0, so an audited number is not audited
    // again even if pending copies remain. Otherwise the lowest-id pending header is chosen; an
    // empty result converts to 0.
    if (!getScalar(QStringLiteral("select id from jxc_bmlyd where gl_djh=? and ly_status=1 "
                                  "limit 1"),
                   {number})
             .isEmpty())
        return 0;
    return getScalar(QStringLiteral("select id from jxc_bmlyd where gl_djh=? and ly_status=0 "
                                    "order by id limit 1"),
                     {number})
        .toLongLong();
}

} // namespace

namespace dept {

bool auditDocument(const QString& number, Prompt& prompt,
                   const std::function<bool(qint64 headerId)>& approve,
                   const std::function<void(const QString& number)>& post,
                   const std::function<bool(qint64 headerId)>& recheck) {
    // This first read happens outside any transaction and serves only the settled-period check and
    // approve.
    const qint64 checked = pendingHeaderId(number);
    if (checked == 0)
        return false;
    // A non-empty text is the settled-period refusal and is shown as it stands.
    const QString closed = documentSettledRefusal(number, SettledStep::Audit);
    if (!closed.isEmpty()) {
        prompt.inform(closed);
        return false;
    }
    if (!approve(checked))
        return false;
    Transaction tx;
    // Read again inside the transaction. If another operator audited the number after approve
    // asked, no pending header is found and nothing is written.
    const qint64 headerId = pendingHeaderId(number);
    if (headerId == 0) { // audited meanwhile
        tx.commit();
        return false;
    }
    // A refusing recheck returns before anything is written and without committing.
    if (recheck && !recheck(headerId))
        return false;
    // The header is marked audited by the operator with today's date. Its stray pending copies are
    // then deleted and the number posted, all within the one transaction.
    execSql(QStringLiteral("update jxc_bmlyd set ly_status=1,ly_checker=?,ly_chkrq=? where id=?"),
            {operatorName, todayText(), headerId});
    posting::deletePendingCopies(QStringLiteral("jxc_bmlyd"), QStringLiteral("ly_status"), number,
                                 headerId);
    post(number);
    tx.commit();
    return true;
}

} // namespace dept

// The price is the goods' cost in the target warehouse at the target date, and lineAmount derives
// the amount. The quantity is kept as given.
LineValues proposeRequisitionLine(const QString& goods, double qty, const DocTarget& target) {
    LineValues line;
    line.goods = goods;
    line.qty = qty;
    line.price = costPriceAt(goods, target.warehouse, target.date);
    line.amount = lineAmount(line.price, qty);
    return line;
}
