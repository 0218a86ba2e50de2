// The tab 业务员业绩统计 of TF_Ywyxstj.
#include "reports/Ywyxstj.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "engine/QueryPeriod.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "masterdata/shared/MasterListFrame.h"
#include "masterdata/shared/PeriodFields.h"
#include "platform/Prompt.h"
#include "platform/report/ReportData.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/ReportKit.h"
#include "reports/YwyxstjPerformance.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A sum-footed money column, 100 wide, grouped under a band header. The band and caption are read
// as UTF-8 and the field as Latin-1, so field names must stay ASCII.
GridColumn amountIn(const char* band, const char* field, const char* caption) {
    return listColumn(QString::fromLatin1(field), QString::fromUtf8(caption), 100)
        .withFooter(SummaryKind::Sum)
        .inBand(QString::fromUtf8(band));
}

// Auto-default is turned off so that a focused button does not become the dialog's default button
// for Enter. Each button is also kept at least 72 wide.
QPushButton* tabButton(QWidget* parent, const char* name, const char* caption) {
    QPushButton* b = namedButton(parent, QString::fromLatin1(name), QString::fromUtf8(caption));
    b->setAutoDefault(false);
    b->setMinimumWidth(72);
    return b;
}

} // namespace

// Builds the tab on cxTabSheet2 from top to bottom: the period and salesperson filter row, the
// button bar, the per-salesperson grid cxGrid6, and under it RzPanel3 holding that salesperson's
// per-customer grid cxGrid7. It then wires the buttons, the focus change and the context menu.
void TF_Ywyxstj::buildPerformanceTab() {
    QWidget* tab = cxTabSheet2;
    tdate3 = dateField(tab, QStringLiteral("tdate3"));
    tdate4 = dateField(tab, QStringLiteral("tdate4"));
    // The same guarded search goes both to the period menu button and to 统计, so both run
    // btnSearch2Click.
    const auto search = commandSlot([this] { btnSearch2Click(); });
    btnDate2 = periodMenuButton(tab, tdate3, tdate4, search);
    btnDate2->setObjectName(QStringLiteral("btnDate2"));
    comYwy2 = new QComboBox(tab);
    comYwy2->setObjectName(QStringLiteral("comYwy2"));
    comYwy2->setMinimumWidth(110);
    btnSearch2 = tabButton(tab, "btnSearch2", "统计(F2)");
    btnView2 = tabButton(tab, "btnView2", "查看单据");
    btnPrint2 = tabButton(tab, "btnPrint2", "打印");
    btnExcel2 = tabButton(tab, "btnExcel2", "导出");
    btnClose2 = tabButton(tab, "btnClose2", "退出");

    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("查询日期"), tab));
    filter->addWidget(tdate3);
    filter->addWidget(new QLabel(QStringLiteral("至"), tab));
    filter->addWidget(tdate4);
    filter->addWidget(btnDate2);
    filter->addSpacing(8);
    filter->addWidget(new QLabel(QStringLiteral("业务员名称"), tab));
    filter->addWidget(comYwy2);
    filter->addWidget(btnSearch2);
    filter->addStretch();
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {btnView2, btnPrint2, btnExcel2})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(btnClose2);

    cxGrid6 = new DataGrid(tab);
    cxGrid6->setObjectName(QStringLiteral("cxGrid6"));
    // The salesperson column counts the rows in its footer. Its blank band keeps it level with the
    // banded money columns. Each other amount is summed over the shown rows.
    cxGrid6->setColumns({
        listColumn(QStringLiteral("u_name"), QStringLiteral("业务员名称"), 110)
            .withFooter(SummaryKind::Count, QStringLiteral("业务员数量:"))
            .inBand(QStringLiteral(" ")),
        amountIn("销售商品往来金额", "yfje", "销售金额"),
        amountIn("销售商品往来金额", "thje", "退货金额"),
        amountIn("销售商品往来金额", "hjje", "合计金额"),
        amountIn("结账金额", "sfje", "已回收金额"),
        amountIn("结账金额", "wfje", "未回收金额"),
        listColumn(QStringLiteral("u_tc"), QStringLiteral("提成比例"), 80)
            .inBand(QStringLiteral("员工提成")),
        amountIn("员工提成", "tcje", "提成金额"),
    });
    cxGrid6->setFooterVisible(true);
    // Sorting is off, so the rows stay in the u_sn order that performanceSql gives.
    cxGrid6->setSortMode(DataGrid::SortMode::Off);
    // Holds Q_Xstj6: the focused salesperson's hjje, sfje and wfje per customer, summed in the
    // footer.
    cxGrid7 = new DataGrid(tab);
    cxGrid7->setObjectName(QStringLiteral("cxGrid7"));
    cxGrid7->setColumns({
        listColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 200)
            .withFooter(SummaryKind::Count, QStringLiteral("客户合计：")),
        listColumn(QStringLiteral("hjje"), QStringLiteral("销售合计金额"), 110)
            .withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("sfje"), QStringLiteral("已回收金额"), 110)
            .withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("wfje"), QStringLiteral("未回收金额"), 110)
            .withFooter(SummaryKind::Sum),
    });
    cxGrid7->setFooterVisible(true);
    lblYwy = namedLabel(tab, QStringLiteral("lblYwy"));
    RzPanel3 = new QWidget(tab);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    auto* panel = new QVBoxLayout(RzPanel3);
    panel->setContentsMargins(0, 4, 0, 0);
    auto* caption = new QHBoxLayout;
    caption->addWidget(new QLabel(QStringLiteral("各客户业务金额明细："), RzPanel3));
    caption->addWidget(lblYwy);
    caption->addStretch();
    panel->addLayout(caption);
    panel->addWidget(cxGrid7, 1);

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(filter);
    layout->addLayout(bar);
    layout->addWidget(cxGrid6, 1);
    layout->addWidget(RzPanel3);

    connect(btnSearch2, &QPushButton::clicked, this, search);
    connect(btnView2, &QPushButton::clicked, this, commandSlot([this] { btnView2Click(); }));
    connect(btnPrint2, &QPushButton::clicked, this, commandSlot([this] { btnPrint2Click(); }));
    connect(btnExcel2, &QPushButton::clicked, this, commandSlot([this] { btnExcel2Click(); }));
    connect(btnClose2, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // Each change of the focused salesperson queries his customers again with setYwyDetailList3.
    connect(cxGrid6, &DataGrid::currentRowChanged, this,
            commandSlot([this] { setYwyDetailList3(); }));
    QAction* exportItem = PopupMenu2->addAction(QStringLiteral("导出为Excel(&E)"));
    // The menu's export does nothing on an empty list.
    connect(exportItem, &QAction::triggered, this, commandSlot([this] {
                if (cxGrid6->rowCount() > 0)
                    btnExcel2Click();
            }));
    connect(cxGrid6, &DataGrid::contextMenuRequested, this,
            commandSlot([this](const QPoint& pos) { PopupMenu2->popup(pos); }));
}

// Statistics over the period in tdate3..tdate4. With nothing picked in comYwy2 (index -1),
// f.employee keeps its "-1", so performanceSql adds no u_sn condition and every named employee
// gets a row.
void TF_Ywyxstj::btnSearch2Click() {
    PerformanceFilter f;
    f.from = tdate3->date().toString(QStringLiteral("yyyy-MM-dd"));
    f.to = tdate4->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (comYwy2->currentIndex() >= 0)
        f.employee = getComboKey(*comYwy2, comYwy2->currentIndex());
    QVariantList binds;
    const QString sql = performanceSql(f, binds);
    DmQuery& list = F_DataModule->query(QStringLiteral("Q_Xstj5"));
    // Each salesperson's row sums his documents, receipts and ledger rows of the period: the
    // list is read aside, and once it is in the first one is focused with his customers.
    openReportRowsAside(*cxGrid6, list, sql, binds, PagedQueryModel::Limits());
    showModel(*cxGrid6, &list);
    // Called before the list is focused, so the customer panel never shows the previous search's
    // salesperson. If no row is current yet, it empties the panel and its caption.
    setYwyDetailList3();
    focusFirstWhenRead(*cxGrid6, list, m_customersWhenRead);
    cxGrid6->view()->setFocus();
}

// Fills the lower panel for the focused salesperson. With no current row it clears lblYwy and
// closes Q_Xstj6, so cxGrid7 shows nothing. Otherwise the dates are read from tdate3 and tdate4 as
// they are now, so they can differ from the period of cxGrid6 if the fields were changed without a
// new search.
void TF_Ywyxstj::setYwyDetailList3() {
    DmQuery& amounts = F_DataModule->query(QStringLiteral("Q_Xstj6"));
    if (cxGrid6->currentRow() < 0) {
        lblYwy->clear();
        amounts.close();
        showModel(*cxGrid7, &amounts);
        return;
    }
    lblYwy->setText(variantText(cxGrid6->currentValue(QStringLiteral("u_name"))));
    QVariantList binds;
    const QString sql =
        customerAmountsSql(variantText(cxGrid6->currentValue(QStringLiteral("u_sn"))),
                           tdate3->date().toString(QStringLiteral("yyyy-MM-dd")),
                           tdate4->date().toString(QStringLiteral("yyyy-MM-dd")), binds);
    // Each customer's row sums the salesperson's business with him: read aside as well.
    openReportRowsAside(*cxGrid7, amounts, sql, binds, PagedQueryModel::Limits());
    showModel(*cxGrid7, &amounts);
}

// Only switches pages: cxPageControl1 to cxTabSheet1 and cxPageControl2 to cxTabSheet3. Neither
// the focused salesperson nor the period is passed on.
void TF_Ywyxstj::btnView2Click() {
    cxPageControl1->setCurrentWidget(cxTabSheet1);
    cxPageControl2->setCurrentWidget(cxTabSheet3);
}

// Prints the rows as cxGrid6 shows them, under the kPerformanceReport template and dataset name.
// date1 and date2 are the fields' current dates, not necessarily those of the last search.
void TF_Ywyxstj::btnPrint2Click() {
    previewReportTemplate(
        this, kPerformanceReport,
        [this](ReportData& report) {
            report.setDataset(kPerformanceReport, shownGridTable(*cxGrid6));
            report.setVariable(QStringLiteral("date1"),
                               tdate3->date().toString(QStringLiteral("yyyy-MM-dd")));
            report.setVariable(QStringLiteral("date2"),
                               tdate4->date().toString(QStringLiteral("yyyy-MM-dd")));
        },
        QStringLiteral("业务员业绩统计"));
}

// Exports cxGrid6 through the grid's own file dialog, with the application's prompt for messages.
void TF_Ywyxstj::btnExcel2Click() {
    cxGrid6->exportWithDialog(appPrompt());
}
