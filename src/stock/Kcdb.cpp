/*
 * The stock-transfer window (库存调拨) on the document frame. kcdbSpec describes its numbering,
 * captions and the grids of every tab. The constructor adds the inbound warehouse combo comCk2 and
 * renames or rewires frame commands, while the overrides supply the SQL, picker, line dialog,
 * import, pending audit and header edit. The inbound warehouse travels as the document's party,
 * through takeInbound on each change and saveInput on save. The advanced-query filters in
 * m_filters are set by btn_CxClick, cleared on activation and whenever a view is pressed, and read
 * by querySql and querySummaryLinesSql.
 */
#include "stock/Kcdb.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocWidgets.h"
#include "engine/AuditGuards.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/DateText.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "stock/Kcdb_Add.h"
#include "stock/Kcdb_Cx.h"
#include "stock/Kcdb_Import.h"
#include "stock/Kcdb_Sele.h"
#include "stock/ModiDate.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

QPointer<TF_Kcdb> F_Kcdb;

namespace {

// A fresh spec is built for each window. The column values below are defined once and reused
// across the grids of every tab.
DocWindowSpec kcdbSpec() {
    DocWindowSpec s;
    s.numberName = QStringLiteral("gldjh");
    s.dateCaption = QStringLiteral("调拨日期：");
    s.warehouseCaption = QStringLiteral("调出仓库：");
    s.handlerCaption = QStringLiteral("经办人：");
    // Saving a transfer does not print it.
    s.printsOnSave = false;
    s.f2SearchesQuery = true;
    s.barcodePanelKey = QStringLiteral("T");
    s.tabExitButtons = true;
    s.tabPartyPanels = false;
    s.pendingDocCaption = QStringLiteral("请输入单据相关信息进行查询：");
    s.pendingPartyLabel = QStringLiteral("单据编号：");
    // The number above the pending lines: the list's column "dh".
    s.entryPanel.nameField = QStringLiteral("dh");
    s.summaryLinesCaption = QStringLiteral("单据详细信息：");
    s.docLinesCaption = QStringLiteral("单据详细信息：");
    s.periodCaption = QStringLiteral("查询日期：");

    const auto goodsNo = textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    const auto goodsName = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    const auto unit = textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50);
    const auto model = textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90);
    const auto colour = textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60);
    const auto price = amountColumn(QStringLiteral("db_dj"), QStringLiteral("单价"));
    const auto sales = amountColumn(QStringLiteral("db_sj"), QStringLiteral("售价"));
    const auto qty = qtyColumn(QStringLiteral("db_sl"), QStringLiteral("数量"), 70, true);
    const auto amount = amountColumn(QStringLiteral("db_zje"), QStringLiteral("总金额"), 90, true);
    const auto out = textColumn(QStringLiteral("dcck"), QStringLiteral("调出仓库"), 90);
    const auto in = textColumn(QStringLiteral("drck"), QStringLiteral("调入仓库"), 90);
    const auto date = textColumn(QStringLiteral("db_dbrq"), QStringLiteral("调拨日期"), 85);
    const auto handler = textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70);
    const auto writer = textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70);
    const auto note = textColumn(QStringLiteral("db_note"), QStringLiteral("备注"), 140);
    const auto checker = textColumn(QStringLiteral("db_checker"), QStringLiteral("审核人"), 70);
    const auto checkDate = textColumn(QStringLiteral("db_chkrq"), QStringLiteral("审核日期"), 85);
    // counted gives a grid's first column the footer label "记录数："; the column after it is wrapped
    // by countedColumn.
    const auto counted = [](const QString& field, const QString& caption, int width) {
        return footerLabelColumn(field, caption, width, QStringLiteral("记录数："));
    };
    // One column list serves both the pending lines and the query tab's document lines.
    const QList<GridColumn> lines{counted(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
                                  countedColumn(goodsName),
                                  price,
                                  sales,
                                  qty,
                                  amount,
                                  unit,
                                  model,
                                  colour};

    s.entry = {QStringLiteral("cxGridView"),
               QStringLiteral("Q_Dbsp"),
               {counted(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
                countedColumn(goodsName), unit, model, colour, price, sales, qty, amount}};
    s.pendingHeaders = {QStringLiteral("cxGridKcdbshView"),
                        QStringLiteral("Q_Kcdbsh"),
                        {counted(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
                         countedColumn(out), in, date, handler, writer, note}};
    s.pendingLines = {QStringLiteral("cxGridKcdbsh2View"), QStringLiteral("Q_Kcdbsh2"), lines};
    s.queryDocs = {QStringLiteral("cxGridDbdjbView"),
                   QStringLiteral("Q_Dbdjb"),
                   {counted(QStringLiteral("djh"), QStringLiteral("单据号"), 120),
                    countedColumn(out), in, date, checker, checkDate, handler, writer, note}};
    s.queryDocLines = {QStringLiteral("cxGridDbdjb1View"), QStringLiteral("Q_Dbdjb1"), lines};
    s.querySummary = {
        QStringLiteral("cxGridDbhzbView"),
        QStringLiteral("Q_Dbhzb"),
        {counted(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100), countedColumn(goodsName),
         qtyColumn(QStringLiteral("sl"), QStringLiteral("调拨数量"), 80, true),
         amountColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 90, true), unit, model,
         colour, textColumn(QStringLiteral("g_bz"), QStringLiteral("备注"), 120)}};
    // docNo and moved are shared by the summary's lines and the details view.
    const auto docNo = counted(QStringLiteral("gl_djh"), QStringLiteral("调拨单号"), 120);
    const auto moved = qtyColumn(QStringLiteral("db_sl"), QStringLiteral("调拨数量"), 80, true);
    s.querySummaryLines = {QStringLiteral("cxGridDbhzb1View"),
                           QStringLiteral("Q_Dbhzb1"),
                           {docNo, countedColumn(goodsNo), price, sales, moved, amount, out, in,
                            date, checker, checkDate, handler, writer, note}};
    s.queryDetails = {QStringLiteral("cxGridDbmxbView"),
                      QStringLiteral("Q_Dbmxb"),
                      {docNo, countedColumn(date), goodsNo, goodsName, out, in, price, sales, moved,
                       amount, checker, checkDate, handler, writer, note}};
    // zje and sl are the summary grid's own names for amount and quantity, so they are listed
    // beside the line fields db_zje and db_sl.
    s.roles.amounts = {QStringLiteral("db_dj"), QStringLiteral("db_zje"), QStringLiteral("zje")};
    s.roles.quantities = {QStringLiteral("db_sl"), QStringLiteral("sl")};
    s.roles.colours = {QStringLiteral("color_name")};
    s.useListTemplates(QStringLiteral("kcdb"));
    return s;
}

// An empty combo (index -1) gives an empty key.
QString comboKey(const QComboBox& combo) {
    return combo.currentIndex() >= 0 ? getCxComboKey(combo, combo.currentIndex()) : QString();
}

} // namespace

TF_Kcdb::TF_Kcdb(QWidget* parent)
    : DocumentWindow(kcdbKind(), kcdbSpec(), parent), comCk2(new QComboBox(cxTab1)),
      btn_Cx(namedButton(cxTab3, QStringLiteral("btn_Cx"), QStringLiteral("高级查询"))) {
    setObjectName(QStringLiteral("F_Kcdb"));
    comCk2->setObjectName(QStringLiteral("comCk2"));
    comCk2->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The two warehouses side by side, alike.
    comCk->setMinimumWidth(160);
    comCk->setMaximumWidth(260);
    comCk2->setMinimumWidth(160);
    comCk2->setMaximumWidth(260);
    // The inbound warehouse sits after the frame's header fields. The trailing stretch keeps it
    // from spreading across the row.
    headerExtra->addWidget(docLabel(cxTab1, QStringLiteral("调入仓库：")));
    headerExtra->addWidget(comCk2, 1);
    headerExtra->addStretch(1);
    queryButtonsExtra->addWidget(btn_Cx);

    // What the transfer names differently from the frame.
    btnAddOld->setText(QStringLiteral("添加商品(F2)"));
    btnRAdd->setText(QStringLiteral("增加商品(&W)"));
    btnRModi->setText(QStringLiteral("修改商品(&X)"));
    btnRDel->setText(QStringLiteral("删除商品(&Y)"));
    auto* printItems = new QMenu(QStringLiteral("打印单据(&Z)"), entryPopup);
    btnRPrin_Y = printItems->addAction(QStringLiteral("打印单据(&Y)"));
    btnRPrin_Z = printItems->addAction(QStringLiteral("预览单据(&Z)"));
    entryPopup->insertMenu(btnRPanel, printItems);
    // Whether the print submenu is enabled is decided each time the popup opens, following the
    // visibility of btnPrin at that moment.
    connect(entryPopup, &QMenu::aboutToShow, this,
            [this, printItems] { printItems->setEnabled(btnPrin->isVisible()); });

    // The import and export of lines: created hidden, and no command shows it.
    btnInOut->setText(QStringLiteral("导入、导出"));
    auto* inOut = new QMenu(btnInOut);
    btnEImport = inOut->addAction(QStringLiteral("从Excel导入库存调拨单(&E)"));
    btnEExport = inOut->addAction(QStringLiteral("导出库存调拨单到Excel(&X)"));
    btnInOut->setMenu(inOut);
    btnInOut->hide();

    btn_Date->setText(QStringLiteral("更改日期"));
    btnRChk->setText(QStringLiteral("审核单据(&Y)"));
    btnRDel2->setText(QStringLiteral("删除单据(&Z)"));
    // The pending list's popup keeps only audit and delete; every other frame action is hidden.
    for (QAction* a : pendingPopup->actions())
        a->setVisible(a == btnRChk || a == btnRDel2);
    btn_Zdth->hide();

    // Removing the frame's connections to this window stops the frame's print handlers from
    // running. Without it, both those handlers and the checked printClick below would run on one
    // click.
    btnPrin_W->disconnect(this);
    btnPrin_X->disconnect(this);
    connect(btnPrin_W, &QAction::triggered, this, commandSlot([this] { printClick(false); }));
    connect(btnPrin_X, &QAction::triggered, this, commandSlot([this] { printClick(true); }));
    connect(btnRPrin_Y, &QAction::triggered, this, commandSlot([this] { printClick(false); }));
    connect(btnRPrin_Z, &QAction::triggered, this, commandSlot([this] { printClick(true); }));
    connect(btnEImport, &QAction::triggered, this, commandSlot(this, &TF_Kcdb::importClick));
    connect(btnEExport, &QAction::triggered, this, commandSlot(this, &TF_Kcdb::exportClick));
    // Each change of inbound warehouse is passed straight on as the document's party.
    connect(comCk2, &QComboBox::currentIndexChanged, this,
            commandSlot([this](int) { takeInbound(); }));
    connect(btn_Cx, &QPushButton::clicked, this, commandSlot(this, &TF_Kcdb::btn_CxClick));
    // Choosing a view clears the filters of the advanced query before its query runs.
    for (QRadioButton* r : {rDjb, rHzb, rMxb})
        connect(r, &QRadioButton::pressed, this, [this] { m_filters = {}; });
}

void TF_Kcdb::afterActivate() {
    // Filters from an earlier advanced query never carry into a new activation.
    m_filters = {};
    fillOperatorWarehouses(*comCk2);
    // The second entry is chosen when there are at least two, and none otherwise. takeInbound then
    // passes that warehouse, or an empty key, on as the party.
    comCk2->setCurrentIndex(comCk2->count() > 1 ? 1 : -1);
    takeInbound();
    // Both print buttons follow canSeePurchasePrice.
    btn_Prin->setEnabled(canSeePurchasePrice);
    btn_Prin3->setEnabled(canSeePurchasePrice);
    applyPriceRule();
}

void TF_Kcdb::applyPriceRule() {
    // One rule sets the unit price, sales price and amount columns of every line grid. The summary
    // grid has only the amount, under the name zje.
    const TransferPriceColumns shown = transferPriceColumns();
    for (DataGrid* g :
         {cxGridView, pendingLinesGrid, docLinesGrid, summaryLinesGrid, detailsGrid}) {
        g->setColumnVisible(QStringLiteral("db_dj"), shown.unitPrice);
        g->setColumnVisible(QStringLiteral("db_sj"), shown.salesPrice);
        g->setColumnVisible(QStringLiteral("db_zje"), shown.amount);
    }
    summaryGrid->setColumnVisible(QStringLiteral("zje"), shown.amount);
}

void TF_Kcdb::takeInbound() {
    // The party is the inbound warehouse: its key and its shown name.
    setParty(comboKey(*comCk2), comCk2->currentText());
}

SaveInput TF_Kcdb::saveInput() const {
    // Saving reads the inbound warehouse from the combo again, so the saved party is always the
    // combo's current one.
    SaveInput in = DocumentWindow::saveInput();
    in.party = comboKey(*comCk2);
    in.partyText = comCk2->currentText();
    return in;
}

QHash<QString, QString> TF_Kcdb::unsavedPrintVariables() const {
    return {{QStringLiteral("comName"), companyName},
            {QStringLiteral("comTele"), companyTele},
            {QStringLiteral("comAddress"), companyAddress},
            {QStringLiteral("jhDate"), dateCg->date().toString(kDateFormat)},
            {QStringLiteral("uName"), comUser->currentText().trimmed()},
            {QStringLiteral("ckOut"), comCk->currentText().trimmed()},
            {QStringLiteral("ckIn"), comCk2->currentText().trimmed()},
            {QStringLiteral("Note"), tnote->text().trimmed()}};
}

// The test compares the shown names of the two header combos. Only when they differ does the
// frame's print or preview run.
void TF_Kcdb::printClick(bool preview) {
    if (comCk->currentText() == comCk2->currentText()) {
        appPrompt().inform(QStringLiteral("调出仓库与调入仓库不能相同！"));
        return;
    }
    if (preview)
        btnPrin_XClick();
    else
        btnPrin_WClick();
}

void TF_Kcdb::importClick() {
    btnInOutClick();
}

void TF_Kcdb::exportClick() {
    // An entry grid with no lines exports nothing and shows no dialog.
    if (cxGridView->rowCount() > 0)
        cxGridView->exportWithDialog(appPrompt());
}

// Cancelling keeps the previous filters and runs no query. Confirming stores the chosen filters
// and reruns the query tab's search with them.
void TF_Kcdb::btn_CxClick() {
    TF_Kcdb_Cx& dialog = windowOnce(F_Kcdb_Cx, this);
    dialog.FormActivate();
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_filters = dialog.chosenFilters();
    btnSearch3Click();
}

QString TF_Kcdb::pendingSql(QVariantList& binds) const {
    // The pending list is filtered by the text of tchkKey.
    return pendingTransfersSql(tchkKey->text(), binds);
}

QString TF_Kcdb::querySql(DocView view, QVariantList& binds) const {
    // Every query view uses the period texts and the current advanced-query filters.
    return transferQuerySql(view, periodFromText(), periodToText(), m_filters, binds);
}

QString TF_Kcdb::queryDocLinesSql() const {
    return transferLinesSql();
}

QString TF_Kcdb::querySummaryLinesSql(const QString& goods, QVariantList& binds) const {
    return transferGoodsDocsSql(goods, periodFromText(), periodToText(), m_filters, binds);
}

QString TF_Kcdb::showPicker(const DocTarget& target) {
    // With no outbound warehouse to choose, a notice is shown and the empty result means nothing
    // was copied.
    if (comCk->count() == 0) {
        appPrompt().inform(QStringLiteral("请添加仓库信息！"));
        return QString();
    }
    TF_Kcdb_Add& picker = windowOnce(F_Kcdb_Add, this);
    picker.FormActivate(target);
    picker.exec();
    // The focus moves to the handler only for the unsaved document and only when goods were
    // copied. The result is the number the goods were copied to.
    if (!picker.copiedTo().isEmpty() && !target.pending)
        comUser->setFocus();
    return picker.copiedTo();
}

LineDialog* TF_Kcdb::lineDialog() {
    return kcdbLineDialog(this);
}

void TF_Kcdb::showImport() {
    TF_Kcdb_Import& dialog = windowOnce(F_Kcdb_Import, this);
    // The import works on the unsaved document, and a number it produced replaces the shown
    // document number.
    dialog.FormActivate(entryTarget());
    dialog.exec();
    if (!dialog.importedNumber().isEmpty())
        numberLabel->setText(dialog.importedNumber());
}

void TF_Kcdb::showAuditDialog(const PendingDoc& doc) {
    // The audit runs only after a yes, and its result is not used here.
    if (appPrompt().ask(QStringLiteral("您确定要审核当前选中的单据吗！")))
        auditPending(kind(), doc, appPrompt());
}

void TF_Kcdb::showHeaderEdit(const PendingDoc& doc) {
    // The pending document's header is edited in the date dialog, which the "更改日期" button opens.
    TF_ModiDate& dialog = windowOnce(F_ModiDate, this);
    dialog.FormActivate(doc);
    dialog.exec();
}
