/*
 * Builds the purchase return window on the purchase document frame. cgthSpec describes the
 * captions and the grid columns of the pending, query, summary and ledger views. The constructor
 * passes that spec, together with four SQL builders from CgthLogic, to PurchaseWindow. The entry
 * tab adds a due label and a paid edit. updateBottomJe recomputes both from the saved lines and
 * locks the supplier and warehouse once lines exist. A show that the program itself triggers
 * copies a whole receipt into the return, and audits go through a TF_Cgth_Check made for each
 * audit.
 */
#include "purchasing/Cgth.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocWidgets.h"
#include "documents/ReturnWindows.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "platform/DateText.h"
#include "platform/NumberFormat.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "purchasing/CgthLogic.h"
#include "purchasing/Cgth_Add.h"
#include "purchasing/Cgth_Check.h"
#include "purchasing/Cgth_Sele.h"
#include "purchasing/SupplierParty.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>

QPointer<TF_Cgth> F_Cgth;

namespace {

DocWindowSpec cgthSpec() {
    DocWindowSpec s;
    s.numberName = QStringLiteral("jsn");
    s.dateCaption = QStringLiteral("退货日期：");
    s.warehouseCaption = QStringLiteral("出货仓库：");
    s.handlerCaption = QStringLiteral("经办人：");
    configureSupplierParty(s);
    configureReturnWindow(s, QStringLiteral("Q_Thsp"));
    s.f2SearchesQuery = true;
    s.f5SavesOverPartyPanel = true;
    s.pendingPartyCaption = QStringLiteral("供货商信息：");
    s.queryPartyCaption = QStringLiteral("供货商/单据号：");
    s.pendingPartyLabel = QStringLiteral("供货商：");

    // The structured binding takes returnLineColumns' eleven definitions by position, so changing
    // their order there swaps these names without any error.
    const auto [goodsNo, goodsName, unit, model, colour, price, qty, amount, note, writer, number] =
        returnLineColumns();

    // The field names must match the columns that pendingReturnsSql selects, including its
    // computed wfje and the joined ghs_name, ck_name and u_name.
    s.pendingHeaders = {
        QStringLiteral("cxGrid21View"),
        QStringLiteral("Q_Shdj"),
        {number, textColumn(QStringLiteral("th_thrq"), QStringLiteral("开单日期"), 85),
         amountColumn(QStringLiteral("th_yfje"), QStringLiteral("应付金额"), 85, true),
         amountColumn(QStringLiteral("th_sfje"), QStringLiteral("实付金额"), 85, true),
         amountColumn(QStringLiteral("wfje"), QStringLiteral("未付金额"), 85, true),
         textColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 140),
         textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80),
         textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70), writer,
         textColumn(QStringLiteral("th_note"), QStringLiteral("备注"), 140)}};
    // These names are the aliases given in the Documents case of returnQuerySql (djh, rq, yfje,
    // sfje, wfje, dnote), so renaming a field on either side needs the same change on the other.
    s.queryDocs = {QStringLiteral("cxGrid2View"),
                   QStringLiteral("Q_Thd"),
                   {footerLabelColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120,
                                      QStringLiteral("单据合计：")),
                    countedColumn(textColumn(QStringLiteral("rq"), QStringLiteral("开单日期"), 85)),
                    textColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 140),
                    amountColumn(QStringLiteral("yfje"), QStringLiteral("应付金额"), 85, true),
                    amountColumn(QStringLiteral("sfje"), QStringLiteral("实付金额"), 85, true),
                    amountColumn(QStringLiteral("wfje"), QStringLiteral("欠款金额"), 85, true),
                    textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80),
                    textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70), writer,
                    textColumn(QStringLiteral("dnote"), QStringLiteral("备注"), 120),
                    textColumn(QStringLiteral("th_checker"), QStringLiteral("审核人"), 70),
                    textColumn(QStringLiteral("th_chkrq"), QStringLiteral("审核日期"), 85)}};
    s.queryDocLines = {
        QStringLiteral("cxGrid3View"),
        QStringLiteral("Q_Thsp2"),
        {number, goodsNo, goodsName, model, colour, unit, price, qty, amount, note, writer}};
    // The first column carries the footer label, and countedColumn on the goods name supplies the
    // footer count of goods items.
    s.querySummary = {QStringLiteral("cxGrid4View"),
                      QStringLiteral("Q_GoodsHZ"),
                      {footerLabelColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100,
                                         QStringLiteral("品种合计：")),
                       countedColumn(goodsName), unit,
                       qtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), 70, true),
                       amountColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 90, true),
                       qtyColumn(QStringLiteral("g_kc"), QStringLiteral("库存数量"), 70), model,
                       colour, textColumn(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 90),
                       textColumn(QStringLiteral("g_bz"), QStringLiteral("备注"), 100)}};
    // Ledger columns shared by the two ledger grids below; sl and zje there are the negated gl_sl
    // and gl_zje that returnLedgerSql selects.
    const auto ledgerPrice = amountColumn(QStringLiteral("gl_dj"), QStringLiteral("单价"));
    const auto ledgerQty = qtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), 70, true);
    const auto ledgerAmount =
        amountColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 90, true);
    const auto ledgerDate = textColumn(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 85);
    const auto ledgerNumber = textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120);
    const auto ledgerWarehouse =
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80);
    const auto handler = textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70);
    const auto checker = textColumn(QStringLiteral("gl_checker"), QStringLiteral("审核人"), 70);
    const auto checkDate = textColumn(QStringLiteral("gl_chkrq"), QStringLiteral("审核日期"), 85);
    s.querySummaryLines = {
        QStringLiteral("cxGrid1View"),
        QStringLiteral("Q_GoodsListTh"),
        {countColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 140), ledgerDate,
         ledgerNumber, ledgerPrice, ledgerQty, ledgerAmount, unit, model, colour, ledgerWarehouse,
         handler, checkDate, checker, note}};
    // The fields are those of returnLedgerSql with no goods filter, which is how the Details case
    // of returnQuerySql calls it.
    s.queryDetails = {QStringLiteral("cxGrid5View"),
                      QStringLiteral("Q_GoodsList"),
                      {footerLabelColumn(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 85,
                                         QStringLiteral("记录数：")),
                       countedColumn(ledgerNumber), goodsNo, goodsName, ledgerPrice, ledgerQty,
                       ledgerAmount, unit, model, colour,
                       textColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 140),
                       ledgerWarehouse, handler, checker, checkDate, note}};
    // The list holds both the stored column names and the aliases of the query SQL, so any new
    // amount alias must be added here as well.
    s.roles.amounts = {
        QStringLiteral("th_dj"),   QStringLiteral("th_zje"), QStringLiteral("th_yfje"),
        QStringLiteral("th_sfje"), QStringLiteral("wfje"),   QStringLiteral("yfje"),
        QStringLiteral("sfje"),    QStringLiteral("gl_dj"),  QStringLiteral("zje")};
    s.useListTemplates(QStringLiteral("cgth"));
    return s;
}

} // namespace

// The four SQL builders go to PurchaseWindow in a fixed order. yfje, lFlag and tsfje are created
// on cxTab1 in the initialiser list, so they already exist when the body places them.
TF_Cgth::TF_Cgth(QWidget* parent)
    : PurchaseWindow(cgthKind(), cgthSpec(),
                     {pendingReturnsSql, returnQuerySql, returnLinesSql, returnGoodsLedgerSql},
                     parent),
      yfje(docLabel(cxTab1, QStringLiteral("0"), QStringLiteral("yfje"))),
      lFlag(docLabel(cxTab1, QStringLiteral("元"), QStringLiteral("lFlag"))),
      tsfje(amountEdit(cxTab1, QStringLiteral("tsfje"))) {
    setObjectName(QStringLiteral("F_Cgth"));
    styleDueLabel(*yfje);
    // Places the due label with its unit label, and the paid edit, in the bottom area of the entry
    // tab.
    addReturnAmounts(*bottomExtra, cxTab1, {yfje, lFlag}, *tsfje);

    // What the return names differently from the frame.
    nameReturnCommands(*this);
    summaryGrid->setToolTip(QStringLiteral("已做过“整单退货”的采购单，“类型”字段显示为红色文字。"));
}

// Runs when the entry is cleared. Paid and due go back to zero, and the unit label stays hidden
// until lines exist. showAmountsByRight decides whether the two amounts are visible, and the
// supplier and warehouse become editable again.
void TF_Cgth::resetEntryFields() {
    setAmountEditFormat(*tsfje);
    tsfje->setValue(0);
    yfje->setText(QStringLiteral("0"));
    lFlag->hide();
    showAmountsByRight({yfje, tsfje});
    lockParty(false);
}

// The supplier field, its select button and the warehouse box are locked together, so a return
// that has lines cannot be moved to another supplier or warehouse.
void TF_Cgth::lockParty(bool locked) {
    tParty->setEnabled(!locked);
    btnSeleGhs->setVisible(!locked);
    comCk->setEnabled(!locked);
}

// Only the due text is reset here; when lines are present, the value set by updateBottomJe stays.
void TF_Cgth::afterActivate() {
    if (!entryHasLines())
        yfje->setText(QStringLiteral("0"));
}

// Recomputes the bottom amounts after the lines change. The due shows amountDecimals places, or is
// blank when no line is saved under this number. For example, if returnDue gives 120.5 and
// amountDecimals is 2, the label shows 120.50. tsfje follows the due only when toBool reads
// paraPurchasePaidDefault as off; an empty parameter counts as on and leaves tsfje as it is.
void TF_Cgth::updateBottomJe() {
    DocumentWindow::updateBottomJe();
    const bool lines = entryHasLines();
    lFlag->setVisible(lines);
    lockParty(lines);
    // A separate test for existence is needed, because returnDue still yields a number when no
    // line has been saved.
    const bool any =
        !getScalar(QStringLiteral("select g_sn from jxc_thsp where gl_djh=? limit 1"), {number()})
             .isEmpty();
    const double due = returnDue(number());
    yfje->setText(any ? QString::number(due, 'f', amountDecimals) : QString());
    if (!toBool(paraPurchasePaidDefault, WhenEmpty::On))
        tsfje->setValue(due);
}

// Supplier text that is blank or only whitespace counts as no supplier.
void TF_Cgth::btnAddOldClick() {
    if (tParty->text().trimmed().isEmpty()) {
        appPrompt().inform(QStringLiteral("请选择供货商！"));
        return;
    }
    DocumentWindow::btnAddOldClick();
}

// deleteReturnLine receives the due label and the paid edit so it can refresh them after the line
// is removed.
void TF_Cgth::btnDelClick() {
    deleteReturnLine(*this, *yfje, *tsfje);
}

// Nothing happens when no source was found. Otherwise the supplier is set, the entry grid is
// reloaded for this number, and the due is recomputed. The receipt's paid amount is written last,
// so updateBottomJe cannot overwrite it with the due.
void TF_Cgth::copyReturnSource() {
    const ReturnSource s = takeWholeReturn(*this, copyReceiptToReturn);
    if (!s.found)
        return;
    setParty(s.partySn, s.partyName);
    openGridViewData(number());
    // The due is the copied lines' sum (a discount line included); the paid amount is the
    // receipt's.
    updateBottomJe();
    tsfje->setValue(s.paid);
}

// The frame's show handling runs first. The copy runs inside runCommand, and only for show events
// the program sends, not for spontaneous ones that come from the window system.
void TF_Cgth::showEvent(QShowEvent* event) {
    DocumentWindow::showEvent(event);
    runCommand([&] {
        if (!event->spontaneous())
            copyReturnSource();
    });
}

// F2 opens the picker only on the first page, and F9 opens the supplier edit. While the supplier
// panel is visible, both keys go to the base handler instead.
void TF_Cgth::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        const bool panel = partyPanel && partyPanel->isVisible();
        if (event->key() == Qt::Key_F2 && cxPage->currentIndex() == 0 && !panel) {
            btnAddOldClick();
            return;
        }
        if (event->key() == Qt::Key_F9 && !panel) {
            btnGhsModiClick(); // also while the supplier panel is hidden
            return;
        }
        DocumentWindow::keyPressEvent(event);
    });
}

// The due is recomputed from the saved lines rather than read from yfje, whose text can be blank;
// the paid amount comes from the edit through paidForSave.
SaveInput TF_Cgth::saveInput() const {
    const double paid = paidForSave(*tsfje);
    // The due as the lines give it, as shown.
    return returnSaveInput(DocumentWindow::saveInput(), returnDue(number()), paid);
}

// The due is passed as the label text, so it prints with the decimals it shows;
// unsavedReturnVariables turns it and the paid amount into words.
QHash<QString, QString> TF_Cgth::unsavedPrintVariables() const {
    UnsavedReturn r;
    fillUnsavedHeader(r);
    r.dueText = yfje->text();
    r.paid = tsfje->value();
    return unsavedReturnVariables(r);
}

// Only the details view ends on tdate2's own date, formatted with kDateFormat; the other views
// take periodToText. The binds are appended in the order the SQL uses them.
QString TF_Cgth::querySql(DocView view, QVariantList& binds) const {
    return returnQuerySql(
        view, queryPartyText(), periodFromText(),
        view == DocView::Details ? tdate2->date().toString(kDateFormat) : periodToText(), binds);
}

QString TF_Cgth::showPicker(const DocTarget& target) {
    return runPicker(F_Cgth_Add, target);
}

LineDialog* TF_Cgth::lineDialog() {
    return cgthLineDialog(this);
}

// The audit dialog is modal and lives only for this call. returnMayBeAudited can stop the audit
// before the dialog is built.
void TF_Cgth::showAuditDialog(const PendingDoc& doc) {
    if (!returnMayBeAudited(doc))
        return;
    TF_Cgth_Check dialog(this);
    dialog.FormActivate(doc);
    dialog.exec();
}
