/*
 * Builds the window for losses (BS) and overflows (BY) on DocumentWindow. bsbySpec supplies the
 * captions and grid layouts of the entry, pending and query tabs, and the constructor adds the
 * title, the entry type combo comDjlx, the query type combo comType and the advanced query button.
 * The entry kind switches between bsKind and byKind through setKind, and resetEntryFields sets it
 * back to loss. The query kind comes from comType through queryOverflow and goes into every query
 * SQL builder with the period and the advanced filter m_filter. A pending document's kind is read
 * from its number through kindOf, which decides the kind handed to the picker and the line dialog.
 */
#include "stock/Bsby.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocWidgets.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/QueryPeriod.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "stock/Bsby_Add.h"
#include "stock/Bsby_Cx.h"
#include "stock/Bsby_Sele.h"
#include "stock/ModiDate.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

// The shared window instance; QPointer becomes null once the window is destroyed.
QPointer<TF_Bsby> F_Bsby;

namespace {

// The goods columns of a line.
QList<GridColumn> goodsColumns() {
    return {textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60)};
}

// The query tab's grids, captioned by the kind shown ("报损" or "报溢").
QList<GridColumn> queryDocsColumns(const QString& word) {
    // word prefixes the number and date captions; 报溢 gives 报溢单号 and 报溢日期.
    return {countColumn(QStringLiteral("gl_djh"), word + QStringLiteral("单号"), 120),
            textColumn(QStringLiteral("rq"), word + QStringLiteral("日期"), 85),
            textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90),
            textColumn(QStringLiteral("checker"), QStringLiteral("审核人"), 70),
            textColumn(QStringLiteral("chkrq"), QStringLiteral("审核日期"), 85),
            textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
            textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
            textColumn(QStringLiteral("dnote"), QStringLiteral("备注"), 160)};
}

// The lines of a pending or queried document: goods number, name and class, price, quantity and
// total, then the shared goods columns and the line note under dnote.
QList<GridColumn> linesColumns() {
    return QList<GridColumn>{
               countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
               textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150),
               textColumn(QStringLiteral("gc_name"), QStringLiteral("商品类别"), 90),
               amountColumn(QStringLiteral("dj"), QStringLiteral("单价")),
               qtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), 70, true),
               amountColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 90, true)} +
           goodsColumns() +
           QList<GridColumn>{textColumn(QStringLiteral("dnote"), QStringLiteral("备注"), 140)};
}

// One row per goods item; only the quantity is shown with a total, and its caption is prefixed by
// word.
QList<GridColumn> summaryColumns(const QString& word) {
    return QList<GridColumn>{
               countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
               textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150),
               qtyColumn(QStringLiteral("sl"), word + QStringLiteral("数量"), 80, true)} +
           goodsColumns() +
           QList<GridColumn>{textColumn(QStringLiteral("g_bz"), QStringLiteral("备注"), 140)};
}

// Ledger lines of audited documents. withName adds the goods name: the details grid passes true,
// while the lines under a summary row pass false because they belong to one goods item.
QList<GridColumn> ledgerColumns(const QString& word, bool withName) {
    QList<GridColumn> c{countColumn(QStringLiteral("gl_djh"), word + QStringLiteral("单号"), 120),
                        textColumn(QStringLiteral("rq"), word + QStringLiteral("日期"), 85),
                        textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90)};
    if (withName)
        c << textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    return c + QList<GridColumn>{
                   amountColumn(QStringLiteral("dj"), QStringLiteral("单价")),
                   qtyColumn(QStringLiteral("sl"), word + QStringLiteral("数量"), 80, true),
                   amountColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 90, true),
                   textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90),
                   textColumn(QStringLiteral("checker"), QStringLiteral("审核人"), 70),
                   textColumn(QStringLiteral("chkrq"), QStringLiteral("审核日期"), 85),
                   textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
                   textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
                   textColumn(QStringLiteral("dnote"), QStringLiteral("备注"), 140)};
}

// A static layout of the frame. The captions start out as the loss kind; showEntryType and
// showQueryType later relabel the date and the query grids for overflows.
DocWindowSpec bsbySpec() {
    DocWindowSpec s;
    s.dateCaption = QStringLiteral("报损日期：");
    s.warehouseCaption = QStringLiteral("仓库名称：");
    s.entryPanel.nameField = QStringLiteral("djbh"); // the number above the pending lines
    s.pendingDocCaption = QStringLiteral("请输入单据号或备注信息查询：");
    s.pendingPartyLabel = QStringLiteral("单据编号：");
    s.tabExitButtons = true;
    s.f2SearchesQuery = true;
    // Saving does not print; printing the unsaved document is offered in the entry popup instead.
    s.printsOnSave = false;
    s.periodCaption = QStringLiteral("拆分时间：");

    // Entry lines show price, quantity and total after the goods columns, with the line note last.
    s.entry = {
        QStringLiteral("cxGridView"), QStringLiteral("Q_Bsby"),
        QList<GridColumn>{countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
                          textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180)} +
            goodsColumns() +
            QList<GridColumn>{
                amountColumn(QStringLiteral("dj"), QStringLiteral("单价")),
                qtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), 80, true),
                amountColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 90, true),
                textColumn(QStringLiteral("dnote"), QStringLiteral("备注"), 160)}};
    // The pending list shows both kinds together; djlx gives each row's kind, filled by
    // pendingLossesSql.
    s.pendingHeaders = {QStringLiteral("cxGrid51View"),
                        QStringLiteral("Q_Bsbysh"),
                        {countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
                         textColumn(QStringLiteral("rq"), QStringLiteral("开单日期"), 85),
                         textColumn(QStringLiteral("djlx"), QStringLiteral("单据类型"), 80),
                         textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90),
                         textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
                         textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
                         textColumn(QStringLiteral("dnote"), QStringLiteral("备注"), 200)}};
    s.pendingLines = {QStringLiteral("cxGrid52View"), QStringLiteral("Q_Bsbysh2"), linesColumns()};
    // The query grids start with loss captions; showQueryType replaces them whenever comType
    // switches.
    s.queryDocs = {QStringLiteral("cxGrid31View"), QStringLiteral("Q_Bsby1"),
                   queryDocsColumns(QStringLiteral("报损"))};
    s.queryDocLines = {QStringLiteral("cxGrid32View"), QStringLiteral("Q_BsbyList"),
                       linesColumns()};
    s.querySummary = {QStringLiteral("cxGrid21View"), QStringLiteral("Q_BsbyHzb"),
                      summaryColumns(QStringLiteral("报损"))};
    s.querySummaryLines = {QStringLiteral("cxGrid22View"), QStringLiteral("Q_BsbyList2"),
                           ledgerColumns(QStringLiteral("报损"), false)};
    s.queryDetails = {QStringLiteral("cxGrid35View"), QStringLiteral("Q_BsbyList3"),
                      ledgerColumns(QStringLiteral("报损"), true)};
    // The roles mark dj and zje as prices, sl as quantity and color_name as colour; showQueryType
    // reapplies them under the purchase-price right.
    s.roles.amounts = {QStringLiteral("dj"), QStringLiteral("zje")};
    s.roles.quantities = {QStringLiteral("sl")};
    s.roles.colours = {QStringLiteral("color_name")};
    s.useListTemplates(QStringLiteral("bsby"));
    s.pendingTitle = QStringLiteral("待审核报损报溢单");
    return s;
}

// Returns the first QLabel under parent whose text equals text exactly, or null when none does.
QLabel* labelOf(QWidget* parent, const QString& text) {
    for (QLabel* l : parent->findChildren<QLabel*>())
        if (l->text() == text)
            return l;
    return nullptr;
}

} // namespace

// Widgets the body needs are built in the initializer list; the body then places them in the
// frame's layouts.
TF_Bsby::TF_Bsby(QWidget* parent)
    : DocumentWindow(bsKind(), bsbySpec(), parent),
      title(docLabel(cxTab1, QStringLiteral("商品报损"), QStringLiteral("title"))),
      comDjlx(new QComboBox(cxTab1)), comType(new QComboBox(cxTab3)),
      btnCx(namedButton(cxTab3, QStringLiteral("btnCx"), QStringLiteral("高级查询"))) {
    setObjectName(QStringLiteral("F_Bsby"));
    // The date caption is found by the text the frame gave it from dateCaption, so the lookup must
    // run before showEntryType relabels it. It may stay null, which showEntryType checks.
    m_dateLabel = labelOf(cxTab1, QStringLiteral("报损日期："));
    // Null when no child has that object name.
    m_periodLabel = findChild<QLabel*>(QStringLiteral("lperiod"));
    btnAddOld->setText(QStringLiteral("添加商品(F2)"));
    tnote->setMaxLength(200);

    // The title uses the label's font, bold and 3 points larger.
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    title->setFont(big);
    comDjlx->setObjectName(QStringLiteral("comDjlx"));
    comDjlx->addItems({QStringLiteral("商品报损"), QStringLiteral("商品报溢")});
    headerExtra->insertWidget(0, docLabel(cxTab1, QStringLiteral("单据类型：")));
    headerExtra->insertWidget(1, comDjlx);
    // The title goes first in headerExtra's parent only when that parent is a QHBoxLayout;
    // otherwise it is not placed in any layout.
    if (auto* header = qobject_cast<QHBoxLayout*>(headerExtra->parent()))
        header->insertWidget(0, title);

    // The entry grid's menu: lines and the print of the document being entered.
    btnRAdd->setText(QStringLiteral("增加商品(&W)"));
    btnRModi->setText(QStringLiteral("修改商品(&X)"));
    btnRDel->setText(QStringLiteral("删除商品(&Y)"));
    btnRPanel->setVisible(false);
    // A print submenu on the entry grid's popup, with print and preview of the document being
    // entered.
    QMenu* print = entryPopup->addMenu(QStringLiteral("打印单据(&Z)"));
    QAction* printItem = print->addAction(QStringLiteral("打印单据(&Y)"));
    QAction* previewItem = print->addAction(QStringLiteral("预览单据(&Z)"));
    // Re-evaluated each time the popup opens: printing needs at least one line and is turned off
    // whenever paraNoPrintBeforeSave is on.
    connect(entryPopup, &QMenu::aboutToShow, this, commandSlot([this, print] {
                print->setEnabled(entryHasLines() && !toBool(paraNoPrintBeforeSave));
            }));
    connect(printItem, &QAction::triggered, this, commandSlot(this, &TF_Bsby::btnPrin_WClick));
    connect(previewItem, &QAction::triggered, this, commandSlot(this, &TF_Bsby::btnPrin_XClick));

    // The pending tab: both kinds in one list; its menu audits or deletes the row it was
    // opened on.
    btn_Date->setText(QStringLiteral("更改日期"));
    btnRChk->setText(QStringLiteral("审核单据(&Y)"));
    btnRDel2->setText(QStringLiteral("删除单据(&Z)"));
    // Of the pending popup's actions, only audit and delete stay visible.
    for (QAction* a : pendingPopup->actions())
        a->setVisible(a == btnRChk || a == btnRDel2);

    // The query tab: one kind at a time, and its advanced query.
    comType->setObjectName(QStringLiteral("comType"));
    comType->addItems({QStringLiteral("商品报损"), QStringLiteral("商品报溢")});
    queryButtonsExtra->addSpacing(20);
    queryButtonsExtra->addWidget(docLabel(cxTab3, QStringLiteral("单据类型：")));
    queryButtonsExtra->addWidget(comType);
    queryButtonsExtra->addWidget(btnCx);
    btn_Zdth->hide();

    // The combos are connected after their items were added, so filling them does not run the
    // change handlers.
    connect(comDjlx, &QComboBox::currentIndexChanged, this,
            commandSlot(this, &TF_Bsby::comDjlxChange));
    connect(comType, &QComboBox::currentIndexChanged, this,
            commandSlot(this, &TF_Bsby::comTypeChange));
    connect(btnCx, &QPushButton::clicked, this, commandSlot(this, &TF_Bsby::btnCxClick));
}

// The kind comes from the number: a number starting with BY is an overflow, and any other is a
// loss.
const DocKind& TF_Bsby::kindOf(const QString& number) const {
    return bsbyKind(number);
}

// Index 1 is 商品报溢; any other index, including -1 for an empty combo, counts as a loss.
bool TF_Bsby::queryOverflow() const {
    return comType->currentIndex() == 1;
}

void TF_Bsby::resetEntryFields() {
    // Every new document starts as a loss.
    setKind(bsKind());
    // Signals are blocked so the reset does not run comDjlxChange, which would re-date, reload and
    // take a new number.
    comDjlx->blockSignals(true);
    comDjlx->setCurrentIndex(0);
    comDjlx->blockSignals(false);
    // Enabled again because an empty document may change its type.
    comDjlx->setEnabled(true);
    showEntryType();
}

void TF_Bsby::showEntryType() {
    // Compared by address: bsKind and byKind return their own function-local statics, so identity
    // tells the two kinds apart.
    const bool overflow = &kind() == &byKind();
    title->setText(overflow ? QStringLiteral("商品报溢") : QStringLiteral("商品报损"));
    if (m_dateLabel)
        m_dateLabel->setText(overflow ? QStringLiteral("报溢日期：")
                                      : QStringLiteral("报损日期："));
}

void TF_Bsby::comDjlxChange(int index) {
    // Ignored once lines exist; updateBottomJe also disables the combo then.
    if (entryHasLines())
        return;
    setKind(index == 1 ? byKind() : bsKind());
    showEntryType();
    // Signals are blocked so setting today's date does not run the date handler.
    dateCg->blockSignals(true);
    dateCg->setDate(Clock::today());
    dateCg->blockSignals(false);
    // The other type's number: taken as a new document's.
    numberLabel->clear();
    // The entry grid is reloaded with no document number, then a number for the new kind is taken.
    openGridViewData(QString());
    takeNumber();
    updateBottomJe();
}

void TF_Bsby::updateBottomJe() {
    // After the frame updates the totals, the type combo locks while the entry has lines and
    // unlocks when it has none.
    DocumentWindow::updateBottomJe();
    comDjlx->setEnabled(!entryHasLines());
}

QHash<QString, QString> TF_Bsby::unsavedPrintVariables() const {
    // Print variables for the unsaved document. The header values come straight from the entry
    // widgets, the title from the current kind (商品报损单 or 商品报溢单), and the note is trimmed.
    return {{QStringLiteral("comName"), companyName},
            {QStringLiteral("comTele"), companyTele},
            {QStringLiteral("comAddress"), companyAddress},
            {QStringLiteral("title"), kind().texts.documentName},
            {QStringLiteral("jhDate"), entryTarget().date},
            {QStringLiteral("aName"), operatorName},
            {QStringLiteral("ckName"), comCk->currentText()},
            {QStringLiteral("uName"), comUser->currentText()},
            {QStringLiteral("dNote"), tnote->text().trimmed()}};
}

QString TF_Bsby::pendingSql(QVariantList& binds) const {
    // tchkKey's text is matched against the number and the note of both kinds.
    return pendingLossesSql(tchkKey->text(), binds);
}

QString TF_Bsby::querySql(DocView view, QVariantList& binds) const {
    // Every query view receives the query type, the period texts and the advanced filter; the
    // builder appends binds in placeholder order.
    return lossQuerySql(queryOverflow(), view, periodFromText(), periodToText(), m_filter, binds);
}

QString TF_Bsby::queryDocLinesSql() const {
    return lossLinesSql(queryOverflow());
}

QString TF_Bsby::querySummaryLinesSql(const QString& goods, QVariantList& binds) const {
    return lossGoodsLinesSql(queryOverflow(), goods, periodFromText(), periodToText(), m_filter,
                             binds);
}

QString TF_Bsby::showPicker(const DocTarget& target) {
    // A new document needs at least one warehouse; a pending document skips this test. An empty
    // return value means nothing was copied.
    if (!target.pending && comCk->count() == 0) {
        appPrompt().inform(QStringLiteral("请添加仓库信息！"));
        return QString();
    }
    TF_Bsby_Add& picker = windowOnce(F_Bsby_Add, this);
    // A pending document's picks use the kind read from its number, not the entry tab's current
    // kind.
    picker.FormActivate(target.pending ? kindOf(target.number) : kind(), target);
    picker.exec();
    return picker.copiedTo();
}

LineDialog* TF_Bsby::lineDialog() {
    // The frame marks a pending document's line with the pending tag.
    const bool pending = pickerDocContext == kind().pendingTag;
    // So a pending overflow opens the overflow line dialog even when the entry tab is set to loss.
    return bsbyLineDialog(this, pending ? kindOf(pendingTarget().number) : kind());
}

void TF_Bsby::showAuditDialog(const PendingDoc& doc) {
    // Asks first, then audits the listed document.
    auditOneLoss(doc, appPrompt());
}

void TF_Bsby::showHeaderEdit(const PendingDoc& doc) {
    // Re-dates the pending document through the shared TF_ModiDate dialog.
    TF_ModiDate& dialog = windowOnce(F_ModiDate, this);
    dialog.FormActivate(doc);
    dialog.exec();
}

void TF_Bsby::cxPageChange(int index) {
    // Index 2 is the query tab. On entering it, the period is reset to the first of the month
    // through today (a visit on the 17th covers the 1st to the 17th), the filter is cleared and
    // the type is set to loss without running comTypeChange. The base handler then runs with those
    // settings.
    if (index == 2) {
        // Every visit starts on this month's losses, unfiltered.
        setPeriod(firstOfMonth(Clock::today()), Clock::today());
        m_filter = {};
        comType->blockSignals(true);
        comType->setCurrentIndex(0);
        comType->blockSignals(false);
        showQueryType();
    }
    DocumentWindow::cxPageChange(index);
}

// Relabels the four query grids and their titles for the current type. The roles are applied again
// after each setColumns.
void TF_Bsby::showQueryType() {
    const bool overflow = queryOverflow();
    const QString word = overflow ? QStringLiteral("报溢") : QStringLiteral("报损");
    docsGrid->setColumns(queryDocsColumns(word));
    summaryGrid->setColumns(summaryColumns(word));
    summaryLinesGrid->setColumns(ledgerColumns(word, false));
    detailsGrid->setColumns(ledgerColumns(word, true));
    for (DataGrid* g : {docsGrid, summaryGrid, summaryLinesGrid, detailsGrid})
        applyColumnRoles(*g, m_spec.roles, canSeePurchasePrice);
    m_spec.queryDocsTitle = QStringLiteral("商品") + word + QStringLiteral("单据表");
    m_spec.querySummaryTitle = QStringLiteral("商品") + word + QStringLiteral("汇总表");
    m_spec.queryDetailsTitle = QStringLiteral("商品") + word + QStringLiteral("明细表");
}

void TF_Bsby::comTypeChange(int /*index*/) {
    // A type change reloads with the new columns; the advanced filter is kept.
    showQueryType();
    btnSearch3Click();
}

void TF_Bsby::btnCxClick() {
    TF_Bsby_Cx& dialog = windowOnce(F_Bsby_Cx, this);
    // The dialog is told the current type; only a confirmed dialog replaces m_filter and reruns
    // the search.
    dialog.FormActivate(queryOverflow());
    dialog.exec();
    if (!dialog.confirmed())
        return;
    m_filter = dialog.filter();
    btnSearch3Click();
}
