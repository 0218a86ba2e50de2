/*
 * Builds the single registry of stock document kinds as DocumentKind values. Each kind has a
 * function that fills its fields with designated initializers, and every field it leaves out keeps
 * the struct's default. buildKinds assembles the list, and documentKinds keeps it in a
 * function-local static. findDocumentKind, documentKind and ledgerFlagsOf each walk that list in
 * order, matching by prefix or by party. The two kinds that share tables (department returns,
 * rework) copy their base kind and overwrite only what differs, including a flagValue of -1
 * against the base's 1. Registrations form a second static list of four prefixes on one table.
 */
#include "engine/DocumentKinds.h"

#include "dataaccess/DbError.h"
#include "engine/Parameters.h"
#include "engine/ProductionPosting.h"
#include "engine/PurchasePosting.h"
#include "engine/SalesPosting.h"

namespace {

// The endings of the short-stock question and refusal.
const char* const kOutAsk = "”：出库将会出现负库存，是否继续？";
const char* const kOutRefusal = "”：不能出库！";
// Purchase returns and rework take these return endings. Customer returns, department returns and
// production receipts take the outbound ones above. Sales, transfers and requisitions spell their
// own.
const char* const kBackAsk = "”：退货将会出现负库存，是否继续？";
const char* const kBackRefusal = "”：不能退货！";

// Purchase receipts are the only kind with both a discount column and a stock check before the
// un-audit question. Sales have a discount column but leave stockCheck at None.
DocumentKind purchase() {
    return {
        .prefix = "CJ",
        .name = "采购进货单",
        .ledgerFlag = "cj",
        .headerTable = "jxc_jhd",
        .lineTable = "jxc_jhsp",
        .dateColumn = "j_jhrq",
        .statusColumn = "j_status",
        .checkerColumn = "j_checker",
        .checkDateColumn = "j_chkrq",
        .noteColumn = "j_note",
        .partyColumn = "ghs_sn",
        .party = DocParty::Supplier,
        .priceColumn = "jh_dj",
        .qtyColumn = "jh_sl",
        .amountColumn = "jh_zje",
        .handlerTag = "jh",
        .handlerFlag = "u_cg",
        .rightColumn = "cggl",
        .unauditRight = 12,
        .print = {.variables = "cgjh", .documentTemplate = [] { return tplPurchase; }},
        .archive = {.qty = "jh_sl", .amount = "j_yfje"},
        .shortStockAsk = kOutAsk,
        .shortStockRefusal = kOutRefusal,
        .dueColumn = "j_yfje",
        .paidColumn = "j_sfje",
        .discountColumn = "j_yhje",
        .settleColumn = "j_jsfs",
        .post = &postPurchase,
        .unaudit = {.effect = StockEffect::Purchase,
                    .auditorOnly = true,
                    .stockCheck = UnauditStockCheck::BeforeQuestion,
                    .skipsDiscountLine = true,
                    .log = "取消审核采购入库单："},
    };
}

// There is no discountColumn, so the header audit has no discount column to read. The archive sums
// the due amount negated.
DocumentKind purchaseReturn() {
    return {
        .prefix = "CT",
        .name = "采购退货单",
        .ledgerFlag = "ct",
        .headerTable = "jxc_thd",
        .lineTable = "jxc_thsp",
        .dateColumn = "th_thrq",
        .statusColumn = "th_status",
        .checkerColumn = "th_checker",
        .checkDateColumn = "th_chkrq",
        .noteColumn = "th_note",
        .partyColumn = "ghs_sn",
        .party = DocParty::Supplier,
        .priceColumn = "th_dj",
        .qtyColumn = "th_sl",
        .amountColumn = "th_zje",
        .handlerTag = "th",
        .handlerFlag = "u_cg",
        .rightColumn = "cggl",
        .unauditRight = 13,
        .print = {.variables = "cgth", .documentTemplate = [] { return tplPurchaseReturn; }},
        .archive = {.qty = "th_sl", .amount = "-1*th_yfje"},
        .shortStockAsk = kBackAsk,
        .shortStockRefusal = kBackRefusal,
        .dueColumn = "th_yfje",
        .paidColumn = "th_sfje",
        .settleColumn = "th_jsfs",
        .post = &postPurchaseReturn,
        .unaudit = {.effect = StockEffect::PurchaseReturn,
                    .auditorOnly = true,
                    .skipsDiscountLine = true,
                    .log = "取消审核采购退货单："},
    };
}

// Sales leave stockCheck at its default None, so their un-audit tests no inbound stock.
DocumentKind sale() {
    return {
        .prefix = "XS",
        .name = "商品销售单",
        .ledgerFlag = "xs",
        .headerTable = "jxc_lsxsd",
        .lineTable = "jxc_lsxssp",
        .dateColumn = "ls_xsrq",
        .statusColumn = "ls_status",
        .checkerColumn = "ls_checker",
        .checkDateColumn = "ls_chkrq",
        .noteColumn = "ls_note",
        .partyColumn = "kh_sn",
        .party = DocParty::Customer,
        .priceColumn = "ls_dj",
        .qtyColumn = "ls_sl",
        .amountColumn = "ls_zje",
        .handlerTag = "xs",
        .handlerFlag = "u_xs",
        .rightColumn = "xsgl",
        .unauditRight = 12,
        .print = {.variables = "spxs", .documentTemplate = [] { return tplSales; }},
        .archive = {.qty = "ls_sl", .amount = "ls_yfje"},
        .shortStockAsk = "”：销售将会出现负库存，是否继续？",
        .shortStockRefusal = "”：不能销售！",
        .dueColumn = "ls_yfje",
        .paidColumn = "ls_sfje",
        .discountColumn = "ls_yhje",
        .settleColumn = "ls_jsfs",
        .post = &postSale,
        .unaudit = {.effect = StockEffect::Sale,
                    .auditorOnly = true,
                    .skipsDiscountLine = true,
                    .log = "取消审核商品销售单："},
    };
}

// The stock check comes after the question, once the pending copies of the number are gone, where
// a purchase receipt checks before asking.
DocumentKind customerReturn() {
    return {
        .prefix = "XT",
        .name = "顾客退货单",
        .ledgerFlag = "xt",
        .headerTable = "jxc_xsthd",
        .lineTable = "jxc_xsthsp",
        .dateColumn = "th_xsrq",
        .statusColumn = "th_status",
        .checkerColumn = "th_checker",
        .checkDateColumn = "th_chkrq",
        .noteColumn = "th_note",
        .partyColumn = "kh_sn",
        .party = DocParty::Customer,
        .priceColumn = "th_dj",
        .qtyColumn = "th_sl",
        .amountColumn = "th_zje",
        .handlerTag = "xsth",
        .handlerFlag = "u_xs",
        .rightColumn = "xsgl",
        .unauditRight = 13,
        .print = {.variables = "xsth", .documentTemplate = [] { return tplCustomerReturn; }},
        .archive = {.qty = "th_sl", .amount = "-1*th_yfje"},
        .shortStockAsk = kOutAsk,
        .shortStockRefusal = kOutRefusal,
        .dueColumn = "th_yfje",
        .paidColumn = "th_sfje",
        .settleColumn = "th_jsfs",
        .post = &postCustomerReturn,
        .unaudit = {.effect = StockEffect::CustomerReturn,
                    .auditorOnly = true,
                    .stockCheck = UnauditStockCheck::AfterPendingCopies,
                    .skipsDiscountLine = true,
                    .log = "取消审核顾客退货单："},
    };
}

// The Warehouse party gives no ledger side (ledgerSideOf returns '') and makes partyColumn ck_in
// the inbound warehouse. There is no post, no due or paid column and no archive amount, so the
// archive counts quantities only. Without auditorOnly, any holder of the right may cancel.
DocumentKind transfer() {
    return {
        .prefix = "DB",
        .name = "库存调拨单",
        .ledgerFlag = "db",
        .headerTable = "jxc_kcdbd",
        .lineTable = "jxc_dbsp",
        .dateColumn = "db_dbrq",
        .statusColumn = "db_status",
        .checkerColumn = "db_checker",
        .checkDateColumn = "db_chkrq",
        .noteColumn = "db_note",
        .warehouseColumn = "ck_out",
        .partyColumn = "ck_in",
        .party = DocParty::Warehouse,
        .priceColumn = "db_dj",
        .qtyColumn = "db_sl",
        .amountColumn = "db_zje",
        .handlerTag = "kcdb",
        .handlerFlag = "u_kc",
        .rightColumn = "kcgl",
        .unauditRight = 9,
        .print = {.variables = "kcdb", .documentTemplate = [] { return tplTransfer; }},
        .archive = {.qty = "db_sl"},
        // A transfer takes its quantities out of its source warehouse on audit and out
        // of its target warehouse on un-audit.
        .shortStockAsk = "”：调拨将会出现负库存，是否继续？",
        .shortStockRefusal = "”：不能调拨！",
        .missingStockRowIsEmpty = true,
        .unaudit = {.effect = StockEffect::Transfer,
                    .stockCheck = UnauditStockCheck::AfterPendingCopies,
                    .log = "取消审核库存调拨单",
                    .logPlace = UnauditLog::AfterQuestion},
    };
}

// Losses and overflows print on one template, without prices for a role that may not see
// purchase prices.
QString lossTemplate() {
    // The flag is read each time a loss or overflow prints, not when the static list is built, so
    // the template follows the flag's value at print time.
    return canSeePurchasePrice ? QStringLiteral("bsby.fr3") : QStringLiteral("bsby2.fr3");
}

// Losses and overflows keep their documents alike, in tables of their own.
DocumentKind lossOrOverflow(bool overflow) {
    // p gives the prefix upper-cased ("BS"/"BY"), the ledger flag as it stands ("bs"/"by") and the
    // stem of every column built by the lambda below.
    const QString p = overflow ? QStringLiteral("by") : QStringLiteral("bs");
    // column("sl") yields "by_sl" for an overflow and "bs_sl" for a loss. p is captured by
    // reference and outlives every call, since all of them run inside the return statement. The
    // date columns repeat the stem ("by_byrq"), so they are spelled out.
    const auto column = [&p](const char* name) {
        return p + QLatin1Char('_') + QLatin1String(name);
    };
    // There is no party, no due or paid column, no short-stock ending (so no negative-stock test)
    // and no post. The archive sums the amount over the lines instead of the headers.
    return {
        .prefix = p.toUpper(),
        .name = overflow ? QStringLiteral("商品报溢单") : QStringLiteral("商品报损单"),
        .ledgerFlag = p,
        .headerTable = overflow ? QStringLiteral("jxc_byd") : QStringLiteral("jxc_bsd"),
        .lineTable = overflow ? QStringLiteral("jxc_bysp") : QStringLiteral("jxc_bssp"),
        .dateColumn = overflow ? QStringLiteral("by_byrq") : QStringLiteral("bs_bsrq"),
        .statusColumn = column("status"),
        .checkerColumn = column("checker"),
        .checkDateColumn = column("chkrq"),
        .noteColumn = column("note"),
        .priceColumn = column("dj"),
        .qtyColumn = column("sl"),
        .amountColumn = column("zje"),
        .handlerTag = "bsby",
        .handlerFlag = "u_kc",
        .rightColumn = "kcgl",
        .unauditRight = 11,
        .print = {.variables = overflow ? QStringLiteral("spby") : QStringLiteral("spbs"),
                  .documentTemplate = &lossTemplate},
        .archive = {.qty = column("sl"), .amount = column("zje"), .amountOnLines = true},
        .unaudit = {.effect = StockEffect::LossOverflow,
                    .log = overflow ? QStringLiteral("取消审核商品报溢单")
                                    : QStringLiteral("取消审核商品报损单"),
                    .logPlace = UnauditLog::AfterPendingCopies},
    };
}

// This is the only kind with fencedByStocktakes false: canAudit tests it against every stocktake
// rather than those of its warehouse and goods. It has no party, post or short-stock endings, and
// any holder of position 10 may cancel it.
DocumentKind stocktake() {
    return {
        .prefix = "PD",
        .name = "库存盘点单",
        .ledgerFlag = "pd",
        .headerTable = "jxc_kcpd",
        .lineTable = "jxc_kcpdsp",
        .dateColumn = "pd_rq",
        .statusColumn = "pd_status",
        .checkerColumn = "pd_checker",
        .checkDateColumn = "pd_chkrq",
        .noteColumn = "pd_note",
        .priceColumn = "pd_dj",
        .qtyColumn = "pd_sl",
        .amountColumn = "pd_zje",
        .handlerTag = "kcpd",
        .handlerFlag = "u_kc",
        .rightColumn = "kcgl",
        .unauditRight = 10,
        .print = {.variables = "kcpd",
                  .documentTemplate = [] { return QStringLiteral("kcpdd.fr3"); }},
        // The counted quantity and, as its amount, the book quantity of the headers.
        .archive = {.qty = "pd_sl",
                    .qtyOnLines = false,
                    .amount = "kc_sl",
                    .amountIsQuantity = true},
        .fencedByStocktakes = false,
        .unaudit = {.effect = StockEffect::Stocktake, .log = "取消审核库存盘点单："},
    };
}

// ly_flag 1 marks requisitions' rows in jxc_bmlyd/jxc_bmlysp, which department returns share with
// -1. The Department party gives no ledger side, and there is no due column or post.
DocumentKind requisition() {
    return {
        .prefix = "LY",
        .name = "部门领用单",
        .ledgerFlag = "ly",
        .headerTable = "jxc_bmlyd",
        .lineTable = "jxc_bmlysp",
        .flagColumn = "ly_flag",
        .flagValue = 1,
        .dateColumn = "ly_rq",
        .statusColumn = "ly_status",
        .checkerColumn = "ly_checker",
        .checkDateColumn = "ly_chkrq",
        .noteColumn = "ly_note",
        .partyColumn = "de_sn",
        .party = DocParty::Department,
        .priceColumn = "ly_dj",
        .qtyColumn = "ly_sl",
        .amountColumn = "ly_zje",
        .handlerTag = "bmly",
        .handlerFlag = "u_xs",
        .rightColumn = "xsgl",
        .unauditRight = 14,
        .print = {.variables = "LY", .documentTemplate = [] { return tplRequisition; }},
        .archive = {.qty = "ly_sl", .amount = "ly_zje"},
        .shortStockAsk = "”：领用将会出现负库存，是否继续？",
        .shortStockRefusal = "”：不能领用！",
        .unaudit = {.effect = StockEffect::Requisition,
                    .auditorOnly = true,
                    .skipsDiscountLine = true,
                    .log = "取消审核部门领用单："},
    };
}

// A department return keeps its documents in the requisitions' tables.
DocumentKind deptReturn() {
    // Copying keeps the tables, the flag column, the print variables "LY", the rights column, the
    // handler flag and auditorOnly. Only the fields assigned below differ from a requisition.
    DocumentKind k = requisition();
    k.prefix = QStringLiteral("LT");
    k.name = QStringLiteral("部门退回单");
    k.ledgerFlag = QStringLiteral("lt");
    // This value is what separates its rows from requisitions' in the shared tables. Both kinds'
    // headers are also told apart by prefix.
    k.flagValue = -1;
    k.handlerTag = QStringLiteral("bmth");
    k.print.documentTemplate = [] { return tplDeptReturn; };
    k.unauditRight = 15;
    // The archive sums its amounts negated, against the requisitions' positive ly_zje.
    k.archive.amount = QStringLiteral("-1*ly_zje");
    k.shortStockAsk = QString::fromUtf8(kOutAsk);
    k.shortStockRefusal = QString::fromUtf8(kOutRefusal);
    k.unaudit.effect = StockEffect::DeptReturn;
    // This check runs before the question, where requisitions keep None.
    k.unaudit.stockCheck = UnauditStockCheck::BeforeQuestion;
    k.unaudit.log = QStringLiteral("取消审核部门退回单：");
    return k;
}

// There are due and paid columns but no discount or settlement column. The Department party gives
// no ledger side even though postProduction runs on audit.
DocumentKind production() {
    return {
        .prefix = "SC",
        .name = "生产入库单",
        .ledgerFlag = "sc",
        .headerTable = "jxc_scrkd",
        .lineTable = "jxc_scrksp",
        .flagColumn = "sc_flag",
        .flagValue = 1,
        .dateColumn = "sc_rq",
        .statusColumn = "sc_status",
        .checkerColumn = "sc_checker",
        .checkDateColumn = "sc_chkrq",
        .noteColumn = "sc_note",
        .partyColumn = "de_sn",
        .party = DocParty::Department,
        .priceColumn = "sc_dj",
        .qtyColumn = "sc_sl",
        .amountColumn = "sc_zje",
        .handlerTag = "scrk",
        .handlerFlag = "u_cg",
        .rightColumn = "cggl",
        .unauditRight = 14,
        .print = {.variables = "SC", .documentTemplate = [] { return tplProduction; }},
        .archive = {.qty = "sc_sl", .amount = "sc_yfje"},
        .shortStockAsk = kOutAsk,
        .shortStockRefusal = kOutRefusal,
        .dueColumn = "sc_yfje",
        .paidColumn = "sc_sfje",
        .post = &postProduction,
        .unaudit = {.effect = StockEffect::Production,
                    .auditorOnly = true,
                    .stockCheck = UnauditStockCheck::BeforeQuestion,
                    .log = "取消审核生产入库单："},
    };
}

// Rework keeps its documents in the production receipts' tables.
DocumentKind rework() {
    // Rework keeps production's tables, flag column, due and paid columns, auditorOnly and the
    // effect StockEffect::Production. Its own rows carry flag -1.
    DocumentKind k = production();
    k.prefix = QStringLiteral("ST");
    k.name = QStringLiteral("生产退库单");
    k.ledgerFlag = QStringLiteral("st");
    k.flagValue = -1;
    k.handlerTag = QStringLiteral("sctk");
    k.print.documentTemplate = [] { return tplRework; };
    k.unauditRight = 15;
    k.archive.amount = QStringLiteral("-1*sc_yfje");
    k.shortStockAsk = QString::fromUtf8(kBackAsk);
    k.shortStockRefusal = QString::fromUtf8(kBackRefusal);
    // Rework has a posting of its own rather than sharing production's.
    k.post = &postRework;
    // This overrides the BeforeQuestion inherited from production, so rework's un-audit tests no
    // inbound stock.
    k.unaudit.stockCheck = UnauditStockCheck::None;
    k.unaudit.log = QStringLiteral("取消审核次品返工单：");
    return k;
}

// In the order of the settlement's archive.
QList<DocumentKind> buildKinds() {
    // The order is the settlement's archive order. Losses come before overflows, and each
    // table-sharing pair lists its base kind first. Prefixes are all distinct, so lookups do not
    // depend on the order.
    return {
        purchase(),           purchaseReturn(), sale(),
        customerReturn(),     transfer(),       lossOrOverflow(false),
        lossOrOverflow(true), stocktake(),      requisition(),
        deptReturn(),         production(),     rework(),
    };
}

} // namespace

// Only suppliers and customers have a side of the receivable/payable ledger. Departments,
// warehouses and None yield ''.
QString ledgerSideOf(DocParty party) {
    if (party == DocParty::Supplier)
        return QStringLiteral("ghs");
    if (party == DocParty::Customer)
        return QStringLiteral("kh");
    return QString();
}

QString DocumentKind::ledgerSide() const {
    return ledgerSideOf(party);
}

// A transfer returns ck_in, its target. Every other kind returns warehouseColumn, which is ck_sn
// unless set.
QString DocumentKind::inboundWarehouseColumn() const {
    return party == DocParty::Warehouse ? partyColumn : warehouseColumn;
}

// A transfer yields {ck_out, ck_in}, and every other kind just {ck_sn}.
QStringList DocumentKind::warehouseColumns() const {
    QStringList out{warehouseColumn};
    if (party == DocParty::Warehouse)
        out << partyColumn;
    return out;
}

QString DocumentKind::noUnauditRightText() const {
    return QStringLiteral("您没有取消审核") + name + QStringLiteral("的权限！");
}

// The list is built once on the first call and lives for the whole program. That is why pointers
// and references returned by the lookups stay valid.
const QList<DocumentKind>& documentKinds() {
    static const QList<DocumentKind> kinds = buildKinds();
    return kinds;
}

// Only the first two letters count, upper-cased: "cj0001" and "CJ" both find the purchase receipt.
// Input shorter than two letters matches no prefix and gives nullptr.
const DocumentKind* findDocumentKind(const QString& numberOrPrefix) {
    const QString prefix = numberOrPrefix.left(2).toUpper();
    for (const DocumentKind& k : documentKinds())
        if (k.prefix == prefix)
            return &k;
    return nullptr;
}

// Unlike findDocumentKind, this compares the whole string with its case as given. A full number or
// a lower-case prefix therefore throws.
const DocumentKind& documentKind(const QString& prefix) {
    for (const DocumentKind& k : documentKinds())
        if (k.prefix == prefix)
            return k;
    throw DbError(QStringLiteral("不能识别的单据类型：%1").arg(prefix));
}

// Flags come in list order: Customer gives "xs","xt", Department gives "ly","lt","sc","st" and
// None gives "bs","by","pd". Warehouse gives "db".
QStringList ledgerFlagsOf(DocParty party) {
    QStringList out;
    for (const DocumentKind& k : documentKinds())
        if (k.party == party)
            out << k.ledgerFlag;
    return out;
}

const QList<RegistrationKind>& registrationKinds() {
    // The four prefixes share one table and identical column names, so only the prefix tells them
    // apart.
    static const QList<RegistrationKind> kinds = [] {
        QList<RegistrationKind> out;
        for (const char* prefix : {"YS", "YF", "SK", "FK"})
            out.append({QString::fromLatin1(prefix), QStringLiteral("jxc_ysyfk_dj"),
                        QStringLiteral("k_rq"), QStringLiteral("k_check"),
                        QStringLiteral("k_checker"), QStringLiteral("k_chkrq")});
        return out;
    }();
    return kinds;
}

const RegistrationKind* findRegistrationKind(const QString& numberOrPrefix) {
    const QString prefix = numberOrPrefix.left(2).toUpper();
    for (const RegistrationKind& k : registrationKinds())
        if (k.prefix == prefix)
            return &k;
    return nullptr;
}

// Duplicates are dropped in first-seen order. With all four kinds on jxc_ysyfk_dj, the result
// holds that one table.
QStringList registrationTables() {
    QStringList out;
    for (const RegistrationKind& k : registrationKinds())
        if (!out.contains(k.table))
            out << k.table;
    return out;
}
