/*
 * Builds the window layout for production receipts or rework, and implements ScrkWindow's
 * overrides on the document frame. productionWindowSpec takes its captions from the word 生产 or 返工
 * and lays out the entry grid, the pending grids and four query grids. It also names the fields
 * that are amounts, quantities, colours and notes. The constructor places comDept and the
 * read-only total tsfje on the entry tab and comDeptcx on the query tab; resetEntryFields refills
 * both lists. Department choices flow through comDeptPropertiesChange into setParty. The statement
 * overrides pass rework(), the search key and the query tab's filters to the ScrkLogic builders,
 * and the dialog overrides open their windows through windowOnce.
 */
#include "production/ScrkWindow.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocWidgets.h"
#include "documents/PendingDocs.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "engine/widgets/LookupCombos.h"
#include "masterdata/codelists/CodeList.h"
#include "masterdata/codelists/CodeListCombo.h"
#include "platform/DateText.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "production/ModiDateLy.h"
#include "production/ScrkLogic.h"
#include "production/Scrk_Add.h"
#include "production/Scrk_Sele.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The extra item that fillKeyedComboWhere appends to the department list. comDeptPropertiesChange
// recognises it only by this text, both before and after the department dialog runs.
const QString kNewDepartment = QStringLiteral("添加新部门...");

// Goods identity columns used by the pending-lines grid, between its number column and its cost
// columns.
QList<GridColumn> goodsColumns() {
    return {textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
            textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50)};
}

// Warehouse, handler and operator columns appended after the department in the pending headers,
// the document query, the summary lines and the details grids.
QList<GridColumn> documentColumns() {
    return {textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80),
            textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
            textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70)};
}

} // namespace

// With rework true every kind-specific caption takes 返工: date 返工日期, department 返工部门, quantity 返工数量
// and cost 返工成本. With rework false they take 生产. The pending party label and the entry's
// department label stay 生产部门 for both kinds.
DocWindowSpec productionWindowSpec(bool rework) {
    // Receipts and rework name their date, department, quantity and cost by what they do.
    const QString word = rework ? QStringLiteral("返工") : QStringLiteral("生产");
    const QString date = word + QStringLiteral("日期");
    const QString dept = word + QStringLiteral("部门");
    const QString qty = word + QStringLiteral("数量");
    const QString cost = word + QStringLiteral("成本");
    DocWindowSpec s;
    s.warehouseCaption = rework ? QStringLiteral("退货仓库：") : QStringLiteral("收货仓库：");
    s.addOldCaption = QStringLiteral("产品添加(F2)");
    s.entryPanel.nameField = QStringLiteral("de_name");
    s.printsOnSave = false;
    // True only for the rework window; every other flag here is the same for both kinds.
    s.entryKeysOnEveryTab = rework;
    s.pendingDocCaption = QStringLiteral("单据号/备注：");
    s.pendingPartyLabel = QStringLiteral("生产部门：");
    s.tabExitButtons = true;
    s.shortPendingMenu = true;
    s.pendingLinesMenu = false;
    s.queryKeyCaption = QStringLiteral("单据编号信息：");
    s.queryDetailsKeyCaption = QStringLiteral("商品名称编号：");
    s.summaryTakesDetailsKeyCaption = true;

    // The unsaved document's lines, with sc_dj as unit cost, sc_sl as quantity and sc_zje as the
    // line's stored total.
    s.entry = {QStringLiteral("cxGridView"), QStringLiteral("Q_Scrksp"),
               QList<GridColumn>{
                   countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
                   textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
                   textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
                   textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
                   textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
                   amountColumn(QStringLiteral("sc_dj"), QStringLiteral("单价")),
                   qtyColumn(QStringLiteral("sc_sl"), QStringLiteral("数量"), 70, true),
                   amountColumn(QStringLiteral("sc_zje"), QStringLiteral("总成本"), 90, true),
                   textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140)}};
    // One row per pending header; sc_yfje sits under the cost caption, so rework rows show the
    // negative amounts their headers store.
    s.pendingHeaders = {
        QStringLiteral("cxGrid2View"), QStringLiteral("Q_Scrkdwsh"),
        QList<GridColumn>{countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
                          textColumn(QStringLiteral("sc_rq"), date, 85),
                          amountColumn(QStringLiteral("sc_yfje"), cost, 90, true),
                          textColumn(QStringLiteral("de_name"), dept, 100)} +
            documentColumns() +
            QList<GridColumn>{textColumn(QStringLiteral("sc_note"), QStringLiteral("备注"), 160)}};
    // Pending lines carry their document number first, so lines of several pending documents can
    // share this grid.
    s.pendingLines = {
        QStringLiteral("cxGrid3View"), QStringLiteral("Q_Scrkspwsh"),
        QList<GridColumn>{countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120)} +
            goodsColumns() +
            QList<GridColumn>{
                amountColumn(QStringLiteral("sc_dj"), QStringLiteral("单价")),
                qtyColumn(QStringLiteral("sc_sl"), qty, 70, true),
                amountColumn(QStringLiteral("sc_zje"), QStringLiteral("总成本"), 90, true),
                textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 120)}};
    // The 单据表 shows zsl and zje, the signed per-header quantity and cost from Q_Scrk11, together
    // with the checker and audit date of the audited header.
    s.queryDocs = {
        QStringLiteral("cxGrid31View"), QStringLiteral("Q_Scrk11"),
        QList<GridColumn>{countColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120),
                          textColumn(QStringLiteral("sc_rq"), date, 85),
                          qtyColumn(QStringLiteral("zsl"), qty, 70, true),
                          amountColumn(QStringLiteral("zje"), cost, 90, true),
                          textColumn(QStringLiteral("de_name"), dept, 100)} +
            documentColumns() +
            QList<GridColumn>{
                textColumn(QStringLiteral("sc_note"), QStringLiteral("备注"), 140),
                textColumn(QStringLiteral("sc_checker"), QStringLiteral("审核人"), 70),
                textColumn(QStringLiteral("sc_chkrq"), QStringLiteral("审核日期"), 85)}};
    // Lines of the document chosen in the 单据表, read by productionLinesSql with the number as its
    // bind.
    s.queryDocLines = {
        QStringLiteral("cxGrid32View"), QStringLiteral("Q_Scrk12"),
        QList<GridColumn>{countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
                          textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150),
                          textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
                          textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
                          amountColumn(QStringLiteral("sc_dj"), QStringLiteral("单价")),
                          qtyColumn(QStringLiteral("sc_sl"), qty, 70, true),
                          amountColumn(QStringLiteral("sc_zje"), cost, 90, true),
                          textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 120)}};
    // The 汇总表: one row per goods and department. The department comes first, and summaryRowTitle
    // and querySummaryLinesSql read its de_name and de_sn.
    s.querySummary = {
        QStringLiteral("cxGrid33View"), QStringLiteral("Q_Scrk21"),
        QList<GridColumn>{countColumn(QStringLiteral("de_name"), dept, 100),
                          textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
                          textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150),
                          textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
                          textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
                          textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
                          qtyColumn(QStringLiteral("zsl"), qty, 70, true),
                          amountColumn(QStringLiteral("zje"), QStringLiteral("总成本"), 90, true)}};
    s.summaryLinesCaption = QStringLiteral("单据详细信息：");
    // Detail of the chosen 汇总表 row: each audited line with its own signed scsl and sczje.
    s.querySummaryLines = {
        QStringLiteral("cxGrid34View"), QStringLiteral("Q_Scrk22"),
        QList<GridColumn>{countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
                          textColumn(QStringLiteral("sc_rq"), date, 85),
                          amountColumn(QStringLiteral("sc_dj"), QStringLiteral("单价")),
                          qtyColumn(QStringLiteral("scsl"), qty, 70, true),
                          amountColumn(QStringLiteral("sczje"), cost, 90, true),
                          textColumn(QStringLiteral("de_name"), QStringLiteral("部门名称"), 100)} +
            documentColumns() +
            QList<GridColumn>{
                textColumn(QStringLiteral("sc_checker"), QStringLiteral("审核人"), 70),
                textColumn(QStringLiteral("sc_chkrq"), QStringLiteral("审核日期"), 85),
                textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 120)}};
    // The 明细表 reads ledger rows (gl_ fields). The department caption is shown over ghs_name, and
    // unlike the other grids it uses the fixed caption 数量 for gl_sl.
    s.queryDetails = {
        QStringLiteral("cxGrid35View"), QStringLiteral("Q_Scrk3"),
        QList<GridColumn>{
            countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
            textColumn(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 85),
            textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
            textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150),
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
            amountColumn(QStringLiteral("gl_dj"), QStringLiteral("单价")),
            qtyColumn(QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, true),
            amountColumn(QStringLiteral("gl_zje"), QStringLiteral("总成本"), 90, true),
            textColumn(QStringLiteral("ghs_name"), dept, 100)} +
            documentColumns() +
            QList<GridColumn>{
                textColumn(QStringLiteral("gl_checker"), QStringLiteral("审核人"), 70),
                textColumn(QStringLiteral("gl_chkrq"), QStringLiteral("审核日期"), 85),
                textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 120)}};
    // Roles are matched by field name, not by grid, so sc_dj here covers the entry, pending-lines,
    // query-lines and summary-lines grids at once. Any new amount or quantity field needs adding
    // here.
    s.roles.amounts = {QStringLiteral("sc_dj"), QStringLiteral("sc_zje"), QStringLiteral("sc_yfje"),
                       QStringLiteral("zje"),   QStringLiteral("sczje"),  QStringLiteral("gl_dj"),
                       QStringLiteral("gl_zje")};
    s.roles.quantities = {QStringLiteral("sc_sl"), QStringLiteral("zsl"), QStringLiteral("scsl"),
                          QStringLiteral("gl_sl")};
    s.roles.colours = {QStringLiteral("color_name")};
    s.roles.notes = {QStringLiteral("t_ph")};
    // The same short tags, "scrk" and "sctk", that the picker uses for the unsaved document; here
    // they choose the list templates.
    const QString unit = rework ? QStringLiteral("sctk") : QStringLiteral("scrk");
    s.useListTemplates(unit);
    // For rework the titles read 待审核次品返工单, 次品返工单据表, 次品返工汇总表 and 次品返工明细表.
    const QString name = rework ? QStringLiteral("次品返工") : QStringLiteral("生产入库");
    s.pendingTitle = QStringLiteral("待审核") + name + QStringLiteral("单");
    s.queryDocsTitle = name + QStringLiteral("单据表");
    s.querySummaryTitle = name + QStringLiteral("汇总表");
    s.queryDetailsTitle = name + QStringLiteral("明细表");
    return s;
}

// The base frame is built first, so cxTab1, cxTab3, headerExtra, bottomExtra and queryButtonsExtra
// exist before the department lists and the total are added to them.
ScrkWindow::ScrkWindow(const DocKind& kind, const DocWindowSpec& windowSpec, QWidget* parent)
    : DocumentWindow(kind, windowSpec, parent), comDept(new QComboBox(cxTab1)),
      comDeptcx(new QComboBox(cxTab3)), tsfje(amountEdit(cxTab1, QStringLiteral("tsfje"))) {
    // The object name is set explicitly so the combo can be found by name, as resetEntryFields
    // does for the label lsfje.
    comDept->setObjectName(QStringLiteral("comDept"));
    comDept->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    headerExtra->addWidget(docLabel(cxTab1, QStringLiteral("生产部门：")));
    headerExtra->addWidget(comDept);
    tnote->setMaxLength(100);
    // Read-only because updateBottomJe writes it from the saved lines rather than from typing.
    tsfje->setReadOnly(true);
    bottomExtra->addWidget(docLabel(cxTab1, QStringLiteral("总金额："), QStringLiteral("lsfje")));
    bottomExtra->addWidget(tsfje);

    comDeptcx->setObjectName(QStringLiteral("comDeptcx"));
    comDeptcx->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    queryButtonsExtra->addSpacing(20);
    queryButtonsExtra->addWidget(docLabel(cxTab3, QStringLiteral("生产部门：")));
    queryButtonsExtra->addWidget(comDeptcx);

    // The pending tab: its commands as this window names them, its menu views and audits.
    btn_Date->setText(QStringLiteral("更改"));
    // Only the captions change here; the buttons' actions come from the base frame.
    btn_Check->setText(QStringLiteral("审核数据"));

    // Connected last, so building the widgets emits nothing; fillDepartments then blocks signals
    // while refilling and calls the slot itself once.
    connect(comDept, &QComboBox::currentIndexChanged, this,
            commandSlot(this, &ScrkWindow::comDeptPropertiesChange));
}

// The receipt and rework kinds are told apart by the sign of their DocKind, which matches sc_flag:
// 1 for receipts and -1 for rework.
bool ScrkWindow::rework() const {
    return kind().sign < 0;
}

// Signals stay blocked through the refill and the selection, so the slot is not run for each item.
// A list of only one item is left unselected (-1), so the explicit call below clears the party
// instead of opening the department dialog.
void ScrkWindow::fillDepartments() {
    comDept->blockSignals(true);
    fillKeyedComboWhere(*comDept, QStringLiteral("jxc_dept"), QStringLiteral("de_name"),
                        QStringLiteral("de_sn"), QStringLiteral("id"), QStringLiteral("where 1=1"),
                        kNewDepartment);
    comDept->setCurrentIndex(comDept->count() > 1 ? 0 : -1);
    comDept->blockSignals(false);
    comDeptPropertiesChange(comDept->currentIndex());
}

// Runs at each reset. The query list gets "所有部门" first, and index 0 selects it; queryDepartment
// turns that choice into ''. The total and its label are shown only with canSeePurchasePrice, and
// printing is disabled without it.
void ScrkWindow::resetEntryFields() {
    fillDepartments();
    fillKeyedComboWhereAllFirst(*comDeptcx, QStringLiteral("jxc_dept"), QStringLiteral("de_name"),
                                QStringLiteral("de_sn"), QStringLiteral("id"),
                                QStringLiteral("where 1=1"), QStringLiteral("所有部门"));
    comDeptcx->setCurrentIndex(0);
    setAmountEditFormat(*tsfje);
    tsfje->setValue(0);
    tsfje->setVisible(canSeePurchasePrice);
    if (auto* l = findChild<QLabel*>(QStringLiteral("lsfje")))
        l->setVisible(canSeePurchasePrice);
    btn_Prin->setEnabled(canSeePurchasePrice);
}

// Choosing the sentinel first deselects it and clears the party, then runs the department dialog
// with the kind's tag as its caller. The caller is reset afterwards, so later uses of the dialog
// are not tied to this window. Only when a department was picked is the list refilled for this
// caller and name. If nothing is then selected, or the sentinel still is, the list stays empty and
// the party stays cleared. Otherwise control falls through to set the party from the selected
// row's key and text.
void ScrkWindow::comDeptPropertiesChange(int index) {
    if (index >= 0 && comDept->itemText(index) == kNewDepartment) {
        comDept->blockSignals(true);
        comDept->setCurrentIndex(-1);
        comDept->blockSignals(false);
        setParty(QString(), QString());
        auto& dialog = windowOnce(F_Dept, this);
        const QString caller = kind().tag;
        dialog.setCaller(caller);
        dialog.exec();
        const bool picked = dialog.pickMade();
        const QString name = dialog.pickedName();
        dialog.setCaller({});
        // Blocked so the refill does not re-enter this slot; the new current index is read and
        // handled below instead.
        comDept->blockSignals(true);
        if (picked)
            refillCodeListCombo(*comDept, CodeListKind::Department, caller, name);
        comDept->blockSignals(false);
        index = comDept->currentIndex();
        if (index < 0 || comDept->itemText(index) == kNewDepartment) {
            comDept->setCurrentIndex(-1);
            return;
        }
    }
    if (index < 0) {
        setParty(QString(), QString());
        return;
    }
    setParty(getCxComboKey(*comDept, index), comDept->itemText(index));
}

// The base frame updates first, then the total shows ownLinesDue for this kind and the current
// document number.
void ScrkWindow::updateBottomJe() {
    DocumentWindow::updateBottomJe();
    tsfje->setValue(ownLinesDue(kind(), number()));
}

SaveInput ScrkWindow::saveInput() const {
    SaveInput in = DocumentWindow::saveInput();
    // The party text is '' whenever no department is selected, so an unselected list saves no
    // department name.
    in.partyText = comDept->currentIndex() >= 0 ? comDept->currentText() : QString();
    return in;
}

// Header fields for printing a document not yet saved, taken directly from the entry widgets. The
// date uses kDateFormat and the note is trimmed.
QHash<QString, QString> ScrkWindow::unsavedPrintVariables() const {
    return {{QStringLiteral("comName"), companyName},
            {QStringLiteral("ckName"), comCk->currentText()},
            {QStringLiteral("uName"), comUser->currentText()},
            {QStringLiteral("jhDate"), dateCg->date().toString(kDateFormat)},
            {QStringLiteral("deName"), comDept->currentText()},
            {QStringLiteral("Note"), tnote->text().trimmed()}};
}

// An empty selection and the all-departments item whose key is "-1" both give ''. Any other item
// gives its de_sn, for example a department keyed "03" gives "03".
QString ScrkWindow::queryDepartment() const {
    const int i = comDeptcx->currentIndex();
    const QString key = i >= 0 ? getCxComboKey(*comDeptcx, i) : QString();
    return key == u"-1" ? QString() : key;
}

// The pending search key is the raw text of tchkKey; the builder appends its own bind values to
// binds.
QString ScrkWindow::pendingSql(QVariantList& binds) const {
    return pendingProductionSql(rework(), tchkKey->text(), binds);
}

// The ProductionQuery is built here and again in querySummaryLinesSql from the same period texts,
// department and key, so a summary row's detail keeps the filters that produced the summary.
QString ScrkWindow::querySql(DocView view, QVariantList& binds) const {
    return productionQuerySql(rework(), view,
                              {periodFromText(), periodToText(), queryDepartment(), queryKeyText()},
                              binds);
}

// One statement serves both kinds, because the document number alone picks the lines.
QString ScrkWindow::queryDocLinesSql() const {
    return productionLinesSql();
}

// The department comes from the selected 汇总表 row's de_sn, not from comDeptcx, so the detail
// matches that row even when the query covers all departments.
QString ScrkWindow::querySummaryLinesSql(const QString& goods, QVariantList& binds) const {
    return productionGoodsLinesSql(
        rework(), goods, variantText(summaryGrid->currentValue(QStringLiteral("de_sn"))),
        {periodFromText(), periodToText(), queryDepartment(), queryKeyText()}, binds);
}

// The picker is set to this kind and target before each exec. Its copiedTo() result goes back to
// the frame.
QString ScrkWindow::showPicker(const DocTarget& target) {
    TF_Scrk_Add& picker = windowOnce(F_Scrk_Add, this);
    picker.FormActivate(kind(), target);
    picker.exec();
    return picker.copiedTo();
}

// The same dialog is used by this window and by the picker, and scrkLineDialog resets its kind on
// every call.
LineDialog* ScrkWindow::lineDialog() {
    return scrkLineDialog(this, kind());
}

// Nothing happens unless the confirmation is accepted; the audit itself uses the same prompt for
// its own questions.
void ScrkWindow::showAuditDialog(const PendingDoc& doc) {
    if (appPrompt().ask(QStringLiteral("您确定要审核当前选中的单据吗！")))
        auditPending(kind(), doc, appPrompt());
}

// Both kinds pass the tag "scrk". The dialog is shown only when FormActivate answers true for the
// chosen document.
void ScrkWindow::showHeaderEdit(const PendingDoc& doc) {
    TF_ModiDateLy& dialog = windowOnce(F_ModiDateLy, this);
    if (dialog.FormActivate(QStringLiteral("scrk"), doc))
        dialog.exec();
}

// For example, a row of department 一车间 gives "一车间--" followed by the base frame's title for the
// row.
QString ScrkWindow::summaryRowTitle() const {
    return variantText(summaryGrid->currentValue(QStringLiteral("de_name"))) +
           QStringLiteral("--") + DocumentWindow::summaryRowTitle();
}
