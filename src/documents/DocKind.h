#pragma once

#include "engine/DocumentKinds.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class Prompt;
enum class UnpostOutcome;
struct PendingDoc;

// The stock document windows (purchase receipts and returns, sales and customer returns,
// stocktakes, transfers, losses and overflows, requisitions and department returns,
// production receipts and rework) share one life cycle: lines written under a reserved
// number and the operator's name before any header exists, a pending header appended by the
// save, an audit that posts it, an un-audit that reverses it. A DocKind describes one kind
// of document to the frame; every part of the frame reads it and none is written per kind.

// The master table of a supplier, customer or department party: its table, number, name and
// the column that marks a party no longer offered (none for departments); empty for the
// other parties.
struct PartyTable {
    QString table;
    QString snColumn;
    QString nameColumn;
    QString forbidColumn;
};
inline PartyTable partyTableOf(DocParty party) {
    if (party == DocParty::Supplier)
        return {QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"), QStringLiteral("ghs_name"),
                QStringLiteral("ghs_forbid")};
    if (party == DocParty::Customer)
        return {QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn"), QStringLiteral("kh_name"),
                QStringLiteral("kh_forbid")};
    if (party == DocParty::Department)
        return {QStringLiteral("jxc_dept"), QStringLiteral("de_sn"), QStringLiteral("de_name"), {}};
    return {};
}

// The right that shows prices and amounts of the kind's lines.
enum class PriceRight { Purchase, Sales };

// The date a new document starts with.
enum class DateRule {
    Today,          // every new document is dated today
    DocDateDefault, // paraDocDateDefault "1" keeps the previous document's date
};

// The document a picker, line dialog or import works on: the unsaved document of the entry
// tab (a reserved number, no header), or a pending document chosen by its header row.
struct DocTarget {
    bool pending = false;
    QString number;      // '' (not null) for a document whose number is still to be taken
    QString date;        // "yyyy-MM-dd"
    QString warehouse;   // ck_sn (the outbound warehouse of a transfer)
    QString party;       // ghs_sn, kh_sn, de_sn or the inbound warehouse
    qint64 headerId = 0; // pending documents only
};

// The values of one document line (or of one scratch row while it is being picked).
struct LineValues {
    QString goods;
    double price = 0;
    double qty = 0;
    double amount = 0;
    QString note;
    // Further line columns of the kind (a sale's cost, a transfer's sales price), by line
    // column name.
    QVariantMap extra;
    // The discount rate of kinds whose lines have one (DocKind::rateColumn); 1 = none. The
    // amount is then quantity × price × rate.
    double rate = 1;
};

// The three views of a query tab.
enum class DocView {
    Documents, // 单据表: one row per audited header
    Summary,   // 汇总表: one row per goods item
    Details,   // 明细表: stock-ledger rows
};

// What the operator typed into the entry tab's header, handed to the save.
struct SaveInput {
    QString number;
    QString date; // "yyyy-MM-dd"
    QString party;
    QString partyText;
    QString warehouse;
    QString warehouseText;
    QString handler;
    QString handlerText;
    QString note;
    // The kind's own header values (amounts, settlement mode, ...), by name.
    QVariantMap values;
    // The date as the header stores it: with the time where the kind's date carries it
    // (DocKind::dateTime), else as date.
    QString dateTime;
    // Told once the operator has answered the save question Yes, before anything is written
    // (the window then disables its save button).
    std::function<void()> confirmed{};
};

// A field the save requires, in the order the save tests them.
struct RequiredField {
    enum Field { Party, Handler, Warehouse, Warehouse2, Department };
    Field field;
    QString message; // "请选择供货商！"
};

// The header edit's verdict on a change before it is written.
enum class HeaderEditVerdict { Proceed, StayOpen, Close };

struct HeaderEditInput {
    qint64 headerId = 0;
    QString number;       // the document's number when the dialog opened
    QString originalDate; // its date then
    QString date;         // the date chosen
    QString party;
    QString warehouse;
    QString handler;
};

// What deleting a line of the unsaved document takes with it.
enum class LineDeletePolicy {
    One,              // the line alone
    AllOfGoodsOwn,    // every line of its goods among the operator's lines of the document
    AllOfGoodsAnyone, // every line of its goods under the number, whoever wrote it
};

// How barcodes (or goods numbers typed into the barcode field) become lines.
struct BarcodePolicy {
    bool enabled = true;
    // A second scan of goods already on the document raises the last line of the goods by
    // one; otherwise every scan appends a line of quantity 1.
    bool incrementExisting = true;
    // The raised amount is rounded as a line amount (lineAmount: to paraTotalDecimals with
    // paraRoundTotals); otherwise it is price × quantity kept to the amount decimals alone.
    bool roundIncrement = true;
    // The goods a code names, '' when none. Unset: goods number or barcode.
    std::function<QString(const QString& code, const DocTarget& target)> findGoods;
    QString notFoundText = QStringLiteral("没有找到与该条码匹配的商品，请检查！");
    // Called before the document's quantity of the goods becomes `wanted`; false stops.
    // Unset: no stock test (documents that bring goods in).
    std::function<bool(const QString& goods, double wanted, const DocTarget& target,
                       Prompt& prompt)>
        stockCheck;
};

// The texts a kind shows, by tab.
struct DocTexts {
    QString caption; // window caption: "采购入库"
    // Entry tab.
    QString entryTab; // "采购入库"
    QString logName;  // "进货单": "增加未审核进货单..."
    // The save's log text before the number; '' gives "增加未审核" + logName.
    QString saveLog;
    QString noLines = QStringLiteral("单据中没有业务发生，不能保存！");
    QString deleteLineQuestion = QStringLiteral("您确定要删除当前选中的商品吗！");
    QString saveAuditQuestion;
    QString savePendingQuestion =
        QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，"
                       "可以在“待审核\r\n\r\n单据”面板中，进行修改及审核操作！");
    QString pickerCaption; // "增加商品(采购进货)"
    // The picker's question on closing with collected goods.
    QString pickerCloseQuestion = QStringLiteral("当前单据还未保存，是否保存？");
    QString lineDialogCaption; // "商品信息(采购进货)"
    // The line dialog's price field, its last price ('' shows none) and the captions of its
    // history's date and price.
    QString linePriceCaption = QStringLiteral("参考进价：");
    QString lineLastPriceCaption = QStringLiteral("上次进价：");
    QString lineHistoryDateCaption = QStringLiteral("供货日期");
    QString lineHistoryPriceCaption = QStringLiteral("采购单价");
    // Pending tab.
    QString pendingTab; // "待审核入库单"
    QString pendingExplanation;
    QString deleteLog; // "删除采购进货单：" ('' logs nothing)
    QString auditAllQuestion = QStringLiteral("您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n"
                                              "（如需审核某个单据，请按右键！）");
    // Query tab.
    QString queryTab; // "采购入库查询"
    QString unauditOnlyDocs = QStringLiteral("批量取消只能在单据表进行！\r\n\r\n"
                                             "（如需取消审核某个单据，请按右键！）");
    QString returnOnlyDocs = QStringLiteral("整单退货只能在单据表进行！");
    // Printing.
    QString documentName; // "采购入库单": the title of its print preview
};

// The fields are grouped by what they configure; "hook" marks a std::function the frame calls
// (unset: the behaviour the comment names). docs/architecture.md lists what a new kind sets.
struct DocKind {
    // ==== Identity: how the frame and the shared code tell the kind apart.
    // pickerDocContext of the unsaved document and of a pending one.
    QString tag;
    QString pendingTag;
    QString prefix; // "CJ": the number's prefix, also the type resolveDocNoClash knows

    // ==== Tables and header columns.
    QString headerTable;
    QString lineTable;
    // Header columns; empty where the kind has none.
    QString dateColumn;
    QString statusColumn; // 0 pending, 1 audited
    QString checkerColumn;
    QString checkDateColumn;
    QString noteColumn;
    QString warehouseColumn = QStringLiteral("ck_sn"); // the outbound one of a transfer
    QString partyColumn;
    // The amounts of kinds with a party to settle with (hasAmounts): due, paid, discount and
    // settlement mode.
    QString dueColumn;
    QString paidColumn;
    QString discountColumn;
    QString settleColumn;

    // ==== Line columns.
    QString priceColumn;
    QString qtyColumn;
    QString amountColumn;
    QString lineNoteColumn; // t_ph; '' when the kind keeps no line note
    // The discount rate (ls_dzl; its scratch column is ts_dzl); '' when the lines have none
    // (sales only).
    QString rateColumn;
    // The unit cost and the cost amount of kinds whose lines carry them (ls_cbj, ls_zcb): a
    // scan that raises a line's quantity makes its cost amount follow (sales only).
    QString costColumn;
    QString costAmountColumn;
    // What the line grids show as the goods name (a gift's mark after it); the line table is
    // b, the goods g.
    QString lineGoodsName = QStringLiteral("g.g_name");
    // Further columns the line grids compute from a line (alias b): "b.pd_sl-b.kc_sl as cysl".
    QString lineSelectExtra;
    // Scratch columns (jxc_tempspxf) that carry the extra line columns through a picker,
    // by line column: {"ls_cbj", "ts_cbj"}.
    QVariantMap scratchColumns;
    // Line columns every new line of the kind carries with a fixed value, by line column:
    // {"ly_flag", 1} (requisitions and department returns share one line table).
    QVariantMap lineConstants;

    // ==== Direction, party and handler.
    // +1 brings goods into the warehouse, -1 takes them out.
    int sign = 1;
    // Header amounts stored negated (returns); lines stay positive.
    bool negatedHeaderAmounts = false;
    DocParty party = DocParty::None;
    QString handlerFlag; // jxc_user column admitting handlers: u_cg, u_xs, u_kc
    QString handlerTag;  // the handler picker's caller tag: "jh"

    // ==== Rights: the role column of the kind's rights and its positions (0 where the kind
    // has no such command, or, where said, where the command is always allowed).
    QString rightColumn;
    PriceRight priceRight = PriceRight::Purchase; // the right that shows prices and amounts
    int auditRight = 0;
    int deleteRight = 0;     // delete a pending document; 0: always allowed
    int pendingAddRight = 0; // add goods to a pending document; 0: always allowed
    int unauditRight = 0;
    QList<int> wholeReturnRights; // 整单退货 on the query tab; empty: the kind has none

    // ==== Texts, by tab.
    DocTexts texts;

    // ==== Entry tab: date and number of the unsaved document.
    DateRule dateRule = DateRule::Today;
    // Hook: the document date carries the time ("yyyy-MM-dd HH:mm:ss") while this answers
    // true (sales with paraSalesTimeToSecond); unset: the date alone.
    std::function<bool()> dateTime;
    // Activation deletes the operator's lines left under the reserved number (stocktakes).
    bool clearLeftoverLines = false;
    // The warehouse cannot change while the document holds lines.
    bool lockWarehouseWithLines = false;

    // ==== Entry tab: line commands.
    LineDeletePolicy lineDelete = LineDeletePolicy::One;
    // Line commands the entry tab offers besides the picker and the line dialog; the window
    // supplies the dialogs of kits and gifts (DocumentWindow::showKitIssue, showGiftPicker).
    bool kits = false;
    bool gifts = false;
    bool lineImport = false;
    bool newGoods = false; // "新商品添加(F9)"
    // The pickers' 添加新商品 opens the quick new-goods dialog (else the full one).
    bool quickNewGoods = false;
    BarcodePolicy barcode;

    // ==== Proposed lines: what a new line starts with.
    // Hook: the proposed line of a goods item at a quantity (price, amount and extra
    // columns). Every kind sets it.
    std::function<LineValues(const QString& goods, double qty, const DocTarget& target)>
        proposeLine;
    // Hook: the price the line dialog proposes for a new line, as the goods keeps it (the
    // dialog's amount is quantity × this price; only the stored price is rounded). Unset: the
    // price of proposeLine.
    std::function<double(const QString& goods, const DocTarget& target)> dialogPrice;

    // ==== The goods picker.
    // It asks "该商品已添加，需要重复添加吗？" before collecting goods already collected or
    // on the document; otherwise every pick adds a row.
    bool pickerAsksDuplicates = true;
    // Not empty: it refuses goods already collected or on the document with this notice
    // (once per add) instead of asking.
    QString pickerDuplicateRefusal;
    // The duplicate test looks at the document's lines too; otherwise only at the collected
    // rows (a gift may stand beside an ordinary line of its goods).
    bool pickerDuplicatesOnDocument = true;
    // Goods it adds without the line dialog keep the quantity of the proposed line (a count
    // starts at the book quantity), not its default quantity.
    bool pickerKeepsProposedQty = false;
    // Its confirmation leaves out goods the document has already (their collected rows are
    // dropped).
    bool copySkipsGoodsOnDocument = false;
    // Hooks: its stock test of goods collected without the line dialog: true when the goods
    // is short. The answer (a refusal, or a question; true lets the goods through) is given
    // once per add and holds for every further short goods of it. Unset: no test.
    std::function<bool(const QString& goods, double qty, const DocTarget& target)> pickerShortStock;
    std::function<bool(Prompt& prompt)> pickerShortStockAnswer;

    // ==== The save (entry tab's 保存).
    QList<RequiredField> requiredFields;
    // Hook: questions and refusals after the required fields (stock, prepayment); false
    // stops. Unset: none.
    std::function<bool(const SaveInput& input, Prompt& prompt)> saveGuards;
    // Hook: the header row the save appends (without the status, checker and check date,
    // which the frame writes), by column. Every kind sets it.
    std::function<QVariantMap(const SaveInput& input, const QString& number)> headerValues;
    // Hook: what the save does after the header inside its transaction (balancing a
    // difference). Unset: nothing.
    std::function<void(const QString& number, const SaveInput& input)> afterHeader;
    // The save and the audit on save (and the pending tab's audits) call canAudit (false:
    // stocktakes).
    bool usesCanAudit = true;

    // ==== Pending tab: changing saved documents.
    // Its lines take stock out at cost (losses, transfers, requisitions): the line grids show
    // them at what their audit would book now (lineBookings). With transferCost they do so
    // with fixed cost prices too.
    bool pendingLinesAtCost = false;
    bool transferCost = false;
    // Its lines bring back what the requisition lines they return took out (department
    // returns): the line grids show them so (lineBookings).
    bool pendingLinesAtReturnCost = false;
    // Hook: recomputes a pending header's amounts from its lines after a change of them.
    // Unset: the header keeps its amounts (kinds without any).
    std::function<void(const QString& number)> recomputePendingHeader;
    // Hook: the header edit's check of a change. Unset: every change proceeds.
    std::function<HeaderEditVerdict(const HeaderEditInput& input, Prompt& prompt)> headerEditCheck;
    // The header edit keeps the warehouse and the party as they are (a department return's
    // lines point at requisition lines of its warehouse and department).
    bool headerEditKeepsPlace = false;

    // ==== Posting: the audit and the un-audit.
    // Hook: the audit of one pending document with its stored amounts (checkDj), chosen by
    // its header row; answers the number posted, '' when nothing was posted. Every kind sets
    // it, and repairs first a number the document shares with other operators' pending
    // documents (resolveDocNoClashFor, which knows every prefix), so that only the chosen
    // document's header and lines are audited.
    std::function<QString(qint64 headerId)> auditOne;
    // Hook: "审核全部" of the pending list, when the kind audits its documents otherwise than
    // one after the other through canAudit and auditOne; answers how many were posted.
    std::function<int(const QList<PendingDoc>& docs, Prompt& prompt)> auditAll;
    // Hook: the un-audit of one audited document from the query tab (asks its own question).
    // Every kind sets it.
    std::function<UnpostOutcome(const QString& number, Prompt& prompt)> unpost;

    // ==== Printing (entry, pending and query tabs).
    // Hook: the template of one document (tplPurchase ...); printVariables is the kind
    // setPrintVariables knows. Both come from the registry.
    std::function<QString()> documentTemplate;
    QString printVariables;
    // Line columns and report variables blanked in print without the price right.
    QStringList priceLineColumns;
    QStringList priceVariables;

    // Helpers.
    bool hasAmounts() const { return !dueColumn.isEmpty(); }
    bool hasParty() const { return party != DocParty::None; }
};

// A kind of the prefix with what the engine's registry (DocumentKinds.h) holds of it: the
// prefix, tables, header and line columns, party, handler column and tag, rights column and
// un-audit position, the stored amounts of a kind that settles with its party, and the
// template and variables kind of its print. The kind's builder sets the rest.
DocKind registeredDocKind(const QString& prefix);
