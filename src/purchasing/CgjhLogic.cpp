/*
 * Defines the purchase receipt kind CJ and the receipt-only logic behind it. makeKind fills a
 * DocKind once, cached by cgjhKind, with texts, rights, required fields and callbacks.
 * receiptHeader builds the header row, receiptSaveGuards refuses a save whose difference cannot be
 * spread, balanceReceipt spreads it after the header is written, and checkDj and unpostPurchase
 * audit and unpost. The entry window passes due, paid and settlement mode in SaveInput.values
 * under three private keys that those callbacks read back. auditReceipt is the dialog's audit with
 * changed amounts. The query builders append bind values to the caller's list in the same order as
 * their placeholders.
 */
#include "purchasing/CgjhLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "documents/DocQueries.h"
#include "documents/HeaderEditLogic.h"
#include "documents/PendingDocs.h"
#include "engine/AuditGuards.h"
#include "engine/DiscountSpread.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/PurchasePosting.h"
#include "engine/QueryPeriod.h"
#include "engine/TextUtils.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "purchasing/PurchaseQueries.h"

#include <QSqlRecord>

namespace {

// The keys under which receiptSaveInput stores the entry amounts and the callbacks read them; the
// writer and the readers must use the same strings.
const QString kDue = QStringLiteral("due");
const QString kPaid = QStringLiteral("paid");
const QString kSettle = QStringLiteral("settle");

// The header values of a receipt's save.
QVariantMap receiptHeader(const SaveInput& input, const QString& /*number*/) {
    // The stored due depends on the mode. With settlement 0 and paraBalanceMode "0", the stored
    // due becomes the paid amount; otherwise the due stays and any gap shows as unpaid. Example:
    // due 100 and paid 95 store j_yfje 95 in the first case and 100 in the second, and j_yhje is
    // always 0 at save.
    const double due = input.values.value(kDue).toDouble();
    const double paid = storedPaid(input.values.value(kPaid).toDouble());
    const int settle = input.values.value(kSettle).toInt();
    return {
        {QStringLiteral("ghs_sn"), input.party},
        {QStringLiteral("ck_sn"), input.warehouse},
        {QStringLiteral("j_jhrq"), input.date},
        {QStringLiteral("j_yfje"), settle == 0 && paraBalanceMode == u"0" ? paid : due},
        {QStringLiteral("j_sfje"), paid},
        {QStringLiteral("u_sn"), input.handler},
        {QStringLiteral("j_note"), input.note.trimmed()},
        {QStringLiteral("j_yhje"), 0},
        {QStringLiteral("j_th"), 0},
        {QStringLiteral("j_jsfs"), settle},
    };
}

// Pay in full: a difference between due and paid is balanced on the lines.
void balanceReceipt(const QString& number, const SaveInput& input) {
    // Runs after the header is written, and only for pay-in-full. sameAt compares at
    // amountDecimals, so a gap smaller than that precision is not balanced. Example: due 100.00
    // and paid 95.00 call balanceDiscount.
    const double due = input.values.value(kDue).toDouble();
    const double paid = storedPaid(input.values.value(kPaid).toDouble());
    if (input.values.value(kSettle).toInt() == 0 && !sameAt(due, paid, amountDecimals))
        balanceDiscount(receiptSpreadColumns(), number, paid, due);
}

// Pay in full with the difference spread over the lines: the operator's lines must be able
// to take it, else the save is refused before anything is written.
bool receiptSaveGuards(const SaveInput& input, Prompt& prompt) {
    // Checked before anything is written, so a refusal leaves the document unsaved; operatorName
    // lets balanceFits judge the operator's own lines.
    return balanceFits(receiptSpreadColumns(), input.number, input.values.value(kSettle).toInt(),
                       input.values.value(kDue).toDouble(),
                       storedPaid(input.values.value(kPaid).toDouble()), prompt, operatorName);
}

// The registered CJ kind first takes the settings shared with returns, then the receipt-only ones
// below.
DocKind makeKind() {
    DocKind k = registeredDocKind(QStringLiteral("CJ"));
    configurePurchaseKind(k);
    k.tag = QStringLiteral("cgjh");
    k.pendingTag = QStringLiteral("cgjh_wsh");
    k.sign = 1;
    k.auditRight = 2;
    k.deleteRight = 17;
    k.pendingAddRight = 16;
    k.wholeReturnRights = {3, 4, 13};
    k.dateRule = DateRule::DocDateDefault;
    k.lineImport = true;
    k.newGoods = true;
    k.barcode.incrementExisting = true;
    k.barcode.roundIncrement = true;

    DocTexts& t = k.texts;
    t.caption = QStringLiteral("采购入库");
    t.documentName = QStringLiteral("采购入库单");
    t.entryTab = QStringLiteral("采购入库");
    t.pendingTab = QStringLiteral("待审核入库单");
    t.queryTab = QStringLiteral("采购入库查询");
    t.logName = QStringLiteral("进货单");
    t.deleteLog = QStringLiteral("删除采购进货单：");
    t.saveAuditQuestion = QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                         "保存后如果有问题可以在“采购入库查询”中取消审核！");
    t.savePendingQuestion = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，"
        "可以在“待审核采\r\n\r\n购单”面板中，进行修改及审核操作！");
    t.unauditOnlyDocs = QStringLiteral("批量取消只能在单据表进行！");
    t.pickerCaption = QStringLiteral("增加商品(采购进货)");
    t.lineDialogCaption = QStringLiteral("商品信息(采购进货)");
    k.requiredFields = {{RequiredField::Party, QStringLiteral("请选择供货商！")},
                        {RequiredField::Handler, QStringLiteral("请选择经办人！")},
                        {RequiredField::Warehouse, QStringLiteral("请选择仓库！")}};

    k.priceLineColumns = {QStringLiteral("jh_dj"), QStringLiteral("jh_zje")};
    k.priceVariables = {QStringLiteral("xxyf"), QStringLiteral("xxsf"), QStringLiteral("yf"),
                        QStringLiteral("sf"), QStringLiteral("xxyh")};

    // The frame calls these at save, audit, unpost and pending-line changes; unpostPurchase is
    // wrapped to fit the callback signature.
    k.headerValues = receiptHeader;
    k.saveGuards = receiptSaveGuards;
    k.afterHeader = balanceReceipt;
    k.auditOne = checkDj;
    k.unpost = [](const QString& number, Prompt& prompt) { return unpostPurchase(number, prompt); };
    k.recomputePendingHeader = updateCheckShdjYfje;
    return k;
}

} // namespace

// Built on first use and shared by every caller; C++ guarantees the static is initialized only
// once.
const DocKind& cgjhKind() {
    static const DocKind kind = makeKind();
    return kind;
}

// Any paraPurchasePriceShown other than "1" or "2", including empty, reads the average cost
// g_pjjj. Only those three fixed names reach the %1 placeholder, while the goods number is bound.
double goodsPurchasePrice(const QString& goods) {
    QString column = QStringLiteral("g_pjjj");
    if (paraPurchasePriceShown == u"1")
        column = QStringLiteral("g_scjj");
    else if (paraPurchasePriceShown == u"2")
        column = QStringLiteral("g_jj");
    return getScalar(QStringLiteral("select %1 from jxc_goods where g_sn=?").arg(column), {goods})
        .toDouble();
}

double proposedPurchasePrice(const QString& goods) {
    return roundTo(goodsPurchasePrice(goods), amountDecimals);
}

void configurePurchaseKind(DocKind& k) {
    k.lineNoteColumn = QStringLiteral("t_ph");
    k.priceRight = PriceRight::Purchase;
    k.texts.pendingExplanation =
        QStringLiteral("“待审核”的采购单只有变成“已审核”状态后，才能使库存量、账务等信息"
                       "发生变化。“已审核”状态的单据不允许再修改，“待审核”的允许修改。");
    k.proposeLine = proposePurchaseLine;
    // The dialog ignores the target and proposes the unrounded price.
    k.dialogPrice = [](const QString& goods, const DocTarget&) {
        return goodsPurchasePrice(goods);
    };
}

// The amount is computed from the rounded price, so it matches the price stored on the line rather
// than the raw goods price.
LineValues proposePurchaseLine(const QString& goods, double qty, const DocTarget& /*target*/) {
    LineValues line;
    line.goods = goods;
    line.price = proposedPurchasePrice(goods);
    line.qty = qty;
    line.amount = lineAmount(line.price, qty);
    return line;
}

// Takes the common input by value and returns the extended copy; an existing entry under these
// keys is replaced.
SaveInput receiptSaveInput(SaveInput common, double due, double paid, int settleMode) {
    common.values.insert(kDue, due);
    common.values.insert(kPaid, paid);
    common.values.insert(kSettle, settleMode);
    return common;
}

double storedPaid(double paid) {
    return paidAmount(paid);
}

// With WhenEmpty::On an empty paraPurchasePaidDefault counts as on, so the typed paid value is
// kept; only an off value makes paid follow the due.
ReceiptTotals receiptTotals(const QString& number, double typedPaid) {
    ReceiptTotals t;
    t.due = ownLinesDue(cgjhKind(), number);
    t.paid = !toBool(paraPurchasePaidDefault, WhenEmpty::On) ? t.due : typedPaid;
    return t;
}

// The commit is reached only after auditDocument returns, so the number repair and the posting
// land together.
QString checkDj(qint64 headerId) {
    Transaction tx;
    const QString posted = auditDocument(QStringLiteral("CJ"), headerId);
    tx.commit();
    return posted;
}

// The header is read before the transaction starts; an unknown id returns an empty string without
// starting any change. Only the first ten characters of the date are kept, and the note is
// trimmed, cut to 100 characters and sanitized.
QString auditReceipt(qint64 headerId, const ReceiptAudit& values, Prompt& prompt) {
    const auto chosen = selectRecords(
        QStringLiteral("select gl_djh,j_jhrq,j_yfje from jxc_jhd where id=?"), {headerId});
    if (chosen.isEmpty())
        return QString();
    const QString date = chosen.first().value(1).toString().left(10);
    const double due = chosen.first().value(2).toDouble();
    const QString note = sanitizeText(values.note.trimmed().left(100));

    Transaction tx;
    // The number repair runs inside the transaction, so the refusals below also undo it.
    const QString number = resolveDocNoClashFor(QStringLiteral("CJ"), headerId);
    if (number.isEmpty())
        return QString();
    const QString verdict = canAudit(number, date);
    if (verdict != u"ok") {
        prompt.inform(verdict);
        return QString(); // the guard rolls the repair back: nothing changes
    }
    const double paid = storedPaid(values.paid);
    // The spread is checked before any write, so a refusal changes nothing.
    if (!balanceFits(receiptSpreadColumns(), number, values.settleMode, due, paid, prompt))
        return QString();
    const QString status = getScalar(
        QStringLiteral("select j_status from jxc_jhd where id=? and gl_djh=?"), {headerId, number});
    const auto deleteCopies = [&] {
        posting::deletePendingCopies(QStringLiteral("jxc_jhd"), QStringLiteral("j_status"), number,
                                     headerId);
    };
    // An empty status means no row has this id under the repaired number. In that case, and for
    // status 1, only the pending copies are removed, and the caller gets an empty string.
    if (status.isEmpty() || status == u"1") { // the number is audited already
        deleteCopies();
        tx.commit();
        return QString();
    }
    // Pay-in-full books the gap as a discount unless paraBalanceMode is "0", which lowers the due
    // to the paid amount instead. Example: with due 100 and paid 90, settlement 0 stores yhje 10
    // and yfje 100, the "0" mode stores yfje 90 and yhje 0, and settlement 1 stores yfje 100 and
    // yhje 0, leaving 10 unpaid.
    double storedDue = due;
    double discount = 0;
    if (values.settleMode == 0) {
        discount = roundTo(due - paid, kStoredDecimals);
        if (paraBalanceMode == u"0") {
            storedDue = paid;
            discount = 0;
        }
    }
    // Status 1 marks the receipt audited, with the operator and today's date as checker and audit
    // date.
    execSql(
        QStringLiteral("update jxc_jhd set j_sfje=?,j_yhje=?,j_yfje=?,j_jsfs=?,j_status=1,"
                       "j_checker=?,j_chkrq=?,j_note=? where id=?"),
        {paid, discount, storedDue, values.settleMode, operatorName, todayText(), note, headerId});
    deleteCopies();
    // What the dialog settles replaces what the save balanced: a discount line of the save
    // goes, and only a difference left to pay in full is balanced again.
    execSql(QStringLiteral("delete from jxc_jhsp where g_sn=? and gl_djh=?"),
            {posting::kDiscountGoods, number});
    if (values.settleMode == 0 && !sameAt(paid, due, amountDecimals))
        balanceDiscount(receiptSpreadColumns(), number, paid, due);
    // Posting comes after the discount line is rebuilt, so it sees the final lines.
    postPurchase(number);
    tx.commit();
    return number;
}

// Here paraPurchasePaidDefault is read without WhenEmpty::On, unlike receiptTotals, so an empty
// value may be read differently in the two places.
void updateCheckShdjYfje(const QString& number) {
    recomputePendingAmounts(cgjhKind(), number, toBool(paraPurchasePaidDefault));
}

// The text from supplierHeadersFrom must leave its where clause open, since "and" is appended
// directly. Rows sharing a number are ordered by id.
QString pendingReceiptsSql(const QString& supplierText, const QString& docText,
                           QVariantList& binds) {
    QString sql = QStringLiteral("select a.*,a.j_yfje-a.j_sfje-a.j_yhje as wfje,b.ghs_name,"
                                 "c.ck_name,d.u_name") +
                  supplierHeadersFrom(cgjhKind(), 0, binds);
    sql += QStringLiteral("and ") + supplierLike(QStringLiteral("b"), supplierText, binds);
    sql +=
        QStringLiteral(" and ") + anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("c.ck_name"),
                                           QStringLiteral("c.ck_sn"), QStringLiteral("a.j_note")},
                                          likePattern(docText), binds);
    return sql + QStringLiteral(" order by a.gl_djh,a.id");
}

namespace {

// The suppliers the query's supplier text matches.
PartyNumbers matchingSuppliers(const QString& supplierText) {
    PartyNumbers p;
    p.sql = QStringLiteral("select s.ghs_sn from jxc_ghsxx s where ") +
            supplierLike(QStringLiteral("s"), supplierText, p.binds);
    return p;
}

} // namespace

// The date binds are appended after those of supplierHeadersFrom and before those of supplierLike,
// matching the placeholder order. Documents are listed newest first.
QString receiptQuerySql(DocView view, const QString& supplierText, const QString& from,
                        const QString& to, QVariantList& binds) {
    QString sql;
    switch (view) {
    case DocView::Documents:
        sql =
            QStringLiteral(
                "select a.id,a.gl_djh as djh,a.ghs_sn,a.j_jhrq as rq,a.j_yfje as yfje,a.j_sfje as "
                "sfje,a.ck_sn,(a.j_yfje-a.j_sfje-a.j_yhje) as wfje,a.j_yhje as yhje,'采购入库' as "
                "zflx,a.j_note as dnote,a.a_name,b.ghs_name,b.ghs_jm,'1' as dsort,a.j_checker,"
                "a.j_chkrq,c.ck_name,d.u_name") +
            supplierHeadersFrom(cgjhKind(), 1, binds);
        sql += QStringLiteral("and a.j_jhrq>=? and a.j_jhrq<=? and ");
        binds << from << to;
        sql += supplierLike(QStringLiteral("b"), supplierText, binds);
        sql += QStringLiteral(" order by a.j_jhrq desc,a.gl_djh desc");
        break;
    case DocView::Summary:
        sql = ledgerSummarySql(QStringLiteral("cj"), matchingSuppliers(supplierText), from, to,
                               binds);
        break;
    case DocView::Details:
        sql = ledgerDetailsSql(QStringLiteral("cj"), matchingSuppliers(supplierText), from, to,
                               binds);
        break;
    }
    return sql;
}

// Only the two ledger views have a counting statement; the empty result for Documents is returned
// after both checks.
QString receiptCountingSql(DocView view, const QString& supplierText, const QString& from,
                           const QString& to, QVariantList& binds) {
    if (view == DocView::Summary)
        return ledgerSummaryCountingSql(QStringLiteral("cj"), matchingSuppliers(supplierText), from,
                                        to, binds);
    if (view != DocView::Details)
        return {};
    return ledgerDetailsCountingSql(QStringLiteral("cj"), matchingSuppliers(supplierText), from, to,
                                    binds);
}

QString receiptLedgerSql() {
    return documentLedgerSql();
}

// Both the cj and ct flags are selected, so purchase returns appear next to receipts. The binds
// follow the placeholders: warehouse, goods, supplier, then from and to.
QString goodsLedgerSql(const QString& goods, const QString& supplierText, const QString& from,
                       const QString& to, QVariantList& binds) {
    QString sql = QStringLiteral("select a.* from jxc_goodslist a,jxc_ghsxx b,jxc_ckxx c where "
                                 "a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and (a.gl_flag='cj' or "
                                 "a.gl_flag='ct') ");
    sql += warehouseBinding(QStringLiteral("c"), binds);
    sql += QStringLiteral(" and a.g_sn=? and ");
    binds << goods;
    sql += supplierLike(QStringLiteral("b"), supplierText, binds);
    sql += QStringLiteral(" and a.gl_kdrq>=? and a.gl_kdrq<=? order by a.id");
    binds << from << to;
    return sql;
}

// An unknown supplier yields an empty record, whose values read as empty strings, so the print
// still gets every key.
QHash<QString, QString> unsavedPurchaseVariables(const UnsavedPurchase& header) {
    const auto supplier = selectRecords(QStringLiteral("select ghs_name,ghs_lxr,ghs_tele,"
                                                       "ghs_address from jxc_ghsxx where ghs_sn=?"),
                                        {header.supplierSn});
    const QSqlRecord s = supplier.isEmpty() ? QSqlRecord() : supplier.first();
    return {
        {QStringLiteral("comName"), companyName},
        {QStringLiteral("comTele"), companyTele},
        {QStringLiteral("comAddress"), companyAddress},
        {QStringLiteral("ghsName"), s.value(QStringLiteral("ghs_name")).toString()},
        {QStringLiteral("ghsLxr"), s.value(QStringLiteral("ghs_lxr")).toString()},
        {QStringLiteral("ghsTele"), s.value(QStringLiteral("ghs_tele")).toString()},
        {QStringLiteral("ghsAddress"), s.value(QStringLiteral("ghs_address")).toString()},
        {QStringLiteral("ckName"), header.warehouseName},
        {QStringLiteral("jhDate"), header.date},
        {QStringLiteral("Note"), header.note},
        {QStringLiteral("uName"), header.handlerName},
    };
}

// insert replaces keys already present, so the typed supplier name, trimmed, overrides the stored
// one. The checker and discount stay blank because an unsaved receipt has neither, and amounts in
// words use two decimals.
QHash<QString, QString> unsavedReceiptVariables(const UnsavedReceipt& r) {
    const auto words = [](double v) { return amountInWords(QString::number(v, 'f', 2)); };
    QHash<QString, QString> variables = unsavedPurchaseVariables(r);
    variables.insert(QHash<QString, QString>{
        {QStringLiteral("ghsName"), r.supplierName.trimmed()},
        {QStringLiteral("checker"), QString()},
        {QStringLiteral("xxyh"), QString()},
        {QStringLiteral("xxyf"), numberText(r.due)},
        {QStringLiteral("xxsf"), numberText(r.paid)},
        {QStringLiteral("yf"), words(r.due)},
        {QStringLiteral("sf"), words(r.paid)},
    });
    return variables;
}

// Checks the return's lines in jxc_thsp under kind CT against the new warehouse.
HeaderEditVerdict checkReturnHeaderEdit(const HeaderEditInput& input, Prompt& prompt) {
    return checkHeaderEditWarehouse(QStringLiteral("jxc_thsp"), input, false, QStringLiteral("CT"),
                                    prompt);
}
