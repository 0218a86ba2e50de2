#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every kind of stock document, once: its number prefix, tables and columns, and what the
// places that serve all kinds need of it (the audit guards and the number-clash repair, the
// un-audit, the settled period, the period settlement, the master-data checks of what a
// document names, the handler lists). Those places walk this list, so a kind registered here
// is known to all of them; its posting and its print statements stay per kind.
//
// Not registered: the processing documents (生产加工单, jxc_scjgd) and production plans
// (生产计划单, jxc_plan), which only the settlement archives and deletes (accounts/NzjsLogic,
// after these kinds). No window enters them and nothing posts or un-audits them; they have no
// handler, print or rights, which every registered kind has (DocumentKindsTest ties the two
// lists).

// Who a document is with.
enum class DocParty {
    None,       // stocktakes, losses and overflows
    Supplier,   // jxc_ghsxx: purchase receipts and returns
    Customer,   // jxc_khxx: sales and customer returns
    Department, // jxc_dept: requisitions, department returns, production, rework
    Warehouse,  // a second warehouse: transfers
};

// What posting a line of the kind did to stock and the goods, which its un-audit reverses.
enum class StockEffect {
    Purchase,
    PurchaseReturn,
    Production, // production receipts and rework
    Sale,
    CustomerReturn,
    Requisition,
    DeptReturn,
    Stocktake,
    Transfer,
    LossOverflow,
};

// When the un-audit asks whether the warehouse the goods went into still holds them.
enum class UnauditStockCheck {
    None,
    BeforeQuestion,     // before its question, refusing or asking at once
    AfterPendingCopies, // after the question, once the pending copies of the number are gone
};

// Where the un-audit writes its log entry.
enum class UnauditLog {
    AtEnd,              // with the reversal
    AfterQuestion,      // when the question was answered Yes, before the pending copies go
    AfterPendingCopies, // once the pending copies of the number are gone
};

struct DocumentKind {
    // ==== Identity. ledgerFlag is a type of the table of ledger types (dataaccess/LedgerTypes.h),
    // which says how the movement figures, the detail, re-costing and the cost sync take its rows.
    QString prefix{};     // "CJ": the first two letters of its numbers
    QString name{};       // "采购进货单": the settlement's archive item
    QString ledgerFlag{}; // "cj": gl_flag of its stock-ledger rows

    // ==== Tables. Two kinds may keep their documents in one pair of tables: a flag column of
    // both the header and the lines then holds flagValue on this kind's rows, and its numbers'
    // prefix tells its headers apart.
    QString headerTable{};
    QString lineTable{};
    QString flagColumn{}; // "ly_flag"; '' where the tables are the kind's own
    int flagValue = 0;

    // ==== Header columns.
    QString dateColumn{};
    QString statusColumn{}; // 0 pending, 1 audited
    QString checkerColumn{};
    QString checkDateColumn{};
    QString noteColumn{};
    QString warehouseColumn = QStringLiteral("ck_sn"); // the outbound one of a transfer
    QString partyColumn{};                             // '' without a party
    DocParty party = DocParty::None;

    // ==== Line columns.
    QString priceColumn{};
    QString qtyColumn{};
    QString amountColumn{};

    // ==== Handlers: the handler picker's caller tag and the jxc_user column that admits an
    // employee as handler of the kind.
    QString handlerTag{};
    QString handlerFlag{};

    // ==== Rights: the role column of the kind's commands and the position of its un-audit.
    QString rightColumn{};
    int unauditRight = 0;

    // ==== Printing one document: the variables kind setPrintVariables knows ("cgjh"; the
    // kinds sharing tables share it) and the template the rights or parameters choose
    // (tplPurchase ...). Its lines come from openPrintLines by the prefix.
    struct Print {
        QString variables{};
        QString (*documentTemplate)() = nullptr;
    } print{};

    // ==== The settlement's archive row: the audited headers dated up to the settlement date
    // are counted; the quantity is the sum of `qty` over their lines (over the headers when
    // not qtyOnLines), the amount the sum of the expression `amount` over the headers (over
    // the lines when amountOnLines; '' for none), a quantity when amountIsQuantity.
    struct Archive {
        QString qty{};
        bool qtyOnLines = true;
        QString amount{};
        bool amountOnLines = false;
        bool amountIsQuantity = false;
    } archive{};

    // ==== Audit guards.
    // canAudit tests the stocktakes of the document's warehouse and goods (false: the
    // stocktake itself, tested against every stocktake).
    bool fencedByStocktakes = true;
    // negativeStockMessage: the endings of its question and of its refusal after the goods
    // number; '' where the kind has no such test.
    QString shortStockAsk{};
    QString shortStockRefusal{};
    // Goods the warehouse keeps no stock row of count as none in stock (a transfer may name
    // goods its source warehouse never held); otherwise they are not tested.
    bool missingStockRowIsEmpty = false;

    // ==== The audit with the header's stored amounts (auditDocument): due, paid, discount
    // ('' none) and settlement mode ('' none) columns and the posting it runs; post is null for
    // kinds whose own routine audits them. The kinds with a ledger side settle these amounts
    // with their party in the document windows too (registeredDocKind).
    QString dueColumn{};
    QString paidColumn{};
    QString discountColumn{};
    QString settleColumn{};
    void (*post)(const QString& docNo) = nullptr;

    // ==== The un-audit (取消审核).
    struct Unaudit {
        StockEffect effect = StockEffect::Purchase;
        // Only its auditor, the administrator role or a role with position 12 of rightColumn
        // may cancel it.
        bool auditorOnly = false;
        UnauditStockCheck stockCheck = UnauditStockCheck::None;
        // The discount line (goods "00000000") keeps its ledger row until the document's rows
        // are deleted together; it moved no stock.
        bool skipsDiscountLine = false;
        QString log{}; // "取消审核采购入库单：", the number follows
        UnauditLog logPlace = UnauditLog::AtEnd;
    } unaudit{};

    // "ghs" or "kh": the side of the receivable/payable ledger its posting writes; '' none.
    QString ledgerSide() const;
    // The warehouse the goods went into: a transfer's target, else the warehouse.
    QString inboundWarehouseColumn() const;
    // The header columns that name a warehouse.
    QStringList warehouseColumns() const;
    bool sharesTables() const { return !flagColumn.isEmpty(); }
    // "您没有取消审核采购进货单的权限！"
    QString noUnauditRightText() const;
};

// Every kind, in the order of the settlement's archive.
const QList<DocumentKind>& documentKinds();
// The kind of a number (or prefix) by its first two letters, in any case; null for none.
const DocumentKind* findDocumentKind(const QString& numberOrPrefix);
// The kind of a prefix; raises DbError ("不能识别的单据类型：<prefix>") for none.
const DocumentKind& documentKind(const QString& prefix);

// "ghs" or "kh": the k_type of a supplier's or customer's rows of the receivable/payable
// ledger; '' for other parties.
QString ledgerSideOf(DocParty party);
// The stock-ledger flags of the kinds with that party ("xs", "xt" of the customers).
QStringList ledgerFlagsOf(DocParty party);

// The receivable and payable registrations, receipts and payments (jxc_ysyfk_dj): a second,
// smaller list of documents with their number prefix and header columns.
struct RegistrationKind {
    QString prefix; // "YS"
    QString table;
    QString dateColumn;
    QString statusColumn; // a bit column
    QString checkerColumn;
    QString checkDateColumn;
};
const QList<RegistrationKind>& registrationKinds();
const RegistrationKind* findRegistrationKind(const QString& numberOrPrefix);
// Their tables, each once.
QStringList registrationTables();
