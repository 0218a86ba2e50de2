/*
 * Holds the department return window on the DeptWindow frame, whose fourth tab lists requisitions
 * with quantity still open for return. A search fills "Q_Bmlycx1", makes the first row current
 * when none is, and then loads the lines grid. After that, each change of the current row reloads
 * the lines from "Q_Bmlycx2" through setDjcx. "整单退回" copies the current requisition's warehouse,
 * department and handler into the entry tab's combos, builds the return with bmth::wholeReturn and
 * switches to the entry page. "取消退回" hands the requisition to bmth::cancelReturn and searches
 * again when that succeeds.
 */
#include "production/Bmth.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DmQuery.h"
#include "documents/DocWidgets.h"
#include "documents/PendingDocs.h"
#include "engine/Parameters.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/DateText.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "production/BmthLogic.h"
#include "production/Bmth_Add.h"
#include "production/Bmth_Sele.h"
#include "production/DeptKinds.h"
#include "production/DeptWindowSetup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

QPointer<TF_Bmth> F_Bmth;

namespace {

DocGridSpec openRequisitionsGrid() {
    // Each row here is a requisition header, with its requisitioned quantity zsl, returned
    // quantity hhsl and remaining quantity dtsl.
    return {QStringLiteral("cxGridCx1View"),
            QStringLiteral("Q_Bmlycx1"),
            {countColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120),
             textColumn(QStringLiteral("ly_rq"), QStringLiteral("领用日期"), 85),
             qtyColumn(QStringLiteral("zsl"), QStringLiteral("领用数量"), 80, true),
             qtyColumn(QStringLiteral("hhsl"), QStringLiteral("已退回数量"), 80, true),
             qtyColumn(QStringLiteral("dtsl"), QStringLiteral("剩余数量"), 80, true),
             textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90),
             textColumn(QStringLiteral("de_name"), QStringLiteral("部门名称"), 90),
             textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
             textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
             textColumn(QStringLiteral("ly_checker"), QStringLiteral("审核人"), 70),
             textColumn(QStringLiteral("ly_chkrq"), QStringLiteral("审核日期"), 85),
             textColumn(QStringLiteral("ly_note"), QStringLiteral("备注"), 140)}};
}

DocGridSpec openLinesGrid() {
    // Shows the lines of the requisition that is current in the upper grid, with what has been
    // returned and what remains per line.
    return {QStringLiteral("cxGridCx2View"),
            QStringLiteral("Q_Bmlycx2"),
            {countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
             textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
             textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150),
             textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
             textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
             textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
             qtyColumn(QStringLiteral("ly_sl"), QStringLiteral("领用数量"), 80, true),
             qtyColumn(QStringLiteral("ly_hhsl"), QStringLiteral("退回数量"), 80, true),
             qtyColumn(QStringLiteral("dtsl"), QStringLiteral("剩余数量"), 80, true),
             amountColumn(QStringLiteral("ly_dj"), QStringLiteral("单价")),
             amountColumn(QStringLiteral("ly_zje"), QStringLiteral("总金额"), 90, true),
             textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 120)}};
}

void selectByText(QComboBox& combo, const QString& text) {
    const int i = combo.findText(text);
    // When the text is missing, findText returns -1 and the combo keeps its earlier selection.
    if (i >= 0)
        combo.setCurrentIndex(i);
}

} // namespace

// cxGridCx2View is built in the initializer list on cxTab4, which the base has already made.
TF_Bmth::TF_Bmth(QWidget* parent)
    : DeptWindow(bmthKind(), deptWindowSpec(true), openRequisitionsGrid(),
                 QStringLiteral("待退回单据查询"), parent),
      cxGridCx2View(makeDocGrid(cxTab4, openLinesGrid())),
      btn_Zdrk4(namedButton(cxTab4, QStringLiteral("btn_Zdrk4"), QStringLiteral("整单退回"))),
      btn_Qxck(namedButton(cxTab4, QStringLiteral("btn_Qxck"), QStringLiteral("取消退回"))) {
    setObjectName(QStringLiteral("F_Bmth"));
    btn_Zdth->hide();
    tsfje->hide();
    // findChild returns null when there is no such label, so the hide is guarded.
    if (auto* l = findChild<QLabel*>(QStringLiteral("ljzje")))
        l->hide();
    tab4Body->addWidget(new QLabel(QStringLiteral("单据的详细信息："), cxTab4));
    // A stretch of 1 lets the lines grid take the tab's free height below its caption.
    tab4Body->addWidget(cxGridCx2View, 1);
    tab4Buttons->insertWidget(1, btn_Zdrk4);
    tab4Buttons->insertWidget(2, btn_Qxck);
    tab4Buttons->insertWidget(3, btn_Export4);
    tab4Buttons->insertWidget(4, btn_Exit4);
    connect(btn_Zdrk4, &QPushButton::clicked, this, commandSlot(this, &TF_Bmth::btn_Zdrk4Click));
    connect(btn_Qxck, &QPushButton::clicked, this, commandSlot(this, &TF_Bmth::btn_QxckClick));
    connect(tab4Grid, &DataGrid::currentRowChanged, this, commandSlot([this](int) { setDjcx(); }));
}

void TF_Bmth::btnSearch4Click() {
    QVariantList binds;
    const QString sql = openRequisitionsSql(tab4Filter(), binds);
    DmQuery& q = dmQuery(QStringLiteral("Q_Bmlycx1"));
    openQuery(q, sql, binds);
    if (tab4Grid->model() != &q)
        tab4Grid->setModel(&q);
    // The first row is made current only when no row is current and the list is not empty.
    if (tab4Grid->currentRow() < 0 && tab4Grid->rowCount() > 0)
        tab4Grid->setCurrentRow(tab4Grid->sourceRow(0));
    // setDjcx is called here as well, so the lines follow the refreshed list even when the current
    // row did not change.
    setDjcx();
}

void TF_Bmth::setDjcx() {
    DmQuery& q = dmQuery(QStringLiteral("Q_Bmlycx2"));
    QVariantList binds;
    const QString sql = openRequisitionLinesSql(
        variantText(tab4Grid->currentValue(QStringLiteral("gl_djh"))), binds);
    openQuery(q, sql, binds);
    // The column roles are applied only when the model is first attached. The value true stands
    // where other grids pass canSeePurchasePrice.
    if (cxGridCx2View->model() != &q) {
        cxGridCx2View->setModel(&q);
        applyColumnRoles(*cxGridCx2View, m_spec.roles, true);
    }
}

void TF_Bmth::btn_Zdrk4Click() {
    if (tab4Grid->currentRow() < 0)
        return;
    // All four values are read before the combos change, while the current row still describes the
    // requisition.
    const QString requisition = variantText(tab4Grid->currentValue(QStringLiteral("gl_djh")));
    const QString deptName = variantText(tab4Grid->currentValue(QStringLiteral("de_name")));
    const QString warehouse = variantText(tab4Grid->currentValue(QStringLiteral("ck_name")));
    const QString handler = variantText(tab4Grid->currentValue(QStringLiteral("u_name")));
    // The return takes the requisition's department, warehouse and handler first: its lines
    // are that warehouse's and department's.
    comCk->setEnabled(true);
    comDept->setEnabled(true);
    selectByText(*comCk, warehouse);
    selectByText(*comDept, deptName);
    selectByText(*comUser, handler);
    // wholeReturn receives the requisition, the number in numberLabel and the entry date. The
    // number it gives back is the one whose lines are then shown.
    const QString number =
        bmth::wholeReturn(requisition, numberLabel->text(), dateCg->date().toString(kDateFormat));
    showAddedLines(number);
    // Index 0 brings the entry page to the front with the new lines.
    cxPage->setCurrentIndex(0);
}

void TF_Bmth::btn_QxckClick() {
    if (tab4Grid->currentRow() < 0)
        return;
    // The list is searched again only when the cancel succeeds; otherwise it is left as it was.
    if (bmth::cancelReturn(variantText(tab4Grid->currentValue(QStringLiteral("gl_djh"))),
                           appPrompt()))
        btnSearch4Click();
}

QString TF_Bmth::showPicker(const DocTarget& target) {
    // A new return needs a warehouse and a department (target.party). A pending target skips this
    // test.
    if (!target.pending && (comCk->count() == 0 || target.party.isEmpty())) {
        appPrompt().inform(QStringLiteral("请选择领用部门！"));
        return QString();
    }
    TF_Bmth_Add& picker = windowOnce(F_Bmth_Add, this);
    picker.FormActivate(target);
    picker.exec();
    return picker.copiedTo();
}

LineDialog* TF_Bmth::lineDialog() {
    return &windowOnce(F_Bmth_Sele, this);
}

void TF_Bmth::showAuditDialog(const PendingDoc& doc) {
    // The audit runs only after the question is answered Yes.
    if (appPrompt().ask(QStringLiteral("您确定要审核当前选中的单据吗！")))
        auditPending(kind(), doc, appPrompt());
}
