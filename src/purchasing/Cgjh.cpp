/*
 * Builds the purchase-receipt window on the purchase document frame. cgjhSpec describes the
 * captions, the grids of the entry, pending and query tabs, and the role of each field. The
 * constructor hands that spec, the kind from cgjhKind and the SQL builders of CgjhLogic to
 * PurchaseWindow, then adds three controls to the entry tab's bottom bar: a read-only due amount,
 * an editable paid amount and a settlement-mode combo. resetEntryFields prepares those controls,
 * updateBottomJe refreshes them from the lines, and saveInput and unsavedPrintVariables read them
 * back; the other overrides route the picker, line dialog, import, audit and print style to their
 * dialogs.
 */
#include "purchasing/Cgjh.h"

#include "documents/DocWidgets.h"
#include "documents/DocumentHooks.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "engine/widgets/FieldFormats.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/widgets/NumberEdit.h"
#include "purchasing/CgjhLogic.h"
#include "purchasing/Cgjh_Add.h"
#include "purchasing/Cgjh_Check.h"
#include "purchasing/Cgjh_Import.h"
#include "purchasing/Cgjh_Sele.h"
#include "purchasing/SupplierParty.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

// Global handle to the open receipt window; as a QPointer it reads null once the window is
// destroyed.
QPointer<TF_Cgjh> F_Cgjh;

namespace {

// Builds the frame description by value on each call; the constructor calls it once and hands the
// result to PurchaseWindow.
DocWindowSpec cgjhSpec() {
    DocWindowSpec s;
    s.numberName = QStringLiteral("jsn");
    s.dateCaption = QStringLiteral("开单日期：");
    s.warehouseCaption = QStringLiteral("仓库：");
    s.handlerCaption = QStringLiteral("经办人：");
    s.firstHandlerWhenGone = true;
    // The captions assigned after this call win over any that configureSupplierParty sets for the
    // same fields.
    configureSupplierParty(s);
    s.entryPanel.addCaption = QStringLiteral("添加供货商(F8)");
    s.pendingPartyCaption = QStringLiteral("供货商：");
    s.pendingDocCaption = QStringLiteral("单据号：");
    s.queryPartyCaption = QStringLiteral("供货商名称：");
    s.pendingPartyLabel = QStringLiteral("供货商：");

    // Each grid spec names the view object, the query whose rows it shows and its columns; the
    // entry grid shows the jh_ fields of the receipt's lines.
    s.entry = {QStringLiteral("cxGridView"),
               QStringLiteral("Q_Jhsp"),
               {countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
                textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
                textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
                textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
                textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
                amountColumn(QStringLiteral("jh_dj"), QStringLiteral("单价")),
                qtyColumn(QStringLiteral("jh_sl"), QStringLiteral("数量"), 70, true),
                amountColumn(QStringLiteral("jh_zje"), QStringLiteral("总金额"), 90, true),
                textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 120)}};
    // The wfje column has no stored field: pendingReceiptsSql computes it as j_yfje-j_sfje-j_yhje.
    s.pendingHeaders = {
        QStringLiteral("cxGrid2View"),
        QStringLiteral("Q_Shdj"),
        {countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
         textColumn(QStringLiteral("j_jhrq"), QStringLiteral("开单日期"), 85),
         amountColumn(QStringLiteral("j_yfje"), QStringLiteral("应付金额"), 85, true),
         amountColumn(QStringLiteral("j_sfje"), QStringLiteral("实付金额"), 85, true),
         amountColumn(QStringLiteral("j_yhje"), QStringLiteral("用户金额"), 80, true),
         amountColumn(QStringLiteral("wfje"), QStringLiteral("未付金额"), 80, true),
         textColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商"), 140),
         textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80),
         textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
         textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
         textColumn(QStringLiteral("j_note"), QStringLiteral("备注"), 140)}};
    s.pendingLines = {QStringLiteral("cxGrid3View"),
                      QStringLiteral("Q_Shsp"),
                      {countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
                       textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
                       textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150),
                       textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
                       textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
                       textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
                       amountColumn(QStringLiteral("jh_dj"), QStringLiteral("单价")),
                       qtyColumn(QStringLiteral("jh_sl"), QStringLiteral("数量"), 70, true),
                       amountColumn(QStringLiteral("jh_zje"), QStringLiteral("总金额"), 90, true),
                       textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 100),
                       textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70)}};
    // These field names are the aliases that receiptQuerySql gives in its Documents view (djh, rq,
    // yfje, sfje, wfje, yhje, dnote), so renaming one side breaks the other.
    s.queryDocs = {QStringLiteral("cxGrid1View"),
                   QStringLiteral("Q_GhsDJ"),
                   {countColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 140),
                    textColumn(QStringLiteral("rq"), QStringLiteral("日期"), 85),
                    textColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120),
                    amountColumn(QStringLiteral("yfje"), QStringLiteral("应付金额"), 85, true),
                    amountColumn(QStringLiteral("sfje"), QStringLiteral("实付金额"), 85, true),
                    amountColumn(QStringLiteral("wfje"), QStringLiteral("欠款金额"), 85, true),
                    amountColumn(QStringLiteral("yhje"), QStringLiteral("优惠金额"), 80, true),
                    textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80),
                    textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
                    textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
                    textColumn(QStringLiteral("dnote"), QStringLiteral("备注"), 120),
                    textColumn(QStringLiteral("j_checker"), QStringLiteral("审核人"), 70),
                    textColumn(QStringLiteral("j_chkrq"), QStringLiteral("审核日期"), 85)}};
    s.queryDocLines = {QStringLiteral("cxGrid11View"),
                       QStringLiteral("Q_GoodsList"),
                       {countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
                        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150),
                        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
                        amountColumn(QStringLiteral("gl_dj"), QStringLiteral("单价")),
                        qtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), 70, true),
                        amountColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 90, true),
                        textColumn(QStringLiteral("gg_name"), QStringLiteral("产品规格"), 90),
                        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 100),
                        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70)}};
    s.querySummary = {
        QStringLiteral("cxGrid21View"),
        QStringLiteral("Q_GoodsHZ"),
        {footerLabelColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
         countedColumn(textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150)),
         textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
         qtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), 70, true),
         amountColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 90, true),
         qtyColumn(QStringLiteral("g_kc"), QStringLiteral("库存数量"), 70, true),
         textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
         textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
         textColumn(QStringLiteral("g_bz"), QStringLiteral("备注"), 100)}};
    // Shared tail of the two ledger grids below; QList's + appends it, so both grids end with the
    // same warehouse, handler, audit and note columns.
    const QList<GridColumn> ledgerTail{
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("gl_checker"), QStringLiteral("审核人"), 70),
        textColumn(QStringLiteral("gl_chkrq"), QStringLiteral("审核日期"), 85),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 100)};
    s.querySummaryLines = {
        QStringLiteral("cxGrid22View"), QStringLiteral("Q_GoodsList"),
        QList<GridColumn>{
            countColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 140),
            textColumn(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 85),
            textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
            amountColumn(QStringLiteral("gl_dj"), QStringLiteral("单价")),
            qtyColumn(QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, true),
            amountColumn(QStringLiteral("gl_zje"), QStringLiteral("总金额"), 90, true),
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60)} +
            ledgerTail};
    s.queryDetails = {
        QStringLiteral("cxGrid35View"), QStringLiteral("Q_GoodsList"),
        QList<GridColumn>{
            footerLabelColumn(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 85),
            countedColumn(textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120)),
            textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
            textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150),
            amountColumn(QStringLiteral("gl_dj"), QStringLiteral("单价")),
            qtyColumn(QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, true),
            amountColumn(QStringLiteral("gl_zje"), QStringLiteral("总金额"), 90, true),
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
            textColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 140)} +
            ledgerTail};
    // Names every amount field that the grids above use, under both its lines name and its query
    // alias; add a new amount column here too.
    s.roles.amounts = {
        QStringLiteral("jh_dj"),  QStringLiteral("jh_zje"), QStringLiteral("j_yfje"),
        QStringLiteral("j_sfje"), QStringLiteral("j_yhje"), QStringLiteral("wfje"),
        QStringLiteral("yfje"),   QStringLiteral("sfje"),   QStringLiteral("yhje"),
        QStringLiteral("gl_dj"),  QStringLiteral("zje"),    QStringLiteral("gl_zje")};
    // Every quantity field of the grids above, including the stock column g_kc of the summary
    // grid.
    s.roles.quantities = {QStringLiteral("jh_sl"), QStringLiteral("sl"), QStringLiteral("gl_sl"),
                          QStringLiteral("g_kc")};
    s.roles.colours = {QStringLiteral("color_name")};
    s.roles.notes = {QStringLiteral("t_ph")};
    // Uses the same "cgjh" tag as the kind's tag in CgjhLogic.
    s.useListTemplates(QStringLiteral("cgjh"));
    s.queryDocsTitle = QStringLiteral("供货商采购业务单据表");
    return s;
}

} // namespace

// PurchaseWindow is built before the members, so cxTab1 and bottomExtra exist when the
// initializers parent the new controls to them. The initializers run in declaration order: tyfje,
// tsfje, comJsfs.
TF_Cgjh::TF_Cgjh(QWidget* parent)
    : PurchaseWindow(cgjhKind(), cgjhSpec(),
                     {pendingReceiptsSql, receiptQuerySql, receiptLedgerSql, goodsLedgerSql,
                      receiptCountingSql},
                     parent),
      tyfje(amountEdit(cxTab1, QStringLiteral("tyfje"))),
      tsfje(amountEdit(cxTab1, QStringLiteral("tsfje"))), comJsfs(new QComboBox(cxTab1)) {
    setObjectName(QStringLiteral("F_Cgjh"));
    // Read-only because updateBottomJe overwrites it from the lines on every refresh.
    tyfje->setReadOnly(true);
    comJsfs->setObjectName(QStringLiteral("comJsfs"));
    comJsfs->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The insertion order sets the bar's layout: due, then paid, then settlement mode, each after
    // its label.
    bottomExtra->addWidget(docLabel(cxTab1, QStringLiteral("应付金额："), QStringLiteral("lyfje")));
    bottomExtra->addWidget(tyfje);
    bottomExtra->addWidget(docLabel(cxTab1, QStringLiteral("实付金额："), QStringLiteral("lsfje")));
    bottomExtra->addWidget(tsfje);
    bottomExtra->addWidget(docLabel(cxTab1, QStringLiteral("结算方式：")));
    bottomExtra->addWidget(comJsfs);
}

// Runs on each reset of the entry tab: it reapplies the amount formats, clears both amounts and
// refills the combo from the "cg" settlement modes before choosing the default.
void TF_Cgjh::resetEntryFields() {
    setAmountEditFormat(*tyfje);
    setAmountEditFormat(*tsfje);
    tsfje->setValue(0);
    tyfje->setValue(0);
    fillSettleModes(*comJsfs, QStringLiteral("cg"));
    bool ok = false;
    // A parameter that is not a number, or is out of range, falls back to the first mode. For
    // example, "1" with two modes selects index 1, while "5" or "x" selects 0.
    const int mode = paraSettleModeDefault.toInt(&ok);
    comJsfs->setCurrentIndex(ok && mode >= 0 && mode < comJsfs->count() ? mode : 0);
    showAmountsByRight({tyfje, tsfje});
}

// The base refresh runs first, then due and paid are replaced. The typed paid value is passed in
// so it survives when paraPurchasePaidDefault is on or empty. Example: due 120 and typed 100 gives
// paid 120 with the parameter "0", and paid 100 otherwise.
void TF_Cgjh::updateBottomJe() {
    DocumentWindow::updateBottomJe();
    const ReceiptTotals totals = receiptTotals(number(), tsfje->value());
    tyfje->setValue(totals.due);
    tsfje->setValue(totals.paid);
}

// The combo index is the settlement mode stored with the receipt (0 pay in full, 1 book the rest
// to payables). The paid amount goes through paidForSave while the due is taken as shown.
SaveInput TF_Cgjh::saveInput() const {
    const double paid = paidForSave(*tsfje);
    return receiptSaveInput(DocumentWindow::saveInput(), tyfje->value(), paid,
                            comJsfs->currentIndex());
}

// Print variables for a receipt not yet saved; the supplier name is the party field's text as
// typed, which overrides the stored name in the result.
QHash<QString, QString> TF_Cgjh::unsavedPrintVariables() const {
    UnsavedReceipt r;
    fillUnsavedHeader(r);
    r.supplierName = tParty->text();
    r.due = tyfje->value();
    r.paid = tsfje->value();
    return unsavedReceiptVariables(r);
}

QString TF_Cgjh::showPicker(const DocTarget& target) {
    return runPicker(F_Cgjh_Add, target);
}

LineDialog* TF_Cgjh::lineDialog() {
    return cgjhLineDialog(this);
}

// The import dialog is reused through windowOnce and run modally. Only a non-empty imported number
// replaces the number label, so a cancelled import leaves it unchanged.
void TF_Cgjh::showImport() {
    TF_Cgjh_Import& dialog = windowOnce(F_Cgjh_Import, this);
    dialog.FormActivate(entryTarget());
    dialog.exec();
    const QString number = dialog.importedNumber();
    if (!number.isEmpty())
        numberLabel->setText(number);
}

// Unlike the import, the audit dialog is built afresh for each document and destroyed when exec
// returns.
void TF_Cgjh::showAuditDialog(const PendingDoc& doc) {
    TF_Cgjh_Check dialog(this);
    dialog.FormActivate(doc);
    dialog.exec();
}

// Does nothing unless paraChoosePurchasePrintStyle is set.
void TF_Cgjh::choosePrintStyle() {
    if (!toBool(paraChoosePurchasePrintStyle))
        return;
    // kind lives until the method returns, so printKind holds "cgjh" while the hook chooses the
    // style.
    const ScopedHandoff kind(printKind, QStringLiteral("cgjh"));
    documentHooks().choosePrintStyle(this, printKind);
}
