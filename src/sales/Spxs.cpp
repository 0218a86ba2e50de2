/*
 * Builds the sales window on the shared document frame. spxsSpec gives the captions, the customer
 * party, every grid's view, query and columns, and the roles of the columns. The constructor adds
 * the due and received amounts, the settlement mode and the scan-to-pay button to the entry tab's
 * bottom row. The overrides pass the field values to the SpxsLogic functions for totals, saving,
 * list SQL and printing. They also open the pickers and the line, audit, header and payment
 * dialogs.
 */
#include "sales/Spxs.h"

#include "documents/DocLines.h"
#include "documents/DocQueries.h"
#include "documents/DocWidgets.h"
#include "documents/DocumentHooks.h"
#include "documents/Spxs_Clsele.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "sales/CustomerParty.h"
#include "sales/ModiDateXs.h"
#include "sales/SpxsLogic.h"
#include "sales/Spxs_Add.h"
#include "sales/Spxs_Add2.h"
#include "sales/Spxs_Check.h"
#include "sales/Spxs_Import.h"
#include "sales/Spxs_Sele.h"
#include "sales/Spxs_Sele2.h"
#include "sales/Wxfk.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<TF_Spxs> F_Spxs;

namespace {

// Each grid is given as its view name, its query name and its columns. The column factories take a
// field name, a caption and a width, and some take a flag; the same field can appear in several
// grids.
DocWindowSpec spxsSpec() {
    DocWindowSpec s;
    s.dateCaption = QStringLiteral("出货日期：");
    s.warehouseCaption = QStringLiteral("出货仓库：");
    s.handlerCaption = QStringLiteral("经办人：");
    s.firstHandlerWhenNoneShown = false;
    s.addOldCaption = QStringLiteral("商品添加(F2)");
    // The party (customer) list, search fields and panels come from configureCustomerParty, which
    // customer returns use as well.
    configureCustomerParty(s);
    s.pendingDocCaption = QStringLiteral("单据号/备注：");
    s.queryPartyFieldName = QStringLiteral("tKhName1");
    s.entryKeysOnEveryTab = true;
    s.f2SearchesPartyPanel = true;
    s.tabExitButtons = true;

    // Columns reused by several of the grids below, declared once so their captions and widths
    // stay alike everywhere.
    const auto goodsNo = textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    const auto goodsName = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160);
    const auto unit = textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50);
    const auto model = textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90);
    const auto colour = textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60);
    const auto note = textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 110);
    const auto writer = textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70);
    const auto warehouse = textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80);
    const auto handler = textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70);
    const auto price = amountColumn(QStringLiteral("ls_dj"), QStringLiteral("单价"));
    const auto qty = qtyColumn(QStringLiteral("ls_sl"), QStringLiteral("数量"), 70, true);
    const auto amount = amountColumn(QStringLiteral("ls_zje"), QStringLiteral("总金额"), 90, true);

    // In the entry grid, sj is the price after the discount, selected by makeKind's
    // lineSelectExtra as ls_dj*ls_dzl. For example, price 10 with rate 0.9 shows 9.
    s.entry = {QStringLiteral("cxGridView"),
               QStringLiteral("Q_Lsxssp"),
               {countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100), goodsName,
                unit, model, colour, price,
                textColumn(QStringLiteral("ls_dzl"), QStringLiteral("折扣"), 60),
                amountColumn(QStringLiteral("sj"), QStringLiteral("折后价")), qty, amount, note}};
    // The pending grid's wfje is computed by pendingSalesSql as ls_yfje-ls_sfje-ls_yhje. For
    // example, due 100, received 60 and discount 5 leave 35.
    s.pendingHeaders = {
        QStringLiteral("cxGrid2View"),
        QStringLiteral("Q_Shdj"),
        {countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
         textColumn(QStringLiteral("ls_xsrq"), QStringLiteral("开单日期"), 85),
         amountColumn(QStringLiteral("ls_yfje"), QStringLiteral("应收金额"), 85, true),
         amountColumn(QStringLiteral("ls_sfje"), QStringLiteral("实收金额"), 85, true),
         amountColumn(QStringLiteral("wfje"), QStringLiteral("未付金额"), 80, true),
         textColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 140), warehouse, handler,
         writer, textColumn(QStringLiteral("ls_note"), QStringLiteral("备注"), 140)}};
    s.pendingLines = {QStringLiteral("cxGrid3View"),
                      QStringLiteral("Q_Shsp"),
                      {countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
                       goodsNo, goodsName, model, colour, unit, price, qty, amount, note, writer}};
    // These fields match the aliases that saleQuerySql selects for DocView::Documents (rq, djh,
    // yfje, sfje, yhje, wfje, dnote).
    s.queryDocs = {QStringLiteral("cxGrid1View"),
                   QStringLiteral("Q_KhDj"),
                   {countColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 140),
                    textColumn(QStringLiteral("rq"), QStringLiteral("日期"), 85),
                    textColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120),
                    amountColumn(QStringLiteral("yfje"), QStringLiteral("应收金额"), 85, true),
                    amountColumn(QStringLiteral("sfje"), QStringLiteral("实收金额"), 85, true),
                    amountColumn(QStringLiteral("yhje"), QStringLiteral("优惠金额"), 80, true),
                    amountColumn(QStringLiteral("wfje"), QStringLiteral("欠款金额"), 85, true),
                    warehouse, handler, writer,
                    textColumn(QStringLiteral("dnote"), QStringLiteral("备注"), 120),
                    textColumn(QStringLiteral("ls_checker"), QStringLiteral("审核人"), 70),
                    textColumn(QStringLiteral("ls_chkrq"), QStringLiteral("审核日期"), 85)}};
    s.queryDocLines = {
        QStringLiteral("cxGrid11View"),
        QStringLiteral("Q_KhDjList"),
        {countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100), goodsName, unit,
         amountColumn(QStringLiteral("gl_dj"), QStringLiteral("单价")),
         qtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), 70, true),
         amountColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 90, true),
         textColumn(QStringLiteral("gg_name"), QStringLiteral("商品规格"), 90), note, writer}};
    // The summary grid shows its footer label in the goods number column and counts rows in the
    // goods name column.
    s.querySummary = {QStringLiteral("cxGrid21View"),
                      QStringLiteral("Q_GXsHZ"),
                      {footerLabelColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
                       countedColumn(goodsName), unit,
                       qtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), 70, true),
                       amountColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 90, true),
                       qtyColumn(QStringLiteral("g_kc"), QStringLiteral("库存数量"), 70, true),
                       model, colour,
                       textColumn(QStringLiteral("g_bz"), QStringLiteral("备注"), 100)}};
    // The gl_ columns are those of the goods ledger rows. The summary's line grid and the details
    // grid share them.
    const auto ledgerNumber = textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120);
    const auto ledgerDate = textColumn(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 85);
    const auto ledgerPrice = amountColumn(QStringLiteral("gl_dj"), QStringLiteral("单价"));
    const auto ledgerQty = qtyColumn(QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, true);
    const auto ledgerAmount =
        amountColumn(QStringLiteral("gl_zje"), QStringLiteral("总金额"), 90, true);
    const auto checker = textColumn(QStringLiteral("gl_checker"), QStringLiteral("审核人"), 70);
    const auto checkDate = textColumn(QStringLiteral("gl_chkrq"), QStringLiteral("审核日期"), 85);
    s.querySummaryLines = {
        QStringLiteral("cxGrid22View"),
        QStringLiteral("Q_GList"),
        {countColumn(QStringLiteral("ghs_name"), QStringLiteral("客户名称"), 140), ledgerNumber,
         ledgerDate, ledgerPrice, ledgerQty, ledgerAmount, unit, model, colour, warehouse, handler,
         checker, checkDate, note}};
    // The details grid adds lr, the profit column that kSaleDetailColumns in SpxsLogic selects as
    // a.gl_lr.
    s.queryDetails = {
        QStringLiteral("cxGrid35View"),
        QStringLiteral("Q_GList2"),
        {footerLabelColumn(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 85),
         countedColumn(ledgerNumber), goodsNo, goodsName, ledgerPrice, ledgerQty, ledgerAmount,
         amountColumn(QStringLiteral("lr"), QStringLiteral("毛利"), 80, true), unit, model, colour,
         textColumn(QStringLiteral("ghs_name"), QStringLiteral("客户名称"), 140),
         textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库"), 80), handler, checker,
         checkDate, note}};
    // The roles list the field names, across all grids, that hold amounts, quantities, colours,
    // notes, discount rates and discounted prices.
    s.roles.amounts = {
        QStringLiteral("ls_dj"),   QStringLiteral("ls_zje"), QStringLiteral("ls_yfje"),
        QStringLiteral("ls_sfje"), QStringLiteral("wfje"),   QStringLiteral("yfje"),
        QStringLiteral("sfje"),    QStringLiteral("yhje"),   QStringLiteral("gl_dj"),
        QStringLiteral("zje"),     QStringLiteral("gl_zje"), QStringLiteral("lr")};
    s.roles.quantities = {QStringLiteral("ls_sl"), QStringLiteral("sl"), QStringLiteral("gl_sl"),
                          QStringLiteral("g_kc")};
    s.roles.colours = {QStringLiteral("color_name")};
    s.roles.notes = {QStringLiteral("t_ph")};
    s.roles.rates = {QStringLiteral("ls_dzl")};
    s.roles.discounted = {QStringLiteral("sj")};
    s.useListTemplates(QStringLiteral("spxs"));
    return s;
}

} // namespace

// The new edits, combo and button are children of cxTab1. The constructor places them in
// bottomExtra after the frame's own widgets.
TF_Spxs::TF_Spxs(QWidget* parent)
    : DocumentWindow(spxsKind(), spxsSpec(), parent),
      tyfje(amountEdit(cxTab1, QStringLiteral("tyfje"))),
      tssje(amountEdit(cxTab1, QStringLiteral("tssje"))), comJsfs(new QComboBox(cxTab1)),
      btnWxsk(namedButton(cxTab1, QStringLiteral("btnWxsk"), QStringLiteral("微信收款(F6)"))) {
    setObjectName(QStringLiteral("F_Spxs"));
    // The due amount is only computed (updateBottomJe), never typed.
    tyfje->setReadOnly(true);
    comJsfs->setObjectName(QStringLiteral("comJsfs"));
    comJsfs->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bottomExtra->addWidget(docLabel(cxTab1, QStringLiteral("应收金额："), QStringLiteral("lyfje")));
    bottomExtra->addWidget(tyfje);
    bottomExtra->addWidget(docLabel(cxTab1, QStringLiteral("实收金额："), QStringLiteral("lssje")));
    bottomExtra->addWidget(tssje);
    bottomExtra->addWidget(comJsfs);
    bottomExtra->addWidget(btnWxsk);
    // The frame's pending and line buttons get the sales captions and accelerator letters.
    btn_Check->setText(QStringLiteral("审核数据"));
    btnRAdd->setText(QStringLiteral("增加商品(&T)"));
    btnRModi->setText(QStringLiteral("修改商品(&U)"));
    btnRDel->setText(QStringLiteral("删除商品(&V)"));
    connect(btnWxsk, &QPushButton::clicked, this, commandSlot(this, &TF_Spxs::btnWxskClick));
}

void TF_Spxs::resetEntryFields() {
    setAmountEditFormat(*tyfje);
    setAmountEditFormat(*tssje);
    tyfje->setValue(0);
    tssje->setValue(0);
    // The settlement modes are refilled for the sales list on each reset. The default index then
    // comes from paraSettleModeDefault.
    fillSettleModes(*comJsfs, QStringLiteral("xs"));
    bool ok = false;
    // An out-of-range or non-numeric default falls back to index 0. For example, "2" with three
    // modes selects 2, while "5" or "x" selects 0.
    const int mode = paraSettleModeDefault.toInt(&ok);
    comJsfs->setCurrentIndex(ok && mode >= 0 && mode < comJsfs->count() ? mode : 0);
    // Scan-to-pay appears only when paraScanPay is on and both the merchant id and key are set.
    // btnWxskClick does nothing while the button is hidden.
    btnWxsk->setVisible(toBool(paraScanPay) && !paraMerchantId.isEmpty() &&
                        !paraMerchantKey.isEmpty());
    // Without the right to see sales prices the amounts are hidden (and still saved).
    for (const char* name : {"lyfje", "lssje"})
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name)))
            l->setVisible(canSeeSalesPrice);
    tyfje->setVisible(canSeeSalesPrice);
    tssje->setVisible(canSeeSalesPrice);
}

// Both print buttons need the right to see sales prices, as the printouts carry the amounts.
void TF_Spxs::afterActivate() {
    btn_Prin->setEnabled(canSeeSalesPrice);
    btn_Prin3->setEnabled(canSeeSalesPrice);
}

// The base updates its own totals first. Then the due amount is recomputed from the saved lines
// under the number, and the received amount is either the typed one or the due.
void TF_Spxs::updateBottomJe() {
    DocumentWindow::updateBottomJe();
    const SaleTotals totals = saleTotals(number(), tssje->value());
    tyfje->setValue(totals.due);
    tssje->setValue(totals.received);
}

// Although the method is const, it rewrites tssje through the pointer, so the field shows the
// value the save uses. The three extra values go into SaveInput under the keys that saleHeader,
// balanceSale and saleSaveGuards read.
SaveInput TF_Spxs::saveInput() const {
    // The received amount as the save stores it, rounded in its field first.
    tssje->setValue(paidAmount(tssje->value()));
    return saleSaveInput(DocumentWindow::saveInput(), tyfje->value(), tssje->value(),
                         comJsfs->currentIndex());
}

// Builds the print variables of a sale that is not yet saved, from the entry fields as they stand.
QHash<QString, QString> TF_Spxs::unsavedPrintVariables() const {
    UnsavedSale s;
    s.customerSn = partySn();
    s.customerName = tParty->text();
    s.warehouseName = comCk->currentText();
    // The date is formatted with the edit's own display format, so the print shows it as the user
    // sees it.
    s.date = dateCg->dateTime().toString(dateCg->displayFormat());
    s.note = tnote->text();
    s.handlerName = comUser->currentText();
    s.due = tyfje->value();
    s.received = tssje->value();
    return unsavedSaleVariables(s);
}

// The pending list is filtered by the customer text in tGhsName and the number or note text in
// tchkKey.
QString TF_Spxs::pendingSql(QVariantList& binds) const {
    return pendingSalesSql(tGhsName->text(), tchkKey->text(), binds);
}

QString TF_Spxs::querySql(DocView view, QVariantList& binds) const {
    return saleQuerySql(view, queryPartyText(), periodFromText(), periodToText(), binds);
}

QString TF_Spxs::queryCountingSql(DocView view, QVariantList& binds) const {
    return saleCountingSql(view, queryPartyText(), periodFromText(), periodToText(), binds);
}

// The document's lines use the common ledger query, which takes no bind values.
QString TF_Spxs::queryDocLinesSql() const {
    return documentLedgerSql();
}

QString TF_Spxs::querySummaryLinesSql(const QString& goods, QVariantList& binds) const {
    return saleGoodsLedgerSql(goods, queryPartyText(), periodFromText(), periodToText(), binds);
}

// The picker is opened modally on the target. What it reports as copiedTo is returned to the frame
// as the document's number.
QString TF_Spxs::showPicker(const DocTarget& target) {
    TF_Spxs_Add& picker = windowOnce(F_Spxs_Add, this);
    picker.FormActivate(target);
    picker.exec();
    return picker.copiedTo();
}

LineDialog* TF_Spxs::lineDialog() {
    return spxsLineDialog(this);
}

// Gift lines use their own picker, F_Spxs_Add2, which works like the ordinary one.
QString TF_Spxs::showGiftPicker(const DocTarget& target) {
    TF_Spxs_Add2& picker = windowOnce(F_Spxs_Add2, this);
    picker.FormActivate(target);
    picker.exec();
    return picker.copiedTo();
}

// The label takes the imported number only when the import produced one; a cancelled or empty
// import leaves it unchanged.
void TF_Spxs::showImport() {
    TF_Spxs_Import& dialog = windowOnce(F_Spxs_Import, this);
    dialog.FormActivate(entryTarget());
    dialog.exec();
    const QString number = dialog.importedNumber();
    if (!number.isEmpty())
        numberLabel->setText(number);
}

// A line whose t_zp holds the gift mark is edited in the gift dialog; any other line uses the
// ordinary line dialog.
LineDialog* TF_Spxs::lineDialogFor(qint64 lineId) {
    if (isGiftLine(lineId))
        return spxsGiftDialog(this);
    return lineDialog();
}

// A cancelled kit choice or a refused issue returns the target's number unchanged. Otherwise the
// kit's lines replace the operator's lines, and the note records the kit.
QString TF_Spxs::showKitIssue(const DocTarget& target) {
    const std::optional<KitChoice> kit = windowOnce(F_Spxs_Clsele, this).choose(kKitCallerSale);
    if (!kit)
        return target.number;
    const std::optional<QString> number = issueSaleKit(target, *kit, appPrompt());
    if (!number)
        return target.number;
    tnote->setText(saleKitNote(*kit));
    return *number;
}

// The audit dialog is created anew on the stack for each audit and is destroyed when exec returns.
void TF_Spxs::showAuditDialog(const PendingDoc& doc) {
    TF_Spxs_Check dialog(this);
    dialog.FormActivate(doc);
    dialog.exec();
}

// The header edit is told the sales kind, because the customer-return window opens the same dialog
// for its returns.
void TF_Spxs::showHeaderEdit(const PendingDoc& doc) {
    TF_ModiDateXs& dialog = windowOnce(F_ModiDateXs, this);
    dialog.FormActivate(spxsKind(), doc);
    dialog.exec();
}

void TF_Spxs::choosePrintStyle() {
    // Without paraChooseSalesPrintStyle the frame's current print style stays unchanged.
    if (!toBool(paraChooseSalesPrintStyle))
        return;
    // printKind holds "spxs" through a ScopedHandoff while the hook chooses the style.
    const ScopedHandoff kind(printKind, QStringLiteral("spxs"));
    documentHooks().choosePrintStyle(this, printKind);
}

QString TF_Spxs::docsListTitle() const {
    // An empty customer field titles the list for all customers, otherwise for the typed customer.
    const QString customer = queryPartyText().trimmed();
    return (customer.isEmpty() ? QStringLiteral("所有客户") : customer) +
           QStringLiteral("销售单据");
}

// F6 also reaches this method, so the hidden-button check applies to both paths.
void TF_Spxs::btnWxskClick() {
    if (btnWxsk->isHidden())
        return;
    if (!entryHasLines()) {
        appPrompt().inform(QStringLiteral("单据中没有业务发生，不能收款！"));
        return;
    }
    TF_Wxfk& dialog = windowOnce(F_Wxfk, this);
    WxfkContext context;
    // The payment dialog gets the document number, the received amount as text and the window's
    // kind tag.
    context.docNo = number();
    context.receivedText = numberText(tssje->value());
    context.caller = kind().tag;
    // A value is returned only when a payment went through. It becomes the received amount; a
    // cancel leaves tssje unchanged.
    const std::optional<QString> received = dialog.open(context);
    if (received)
        tssje->setValue(received->toDouble());
}

void TF_Spxs::keyPressEvent(QKeyEvent* event) {
    // F6 runs through runCommand, like the button's commandSlot. Every other key goes to the
    // frame.
    if (event->key() == Qt::Key_F6) {
        runCommand([this] { btnWxskClick(); });
        return;
    }
    DocumentWindow::keyPressEvent(event);
}
