/*
 * Shared parts of the purchase-return and customer-return windows. configureReturnWindow fills the
 * window spec from the column set that returnLineColumns builds. nameReturnCommands, styleDueLabel
 * and addReturnAmounts set up the buttons and the amount row. deleteReturnLine and takeWholeReturn
 * change the due label, the paid field and the entry widgets directly before the frame reloads.
 * takeWholeReturn reads the global returnSourceDocNo and clears it, so a requested whole return is
 * taken at most once.
 */
#include "documents/ReturnWindows.h"

#include "documents/DocLines.h"
#include "documents/DocWidgets.h"
#include "documents/PendingDocs.h"
#include "engine/AuditGuards.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/Prompt.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ReturnLineColumns returnLineColumns() {
    return {textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
            textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150),
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
            amountColumn(QStringLiteral("th_dj"), QStringLiteral("单价")),
            qtyColumn(QStringLiteral("th_sl"), QStringLiteral("数量"), 70, true),
            amountColumn(QStringLiteral("th_zje"), QStringLiteral("总金额"), 90, true),
            textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 110),
            textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
            countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120)};
}

void configureReturnWindow(DocWindowSpec& s, const QString& entryQuery) {
    s.printsOnSave = false;
    s.queryFromPreviousMonth = true;
    s.queryKeepsView = true;
    s.tabExitButtons = true;
    s.tabPartyPanels = false;
    s.shortPendingMenu = true;
    s.pendingLinesMenu = false;
    s.docLinesLabelGap = QStringLiteral("  ");
    s.pendingDocCaption = QStringLiteral("请输入单据相关信息进行查询：");
    s.summaryLinesCaption = QStringLiteral("商品退货明细：");
    const ReturnLineColumns c = returnLineColumns();
    // The entry grid gives the goods number its own count column instead of c.goodsNo, and it
    // leaves out the operator and document-number columns that the pending lines show.
    s.entry = {QStringLiteral("cxGridView"),
               entryQuery,
               {countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100), c.goodsName,
                c.unit, c.model, c.colour, c.price, c.qty, c.amount, c.note}};
    // The pending lines run over the Q_Shsp query and start with the document number.
    s.pendingLines = {QStringLiteral("cxGrid22View"),
                      QStringLiteral("Q_Shsp"),
                      {c.number, c.goodsNo, c.goodsName, c.unit, c.model, c.colour, c.price, c.qty,
                       c.amount, c.note, c.writer}};
    // These roles name the columns that take quantity, colour and note handling; th_sl is the
    // return quantity, and sl and g_kc are listed too.
    s.roles.quantities = {QStringLiteral("th_sl"), QStringLiteral("sl"), QStringLiteral("g_kc")};
    s.roles.colours = {QStringLiteral("color_name")};
    s.roles.notes = {QStringLiteral("t_ph")};
}

void nameReturnCommands(DocumentWindow& w) {
    w.btnAddOld->setText(QStringLiteral("添加商品(F2)"));
    w.btnRAdd->setText(QStringLiteral("增加商品(&V)"));
    w.btnRModi->setText(QStringLiteral("修改商品(&W)"));
    w.btnRDel->setText(QStringLiteral("删除商品(&X)"));
    w.btnRPanel->setVisible(false);
    w.btn_Check->setText(QStringLiteral("审核数据"));
    w.btn_Date->setText(QStringLiteral("更改"));
    w.btnRChk->setText(QStringLiteral("审核单据(&Z)"));
    w.btn_Zdth->hide();
}

void styleDueLabel(QLabel& due) {
    QFont bold = due.font();
    bold.setBold(true);
    due.setFont(bold);
    due.setStyleSheet(QStringLiteral("color: #c00000;"));
    due.setMinimumWidth(80);
}

void addReturnAmounts(QHBoxLayout& row, QWidget* tab, std::initializer_list<QWidget*> due,
                      NumberEdit& paid) {
    row.addWidget(docLabel(tab, QStringLiteral("应收金额："), QStringLiteral("lyfje")));
    for (QWidget* w : due)
        row.addWidget(w);
    row.addWidget(docLabel(tab, QStringLiteral("实收金额："), QStringLiteral("lsfje")));
    row.addWidget(&paid);
    row.addWidget(docLabel(tab, QStringLiteral("余款记入应付帐款")));
}

void deleteReturnLine(DocumentWindow& w, QLabel& due, NumberEdit& paid) {
    DataGrid& grid = *w.cxGridView;
    const int row = grid.currentRow();
    // With no selected row, nothing is asked; if the operator declines, nothing is deleted.
    if (row < 0 || !appPrompt().ask(w.kind().texts.deleteLineQuestion))
        return;
    // The new due amount is the label's shown value less this line's amount, not a fresh sum. For
    // example, a due of 100.00 with a line of 30.00 leaves 70.00 in both the label and the paid
    // field.
    const double left =
        due.text().toDouble() - grid.value(row, QStringLiteral("th_zje")).toDouble();
    deleteEntryLine(w.kind(), w.number(), grid.value(row, QStringLiteral("id")).toLongLong());
    due.setText(QString::number(left, 'f', amountDecimals));
    paid.setValue(left);
    // The grid is reloaded under the window's number only after the line is deleted, so it no
    // longer shows that line.
    w.openGridViewData(w.number());
    // With the paid amount taken from the total, it follows the lines' new sum.
    w.updateBottomJe();
}

ReturnSource takeWholeReturn(
    DocumentWindow& w,
    const std::function<ReturnSource(const QString& source, const QString& number)>& copy) {
    // The request is copied and cleared before anything else, so neither an empty request nor a
    // failed one is seen again on the next call.
    const QString source = returnSourceDocNo;
    returnSourceDocNo.clear();
    if (source.isEmpty())
        return {};
    // Securing the window's own number and running the copy happen in one transaction inside
    // beginWholeReturn.
    const WholeReturn taken =
        beginWholeReturn(w.kind(), w.number(), w.entryTarget().date, source, copy);
    const ReturnSource& s = taken.source;
    // The number label is set even when the source is not found, because the number may have been
    // freshly issued.
    w.numberLabel->setText(taken.number);
    if (!s.found)
        return s;
    // findText answers -1 for a name the combo lacks; the current warehouse or handler then stays
    // as it was.
    const int ck = w.comCk->findText(s.warehouseName);
    if (ck >= 0)
        w.comCk->setCurrentIndex(ck);
    const int user = w.comUser->findText(s.handlerName);
    if (user >= 0)
        w.comUser->setCurrentIndex(user);
    w.tnote->setText(s.note);
    return s;
}

bool returnMayBeAudited(const PendingDoc& doc) {
    // canAudit answers "ok" or the message to show the operator.
    const QString verdict = canAudit(doc.number, doc.date);
    if (verdict == u"ok")
        return true;
    appPrompt().inform(verdict);
    return false;
}
