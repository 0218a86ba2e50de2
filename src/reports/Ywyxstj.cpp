#include "reports/Ywyxstj.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "engine/DisplayFormats.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/QueryPeriod.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "engine/widgets/LookupCombos.h"
#include "masterdata/shared/MasterListFrame.h"
#include "masterdata/shared/PeriodFields.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/report/ReportData.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/ReportKit.h"
#include "reports/Ywyxstj_Cx.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TF_Ywyxstj> F_Ywyxstj;

namespace {

// Fields are ASCII names; captions are UTF-8 literals such as "单据号".
GridColumn column(const char* field, const char* caption, int width) {
    return listColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
}

GridColumn summed(const char* field, const char* caption, int width) {
    return column(field, caption, width).withFooter(SummaryKind::Sum);
}

// Used for the first column of each grid, so its footer shows the row count after "记录数：".
GridColumn counted(const char* field, const char* caption, int width) {
    return column(field, caption, width).withFooter(SummaryKind::Count, QStringLiteral("记录数："));
}

// A panel under a list: its caption, a label for what it shows, and the grid.
QWidget* linesPanel(QWidget* parent, const char* name, const char* caption, QLabel* label,
                    DataGrid* grid) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(panel);
    // Only a small top margin, so the panel sits close under the list above it.
    layout->setContentsMargins(0, 4, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QString::fromUtf8(caption), panel));
    top->addWidget(label);
    top->addStretch();
    layout->addLayout(top);
    // The grid takes all the panel's spare height; the panel's own height is fixed by
    // layoutPanels.
    layout->addWidget(grid, 1);
    return panel;
}

} // namespace

// The tab sheets start without a parent and are reparented by addTab.
TF_Ywyxstj::TF_Ywyxstj(QWidget* parent)
    : QDialog(parent), cxPageControl1(new QTabWidget(this)), cxTabSheet1(new QWidget),
      cxTabSheet2(new QWidget), PopupMenu1(new QMenu(this)), PopupMenu2(new QMenu(this)) {
    setObjectName(QStringLiteral("F_Ywyxstj"));
    setWindowTitle(QStringLiteral("业务员销售统计"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("业务员销售明细"));
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("业务员业绩统计"));
    buildDetailTab();
    buildPerformanceTab();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxPageControl1, 1);
    resize(1200, 680);
    // Switching main tabs goes through mainTabChanged, which refreshes the performance tab only
    // when it becomes current.
    connect(cxPageControl1, &QTabWidget::currentChanged, this,
            commandSlot([this] { mainTabChanged(); }));
}

void TF_Ywyxstj::buildDetailTab() {
    QWidget* tab = cxTabSheet1;
    tdate1 = dateField(tab, QStringLiteral("tdate1"));
    tdate2 = dateField(tab, QStringLiteral("tdate2"));
    // One search command serves the 统计 button, Enter in the key field and the period button, so
    // all three run btnSearchClick the same way.
    const auto search = commandSlot([this] { btnSearchClick(); });
    btnDate = periodMenuButton(tab, tdate1, tdate2, search);
    comYwy = new QComboBox(tab);
    comYwy->setObjectName(QStringLiteral("comYwy"));
    comYwy->setMinimumWidth(110);
    lblKey = namedLabel(tab, QStringLiteral("lblKey"), QStringLiteral("商品相关信息"));
    tkey = namedEdit(tab, QStringLiteral("tkey"));
    refuseSqlCharacters(tkey);
    tkey->setMinimumWidth(140);
    btnSearch = reportButton(tab, "btnSearch", "统计(F2)");
    btnQuery = reportButton(tab, "btnQuery", "查询");
    btnView = reportButton(tab, "btnView", "查看单据");
    btnPrint = reportButton(tab, "btnPrint", "打印");
    btnExcel = reportButton(tab, "btnExcel", "导出");
    btnClose = reportButton(tab, "btnClose", "退出");

    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("查询日期"), tab));
    filter->addWidget(tdate1);
    filter->addWidget(new QLabel(QStringLiteral("至"), tab));
    filter->addWidget(tdate2);
    filter->addWidget(btnDate);
    filter->addSpacing(8);
    filter->addWidget(new QLabel(QStringLiteral("业务员名称"), tab));
    filter->addWidget(comYwy);
    filter->addSpacing(8);
    filter->addWidget(lblKey);
    filter->addWidget(tkey);
    filter->addWidget(btnSearch);
    filter->addStretch();
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {btnQuery, btnView, btnPrint, btnExcel})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(btnClose);

    // The sub tabs are told apart by widget, not by index: cxTabSheet3 documents, cxTabSheet4
    // goods totals, cxTabSheet5 goods detail.
    cxPageControl2 = new QTabWidget(tab);
    cxPageControl2->setObjectName(QStringLiteral("cxPageControl2"));
    cxTabSheet3 = new QWidget;
    cxTabSheet4 = new QWidget;
    cxTabSheet5 = new QWidget;
    cxTabSheet3->setObjectName(QStringLiteral("cxTabSheet3"));
    cxTabSheet4->setObjectName(QStringLiteral("cxTabSheet4"));
    cxTabSheet5->setObjectName(QStringLiteral("cxTabSheet5"));
    cxPageControl2->addTab(cxTabSheet3, QStringLiteral("销售单据表"));
    cxPageControl2->addTab(cxTabSheet4, QStringLiteral("销售商品汇总"));
    cxPageControl2->addTab(cxTabSheet5, QStringLiteral("销售商品明细"));

    cxGrid1 = new DataGrid(cxTabSheet3);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // djh is the document number that setYwyDetailList reads for the lines, and focusedNumber
    // reads for viewing.
    cxGrid1->setColumns({counted("djh", "单据号", 115), column("rq", "开单日期", 130),
                         column("uname", "业务员", 70), column("ckname", "仓库名称", 80),
                         column("fktype", "单据说明", 70), summed("yfje", "应付金额", 90),
                         summed("sfje", "实付金额", 90), summed("lr", "毛利", 90),
                         column("lrl", "毛利率(%)", 70), column("aname", "操作员", 70),
                         column("khname", "客户名称", 150), column("dnote", "备注", 150)});
    // Lines of the document current in cxGrid1, from query(1).
    cxGrid2 = new DataGrid(cxTabSheet3);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setColumns({counted("g_sn", "商品编号", 90), column("g_name", "商品名称", 160),
                         column("dw_name", "单位", 50), column("cbj", "成本价", 80),
                         column("dj", "单价", 80), summed("sl", "数量", 80),
                         summed("zcb", "总成本", 90), summed("zje", "总金额", 90),
                         column("gg_name", "规格型号", 100)});
    lblDj = namedLabel(cxTabSheet3, QStringLiteral("lblDj"));
    RzPanel1 = linesPanel(cxTabSheet3, "RzPanel1", "单据的详细信息：", lblDj, cxGrid2);
    auto* documents = new QVBoxLayout(cxTabSheet3);
    documents->setContentsMargins(2, 2, 2, 2);
    documents->addWidget(cxGrid1, 1);
    documents->addWidget(RzPanel1);

    // One row per goods item from query(2); its g_sn selects the lines shown in cxGrid4.
    cxGrid3 = new DataGrid(cxTabSheet4);
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    cxGrid3->setColumns({counted("g_name", "商品名称", 180), column("dw_name", "单位", 50),
                         summed("sl", "销售数量", 90), summed("zje", "销售总金额", 100),
                         summed("lr", "毛利", 90), summed("g_kc", "库存数量", 90),
                         column("gg_name", "规格型号", 100), column("color_name", "颜色", 60),
                         column("g_bz", "备注", 150)});
    // The sale lines of the goods item current in cxGrid3, under the same filter; gl_djh lets a
    // line open its document.
    cxGrid4 = new DataGrid(cxTabSheet4);
    cxGrid4->setObjectName(QStringLiteral("cxGrid4"));
    cxGrid4->setColumns({counted("gl_djh", "单据号", 115), column("gl_kdrq", "开单日期", 130),
                         column("dw_name", "单位", 50), column("gl_cbj", "成本价", 80),
                         column("gl_dj", "单价", 80), summed("gl_sl", "数量", 80),
                         summed("gl_zcb", "总成本", 90), summed("gl_zje", "总金额", 90),
                         summed("gl_lr", "毛利", 90), column("gg_name", "规格型号", 100),
                         column("color_name", "颜色", 60), column("ghs_name", "客户名称", 150)});
    lblGoods = namedLabel(cxTabSheet4, QStringLiteral("lblGoods"));
    RzPanel2 = linesPanel(cxTabSheet4, "RzPanel2", "商品销售明细：", lblGoods, cxGrid4);
    auto* goods = new QVBoxLayout(cxTabSheet4);
    goods->setContentsMargins(2, 2, 2, 2);
    goods->addWidget(cxGrid3, 1);
    goods->addWidget(RzPanel2);

    // Ledger rows of sales from query(4), the only page that uses the goods key.
    cxGrid5 = new DataGrid(cxTabSheet5);
    cxGrid5->setObjectName(QStringLiteral("cxGrid5"));
    cxGrid5->setColumns({counted("gl_djh", "单据号", 115), column("gl_kdrq", "销售日期", 130),
                         column("g_sn", "商品编号", 90), column("g_name", "商品名称", 160),
                         column("dw_name", "单位", 50), column("gl_cbj", "成本价", 80),
                         column("gl_dj", "单价", 80), summed("gl_sl", "数量", 80),
                         summed("gl_zcb", "总成本", 90), summed("gl_zje", "总金额", 90),
                         summed("gl_lr", "毛利", 90), column("lrl", "毛利率(%)", 70),
                         column("gg_name", "规格型号", 100), column("ghs_name", "客户名称", 150)});
    auto* detail = new QVBoxLayout(cxTabSheet5);
    detail->setContentsMargins(2, 2, 2, 2);
    detail->addWidget(cxGrid5, 1);
    for (DataGrid* g : {cxGrid1, cxGrid2, cxGrid3, cxGrid4, cxGrid5})
        g->setFooterVisible(true);

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(filter);
    layout->addLayout(bar);
    layout->addWidget(cxPageControl2, 1);

    connect(btnSearch, &QPushButton::clicked, this, search);
    connect(tkey, &QLineEdit::returnPressed, this, search);
    connect(btnQuery, &QPushButton::clicked, this, commandSlot([this] { btnQueryClick(); }));
    connect(btnView, &QPushButton::clicked, this, commandSlot([this] { btnViewClick(); }));
    connect(btnPrint, &QPushButton::clicked, this, commandSlot([this] { btnPrintClick(); }));
    connect(btnExcel, &QPushButton::clicked, this, commandSlot([this] { btnExcelClick(); }));
    connect(btnClose, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    connect(cxPageControl2, &QTabWidget::currentChanged, this,
            commandSlot([this] { subTabChanged(); }));
    // A row change in an upper grid reloads the grid below it, so the two always belong together.
    connect(cxGrid1, &DataGrid::currentRowChanged, this,
            commandSlot([this] { setYwyDetailList(); }));
    connect(cxGrid3, &DataGrid::currentRowChanged, this,
            commandSlot([this] { setYwyDetailList2(); }));
    // Only grids that carry a document number open one on double-click; cxGrid3 holds goods totals
    // and has none.
    for (DataGrid* g : {cxGrid1, cxGrid4, cxGrid5})
        connect(g, &DataGrid::rowDoubleClicked, this, commandSlot([this] { btnViewClick(); }));
    QAction* exportLines = PopupMenu1->addAction(QStringLiteral("导出为Excel(&E)"));
    // With no lines showing, the export menu does nothing.
    connect(exportLines, &QAction::triggered, this, commandSlot([this] {
                if (cxGrid4->rowCount() > 0)
                    cxGrid4->exportWithDialog(appPrompt());
            }));
    connect(cxGrid4, &DataGrid::contextMenuRequested, this,
            commandSlot([this](const QPoint& pos) { PopupMenu1->popup(pos); }));
}

// n=0 names Q_Xstj and any other n names Q_Xstj followed by n; for example, 3 gives Q_Xstj3.
DmQuery& TF_Ywyxstj::query(int n) const {
    return F_DataModule->query(n == 0 ? QStringLiteral("Q_Xstj")
                                      : QStringLiteral("Q_Xstj%1").arg(n));
}

// m_customerSn is passed to windowOnce together with the held dialog; btnQueryClick reads comCk
// and comType from the dialog after it is accepted.
TF_Ywyxstj_Cx* TF_Ywyxstj::queryDialog() {
    return &windowOnce(m_queryDialog, this, m_customerSn);
}

// F2 uses this to decide which tab's search to run.
bool TF_Ywyxstj::showsPerformance() const {
    return cxPageControl1->currentWidget() == cxTabSheet2;
}

// FormActivate runs on every showing, so dates, salesperson, key and customer start over each time
// the dialog opens.
void TF_Ywyxstj::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Ywyxstj::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutPanels();
}

void TF_Ywyxstj::layoutPanels() {
    // The panels under the lists are 245 pixels high up to a window 650 pixels high, then
    // they share the growth with the lists.
    const int h = lowerPanelHeight(height(), 245, 30);
    // Called on every resize and from FormActivate, so all three lower panels follow the window
    // height.
    for (QWidget* panel : {RzPanel1, RzPanel2, RzPanel3})
        panel->setFixedHeight(h);
}

void TF_Ywyxstj::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        // F2 searches the visible main tab; every other key goes to QDialog, where Escape rejects
        // and so reaches done.
        if (event->key() == Qt::Key_F2) {
            showsPerformance() ? btnSearch2Click() : btnSearchClick();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}

void TF_Ywyxstj::done(int result) {
    // Closes all seven queries, Q_Xstj through Q_Xstj6, however the dialog ends, accepted or
    // rejected.
    for (int n = 0; n <= 6; ++n)
        query(n).close();
    QDialog::done(result);
}

void TF_Ywyxstj::FormActivate() {
    // While this is true, subTabChanged skips its search, so the tab switches below cause no extra
    // query and one search runs at the end.
    m_activating = true;
    m_customerSn.clear();
    lblDj->clear();
    tdate1->setDate(firstOfMonth(Clock::today()));
    tdate2->setDate(Clock::today());
    // Only users with u_jy=0 and a non-empty name are listed here; the performance tab's list
    // drops the u_jy test.
    fillKeyedComboWhereAllFirst(*comYwy, QStringLiteral("jxc_user"), QStringLiteral("u_name"),
                                QStringLiteral("u_sn"), QStringLiteral("id"),
                                QStringLiteral("where u_jy=0 and u_name<>''"), kAllEmployees);
    // A handed-over salesperson name is preselected when it is in the list; if it is not found,
    // findText gives -1 and qMax falls back to the first entry.
    const int handed = handoffText.isEmpty() ? -1 : comYwy->findText(handoffText);
    comYwy->setCurrentIndex(qMax(0, handed));
    cxPageControl1->setCurrentWidget(cxTabSheet1);
    cxPageControl2->setCurrentWidget(cxTabSheet3);
    // The key field shows only on the goods-detail page, and activation always opens the documents
    // page.
    lblKey->hide();
    tkey->hide();
    tkey->clear();
    layoutPanels();
    applyFormatsAndRights();
    btnSearchClick();
    m_activating = false;
    // Cleared after use, so a later showing without a handoff starts at the first entry again.
    handoffText.clear();
}

// Sets the amount and quantity columns of all seven grids, then shows or hides columns according
// to the operator's price rights and the colour and goods-note settings.
void TF_Ywyxstj::applyFormatsAndRights() {
    setAmountColumnsWithFooters(*cxGrid1, {"yfje", "sfje", "lr"});
    setAmountColumnsWithFooters(*cxGrid2, {"cbj", "dj", "zcb", "zje"});
    setQtyColumnsWithFooters(*cxGrid2, {"sl"});
    setAmountColumnsWithFooters(*cxGrid3, {"zje", "lr"});
    setQtyColumnsWithFooters(*cxGrid3, {"sl", "g_kc"});
    for (DataGrid* g : {cxGrid4, cxGrid5}) {
        setAmountColumnsWithFooters(*g, {"gl_cbj", "gl_dj", "gl_zcb", "gl_zje", "gl_lr"});
        setQtyColumnsWithFooters(*g, {"gl_sl"});
    }
    setAmountColumnsWithFooters(*cxGrid6, {"yfje", "thje", "hjje", "sfje", "wfje", "tcje"});
    setAmountColumnsWithFooters(*cxGrid7, {"hjje", "sfje", "wfje"});

    // Costs with the purchase-price right, sales amounts with the sales-price right, margins
    // with both.
    const bool margins = canSeePurchasePrice && canSeeSalesPrice;
    const auto show = [](DataGrid* g, const QStringList& fields, bool shown) {
        for (const QString& f : fields)
            g->setColumnVisible(f, shown);
    };
    show(cxGrid1, {"yfje", "sfje"}, canSeeSalesPrice);
    show(cxGrid1, {"lr", "lrl"}, margins);
    show(cxGrid2, {"cbj", "zcb"}, canSeePurchasePrice);
    show(cxGrid2, {"dj", "zje"}, canSeeSalesPrice);
    show(cxGrid3, {"zje"}, canSeeSalesPrice);
    show(cxGrid3, {"lr"}, margins);
    for (DataGrid* g : {cxGrid4, cxGrid5}) {
        show(g, {"gl_cbj", "gl_zcb"}, canSeePurchasePrice);
        show(g, {"gl_dj", "gl_zje"}, canSeeSalesPrice);
        show(g, {"gl_lr"}, margins);
    }
    show(cxGrid5, {"lrl"}, margins);
    show(cxGrid3, {"color_name"}, showsColour());
    show(cxGrid4, {"color_name"}, showsColour());
    show(cxGrid3, {"g_bz"}, showsGoodsNote());
}

// Each switch to the performance tab resets its dates to the first of the month up to today, sets
// its salesperson list to the first entry, and searches; switching back to the detail tab runs
// nothing.
void TF_Ywyxstj::mainTabChanged() {
    if (showsPerformance()) {
        tdate3->setDate(firstOfMonth(Clock::today()));
        tdate4->setDate(Clock::today());
        fillKeyedComboWhereAllFirst(*comYwy2, QStringLiteral("jxc_user"), QStringLiteral("u_name"),
                                    QStringLiteral("u_sn"), QStringLiteral("id"),
                                    QStringLiteral("where u_name<>''"), kAllEmployees);
        comYwy2->setCurrentIndex(0);
        btnSearch2Click();
    }
}

void TF_Ywyxstj::subTabChanged() {
    // The key field is only visible here, though detailFilter reads tkey's text on every page.
    const bool goodsDetail = cxPageControl2->currentWidget() == cxTabSheet5;
    lblKey->setVisible(goodsDetail);
    tkey->setVisible(goodsDetail);
    if (!m_activating)
        btnSearchClick();
}

SalesDetailFilter TF_Ywyxstj::detailFilter() const {
    SalesDetailFilter f;
    f.from = reportDate(tdate1);
    f.to = reportDate(tdate2);
    // Index 0 is the all-salespeople entry and leaves employee empty; the employee is filtered by
    // shown name, not by u_sn.
    if (comYwy->currentIndex() > 0)
        f.employee = comYwy->currentText();
    f.customer = m_customerSn;
    f.warehouse = m_warehouse;
    f.docType = m_docType;
    f.goodsKey = tkey->text();
    return f;
}

// Each page fills its own query. The main and counting statements get separate bind lists because
// every builder appends its values in the order of its placeholders.
void TF_Ywyxstj::btnSearchClick() {
    const SalesDetailFilter f = detailFilter();
    QVariantList binds;
    if (cxPageControl2->currentWidget() == cxTabSheet3) {
        const QString sql = salesDocumentsSql(f, binds);
        QVariantList countingBinds;
        const QString counting = salesDocumentsCountingSql(f, countingBinds);
        // Each document of the first page totals its own ledger rows: that page is read
        // aside, and the first document's lines are shown once it is in.
        openReportRowsAside(*cxGrid1, query(0), sql, binds, PagedQueryModel::Limits::countedAside(),
                            counting, countingBinds);
        showModel(*cxGrid1, &query(0));
        // Shows lines for whatever row is current right now, possibly none, before the list has
        // been fully read.
        setYwyDetailList();
        focusFirstWhenRead(*cxGrid1, query(0), m_linesWhenRead);
        cxGrid1->view()->setFocus();
    } else if (cxPageControl2->currentWidget() == cxTabSheet4) {
        const QString sql = goodsSummarySql(f, binds);
        QVariantList countingBinds;
        const QString counting = goodsSummaryCountingSql(f, countingBinds);
        openReportRows(*cxGrid3, query(2), sql, binds, counting, countingBinds);
        showModel(*cxGrid3, &query(2));
        // Clears or fills the lower list for the goods item current right after the reopen.
        setYwyDetailList2();
        cxGrid3->view()->setFocus();
    } else {
        const QString sql = goodsDetailSql(f, binds);
        QVariantList countingBinds;
        const QString counting = goodsDetailCountingSql(f, countingBinds);
        openReportRows(*cxGrid5, query(4), sql, binds, counting, countingBinds);
        showModel(*cxGrid5, &query(4));
        cxGrid5->view()->setFocus();
    }
}

// With no current document the number is empty. When documentLinesSql then gives no statement, the
// label is cleared and the lines grid shows a closed query.
void TF_Ywyxstj::setYwyDetailList() {
    QVariantList binds;
    const QString number = cxGrid1->currentRow() >= 0
                               ? variantText(cxGrid1->currentValue(QStringLiteral("djh")))
                               : QString();
    const QString sql = documentLinesSql(number, binds);
    if (sql.isEmpty()) {
        lblDj->clear();
        query(1).close();
        showModel(*cxGrid2, &query(1));
        return;
    }
    // The panel caption reads as number, salesperson and customer, each separated by two spaces.
    lblDj->setText(number + QStringLiteral("  ") +
                   variantText(cxGrid1->currentValue(QStringLiteral("uname"))) +
                   QStringLiteral("  ") +
                   variantText(cxGrid1->currentValue(QStringLiteral("khname"))));
    openQuery(query(1), sql, binds);
    showModel(*cxGrid2, &query(1));
}

// Only the latest search waits. The earlier connection is cut first, and the handler keeps waiting
// while the list is still preparing. The first counted signal after that disconnects it and makes
// sure the grid has a current row.
void TF_Ywyxstj::focusFirstWhenRead(DataGrid& grid, DmQuery& list,
                                    QMetaObject::Connection& waiting) {
    disconnect(waiting);
    waiting = connect(&list, &PagedQueryModel::counted, this, [&grid, &list, &waiting] {
        if (list.isPreparing())
            return;
        disconnect(waiting);
        runCommand([&grid] { ensureCurrentRow(grid); });
    });
}

void TF_Ywyxstj::setYwyDetailList2() {
    // With no goods row, the lines panel is emptied rather than left showing the previous item's
    // sales.
    if (cxGrid3->currentRow() < 0) {
        lblGoods->clear();
        query(3).close();
        showModel(*cxGrid4, &query(3));
        return;
    }
    lblGoods->setText(variantText(cxGrid3->currentValue(QStringLiteral("g_name"))));
    QVariantList binds;
    // The lines take the whole current filter (dates, salesperson, customer, warehouse, type, key)
    // plus the goods number, so they add up to the current row.
    const QString sql = goodsSalesLinesSql(
        detailFilter(), variantText(cxGrid3->currentValue(QStringLiteral("g_sn"))), binds);
    openQuery(query(3), sql, binds);
    showModel(*cxGrid4, &query(3));
}

void TF_Ywyxstj::btnQueryClick() {
    // The goods totals page has no query dialog; the 查询 button does nothing there.
    if (cxPageControl2->currentWidget() == cxTabSheet4)
        return;
    TF_Ywyxstj_Cx* dialog = queryDialog();
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QString warehouse = dialog->comCk->currentText();
    // Picking the all-warehouses entry clears the warehouse filter. A combo with no selection
    // gives -1, which qMax turns into document type 0.
    m_warehouse = warehouse == kAllWarehouses ? QString() : warehouse;
    m_docType = static_cast<SalesDocType>(qMax(0, dialog->comType->currentIndex()));
    btnSearchClick();
}

QString TF_Ywyxstj::focusedNumber() const {
    const auto current = [](const DataGrid* g, const char* field) {
        return g->currentRow() >= 0 ? variantText(g->currentValue(QString::fromLatin1(field)))
                                    : QString();
    };
    if (cxPageControl2->currentWidget() == cxTabSheet3)
        return current(cxGrid1, "djh");
    // On the goods totals page the number comes from the lower lines grid, since the totals carry
    // no document.
    if (cxPageControl2->currentWidget() == cxTabSheet4)
        return current(cxGrid4, "gl_djh");
    return current(cxGrid5, "gl_djh");
}

void TF_Ywyxstj::btnViewClick() {
    const QString number = focusedNumber();
    // With no current row there is no number, and nothing opens.
    if (!number.isEmpty())
        previewSalesDocument(this, number);
}

void TF_Ywyxstj::btnPrintClick() {
    // The shown salesperson text goes into the title, including the all-salespeople entry.
    const QString employee = comYwy->currentText();
    QString name, title;
    DataGrid* grid = nullptr;
    if (cxPageControl2->currentWidget() == cxTabSheet3) {
        // Printed by salesperson; the list shows that order too.
        cxGrid1->sortBy(QStringLiteral("uname"));
        name = QStringLiteral("ywyxsdjb");
        title = salesDocumentsTitle(employee);
        grid = cxGrid1;
    } else if (cxPageControl2->currentWidget() == cxTabSheet4) {
        name = QStringLiteral("ywyxshzb");
        title = goodsSummaryTitle(employee);
        grid = cxGrid3;
    } else {
        name = QStringLiteral("ywyxsmxb");
        title = goodsDetailTitle(employee);
        grid = cxGrid5;
    }
    // Each page has its own template, and its dataset carries the template's name and the grid's
    // rows as shown, with the title and both dates as variables.
    previewReportTemplate(
        this, name,
        [&](ReportData& report) {
            report.setDataset(name, shownGridTable(*grid));
            report.setVariable(QStringLiteral("title"), title);
            report.setVariable(QStringLiteral("date1"), reportDate(tdate1));
            report.setVariable(QStringLiteral("date2"), reportDate(tdate2));
        },
        title);
}

void TF_Ywyxstj::btnExcelClick() {
    // The export follows the current sub tab; item lines in cxGrid4 are exported from its own
    // popup menu instead.
    DataGrid* grid = cxPageControl2->currentWidget() == cxTabSheet3   ? cxGrid1
                     : cxPageControl2->currentWidget() == cxTabSheet4 ? cxGrid3
                                                                      : cxGrid5;
    grid->exportWithDialog(appPrompt());
}
