/*
 * The customer return window, built on DocumentWindow. xsthSpec describes its party, its captions
 * and the columns of its pending and query grids. The class overrides frame hooks for the due and
 * refund fields, the line picker, the audit and header-edit dialogs and its list SQL, which it
 * takes from XsthLogic functions. The due label follows the lines saved under the number, and the
 * refund follows the due unless paraSalesPaidDefault reads true. The customer and warehouse lock
 * once lines exist. On activation copyReturnSource may fill a whole return from a sale.
 */
#include "sales/Xsth.h"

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
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "sales/CustomerParty.h"
#include "sales/ModiDateXs.h"
#include "sales/XsthLogic.h"
#include "sales/Xsth_Add.h"
#include "sales/Xsth_Check.h"
#include "sales/Xsth_Sele.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

QPointer<TF_Xsth> F_Xsth;

namespace {

// The customer as the party of the return, as a sale has it: its entry panel also shows the
// customer's area and adds no customer, and the pending and query tabs take the customer or
// number as text, without a panel.
void configureCustomer(DocWindowSpec& s) {
    configureCustomerParty(s);
    PartyPanelSpec& e = s.entryPanel;
    e.columns << textColumn(QStringLiteral("z_name"), QStringLiteral("所属地区"), 80);
    // Clearing the add caption and name removes the add-customer entry from the panel.
    e.addCaption.clear();
    e.addName.clear();
    // With no tab panel, the pending and query tabs take the customer or number as plain text.
    s.tabPanel = {};
}

DocWindowSpec xsthSpec() {
    DocWindowSpec s;
    // keyPressEvent passes F2 on to the frame only while the party panel is visible; otherwise F2
    // adds goods.
    s.f2SearchesPartyPanel = true;
    s.numberName = QStringLiteral("gldjh");
    s.dateCaption = QStringLiteral("收货日期：");
    s.warehouseCaption = QStringLiteral("收货仓库：");
    s.handlerCaption = QStringLiteral("经办人：");
    configureCustomer(s);
    configureReturnWindow(s, QStringLiteral("Q_Xsth"));
    // These captions are assigned after configureReturnWindow, so they stand whatever it sets.
    s.pendingPartyCaption = QStringLiteral("客户/单据号：");
    s.pendingPartyLabel = QStringLiteral("客户名称：");
    s.queryPartyFieldName = QStringLiteral("tchkKey");
    s.queryPartyCaption = QStringLiteral("客户/单据号：");

    // The binding is positional: the names must follow the order of returnLineColumns' result, not
    // its field names.
    const auto [goodsNo, goodsName, unit, model, colour, price, qty, amount, note, writer, number] =
        returnLineColumns();
    const auto customer = textColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 140);
    const auto warehouse = textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80);
    const auto handler = textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70);

    // Each grid spec is its view name, its query name and its columns; number and writer come from
    // the shared return line columns.
    s.pendingHeaders = {
        QStringLiteral("cxGrid21View"),
        QStringLiteral("Q_Shdj"),
        {number, textColumn(QStringLiteral("th_xsrq"), QStringLiteral("开单日期"), 85),
         amountColumn(QStringLiteral("th_yfje"), QStringLiteral("应付金额"), 85, true),
         amountColumn(QStringLiteral("th_sfje"), QStringLiteral("实付金额"), 85, true),
         amountColumn(QStringLiteral("wfje"), QStringLiteral("未付金额"), 85, true), customer,
         warehouse, handler, writer,
         textColumn(QStringLiteral("th_note"), QStringLiteral("备注"), 140)}};
    s.queryDocs = {QStringLiteral("cxGrid2View"),
                   QStringLiteral("Q_Xsthd"),
                   {countColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120),
                    textColumn(QStringLiteral("rq"), QStringLiteral("开单日期"), 85), customer,
                    amountColumn(QStringLiteral("yfje"), QStringLiteral("应付金额"), 85, true),
                    amountColumn(QStringLiteral("sfje"), QStringLiteral("实付金额"), 85, true),
                    amountColumn(QStringLiteral("wfje"), QStringLiteral("欠款金额"), 85, true),
                    amountColumn(QStringLiteral("yhje"), QStringLiteral("优惠金额"), 85, true),
                    warehouse, handler,
                    textColumn(QStringLiteral("dnote"), QStringLiteral("备注"), 120),
                    textColumn(QStringLiteral("th_checker"), QStringLiteral("审核人"), 70),
                    textColumn(QStringLiteral("th_chkrq"), QStringLiteral("审核日期"), 85)}};
    s.queryDocLines = {
        QStringLiteral("cxGrid3View"),
        QStringLiteral("Q_Xsth2"),
        {number, goodsNo, goodsName, unit, price, qty, amount, model, colour, note, writer}};
    s.querySummary = {QStringLiteral("cxGrid4View"),
                      QStringLiteral("Q_GoodsKhHZ"),
                      {countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
                       goodsName, unit,
                       qtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), 70, true),
                       amountColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 90, true),
                       qtyColumn(QStringLiteral("g_kc"), QStringLiteral("库存数量"), 70), model,
                       colour, textColumn(QStringLiteral("g_bz"), QStringLiteral("备注"), 100)}};
    // These ledger columns are shared by the goods summary lines and the details grids below.
    const auto ledgerPrice = amountColumn(QStringLiteral("gl_dj"), QStringLiteral("单价"));
    const auto ledgerQty = qtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), 70, true);
    const auto ledgerAmount =
        amountColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 90, true);
    const auto ledgerNumber = textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120);
    const auto ledgerCustomer =
        textColumn(QStringLiteral("ghs_name"), QStringLiteral("客户名称"), 140);
    const auto checker = textColumn(QStringLiteral("gl_checker"), QStringLiteral("审核人"), 70);
    const auto checkDate = textColumn(QStringLiteral("gl_chkrq"), QStringLiteral("审核日期"), 85);
    s.querySummaryLines = {
        QStringLiteral("cxGrid1View"),
        QStringLiteral("Q_GoodsXsth"),
        {countColumn(QStringLiteral("ghs_name"), QStringLiteral("客户名称"), 140),
         textColumn(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 85), ledgerNumber,
         ledgerPrice, ledgerQty, ledgerAmount, unit, model, colour, warehouse, handler, checker,
         checkDate, note}};
    s.queryDetails = {QStringLiteral("cxGrid5View"),
                      QStringLiteral("Q_GoodsList"),
                      {countColumn(QStringLiteral("gl_kdrq"), QStringLiteral("销售日期"), 85),
                       ledgerNumber, goodsNo, goodsName, unit, ledgerPrice, ledgerQty, ledgerAmount,
                       model, colour, ledgerCustomer, warehouse, handler, checker, checkDate,
                       note}};
    // The amount fields of the grids above, by field name; each grid field holding money is listed
    // here.
    s.roles.amounts = {QStringLiteral("th_dj"),   QStringLiteral("th_zje"),
                       QStringLiteral("th_yfje"), QStringLiteral("th_sfje"),
                       QStringLiteral("wfje"),    QStringLiteral("yfje"),
                       QStringLiteral("sfje"),    QStringLiteral("yhje"),
                       QStringLiteral("gl_dj"),   QStringLiteral("zje")};
    s.useListTemplates(QStringLiteral("xsth"));
    return s;
}

} // namespace

// cxTab1 comes from DocumentWindow, which is built first, so the due labels and the refund edit
// can be parented to it in this list.
TF_Xsth::TF_Xsth(QWidget* parent)
    : DocumentWindow(xsthKind(), xsthSpec(), parent),
      lysje(docLabel(cxTab1, QStringLiteral("0"), QStringLiteral("lysje"))),
      lRmb(docLabel(cxTab1, QStringLiteral("￥"), QStringLiteral("lRmb"))),
      tssje(amountEdit(cxTab1, QStringLiteral("tssje"))) {
    setObjectName(QStringLiteral("F_Xsth"));
    tchkKey->setObjectName(QStringLiteral("tSptxt"));
    styleDueLabel(*lysje);
    addReturnAmounts(*bottomExtra, cxTab1, {lRmb, lysje}, *tssje);

    // What the return names differently from the frame.
    nameReturnCommands(*this);
    // Every child label whose text is exactly 备注： gets the spaced caption.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == u"备注：")
            l->setText(QStringLiteral("备         注："));
}

void TF_Xsth::resetEntryFields() {
    // The refund edit gets the amount format and is zeroed, the due reads "0", and the ￥ sign
    // hides until the first line is added.
    setAmountEditFormat(*tssje);
    tssje->setValue(0);
    lysje->setText(QStringLiteral("0"));
    lRmb->hide();
    // The labels are looked up by name; a name with no label is skipped.
    for (const char* name : {"lyfje", "lsfje"})
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name)))
            l->setVisible(canSeeSalesPrice);
    lysje->setVisible(canSeeSalesPrice);
    tssje->setVisible(canSeeSalesPrice);
    // A fresh entry starts with the customer, its picker and the warehouse enabled.
    lockParty(false);
}

void TF_Xsth::afterActivate() {
    // The due is reset only without lines; with lines it keeps what updateBottomJe computed.
    if (!entryHasLines())
        lysje->setText(QStringLiteral("0"));
    // Printing is offered only to those who may see sales prices.
    btn_Prin->setEnabled(canSeeSalesPrice);
    // The copy runs last, so a copied sale fills a window already reset.
    copyReturnSource();
}

void TF_Xsth::lockParty(bool locked) {
    tParty->setEnabled(!locked);
    btnSeleGhs->setEnabled(!locked);
    comCk->setEnabled(!locked);
}

void TF_Xsth::setDue(double due) {
    lysje->setText(QString::number(due, 'f', amountDecimals));
}

void TF_Xsth::updateBottomJe() {
    DocumentWindow::updateBottomJe();
    // The customer and warehouse lock as soon as the entry has a line and unlock when none is
    // left.
    lockParty(entryHasLines());
    // The lines of every operator under the number; "0" when the number holds no line at all.
    const bool any = !getScalar(QStringLiteral("select g_sn from jxc_xsthsp where gl_djh=? "
                                               "limit 1"),
                                {number()})
                          .isEmpty();
    // The due is always computed, because the refund may take it even when the label shows "0".
    const double due = customerReturnDue(number());
    if (any)
        setDue(due);
    else
        lysje->setText(QStringLiteral("0"));
    // When the setting reads false the refund follows the due: a due of 120.5 sets 120.5. When it
    // reads true, the operator's refund stays.
    if (!toBool(paraSalesPaidDefault, WhenEmpty::On))
        tssje->setValue(due);
}

void TF_Xsth::btnAddOldClick() {
    // Goods are added only once a customer is chosen.
    if (tParty->text().trimmed().isEmpty()) {
        appPrompt().inform(QStringLiteral("请选择客户！"));
        return;
    }
    const bool before = entryHasLines();
    DocumentWindow::btnAddOldClick();
    // The ￥ sign appears only when this add made the first line.
    if (entryHasLines() && !before)
        lRmb->show();
}

void TF_Xsth::btnDelClick() {
    deleteReturnLine(*this, *lysje, *tssje);
}

void TF_Xsth::copyReturnSource() {
    const ReturnSource s = takeWholeReturn(*this, copySaleToReturn);
    // When takeWholeReturn finds no sale to copy, nothing in the window changes.
    if (!s.found)
        return;
    setParty(s.partySn, s.partyName);
    // The grid is reloaded from the number so the copied lines show before the totals are updated.
    openGridViewData(number());
    // The due is the copied lines' sum (a discount line included); the refund is what the
    // sale received.
    updateBottomJe();
    // The party is locked explicitly, whatever updateBottomJe decided.
    lockParty(true);
    // The refund is set after updateBottomJe, which could overwrite it with the due.
    tssje->setValue(s.paid);
}

void TF_Xsth::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        // F2 adds goods whichever tab is shown; over the open customer list it goes to the
        // list's search field, as in the sales window.
        if (event->key() == Qt::Key_F2 && !(partyPanel && partyPanel->isVisible())) {
            btnAddOldClick();
            return;
        }
        DocumentWindow::keyPressEvent(event);
    });
}

SaveInput TF_Xsth::saveInput() const {
    // With paraRoundTotals on, the rounded refund is written back into the edit, so what is shown
    // equals what is saved.
    if (toBool(paraRoundTotals))
        tssje->setValue(storedRefund(tssje->value()));
    // The due as the lines give it, as shown.
    return customerReturnSaveInput(DocumentWindow::saveInput(), customerReturnDue(number()),
                                   tssje->value());
}

QHash<QString, QString> TF_Xsth::unsavedPrintVariables() const {
    // The print variables come from the fields as shown; the due is the label's text, so it is "0"
    // with no lines.
    UnsavedCustomerReturn r;
    r.customerSn = partySn();
    r.customerName = tParty->text();
    r.warehouseName = comCk->currentText();
    r.date = dateCg->date().toString(kDateFormat);
    r.note = tnote->text();
    r.handlerName = comUser->currentText();
    r.dueText = lysje->text();
    r.refund = tssje->value();
    return unsavedCustomerReturnVariables(r);
}

QString TF_Xsth::pendingSql(QVariantList& binds) const {
    return pendingCustomerReturnsSql(tGhsName->text(), tchkKey->text(), binds);
}

QString TF_Xsth::querySql(DocView view, QVariantList& binds) const {
    // The period and the customer or number text are passed as typed; the callee appends its binds
    // in placeholder order.
    return customerReturnQuerySql(view, queryPartyField->text(), periodFromText(), periodToText(),
                                  binds);
}

QString TF_Xsth::queryDocLinesSql() const {
    return customerReturnLinesSql();
}

QString TF_Xsth::querySummaryLinesSql(const QString& goods, QVariantList& binds) const {
    return customerReturnGoodsLedgerSql(goods, queryPartyField->text(), periodFromText(),
                                        periodToText(), binds);
}

QString TF_Xsth::showPicker(const DocTarget& target) {
    // The picker window is made once and reused. copiedTo gives the number the chosen lines were
    // copied to.
    TF_Xsth_Add& picker = windowOnce(F_Xsth_Add, this);
    picker.FormActivate(target);
    picker.exec();
    return picker.copiedTo();
}

LineDialog* TF_Xsth::lineDialog() {
    return xsthLineDialog(this);
}

void TF_Xsth::showAuditDialog(const PendingDoc& doc) {
    // A return that may not be audited opens no dialog.
    if (!returnMayBeAudited(doc))
        return;
    // The audit dialog is made fresh for each audit, while the header-edit dialog is reused
    // through windowOnce.
    TF_Xsth_Check dialog(this);
    dialog.FormActivate(doc);
    dialog.exec();
}

void TF_Xsth::showHeaderEdit(const PendingDoc& doc) {
    TF_ModiDateXs& dialog = windowOnce(F_ModiDateXs, this);
    dialog.FormActivate(kind(), doc);
    dialog.exec();
}
