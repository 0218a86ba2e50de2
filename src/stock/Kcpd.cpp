/*
 * The stocktake document window, built on the document frame. kcpdSpec describes the grids for the
 * entry, pending and query tabs. The constructor adds two read-only totals (book and counted),
 * narrows the pending popup to view, delete and audit, and adds a button that cancels the
 * documents after a stocktake. The frame's hooks delegate to the stocktake SQL builders and to the
 * picker, line, import, audit and date dialogs. updateBottomJe refreshes the two totals from
 * countTotals for the current number.
 */
#include "stock/Kcpd.h"

#include "documents/DocWidgets.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "stock/KcpdAudit.h"
#include "stock/KcpdLogic.h"
#include "stock/KcpdQueries.h"
#include "stock/Kcpd_Add.h"
#include "stock/Kcpd_Import.h"
#include "stock/Kcpd_Sele.h"
#include "stock/ModiDate.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

QPointer<TF_Kcpd> F_Kcpd;

namespace {

// The goods of a count line and its three quantities.
QList<GridColumn> countColumns() {
    return {textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
            textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
            qtyColumn(QStringLiteral("pd_sl"), QStringLiteral("盘点数量"), 70, true),
            qtyColumn(QStringLiteral("kc_sl"), QStringLiteral("库存数量"), 70, true),
            qtyColumn(QStringLiteral("cysl"), QStringLiteral("差异数量"), 70, true)};
}

// These are appended after the quantity columns in every line view of the pending and query tabs.
QList<GridColumn> costColumns() {
    return {amountColumn(QStringLiteral("pd_dj"), QStringLiteral("核算单价")),
            amountColumn(QStringLiteral("pd_zje"), QStringLiteral("盈亏金额"), 90, true)};
}

// A stocktake's header: its totals, warehouse and operator.
QList<GridColumn> headerColumns() {
    return {countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
            textColumn(QStringLiteral("pd_rq"), QStringLiteral("盘点日期"), 85),
            qtyColumn(QStringLiteral("pd_sl"), QStringLiteral("盘点数量"), 80, true),
            qtyColumn(QStringLiteral("kc_sl"), QStringLiteral("库存数量"), 80, true),
            qtyColumn(QStringLiteral("cysl"), QStringLiteral("差异数量"), 80, true),
            textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90),
            textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70)};
}

// The stocktake shows no summary view: summaryView is false and both summary grids get no query
// name. Saving does not print.
DocWindowSpec kcpdSpec() {
    DocWindowSpec s;
    s.warehouseCaption = QStringLiteral("盘点仓库：");
    s.firstHandlerWhenGone = true;
    s.entryPanel.nameField = QStringLiteral("ck_name");
    s.pendingDocCaption = QStringLiteral("单据编号：");
    s.pendingPartyLabel = QStringLiteral("单据详细信息：");
    s.queryKeyCaption = QStringLiteral("单据编号信息：");
    s.periodCaption = QStringLiteral("查询日期：");
    s.queryDetailsKeyCaption = QStringLiteral("商品名称编号：");
    s.summaryView = false;
    s.tabExitButtons = true;
    s.f2SearchesQuery = true;
    s.printsOnSave = false;
    s.docLinesLabelGap = QStringLiteral("  ");

    s.entry = {QStringLiteral("cxGridView"),
               QStringLiteral("Q_Kcpdsp"),
               {countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
                textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180),
                textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
                textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
                textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
                qtyColumn(QStringLiteral("pd_sl"), QStringLiteral("盘点数量"), 80, true),
                qtyColumn(QStringLiteral("kc_sl"), QStringLiteral("库存数量"), 80, true)}};
    s.pendingHeaders = {QStringLiteral("cxGrid2View"), QStringLiteral("Q_Kcpd"),
                        headerColumns()
                            << textColumn(QStringLiteral("pd_note"), QStringLiteral("备注"), 140)};
    // The pending lines grid puts the document number first, then the goods, quantities and cost
    // columns.
    s.pendingLines = {
        QStringLiteral("cxGrid3View"), QStringLiteral("Q_Kcpdsp2"),
        QList<GridColumn>{countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120)} +
            countColumns() + costColumns()};
    s.queryDocs = {QStringLiteral("cxGrid31View"), QStringLiteral("Q_Kcpdcx"),
                   headerColumns() +
                       QList<GridColumn>{
                           textColumn(QStringLiteral("pd_checker"), QStringLiteral("审核人"), 70),
                           textColumn(QStringLiteral("pd_chkrq"), QStringLiteral("审核日期"), 85),
                           textColumn(QStringLiteral("pd_note"), QStringLiteral("备注"), 140)}};
    QList<GridColumn> lines = countColumns() + costColumns();
    // countColumns starts with a plain text g_sn. Only this grid swaps it for a counting column;
    // the pending and details views keep the text column.
    lines[0] = countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    s.queryDocLines = {QStringLiteral("cxGrid32View"), QStringLiteral("Q_Kcpdcx1"), lines};
    s.querySummary = {QStringLiteral("cxGrid21View"), QString(), {}};
    s.querySummaryLines = {QStringLiteral("cxGrid22View"), QString(), {}};
    s.queryDetails = {
        QStringLiteral("cxGrid35View"), QStringLiteral("Q_Kcpdcx2"),
        QList<GridColumn>{countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
                          textColumn(QStringLiteral("pd_rq"), QStringLiteral("盘点日期"), 85)} +
            countColumns() + costColumns() +
            QList<GridColumn>{
                textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90),
                textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
                textColumn(QStringLiteral("pd_checker"), QStringLiteral("审核人"), 70),
                textColumn(QStringLiteral("pd_chkrq"), QStringLiteral("审核日期"), 85)}};
    // These roles tell the frame which fields are amounts, which are quantities and which is the
    // colour.
    s.roles.amounts = {QStringLiteral("pd_dj"), QStringLiteral("pd_zje")};
    s.roles.quantities = {QStringLiteral("pd_sl"), QStringLiteral("kc_sl"), QStringLiteral("cysl")};
    s.roles.colours = {QStringLiteral("color_name")};
    s.useListTemplates(QStringLiteral("kcpd"));
    s.queryDocsTitle = QStringLiteral("库存盘点单据表");
    return s;
}

} // namespace

// tkcsl and tpdsl are created with amountEdit, but resetEntryFields gives them the quantity
// format.
TF_Kcpd::TF_Kcpd(QWidget* parent)
    : DocumentWindow(kcpdKind(), kcpdSpec(), parent),
      tkcsl(amountEdit(cxTab1, QStringLiteral("tkcsl"))),
      tpdsl(amountEdit(cxTab1, QStringLiteral("tpdsl"))),
      btnUnChkAll(namedButton(cxTab3, QStringLiteral("btnUnChkAll"),
                              QStringLiteral("取消盘点之后的全部单据"))) {
    setObjectName(QStringLiteral("F_Kcpd"));
    btnAddOld->setText(QStringLiteral("产品添加(F2)"));
    btnInOut->setText(QStringLiteral("盘点数据导入"));
    btnInOut->setToolTip(QString());
    tnote->setMaxLength(100);
    for (NumberEdit* e : {tkcsl, tpdsl}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    bottomExtra->addWidget(docLabel(cxTab1, QStringLiteral("库存数量：")));
    bottomExtra->addWidget(tkcsl);
    bottomExtra->addWidget(docLabel(cxTab1, QStringLiteral("盘点数量：")));
    bottomExtra->addWidget(tpdsl);

    btn_Date->setText(QStringLiteral("更改日期"));
    // The pending list's popup: view, delete and audit.
    btnRChk->setText(QStringLiteral("审核单据(&Z)"));
    // Removing and re-adding btnRChk moves it to the end of the popup. Every other action is then
    // hidden except delete and those whose text starts with 查看单据.
    pendingPopup->removeAction(btnRChk);
    pendingPopup->addAction(btnRChk);
    for (QAction* a : pendingPopup->actions())
        if (a != btnRChk && a != btnRDel2 && !a->text().startsWith(QStringLiteral("查看单据")))
            a->setVisible(false);

    queryButtonsExtra->addWidget(btnUnChkAll);
    connect(btnUnChkAll, &QPushButton::clicked, this,
            commandSlot(this, &TF_Kcpd::btnUnChkAllClick));
}

// Both totals are reformatted on each reset, so a change of quantity decimals takes effect, and
// both are zeroed for the new document.
void TF_Kcpd::resetEntryFields() {
    setQtyEditFormat(*tkcsl);
    setQtyEditFormat(*tpdsl);
    tkcsl->setValue(0);
    tpdsl->setValue(0);
}

void TF_Kcpd::afterActivate() {
    // The cancel-all button is enabled exactly when the single unaudit button is.
    btnUnChkAll->setEnabled(btn_UnChk->isEnabled());
}

void TF_Kcpd::updateBottomJe() {
    DocumentWindow::updateBottomJe();
    // The totals come from the lines stored under the current number, not from the grid.
    const CountTotals totals = countTotals(number());
    tpdsl->setValue(totals.counted);
    tkcsl->setValue(totals.book);
}

// The print variables of the unsaved stocktake come from the company globals and the entry fields;
// the note is trimmed.
QHash<QString, QString> TF_Kcpd::unsavedPrintVariables() const {
    return {{QStringLiteral("comName"), companyName},
            {QStringLiteral("comTele"), companyTele},
            {QStringLiteral("comAddress"), companyAddress},
            {QStringLiteral("jhDate"), entryTarget().date},
            {QStringLiteral("Note"), tnote->text().trimmed()},
            {QStringLiteral("ckName"), comCk->currentText()},
            {QStringLiteral("uName"), comUser->currentText()}};
}

QString TF_Kcpd::pendingSql(QVariantList& binds) const {
    return pendingStocktakesSql(tchkKey->text(), binds);
}

// The query views filter by the key text and the period texts only; no warehouse or handler
// filters are passed.
QString TF_Kcpd::querySql(DocView view, QVariantList& binds) const {
    return stocktakeQuerySql(view, queryKeyText(), periodFromText(), periodToText(), binds);
}

QString TF_Kcpd::queryDocLinesSql() const {
    return stocktakeLinesSql();
}

// The goods argument is ignored, and the document lines SQL is returned instead.
QString TF_Kcpd::querySummaryLinesSql(const QString& /*goods*/, QVariantList& /*binds*/) const {
    // The stocktake's query tab has no 汇总表.
    return stocktakeLinesSql();
}

QString TF_Kcpd::showPicker(const DocTarget& target) {
    TF_Kcpd_Add& picker = windowOnce(F_Kcpd_Add, this);
    picker.FormActivate(target);
    picker.exec();
    // The picker reports where its goods were copied to, and the frame receives that as the
    // result.
    return picker.copiedTo();
}

LineDialog* TF_Kcpd::lineDialog() {
    return kcpdLineDialog(this);
}

void TF_Kcpd::showImport() {
    TF_Kcpd_Import& dialog = windowOnce(F_Kcpd_Import, this);
    dialog.FormActivate(entryTarget(), comCk->currentText());
    dialog.exec();
    // When the import created a document, numberLabel takes its number so the entry tab continues
    // that document.
    const QString imported = dialog.importedNumber();
    if (!imported.isEmpty())
        numberLabel->setText(imported);
}

void TF_Kcpd::showAuditDialog(const PendingDoc& doc) {
    auditStocktake(doc, appPrompt());
}

void TF_Kcpd::showHeaderEdit(const PendingDoc& doc) {
    TF_ModiDate& dialog = windowOnce(F_ModiDate, this);
    dialog.FormActivate(doc);
    dialog.exec();
}

// The enabled check repeats here because the slot can be reached by other paths than a click. Only
// the Documents view is accepted, and an empty list does nothing. The query reruns only when the
// cancellation actually ran.
void TF_Kcpd::btnUnChkAllClick() {
    if (!btnUnChkAll->isEnabled())
        return;
    if (currentView() != DocView::Documents) {
        appPrompt().inform(kind().texts.unauditOnlyDocs);
        return;
    }
    if (docsGrid->rowCount() == 0)
        return;
    if (cancelDocumentsAfterStocktake(appPrompt()).ran)
        btnSearch3Click();
}
