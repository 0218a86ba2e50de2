/*
 * Builds the shared layout of the requisition and department-return windows from one flag.
 * deptWindowSpec fills a DocWindowSpec with captions, the column list of each grid view (entry,
 * pending headers and lines, and the query's documents, document lines, summary, summary lines and
 * details) and the role lists of field names. The flag mainly swaps words and captions; beyond
 * that, only the return's pending-header grid gains an extra quantity column. The two helpers then
 * adjust the goods picker and the line dialog the same way for both windows.
 */
#include "production/DeptWindowSetup.h"

#include "documents/DocWidgets.h"
#include "documents/GoodsPicker.h"
#include "documents/LineDialog.h"
#include "engine/Parameters.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Used both by the spec's ly_dj column and by the picker's ts_dj column, so the two grids label
// the cost alike.
QString unitCostCaption(bool deptReturn) {
    // A return's total is its share of the requisition line's value: the unit cost beside it is
    // the rounded average the line took out at.
    return deptReturn ? QStringLiteral("单价(约)") : QStringLiteral("单价");
}

// Every caption that names the action is composed from word. For example, addOldCaption reads
// "退回商品添加(F2)" for a return and "领用商品添加(F2)" for a requisition.
DocWindowSpec deptWindowSpec(bool deptReturn) {
    const QString word = deptReturn ? QStringLiteral("退回") : QStringLiteral("领用");
    DocWindowSpec s;
    s.dateCaption = QStringLiteral("开单日期：");
    s.warehouseCaption = QStringLiteral("仓库：");
    s.addOldCaption = word + QStringLiteral("商品添加(F2)");
    s.kitCaption = QStringLiteral("材料套料领用(F3)");
    s.printsOnSave = false;
    s.tabExitButtons = true;
    s.f2SearchesQuery = true;
    s.tabPartyPanels = false;
    s.shortPendingMenu = true;
    s.pendingDocCaption = QStringLiteral("单据号/备注：");
    s.pendingPartyLabel = QStringLiteral("部门名称：");
    // The department above the lines of a pending or audited document.
    s.entryPanel.nameField = QStringLiteral("de_name");
    s.queryKeyCaption = QStringLiteral("单据编号信息：");
    s.queryDetailsKeyCaption = QStringLiteral("商品名称编号：");
    s.summaryLinesCaption = QStringLiteral("单据详细信息：");

    // Columns shared by several views are built once here. A view that needs another width,
    // caption or a countColumn first column builds its own column inline instead.
    const auto goodsNo = textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    const auto goodsName = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    const auto unit = textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50);
    const auto model = textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90);
    const auto colour = textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60);
    // The price caption follows unitCostCaption, so only a return marks its unit cost as
    // approximate.
    const auto price = amountColumn(QStringLiteral("ly_dj"), unitCostCaption(deptReturn));
    const auto qty = qtyColumn(QStringLiteral("ly_sl"), word + QStringLiteral("数量"), 80, true);
    const auto cost = amountColumn(QStringLiteral("ly_zje"), QStringLiteral("总成本"), 90, true);
    const auto lineNote = textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140);
    // countColumn is used for the first column of most views; docNo fills that place in the
    // pending, document-lines, summary-lines and details grids.
    const auto docNo = countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120);
    const auto date = textColumn(QStringLiteral("ly_rq"), word + QStringLiteral("日期"), 85);
    const auto dept = textColumn(QStringLiteral("de_name"), word + QStringLiteral("部门"), 90);
    const auto warehouse = textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90);
    const auto handler = textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70);
    const auto writer = textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70);
    const auto checker = textColumn(QStringLiteral("ly_checker"), QStringLiteral("审核人"), 70);
    const auto checkDate = textColumn(QStringLiteral("ly_chkrq"), QStringLiteral("审核日期"), 85);
    const auto note = textColumn(QStringLiteral("ly_note"), QStringLiteral("备注"), 160);

    // The entry grid has no colour column, unlike the pending-lines grid below, and its first
    // column is a countColumn over g_sn rather than the shared goodsNo.
    s.entry = {QStringLiteral("cxGridView"),
               QStringLiteral("Q_Bmlysp"),
               {countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100), goodsName,
                unit, model, price, qty, cost, lineNote}};
    // The pending header list starts with number and date. For a return, zsl is inserted right
    // after them, giving docNo, date, zsl, zje, de_name and so on; a requisition goes straight
    // from date to zje.
    QList<GridColumn> pendingColumns{
        docNo, textColumn(QStringLiteral("ly_rq"), QStringLiteral("开单日期"), 85)};
    if (deptReturn)
        pendingColumns << qtyColumn(QStringLiteral("zsl"), QStringLiteral("退回数量"), 80, true);
    pendingColumns << amountColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 90, true)
                   << textColumn(QStringLiteral("de_name"), QStringLiteral("部门名称"), 90)
                   << warehouse << handler << writer << note;
    s.pendingHeaders = {QStringLiteral("cxGrid2View"), QStringLiteral("Q_Scrkdwsh"),
                        pendingColumns};
    // Pending lines use their own narrower quantity column captioned "数量" and label the total
    // "总金额". The query views instead use the shared qty and cost columns, whose captions carry the
    // window's word and "总成本".
    s.pendingLines = {
        QStringLiteral("cxGrid3View"),
        QStringLiteral("Q_Scrkspwsh"),
        {countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100), goodsName, unit,
         model, colour, price, qtyColumn(QStringLiteral("ly_sl"), QStringLiteral("数量"), 70, true),
         amountColumn(QStringLiteral("ly_zje"), QStringLiteral("总金额"), 90, true), lineNote}};
    // Only this view's department caption depends on the kind: "退回部门" for a return, "生产部门" for a
    // requisition. The field stays de_name either way.
    s.queryDocs = {
        QStringLiteral("cxGridDjbView"),
        QStringLiteral("Q_BmlyDjb"),
        {countColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120), date,
         amountColumn(QStringLiteral("zje"), QStringLiteral("总成本"), 90, true),
         textColumn(QStringLiteral("de_name"),
                    deptReturn ? QStringLiteral("退回部门") : QStringLiteral("生产部门"), 90),
         warehouse, handler, writer, note, checker, checkDate}};
    s.queryDocLines = {
        QStringLiteral("cxGridDjb2View"),
        QStringLiteral("Q_BmlyDjb2"),
        {docNo, goodsNo, goodsName, model, colour, unit, price, qty, cost, lineNote}};
    // The first summary column is the department, captioned from word (e.g. "领用单位"). The total
    // quantity caption becomes "退回总数量" for a return.
    s.querySummary = {
        QStringLiteral("cxGridHzbView"),
        QStringLiteral("Q_BmlyHzb"),
        {countColumn(QStringLiteral("de_name"), word + QStringLiteral("单位"), 100), goodsNo,
         goodsName, unit, model, colour,
         qtyColumn(QStringLiteral("zsl"),
                   deptReturn ? QStringLiteral("退回总数量") : QStringLiteral("总数量"), 80, true),
         amountColumn(QStringLiteral("zje"), QStringLiteral("总成本"), 90, true)}};
    s.querySummaryLines = {QStringLiteral("cxGridHzb2View"),
                           QStringLiteral("Q_BmlyHzb2"),
                           {docNo, date, dept, price, qty, cost,
                            textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库"), 90),
                            handler, writer, checker, checkDate, note}};
    // The details view reads gl_* fields rather than ly_* ones. Its department comes from
    // ghs_name, so it builds its own date, price, quantity, cost, department, checker and note
    // columns instead of reusing the shared ones.
    s.queryDetails = {
        QStringLiteral("cxGridMxbView"),
        QStringLiteral("Q_BmlyMxb"),
        {docNo, textColumn(QStringLiteral("gl_kdrq"), word + QStringLiteral("日期"), 85), goodsNo,
         goodsName, unit, model, colour,
         amountColumn(QStringLiteral("gl_dj"), QStringLiteral("单价")),
         qtyColumn(QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, true),
         amountColumn(QStringLiteral("gl_zje"), QStringLiteral("总成本"), 90, true),
         textColumn(QStringLiteral("ghs_name"), word + QStringLiteral("部门"), 90),
         textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库"), 90), handler, writer,
         textColumn(QStringLiteral("gl_checker"), QStringLiteral("审核人"), 70),
         textColumn(QStringLiteral("gl_chkrq"), QStringLiteral("审核日期"), 85),
         textColumn(QStringLiteral("gl_note"), QStringLiteral("备注"), 140)}};
    // One set of role lists covers all seven views. The quantity names ly_hhsl, ly_qxsl, hhsl and
    // dtsl appear in none of the column lists built above.
    s.roles.amounts = {QStringLiteral("ly_dj"), QStringLiteral("ly_zje"), QStringLiteral("zje"),
                       QStringLiteral("gl_dj"), QStringLiteral("gl_zje")};
    s.roles.quantities = {QStringLiteral("ly_sl"),   QStringLiteral("zsl"),
                          QStringLiteral("gl_sl"),   QStringLiteral("ly_hhsl"),
                          QStringLiteral("ly_qxsl"), QStringLiteral("hhsl"),
                          QStringLiteral("dtsl")};
    s.roles.colours = {QStringLiteral("color_name")};
    s.roles.notes = {QStringLiteral("t_ph")};
    // The list templates are chosen by the window's tag: bmth for a return, bmly for a
    // requisition.
    s.useListTemplates(deptReturn ? QStringLiteral("bmth") : QStringLiteral("bmly"));
    // The titles are composed the same way, e.g. "部门退回单据表" and "待审核退回单" for a return.
    s.queryDocsTitle = QStringLiteral("部门") + word + QStringLiteral("单据表");
    s.querySummaryTitle = QStringLiteral("部门") + word + QStringLiteral("汇总表");
    s.queryDetailsTitle = QStringLiteral("部门") + word + QStringLiteral("明细表");
    s.pendingTitle = QStringLiteral("待审核") + word + QStringLiteral("单");
    return s;
}

// Replaces the picker's collected-row columns with ts_* fields, with the cost column captioned by
// unitCostCaption. It then hides the quantity field tsl and the add button.
void setDeptPickerRows(GoodsPicker& picker, bool deptReturn) {
    picker.cxGrid1View->setColumns(
        {countColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 120),
         textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 40),
         amountColumn(QStringLiteral("ts_dj"), unitCostCaption(deptReturn), 60),
         qtyColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 60, true),
         amountColumn(QStringLiteral("ts_zje"), QStringLiteral("总金额"), 70, true),
         textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 80)});
    picker.tsl->hide();
    picker.btnAdd->hide();
    // The two labels are looked up by object name. A name with no matching QLabel child is
    // skipped, so a picker without them is left unchanged.
    for (const char* label : {"lsl", "lnew"})
        if (auto* l = picker.findChild<QLabel*>(QString::fromLatin1(label)))
            l->hide();
}

void showDeptLineFields(LineDialog& d) {
    // Both total-amount widgets (lzje, tzje) and lscjj/gscjj are hidden every time, whatever the
    // operator's rights.
    for (QWidget* w : {static_cast<QWidget*>(d.lzje), static_cast<QWidget*>(d.tzje),
                       static_cast<QWidget*>(d.lscjj), static_cast<QWidget*>(d.gscjj)})
        w->hide();
    // The price label and its edit follow canSeePurchasePrice together, so an operator without
    // that right sees neither.
    d.lgpjjj->setVisible(canSeePurchasePrice);
    d.priceEdit->setVisible(canSeePurchasePrice);
    d.lnote->show();
    d.tnote->show();
    // Focus is set after all visibility changes. selectAll makes the first keystroke replace the
    // current quantity rather than append to it.
    d.tsl->setFocus();
    d.tsl->selectAll();
}
