// The pending and query tabs of the document window.

#include "dataaccess/DataAccess.h"
#include "dataaccess/DmQuery.h"
#include "documents/DocLines.h"
#include "documents/DocPrint.h"
#include "documents/DocumentWindow.h"
#include "documents/LineDialog.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/QueryPeriod.h"
#include "engine/Rights.h"
#include "engine/Unposting.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/report/Report.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Binds the grid to the query and makes sure a row is current. The model is set only when the grid
// shows a different one, so reopening the same DmQuery keeps the existing binding. When nothing is
// selected and rows exist, the first displayed row becomes current. It is passed through sourceRow
// because setCurrentRow takes a source row, as the rest of this file does.
void showQuery(DataGrid& grid, DmQuery& query) {
    if (grid.model() != &query)
        grid.setModel(&query);
    if (grid.currentRow() < 0 && grid.hasRows())
        grid.setCurrentRow(grid.sourceRow(0));
}

// Builds a caption row above a grid. The row holds the fixed caption, the changing label and,
// optionally, command buttons pushed to the right edge. The grid takes all spare height (stretch
// 1). The panel is parented to parent, and the label and grid end up inside it through the
// layouts.
QWidget* detailPanel(QWidget* parent, const QString& caption, QLabel* label, DataGrid* grid,
                     QLayout* buttons = nullptr) {
    auto* panel = new QWidget(parent);
    auto* v = new QVBoxLayout(panel);
    // Zero margins keep the grid flush with the splitter pane that holds the panel.
    v->setContentsMargins(0, 0, 0, 0);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(caption, panel));
    h->addWidget(label);
    // The stretch sits before the optional buttons, so they stay at the right end however wide the
    // caption label grows.
    h->addStretch();
    if (buttons)
        h->addLayout(buttons);
    v->addLayout(h);
    v->addWidget(grid, 1);
    return panel;
}

// The variables of a list print with its title "bTitle", when it has one.
QHash<QString, QString> titled(QHash<QString, QString> variables, const QString& title) {
    // An empty title leaves the map exactly as passed. Otherwise bTitle is inserted, replacing any
    // bTitle already present, because QHash::insert overwrites. The map is taken by value, so the
    // caller's copy is never changed.
    if (!title.isEmpty())
        variables.insert(QStringLiteral("bTitle"), title);
    return variables;
}

} // namespace

// Lays out cxTab2 from top to bottom: the explanation label, the search and command row, and a
// vertical splitter with the pending header grid above its line grid. It then builds the two
// context menus and wires every signal. It must run before anything reads pendingGrid,
// pendingLinesGrid or the line buttons, since those members are only created here.
void DocumentWindow::buildPendingTab() {
    auto* tab = new QVBoxLayout(cxTab2);
    explanation = docLabel(cxTab2, QStringLiteral("说明：") + m_kind->texts.pendingExplanation,
                           QStringLiteral("explanation"));
    explanation->setWordWrap(true);
    explanation->setStyleSheet(QStringLiteral("color: #0000c0;"));
    tab->addWidget(explanation);

    auto* search = new QHBoxLayout;
    // The party search field exists only for supplier and customer kinds. For every other kind
    // tGhsName is not created, which is why later code tests it before use.
    if (m_kind->party == DocParty::Supplier || m_kind->party == DocParty::Customer) {
        tGhsName = new QLineEdit(cxTab2);
        tGhsName->setObjectName(QStringLiteral("tGhsName"));
        refuseSqlCharacters(tGhsName);
        search->addWidget(docLabel(cxTab2, m_spec.pendingPartyCaption));
        search->addWidget(tGhsName, 1);
        // btnSearchGhs is created only under tabPartyPanels. Its click is wired only inside the
        // block that tests the same flag.
        if (m_spec.tabPartyPanels) {
            btnSearchGhs =
                docToolButton(cxTab2, QStringLiteral("btnSearchGhs"), QStringLiteral("..."));
            search->addWidget(btnSearchGhs);
        }
    }
    tchkKey = new QLineEdit(cxTab2);
    tchkKey->setObjectName(QStringLiteral("tchkKey"));
    refuseSqlCharacters(tchkKey);
    btnSearch2 = namedButton(cxTab2, QStringLiteral("btnSearch2"), QStringLiteral("查询(F2)"));
    search->addWidget(docLabel(cxTab2, m_spec.pendingDocCaption));
    search->addWidget(tchkKey, 1);
    search->addWidget(btnSearch2);
    search->addSpacing(20);
    btn_Date = namedButton(cxTab2, QStringLiteral("btn_Date"), QStringLiteral("修改"));
    btn_Dele = namedButton(cxTab2, QStringLiteral("btn_Dele"), QStringLiteral("删除单据"));
    btn_Check = namedButton(cxTab2, QStringLiteral("btn_Check"), QStringLiteral("审核全部"));
    btn_ChaKan = namedButton(cxTab2, QStringLiteral("btn_ChaKan"), QStringLiteral("查看单据"));
    btn_Prin = namedButton(cxTab2, QStringLiteral("btn_Prin"), QStringLiteral("打印"));
    btn_Export = namedButton(cxTab2, QStringLiteral("btn_Export"), QStringLiteral("导出"));
    for (QPushButton* b : {btn_Date, btn_Dele, btn_Check, btn_ChaKan, btn_Prin, btn_Export})
        search->addWidget(b);
    // The optional exit button closes the whole dialog through QDialog::reject.
    if (m_spec.tabExitButtons) {
        btn_Exit = namedButton(cxTab2, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
        search->addWidget(btn_Exit);
        connect(btn_Exit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    }
    tab->addLayout(search);

    // pendingLinesGrid always shows the lines of the header currently selected in pendingGrid.
    // setShspList refills it.
    pendingGrid = makeDocGrid(cxTab2, m_spec.pendingHeaders);
    pendingLinesGrid = makeDocGrid(cxTab2, m_spec.pendingLines);
    ghsname = docLabel(cxTab2, QString(), QStringLiteral("ghsname"));
    btnAdd = namedButton(cxTab2, QStringLiteral("btnAdd"), QStringLiteral("新增商品"));
    btnTab2Modi = namedButton(cxTab2, QStringLiteral("btnTab2Modi"), QStringLiteral("修改商品"));
    btnDele = namedButton(cxTab2, QStringLiteral("btnDele"), QStringLiteral("删除商品"));
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(btnAdd);
    // The gift button is optional. When the kind has no gifts, btnZpAdd2 is not created, and
    // setShspList and btnZpAdd2Click both test it before use.
    if (m_kind->gifts) {
        btnZpAdd2 = namedButton(cxTab2, QStringLiteral("btnZpAdd2"), m_spec.giftCaption);
        lineButtons->addWidget(btnZpAdd2);
        connect(btnZpAdd2, &QPushButton::clicked, this,
                commandSlot(this, &DocumentWindow::btnZpAdd2Click));
    }
    lineButtons->addWidget(btnTab2Modi);
    lineButtons->addWidget(btnDele);
    auto* split = new QSplitter(Qt::Vertical, cxTab2);
    split->addWidget(pendingGrid);
    split->addWidget(
        detailPanel(split, m_spec.pendingPartyLabel, ghsname, pendingLinesGrid, lineButtons));
    split->setObjectName(QStringLiteral("RzPanel_Shdj"));
    keepDetailPanelHeight(split, this);
    tab->addWidget(split, 1);

    pendingPopup = new QMenu(this);
    QAction* viewItem = nullptr;
    if (m_spec.shortPendingMenu)
        viewItem = pendingPopup->addAction(QStringLiteral("查看单据(&Y)"));
    btnRChk = pendingPopup->addAction(m_spec.shortPendingMenu ? QStringLiteral("审核单据(&Z)")
                                                              : QStringLiteral("单据审核(&W)"));
    if (!viewItem)
        viewItem = pendingPopup->addAction(QStringLiteral("查看单据(&X)"));
    btnRDel2 = pendingPopup->addAction(QStringLiteral("删除单据(&Y)"));
    auto* printItem = pendingPopup->addAction(QStringLiteral("打印(&Z)"));
    auto* exportItem = pendingPopup->addAction(QStringLiteral("导出Excel表(&E)"));
    // In the short menu, delete, print and export still exist but are hidden. btnRDel2 is
    // therefore always a valid action for the connections and enable checks that follow.
    for (QAction* a : {btnRDel2, printItem, exportItem})
        a->setVisible(!m_spec.shortPendingMenu);
    auto* linePopup = new QMenu(this);
    auto* lineAdd = linePopup->addAction(QStringLiteral("增加商品(&X)"));
    auto* lineModi = linePopup->addAction(QStringLiteral("修改商品(&Y)"));
    auto* lineDel = linePopup->addAction(QStringLiteral("删除商品(&Z)"));

    // tabPartyPanel is created only when the pending party field exists and panels are enabled.
    // The query tab reuses this same panel and null-checks it, because it may not exist.
    if (tGhsName && m_spec.tabPartyPanels) {
        tabPartyPanel = new PartyPanel(m_spec.tabPanel, this);
        connect(tabPartyPanel, &PartyPanel::chosen, this,
                commandSlot([this](const QString&, const QString& n) {
                    // Page index 2 is the query tab and any other index feeds the pending field,
                    // matching cxPageChange. Signals are blocked while the name is written, so the
                    // textChanged handler does not refilter the panel with the chosen name. The
                    // search for the matching tab then runs explicitly.
                    QLineEdit* field = cxPage->currentIndex() == 2 ? queryPartyField : tGhsName;
                    if (field) {
                        field->blockSignals(true);
                        field->setText(n);
                        field->blockSignals(false);
                    }
                    if (cxPage->currentIndex() == 2)
                        btnSearch3Click();
                    else
                        btnSearch2Click();
                }));
        // A marker choice writes the marker text itself into the field. The textChanged handlers
        // ignore exactly allMarker and currentMarker, so that text never becomes a panel filter.
        connect(tabPartyPanel, &PartyPanel::markerChosen, this,
                commandSlot([this](const QString& marker) {
                    QLineEdit* field = cxPage->currentIndex() == 2 ? queryPartyField : tGhsName;
                    if (field) {
                        field->blockSignals(true);
                        field->setText(marker);
                        field->blockSignals(false);
                    }
                    if (cxPage->currentIndex() == 2)
                        btnSearch3Click();
                    else
                        btnSearch2Click();
                }));
        // Typing filters the panel and repositions overlays. A text equal to either marker returns
        // early, so setting a marker leaves the panel's filter as it was.
        connect(tGhsName, &QLineEdit::textChanged, this, commandSlot([this](const QString& t) {
                    if (m_spec.tabPanel.allMarker == t || m_spec.tabPanel.currentMarker == t)
                        return;
                    tabPartyPanel->filter(t);
                    placeOverlays();
                }));
        connect(btnSearchGhs, &QToolButton::clicked, this, commandSlot([this] {
                    tabPartyPanel->showAll();
                    placeOverlays();
                }));
    }
    connect(btnSearch2, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btnSearch2Click));
    // Every change of the current header reloads its lines and re-evaluates the line buttons.
    connect(pendingGrid, &DataGrid::currentRowChanged, this,
            commandSlot([this](int) { setShspList(); }));
    connect(pendingGrid, &DataGrid::rowDoubleClicked, this,
            commandSlot([this](int) { btn_ChaKanClick(); }));
    connect(pendingGrid, &DataGrid::contextMenuRequested, pendingPopup,
            commandSlot([this](const QPoint& at) { pendingPopup->popup(at); }));
    connect(pendingLinesGrid, &DataGrid::rowDoubleClicked, this,
            commandSlot([this](int) { btnTab2ModiClick(); }));
    // The line menu opens only when the spec enables it. Each action first copies the enabled
    // state of its matching button, so the menu never offers a command the buttons would refuse.
    connect(pendingLinesGrid, &DataGrid::contextMenuRequested, linePopup,
            commandSlot([this, linePopup, lineAdd, lineModi, lineDel](const QPoint& at) {
                if (!m_spec.pendingLinesMenu)
                    return;
                lineAdd->setEnabled(btnAdd->isEnabled());
                lineModi->setEnabled(btnTab2Modi->isEnabled());
                lineDel->setEnabled(btnDele->isEnabled());
                linePopup->popup(at);
            }));
    connect(btnAdd, &QPushButton::clicked, this, commandSlot(this, &DocumentWindow::btnAddClick));
    connect(btnTab2Modi, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btnTab2ModiClick));
    connect(btnDele, &QPushButton::clicked, this, commandSlot(this, &DocumentWindow::btnDeleClick));
    connect(lineAdd, &QAction::triggered, this, commandSlot(this, &DocumentWindow::btnAddClick));
    connect(lineModi, &QAction::triggered, this,
            commandSlot(this, &DocumentWindow::btnTab2ModiClick));
    connect(lineDel, &QAction::triggered, this, commandSlot(this, &DocumentWindow::btnDeleClick));
    connect(btn_Date, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btn_DateClick));
    connect(btn_Dele, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btn_DeleClick));
    connect(btn_Check, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btn_CheckClick));
    connect(btn_ChaKan, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btn_ChaKanClick));
    connect(btn_Prin, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btn_PrinClick));
    connect(btn_Export, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btn_ExportClick));
    connect(btnRChk, &QAction::triggered, this, commandSlot(this, &DocumentWindow::btnRChkClick));
    // viewItem is never null here, because one of the two branches above always created it.
    connect(viewItem, &QAction::triggered, this,
            commandSlot(this, &DocumentWindow::btn_ChaKanClick));
    connect(btnRDel2, &QAction::triggered, this, commandSlot(this, &DocumentWindow::btn_DeleClick));
    connect(printItem, &QAction::triggered, this,
            commandSlot(this, &DocumentWindow::btn_PrinClick));
    connect(exportItem, &QAction::triggered, this,
            commandSlot(this, &DocumentWindow::btn_ExportClick));
}

// Lays out cxTab3: party filter, period dates with a preset menu, an optional key field, the
// search button and three view radios. Below come the command row and a stacked widget of three
// panels. The radio ids 0, 1, 2 and the stack order Djb, Hzb, Mxb must line up with int(DocView).
// setView and btnSearch3Click use that cast as the page index.
void DocumentWindow::buildQueryTab() {
    auto* tab = new QVBoxLayout(cxTab3);
    auto* top = new QHBoxLayout;
    if (m_kind->party == DocParty::Supplier || m_kind->party == DocParty::Customer) {
        queryPartyField = new QLineEdit(cxTab3);
        queryPartyField->setObjectName(m_spec.queryPartyFieldName);
        refuseSqlCharacters(queryPartyField);
        top->addWidget(docLabel(cxTab3, m_spec.queryPartyCaption));
        top->addWidget(queryPartyField, 1);
        if (m_spec.tabPartyPanels) {
            btnGhsSele = docToolButton(cxTab3, QStringLiteral("btnGhsSele"), QStringLiteral("..."));
            top->addWidget(btnGhsSele);
        }
    }
    tdate1 = new DateEdit(cxTab3, QStringLiteral("tdate1"));
    tdate2 = new DateEdit(cxTab3, QStringLiteral("tdate2"));
    // The period starts at queryPeriodStart() and ends today, so the first query shows the default
    // range without user input.
    tdate1->setDate(queryPeriodStart());
    tdate2->setDate(Clock::today());
    btnMenu = docToolButton(cxTab3, QStringLiteral("btnMenu"), QStringLiteral("▼"));
    PopupMenu_Date = new QMenu(this);
    PopupMenu_Date->setObjectName(QStringLiteral("PopupMenu_Date"));
    btnSearch3 = namedButton(cxTab3, QStringLiteral("btnSearch3"), QStringLiteral("查询(F2)"));
    rDjb = new QRadioButton(QStringLiteral("单据表"), cxTab3);
    rDjb->setObjectName(QStringLiteral("rDjb"));
    rHzb = new QRadioButton(QStringLiteral("汇总表"), cxTab3);
    rHzb->setObjectName(QStringLiteral("rHzb"));
    rMxb = new QRadioButton(QStringLiteral("明细表"), cxTab3);
    rMxb->setObjectName(QStringLiteral("rMxb"));
    auto* views = new QButtonGroup(this);
    views->addButton(rDjb, 0);
    views->addButton(rHzb, 1);
    views->addButton(rMxb, 2);
    rDjb->setChecked(true);
    top->addWidget(docLabel(cxTab3, m_spec.periodCaption, QStringLiteral("lperiod")));
    top->addWidget(tdate1);
    top->addWidget(docLabel(cxTab3, QStringLiteral("至")));
    top->addWidget(tdate2);
    top->addWidget(btnMenu);
    // The key field exists if either caption is non-empty. btnSearch3Click switches queryKeyLabel
    // between the two captions per view, so one non-empty caption is enough to need the field.
    if (!m_spec.queryKeyCaption.isEmpty() || !m_spec.queryDetailsKeyCaption.isEmpty()) {
        queryKeyLabel = docLabel(cxTab3, m_spec.queryKeyCaption, QStringLiteral("lkey3"));
        queryKeyField = new QLineEdit(cxTab3);
        queryKeyField->setObjectName(QStringLiteral("tkey3"));
        refuseSqlCharacters(queryKeyField);
        top->addWidget(queryKeyLabel);
        top->addWidget(queryKeyField, 1);
    }
    top->addWidget(btnSearch3);
    top->addSpacing(12);
    top->addWidget(rDjb);
    top->addWidget(rHzb);
    top->addWidget(rMxb);
    // The summary radio stays in the button group even when hidden. Only its visibility depends on
    // summaryView.
    rHzb->setVisible(m_spec.summaryView);
    tab->addLayout(top);

    auto* buttons = new QHBoxLayout;
    btn_Chakan3 = namedButton(cxTab3, QStringLiteral("btn_Chakan3"), QStringLiteral("查看单据"));
    btn_Prin3 = namedButton(cxTab3, QStringLiteral("btn_Prin3"), QStringLiteral("打印"));
    btn_Export3 = namedButton(cxTab3, QStringLiteral("btn_Export3"), QStringLiteral("导出"));
    btn_UnChk = namedButton(cxTab3, QStringLiteral("btn_UnChk"), QStringLiteral("取消审核"));
    btn_Zdth = namedButton(cxTab3, QStringLiteral("btn_Zdth"), QStringLiteral("整单退货"));
    for (QPushButton* b : {btn_Chakan3, btn_Prin3, btn_Export3, btn_UnChk, btn_Zdth})
        buttons->addWidget(b);
    // queryButtonsExtra is left empty here. Because it sits before the exit button and the
    // stretch, anything added to it later appears between the fixed commands and exit.
    queryButtonsExtra = new QHBoxLayout;
    buttons->addLayout(queryButtonsExtra);
    if (m_spec.tabExitButtons) {
        btn_Exit3 = namedButton(cxTab3, QStringLiteral("btn_Exit3"), QStringLiteral("退出"));
        buttons->addWidget(btn_Exit3);
        connect(btn_Exit3, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    }
    buttons->addStretch();
    tab->addLayout(buttons);

    queryPanels = new QStackedWidget(cxTab3);
    // The document view has a header grid over a line grid, filled by setDjDetailList on row
    // change.
    RzPanel_Djb = new QSplitter(Qt::Vertical, queryPanels);
    RzPanel_Djb->setObjectName(QStringLiteral("RzPanel_Djb"));
    docsGrid = makeDocGrid(RzPanel_Djb, m_spec.queryDocs);
    docLinesGrid = makeDocGrid(RzPanel_Djb, m_spec.queryDocLines);
    Label6 = docLabel(RzPanel_Djb, QString(), QStringLiteral("Label6"));
    // RzPanel_Djb was created as a QSplitter just above, which is what makes this static_cast
    // valid.
    static_cast<QSplitter*>(RzPanel_Djb)->addWidget(docsGrid);
    static_cast<QSplitter*>(RzPanel_Djb)
        ->addWidget(detailPanel(RzPanel_Djb, m_spec.docLinesCaption, Label6, docLinesGrid));
    // The summary view has a summary grid over its line grid, filled by setGoodsList on row
    // change.
    RzPanel_Hzb = new QSplitter(Qt::Vertical, queryPanels);
    RzPanel_Hzb->setObjectName(QStringLiteral("RzPanel_Hzb"));
    summaryGrid = makeDocGrid(RzPanel_Hzb, m_spec.querySummary);
    summaryLinesGrid = makeDocGrid(RzPanel_Hzb, m_spec.querySummaryLines);
    gname = docLabel(RzPanel_Hzb, QString(), QStringLiteral("gname"));
    static_cast<QSplitter*>(RzPanel_Hzb)->addWidget(summaryGrid);
    static_cast<QSplitter*>(RzPanel_Hzb)
        ->addWidget(detailPanel(RzPanel_Hzb, m_spec.summaryLinesCaption, gname, summaryLinesGrid));
    keepDetailPanelHeight(static_cast<QSplitter*>(RzPanel_Djb), this);
    keepDetailPanelHeight(static_cast<QSplitter*>(RzPanel_Hzb), this);
    // The details view has no lower pane: a single grid with no margins.
    RzPanel_Mxb = new QWidget(queryPanels);
    RzPanel_Mxb->setObjectName(QStringLiteral("RzPanel_Mxb"));
    detailsGrid = makeDocGrid(RzPanel_Mxb, m_spec.queryDetails);
    auto* mx = new QVBoxLayout(RzPanel_Mxb);
    mx->setContentsMargins(0, 0, 0, 0);
    mx->addWidget(detailsGrid);
    queryPanels->addWidget(RzPanel_Djb);
    queryPanels->addWidget(RzPanel_Hzb);
    queryPanels->addWidget(RzPanel_Mxb);
    tab->addWidget(queryPanels, 1);

    auto* queryPopup = new QMenu(this);
    auto* viewItem = queryPopup->addAction(QStringLiteral("查看单据(&Y)"));
    btnRUnChk = queryPopup->addAction(QStringLiteral("取消审核(&Z)"));

    // Each preset action keeps only its caption. When triggered, it rebuilds periodMenu for the
    // current day and applies the matching item's dates, so the range follows the day of the click
    // rather than the day the window was built. If no caption matches, the dates stay unchanged
    // but the search still runs.
    for (const PeriodItem& item : periodMenu(Clock::today())) {
        const QString caption = item.caption;
        PopupMenu_Date->addAction(caption, this, commandSlot([this, caption] {
                                      for (const PeriodItem& i : periodMenu(Clock::today()))
                                          if (i.caption == caption)
                                              setPeriod(i.from, i.to);
                                      btnSearch3Click();
                                  }));
    }
    // The date menu opens just below the button, positioned in global coordinates from the
    // button's own origin.
    connect(btnMenu, &QToolButton::clicked, this,
            commandSlot([this] { PopupMenu_Date->popup(btnMenu->mapToGlobal(QPoint(0, 26))); }));
    // These handlers mirror the pending tab's but test tabPartyPanel, since buildPendingTab
    // creates it only under its own conditions.
    if (queryPartyField && btnGhsSele) {
        connect(queryPartyField, &QLineEdit::textChanged, this,
                commandSlot([this](const QString& t) {
                    if (!tabPartyPanel || m_spec.tabPanel.allMarker == t ||
                        m_spec.tabPanel.currentMarker == t)
                        return;
                    tabPartyPanel->filter(t);
                    placeOverlays();
                }));
        connect(btnGhsSele, &QToolButton::clicked, this, commandSlot([this] {
                    if (!tabPartyPanel)
                        return;
                    tabPartyPanel->showAll();
                    placeOverlays();
                }));
    }
    connect(btnSearch3, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btnSearch3Click));
    // Choosing a view switches the stacked page and immediately queries for it. A view is never
    // shown with another view's stale data.
    connect(views, &QButtonGroup::idClicked, this, commandSlot([this](int id) {
                queryPanels->setCurrentIndex(id);
                btnSearch3Click();
            }));
    connect(docsGrid, &DataGrid::currentRowChanged, this,
            commandSlot([this](int) { setDjDetailList(); }));
    connect(summaryGrid, &DataGrid::currentRowChanged, this,
            commandSlot([this](int) { setGoodsList(); }));
    // Double-clicking any document-bearing grid previews a document. summaryGrid is left out, and
    // btn_Chakan3Click reads summaryLinesGrid in the summary view.
    for (DataGrid* g : {docsGrid, docLinesGrid, summaryLinesGrid, detailsGrid})
        connect(g, &DataGrid::rowDoubleClicked, this,
                commandSlot([this](int) { btn_Chakan3Click(); }));
    // docLinesGrid gets no context menu. Only the three grids whose rows btn_Chakan3Click can
    // resolve to a number get one.
    for (DataGrid* g : {docsGrid, summaryLinesGrid, detailsGrid})
        connect(g, &DataGrid::contextMenuRequested, queryPopup,
                commandSlot([queryPopup](const QPoint& at) { queryPopup->popup(at); }));
    connect(viewItem, &QAction::triggered, this,
            commandSlot(this, &DocumentWindow::btn_Chakan3Click));
    connect(btnRUnChk, &QAction::triggered, this,
            commandSlot(this, &DocumentWindow::btn_UnChkClick));
    connect(btn_Chakan3, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btn_Chakan3Click));
    connect(btn_Prin3, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btn_Prin3Click));
    connect(btn_Export3, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btn_Export3Click));
    connect(btn_UnChk, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btn_UnChkClick));
    connect(btn_Zdth, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btn_ZdthClick));
}

// Index 1 is the pending tab and index 2 the query tab. Any other index only hides the party
// panel. Each visit clears its tab's filters and reloads. The party fields are cleared with
// signals blocked, so clearing them does not filter or reopen the panel.
void DocumentWindow::cxPageChange(int index) {
    if (tabPartyPanel)
        tabPartyPanel->hide();
    if (index == 1) {
        tchkKey->clear();
        if (tGhsName) {
            tGhsName->blockSignals(true);
            tGhsName->clear();
            tGhsName->blockSignals(false);
        }
        btnSearch2Click();
    } else if (index == 2) {
        if (queryKeyField)
            queryKeyField->clear();
        if (queryPartyField) {
            queryPartyField->blockSignals(true);
            queryPartyField->clear();
            queryPartyField->blockSignals(false);
        }
        // Unless the spec keeps the view, every visit to the query tab starts from the document
        // view.
        if (!m_spec.queryKeepsView)
            setView(DocView::Documents);
        btnSearch3Click();
    }
}

// Pending tab.

bool DocumentWindow::hasPendingRow() const {
    return pendingGrid->currentRow() >= 0;
}

// The list may mix document kinds, so the date column is found from the kind of the row's own
// number. The value is cut to its first 10 characters.
QString DocumentWindow::pendingDate() const {
    const QString number = variantText(pendingGrid->currentValue(QStringLiteral("gl_djh")));
    return variantText(pendingGrid->currentValue(kindOf(number).dateColumn)).left(10);
}

// pending is set even when no row is selected. In that case the other fields keep their defaults,
// and callers test hasPendingRow first. party is filled only when the kind names a party column.
DocTarget DocumentWindow::pendingTarget() const {
    DocTarget t;
    t.pending = true;
    if (!hasPendingRow())
        return t;
    t.headerId = pendingGrid->currentValue(QStringLiteral("id")).toLongLong();
    t.number = variantText(pendingGrid->currentValue(QStringLiteral("gl_djh")));
    t.date = pendingDate();
    const DocKind& k = kindOf(t.number);
    t.warehouse = variantText(pendingGrid->currentValue(k.warehouseColumn));
    if (!k.partyColumn.isEmpty())
        t.party = variantText(pendingGrid->currentValue(k.partyColumn));
    return t;
}

// Opens the pending list in up to two passes. The first pass uses plain SQL. Then, for each row
// whose kind is valued at audit and asks for its header to be recomputed, it gathers that
// document's line bookings. If any booking changed, it records the booked total, negated for kinds
// with negated header amounts (a total of 120 becomes -120). Only when some total was recorded is
// the SQL rebuilt with m_pendingTotals set and reopened. The member is cleared after each build,
// so later calls start plain.
void DocumentWindow::reopenPending(qint64 focusId, const QString& focusNumber) {
    m_pendingTotals.clear();
    QVariantList binds;
    const QString sql = pendingSql(binds);
    DmQuery& q = dmQuery(m_spec.pendingHeaders.query);
    openQuery(q, sql, binds);
    // A document whose header keeps a total of lines valued at its audit is listed with what
    // its audit would book now: computed here, never stored by listing it.
    QList<BookedTotal> totals;
    for (int row = 0; row < q.recordCount(); ++row) {
        const QString number = q.text(row, QStringLiteral("gl_djh"));
        const DocKind& kind = kindOf(number);
        if (!valuedAtAudit(kind) || !kind.recomputePendingHeader)
            continue;
        const qint64 headerId = q.value(row, QStringLiteral("id")).toLongLong();
        const QList<LineBooking> booked = pendingLineBookings(kind, headerId, number);
        if (anyBookingChanged(booked))
            totals.append({headerId, (kind.negatedHeaderAmounts ? -1 : 1) * bookedTotal(booked)});
    }
    if (!totals.isEmpty()) {
        m_pendingTotals = totals;
        binds.clear();
        openQuery(q, pendingSql(binds), binds);
        m_pendingTotals.clear();
    }
    showQuery(*pendingGrid, q);
    // A focusId of 0 keeps the row showQuery chose. If no row matches both id and header table,
    // the selection also stays as it was.
    if (focusId != 0) {
        // Header ids count per table: in a list of several kinds the row of the same kind.
        const QString table = kindOf(focusNumber).headerTable;
        for (int shown = 0; shown < pendingGrid->rowCount(); ++shown) {
            const int row = pendingGrid->sourceRow(shown);
            if (pendingGrid->value(row, QStringLiteral("id")).toLongLong() == focusId &&
                kindOf(variantText(pendingGrid->value(row, QStringLiteral("gl_djh"))))
                        .headerTable == table) {
                pendingGrid->setCurrentRow(row);
                break;
            }
        }
    }
    // Lines are reloaded for whichever row is now current, whether or not the grid emitted
    // currentRowChanged.
    setShspList();
}

// Hides the party panel, then reopens the list with no row to refocus. Focus moves to the grid
// only while the pending tab is the visible page.
void DocumentWindow::btnSearch2Click() {
    if (tabPartyPanel)
        tabPartyPanel->hide();
    reopenPending(0, {});
    if (cxPage->currentIndex() == 1)
        pendingGrid->setFocus();
}

// Clears ghsname first. When there is no header, it closes the lines query. Otherwise it opens the
// selected document's lines, using SQL built from its current bookings. Button states are
// recomputed on both paths.
void DocumentWindow::setShspList() {
    ghsname->clear();
    DmQuery& lines = dmQuery(m_spec.pendingLines.query);
    const bool header = hasPendingRow();
    if (!header) {
        lines.close();
    } else {
        ghsname->setText(variantText(pendingGrid->currentValue(m_spec.entryPanel.nameField)));
        // Lines valued at their audit show what it would book now.
        const DocTarget target = pendingTarget();
        const DocKind& kind = kindOf(target.number);
        QVariantList binds;
        const QString sql = bookedDocumentLinesSql(
            kind, target.number, pendingLineBookings(kind, target.headerId, target.number), binds);
        openQuery(lines, sql, binds);
        showQuery(*pendingLinesGrid, lines);
    }
    // The line commands act on the selected document's lines; adding needs the kind's right.
    const bool hasLines = header && pendingLinesGrid->rowCount() > 0;
    const bool mayAdd =
        m_kind->pendingAddRight == 0 || hasRight(m_kind->rightColumn, m_kind->pendingAddRight);
    btnAdd->setEnabled(hasLines && mayAdd);
    if (btnZpAdd2)
        btnZpAdd2->setEnabled(hasLines && mayAdd);
    btnTab2Modi->setEnabled(hasLines);
    btnDele->setEnabled(hasLines);
}

void DocumentWindow::btnAddClick() {
    // The enabled test also blocks the line menu action and any direct call while the button is
    // off.
    if (!hasPendingRow() || !btnAdd->isEnabled())
        return;
    // The inner braces end the ScopedHandoff object's lifetime right after the picker returns,
    // before the list is reopened.
    const DocTarget target = pendingTarget();
    {
        const ScopedHandoff context(pickerDocContext, m_kind->pendingTag);
        showPicker(target);
    }
    // Reopens with the same header focused, so the user stays on the document just edited.
    reopenPending(target.headerId, target.number);
}

void DocumentWindow::btnZpAdd2Click() {
    if (!btnZpAdd2 || !hasPendingRow() || !btnZpAdd2->isEnabled())
        return;
    const DocTarget target = pendingTarget();
    {
        const ScopedHandoff context(pickerDocContext, m_kind->pendingTag);
        showGiftPicker(target);
    }
    reopenPending(target.headerId, target.number);
}

// Opens the line dialog for the selected line, keyed by its id and g_sn. It then reopens the list
// on the same header and locates the edited line by id, restoring the selection lost by the
// reopen.
void DocumentWindow::btnTab2ModiClick() {
    const int row = pendingLinesGrid->currentRow();
    if (!hasPendingRow() || row < 0)
        return;
    const DocTarget target = pendingTarget();
    const qint64 lineId = pendingLinesGrid->value(row, QStringLiteral("id")).toLongLong();
    {
        const ScopedHandoff context(pickerDocContext, m_kind->pendingTag);
        runLineDialog(int(LineDialogMode::Pending),
                      variantText(pendingLinesGrid->value(row, QStringLiteral("g_sn"))), lineId,
                      target);
    }
    reopenPending(target.headerId, target.number);
    pendingLinesGrid->locate(QStringLiteral("id"), lineId);
}

void DocumentWindow::btnDeleClick() {
    const int row = pendingLinesGrid->currentRow();
    // Nothing runs without a selected header, a selected line and a confirmed prompt. The
    // evaluation order means the prompt appears only when both rows exist.
    if (!hasPendingRow() || row < 0 ||
        !appPrompt().ask(QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    const DocTarget target = pendingTarget();
    const PendingLineDelete outcome = deletePendingLine(
        kindOf(target.number), target,
        pendingLinesGrid->value(row, QStringLiteral("id")).toLongLong(), appPrompt());
    // The header is refocused only when deletePendingLine reports it Kept. Any other outcome
    // passes 0, so the list opens with its default selection.
    reopenPending(outcome == PendingLineDelete::Kept ? target.headerId : 0, target.number);
}

// Edits the selected header's fields under the ScopedHandoff for headerEditCaller, then reopens
// with that header focused.
void DocumentWindow::btn_DateClick() {
    if (!hasPendingRow())
        return;
    const DocTarget t = pendingTarget();
    {
        const ScopedHandoff caller(headerEditCaller, m_kind->tag);
        showHeaderEdit({t.headerId, t.number, t.date});
    }
    reopenPending(t.headerId, t.number);
}

// After deletion, btnSearch2Click reloads the whole list with no focus.
void DocumentWindow::btn_DeleClick() {
    if (!hasPendingRow() || !btn_Dele->isEnabled())
        return;
    const DocTarget t = pendingTarget();
    deletePendingDocument(kindOf(t.number), t.headerId, appPrompt());
    btnSearch2Click();
}

// Opens the audit dialog for the selected header, then reloads the list with no focus.
void DocumentWindow::btnRChkClick() {
    if (!hasPendingRow() || !btnRChk->isEnabled())
        return;
    const DocTarget t = pendingTarget();
    showAuditDialog({t.headerId, t.number, t.date});
    btnSearch2Click();
}

// Audits every row the grid shows, in display order, by mapping each displayed position to its
// source row. Each document's date comes from its own kind's date column. A kind-specific auditAll
// is used when set; otherwise the generic routine resolves each kind from its number. The list is
// reloaded afterwards.
void DocumentWindow::btn_CheckClick() {
    if (pendingGrid->rowCount() == 0 || !btn_Check->isEnabled())
        return;
    QList<PendingDoc> docs;
    for (int shown = 0; shown < pendingGrid->rowCount(); ++shown) {
        const int row = pendingGrid->sourceRow(shown);
        const QString number = variantText(pendingGrid->value(row, QStringLiteral("gl_djh")));
        docs.append({pendingGrid->value(row, QStringLiteral("id")).toLongLong(), number,
                     variantText(pendingGrid->value(row, kindOf(number).dateColumn)).left(10)});
    }
    if (m_kind->auditAll)
        m_kind->auditAll(docs, appPrompt());
    else
        auditAllPending([this](const QString& number) -> const DocKind& { return kindOf(number); },
                        docs, appPrompt());
    btnSearch2Click();
}

void DocumentWindow::btn_ChaKanClick() {
    if (hasPendingRow())
        previewDocument(pendingTarget().number, false);
}

// The report is built from the grid's shown model, so it matches what is displayed rather than the
// raw query. The preview opens only when prepareListReport returns true.
void DocumentWindow::printList(const QString& templateName, DataGrid& grid,
                               const QHash<QString, QString>& variables, const QString& title) {
    Report report;
    const ReportTable rows = ReportTable::fromModel(*grid.shownModel());
    if (prepareListReport(report, templateName, templateName, rows, variables, m_spec.roles.amounts,
                          canSeeKindPrices(*m_kind), appPrompt()))
        report.preview(this, title);
}

// Without a spec title, the title is a fixed prefix followed by the kind's document name. Nothing
// prints for an empty list.
void DocumentWindow::btn_PrinClick() {
    if (pendingGrid->rowCount() > 0)
        printList(m_spec.pendingTemplate, *pendingGrid, {{QStringLiteral("comName"), companyName}},
                  m_spec.pendingTitle.isEmpty()
                      ? QStringLiteral("待审核") + m_kind->texts.documentName
                      : m_spec.pendingTitle);
}

void DocumentWindow::btn_ExportClick() {
    if (pendingGrid->rowCount() > 0)
        pendingGrid->exportWithDialog(appPrompt());
}

// Query tab.

DocView DocumentWindow::currentView() const {
    if (rHzb->isChecked())
        return DocView::Summary;
    if (rMxb->isChecked())
        return DocView::Details;
    return DocView::Documents;
}

// Checks the radio and shows the page for the view without running a query. Callers that need data
// run btnSearch3Click themselves.
void DocumentWindow::setView(DocView view) {
    QRadioButton* r = view == DocView::Summary ? rHzb : view == DocView::Details ? rMxb : rDjb;
    r->setChecked(true);
    queryPanels->setCurrentIndex(int(view));
}

void DocumentWindow::setPeriod(const QDate& from, const QDate& to) {
    tdate1->setDate(from);
    tdate2->setDate(to);
}

QString DocumentWindow::periodFromText() const {
    return periodFrom(tdate1->date());
}

QString DocumentWindow::periodToText() const {
    return periodTo(tdate2->date());
}

QString DocumentWindow::queryPartyText() const {
    return queryPartyField ? queryPartyField->text() : QString();
}

// The key text is trimmed but the party text is not. Each is returned empty when its field does
// not exist for this kind.
QString DocumentWindow::queryKeyText() const {
    return queryKeyField ? queryKeyField->text().trimmed() : QString();
}

// Clears Label6 and the docsGrid filters, shows the current view's page and sets the key caption
// for it. It builds the SQL once and opens only that view's query. In the summary view, the
// details-key caption applies only when summaryTakesDetailsKeyCaption is set.
void DocumentWindow::btnSearch3Click() {
    Label6->clear();
    if (tabPartyPanel)
        tabPartyPanel->hide();
    docsGrid->clearFilters();
    const DocView view = currentView();
    queryPanels->setCurrentIndex(int(view));
    if (queryKeyLabel)
        queryKeyLabel->setText(view == DocView::Details || (view == DocView::Summary &&
                                                            m_spec.summaryTakesDetailsKeyCaption)
                                   ? m_spec.queryDetailsKeyCaption
                                   : m_spec.queryKeyCaption);
    QVariantList binds;
    const QString sql = querySql(view, binds);
    switch (view) {
    case DocView::Documents: {
        DmQuery& q = dmQuery(m_spec.queryDocs.query);
        openQuery(q, sql, binds);
        showQuery(*docsGrid, q);
        setDjDetailList();
        if (cxPage->currentIndex() == 2)
            docsGrid->setFocus();
        break;
    }
    // An empty counting query opens the summary with default limits. Any counting query makes it
    // open with its count taken aside.
    case DocView::Summary: {
        DmQuery& q = dmQuery(m_spec.querySummary.query);
        // A summary made goods item by goods item shows its first page before its count.
        QVariantList countingBinds;
        const QString counting = queryCountingSql(view, countingBinds);
        q.open(sql, binds,
               counting.isEmpty() ? PagedQueryModel::Limits{}
                                  : PagedQueryModel::Limits::countedAside(),
               counting, countingBinds);
        showQuery(*summaryGrid, q);
        setGoodsList();
        summaryGrid->setFocus();
        break;
    }
    // The details view always opens with its count taken aside, whatever counting SQL is returned.
    case DocView::Details: {
        DmQuery& q = dmQuery(m_spec.queryDetails.query);
        // A row of the ledger costs a read of its own, and the footer totals columns that no
        // index holds (the sale's profit): the first page shows before the count is in.
        QVariantList countingBinds;
        const QString counting = queryCountingSql(view, countingBinds);
        q.open(sql, binds, PagedQueryModel::Limits::countedAside(), counting, countingBinds);
        showQuery(*detailsGrid, q);
        break;
    }
    }
}

// With no current document, the lines query is closed and Label6 stays empty. Otherwise Label6
// shows the number, the spec's gap text and the name, and the lines are opened with the number as
// their single bound value.
void DocumentWindow::setDjDetailList() {
    Label6->clear();
    DmQuery& lines = dmQuery(m_spec.queryDocLines.query);
    if (docsGrid->currentRow() < 0) {
        lines.close();
        return;
    }
    const QString number = variantText(docsGrid->currentValue(QStringLiteral("djh")));
    Label6->setText(number + m_spec.docLinesLabelGap +
                    variantText(docsGrid->currentValue(m_spec.entryPanel.nameField)));
    openQuery(lines, queryDocLinesSql(), {number});
    showQuery(*docLinesGrid, lines);
}

// Mirrors setDjDetailList for the summary view: the lines are keyed by the row's g_sn and titled
// by summaryRowTitle.
void DocumentWindow::setGoodsList() {
    gname->clear();
    DmQuery& lines = dmQuery(m_spec.querySummaryLines.query);
    if (summaryGrid->currentRow() < 0) {
        lines.close();
        return;
    }
    gname->setText(summaryRowTitle());
    QVariantList binds;
    const QString sql =
        querySummaryLinesSql(variantText(summaryGrid->currentValue(QStringLiteral("g_sn"))), binds);
    openQuery(lines, sql, binds);
    showQuery(*summaryLinesGrid, lines);
}

QString DocumentWindow::summaryRowTitle() const {
    return variantText(summaryGrid->currentValue(QStringLiteral("g_name")));
}

// The document view reads column djh, while the summary-line and details grids read gl_djh. An
// empty number, including no selected row, previews nothing.
void DocumentWindow::btn_Chakan3Click() {
    QString number;
    switch (currentView()) {
    case DocView::Documents:
        if (docsGrid->currentRow() >= 0)
            number = variantText(docsGrid->currentValue(QStringLiteral("djh")));
        break;
    case DocView::Summary:
        if (summaryLinesGrid->currentRow() >= 0)
            number = variantText(summaryLinesGrid->currentValue(QStringLiteral("gl_djh")));
        break;
    case DocView::Details:
        if (detailsGrid->currentRow() >= 0)
            number = variantText(detailsGrid->currentValue(QStringLiteral("gl_djh")));
        break;
    }
    if (!number.isEmpty())
        previewDocument(number, false);
}

// date1 and date2 are formatted with kDateFormat. In the document view, bTitle is inserted even
// when docsListTitle() is empty, unlike titled(). Only the document view returns early on an empty
// grid.
void DocumentWindow::btn_Prin3Click() {
    if (!btn_Prin3->isEnabled())
        return;
    const QHash<QString, QString> period{
        {QStringLiteral("date1"), tdate1->date().toString(kDateFormat)},
        {QStringLiteral("date2"), tdate2->date().toString(kDateFormat)}};
    switch (currentView()) {
    case DocView::Documents: {
        if (docsGrid->rowCount() == 0)
            return;
        QHash<QString, QString> variables = period;
        const QString title = docsListTitle();
        variables.insert(QStringLiteral("bTitle"), title);
        printList(m_spec.queryDocsTemplate, *docsGrid, variables,
                  title.isEmpty() ? m_kind->texts.caption + QStringLiteral("单据表") : title);
        break;
    }
    case DocView::Summary:
        printList(
            m_spec.querySummaryTemplate, *summaryGrid, titled(period, m_spec.querySummaryTitle),
            m_spec.querySummaryTitle.isEmpty() ? m_kind->texts.caption + QStringLiteral("汇总表")
                                               : m_spec.querySummaryTitle);
        break;
    case DocView::Details:
        printList(
            m_spec.queryDetailsTemplate, *detailsGrid, titled(period, m_spec.queryDetailsTitle),
            m_spec.queryDetailsTitle.isEmpty() ? m_kind->texts.caption + QStringLiteral("明细表")
                                               : m_spec.queryDetailsTitle);
        break;
    }
}

// Exports the grid of the current view, falling back to docsGrid. An empty grid exports nothing.
void DocumentWindow::btn_Export3Click() {
    DataGrid* grid = currentView() == DocView::Summary   ? summaryGrid
                     : currentView() == DocView::Details ? detailsGrid
                                                         : docsGrid;
    if (grid->rowCount() > 0)
        grid->exportWithDialog(appPrompt());
}

// Cancelling an audit works only from the document view, and only when the row's kind provides
// unpost. The list is re-queried only when the result is Unposted.
void DocumentWindow::btn_UnChkClick() {
    if (!btn_UnChk->isEnabled())
        return;
    if (currentView() != DocView::Documents) {
        appPrompt().inform(m_kind->texts.unauditOnlyDocs);
        return;
    }
    if (docsGrid->currentRow() < 0)
        return;
    const QString number = variantText(docsGrid->currentValue(QStringLiteral("djh")));
    const DocKind& k = kindOf(number);
    if (!k.unpost)
        return;
    if (k.unpost(number, appPrompt()) == UnpostOutcome::Unposted)
        btnSearch3Click();
}

// The number is stored in returnSourceDocNo and m_returnNumber before reject() closes the dialog,
// so both hold it once the dialog returns.
void DocumentWindow::btn_ZdthClick() {
    if (!btn_Zdth->isEnabled())
        return;
    if (currentView() != DocView::Documents) {
        appPrompt().inform(m_kind->texts.returnOnlyDocs);
        return;
    }
    if (docsGrid->currentRow() < 0)
        return;
    returnSourceDocNo = variantText(docsGrid->currentValue(QStringLiteral("djh")));
    m_returnNumber = returnSourceDocNo;
    reject();
}
