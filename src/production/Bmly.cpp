/*
 * Holds the requisition window's fourth tab, "综合查询", and the hooks the shared department-window
 * frame calls for the goods picker, the line dialog, the kit requisition and the audit of a
 * pending document. The constructor passes DeptWindow the requisition kind, deptWindowSpec(false)
 * and the lines grid spec, then adds a view button and a print button to the fourth tab. A search
 * fills the named query "Q_Bmlycx2" from the tab's filter and attaches it to the grid. Viewing
 * works from the grid's current row. Printing works from the rows the grid shows and the tab's
 * period.
 */
#include "production/Bmly.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DmQuery.h"
#include "documents/DocPrint.h"
#include "documents/DocWidgets.h"
#include "documents/PendingDocs.h"
#include "documents/Spxs_Clsele.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/DateText.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/report/Report.h"
#include "production/BmlyLogic.h"
#include "production/Bmly_Add.h"
#include "production/Bmly_Sele.h"
#include "production/DeptKinds.h"
#include "production/DeptWindowSetup.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Because this is a QPointer, it clears itself when the window is deleted, so code that tests it
// sees null instead of a dangling pointer.
QPointer<TF_Bmly> F_Bmly;

namespace {

// The 综合查询 list: every audited requisition line with what was returned and consumed.
DocGridSpec linesQueryGrid() {
    // The first value names the grid and the second names the query that btnSearch4Click opens
    // into it. Each field name below therefore has to be a column of that query's SQL, or its
    // column stays empty.
    return {QStringLiteral("cxGridView2"),
            QStringLiteral("Q_Bmlycx2"),
            {countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
             textColumn(QStringLiteral("ly_rq"), QStringLiteral("领用日期"), 85),
             textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
             textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150),
             textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
             textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
             qtyColumn(QStringLiteral("ly_sl"), QStringLiteral("领用数量"), 80, true),
             qtyColumn(QStringLiteral("ly_hhsl"), QStringLiteral("退回数量"), 80, true),
             qtyColumn(QStringLiteral("ly_qxsl"), QStringLiteral("消耗数量"), 80, true),
             textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
             textColumn(QStringLiteral("de_name"), QStringLiteral("领用部门"), 90),
             textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90),
             textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
             textColumn(QStringLiteral("t_ph"), QStringLiteral("说明"), 120),
             textColumn(QStringLiteral("gl_djh2"), QStringLiteral("领用单号"), 120),
             textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
             textColumn(QStringLiteral("ly_checker"), QStringLiteral("审核人"), 70),
             textColumn(QStringLiteral("ly_chkrq"), QStringLiteral("审核日期"), 85),
             textColumn(QStringLiteral("ly_note"), QStringLiteral("单据备注"), 140),
             amountColumn(QStringLiteral("ly_zje"), QStringLiteral("总成本"), 90, true)}};
}

} // namespace

// The two buttons are made in the initializer list on cxTab4. This works because the DeptWindow
// base, which provides that tab, is fully built before any member initializer runs.
TF_Bmly::TF_Bmly(QWidget* parent)
    : DeptWindow(bmlyKind(), deptWindowSpec(false), linesQueryGrid(), QStringLiteral("综合查询"),
                 parent),
      btn_ChaKan4(namedButton(cxTab4, QStringLiteral("btn_ChaKan4"), QStringLiteral("查看单据"))),
      btn_Prin4(namedButton(cxTab4, QStringLiteral("btn_Prin4"), QStringLiteral("打印"))) {
    setObjectName(QStringLiteral("F_Bmly"));
    btn_Zdth->hide();
    // Indexes 1 to 4 put view and print ahead of export and exit, behind whatever the frame
    // already has at index 0.
    tab4Buttons->insertWidget(1, btn_ChaKan4);
    tab4Buttons->insertWidget(2, btn_Prin4);
    tab4Buttons->insertWidget(3, btn_Export4);
    tab4Buttons->insertWidget(4, btn_Exit4);
    connect(btn_ChaKan4, &QPushButton::clicked, this,
            commandSlot(this, &TF_Bmly::btn_ChaKan4Click));
    connect(btn_Prin4, &QPushButton::clicked, this, commandSlot(this, &TF_Bmly::btn_Prin4Click));
    // The row index from the double-click is ignored, because btn_ChaKan4Click reads the grid's
    // current row itself.
    connect(tab4Grid, &DataGrid::rowDoubleClicked, this,
            commandSlot([this](int) { btn_ChaKan4Click(); }));
}

void TF_Bmly::btnSearch4Click() {
    // requisitionLinesQuerySql adds its bind values to this fresh list alongside the SQL text it
    // returns, so the two stay in step.
    QVariantList binds;
    const QString sql = requisitionLinesQuerySql(tab4Filter(), binds);
    DmQuery& q = dmQuery(QStringLiteral("Q_Bmlycx2"));
    openQuery(q, sql, binds);
    // The same DmQuery object is reopened in place on each search. The model is set only the first
    // time, or when the grid shows another model.
    if (tab4Grid->model() != &q)
        tab4Grid->setModel(&q);
}

void TF_Bmly::btn_ChaKan4Click() {
    // With no current row, currentRow() gives a negative value and nothing opens.
    if (tab4Grid->currentRow() < 0)
        return;
    previewDocument(variantText(tab4Grid->currentValue(QStringLiteral("gl_djh"))), false);
}

void TF_Bmly::btn_Prin4Click() {
    Report report;
    // The report takes the grid's shown model, so it prints the rows the way the grid shows them.
    // The period comes from tdate41 and tdate42 in kDateFormat, and amount columns follow
    // canSeePurchasePrice. The preview opens only when prepareListReport returns true.
    const ReportTable rows = ReportTable::fromModel(*tab4Grid->shownModel());
    if (prepareListReport(report, QStringLiteral("bmlyzhb"), QStringLiteral("bmlyzhb"), rows,
                          {{QStringLiteral("date1"), tdate41->date().toString(kDateFormat)},
                           {QStringLiteral("date2"), tdate42->date().toString(kDateFormat)}},
                          m_spec.roles.amounts, canSeePurchasePrice, appPrompt()))
        report.preview(this, QStringLiteral("部门领用综合查询"));
}

QString TF_Bmly::showPicker(const DocTarget& target) {
    // A new document needs at least one warehouse in comCk. A pending target skips this test. The
    // empty string returned means nothing was copied.
    if (!target.pending && comCk->count() == 0) {
        appPrompt().inform(QStringLiteral("请添加仓库信息！"));
        return QString();
    }
    // windowOnce hands back the same picker on each call. FormActivate runs before exec, so the
    // picker lists goods for this target. copiedTo is read after the dialog closes.
    TF_Bmly_Add& picker = windowOnce(F_Bmly_Add, this);
    picker.FormActivate(target);
    picker.exec();
    return picker.copiedTo();
}

LineDialog* TF_Bmly::lineDialog() {
    return &windowOnce(F_Bmly_Sele, this);
}

QString TF_Bmly::showKitIssue(const DocTarget& target) {
    TF_Spxs_Clsele& chooser = windowOnce(F_Spxs_Clsele, this);
    const std::optional<KitChoice> kit = chooser.choose(kKitCallerRequisition);
    // When no kit is chosen, or issueKit returns an empty string because nothing changed, the
    // document keeps its number. Otherwise the number issueKit answers may be a fresh one, and its
    // kit note goes into tnote.
    if (!kit)
        return target.number;
    QString note;
    const QString number = bmly::issueKit(target, *kit, appPrompt(), &note);
    if (number.isEmpty())
        return target.number;
    tnote->setText(note);
    return number;
}

void TF_Bmly::showAuditDialog(const PendingDoc& doc) {
    // The audit runs only after the question is answered Yes; No leaves the pending document as it
    // is.
    if (appPrompt().ask(QStringLiteral("您确定要审核当前选中的单据吗！")))
        auditPending(kind(), doc, appPrompt());
}
