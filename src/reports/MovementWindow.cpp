/*
 * Implements the shared base of the movement detail and summary windows. The constructor creates
 * the filter widgets, the grid and the class panel. It wires one command-guarded search to four
 * triggers: the panel's choice, the search button, Enter in the key field and the date menu.
 * Subclasses call layOut with their own boxes and buttons and implement FormActivate and
 * btnSearchClick. Every show helper opens the one DmQuery that F_DataModule holds under m_query
 * and puts it in the grid, and done closes that query when the window closes.
 */
#include "reports/MovementWindow.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "engine/DisplayFormats.h"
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
#include "platform/widgets/grid/DataGrid.h"
#include "reports/ClassPanel.h"
#include "reports/ReportKit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

MovementWindow::MovementWindow(const QString& objectName, const QString& caption,
                               const QString& query, const char* searchCaption, QWidget* parent)
    : QDialog(parent), m_query(query) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    tdate1 = dateField(this, QStringLiteral("tdate1"));
    tdate2 = dateField(this, QStringLiteral("tdate2"));
    // One slot is shared by all the search triggers, so each of them runs the same guarded
    // btnSearchClick.
    const auto search = commandSlot([this] { btnSearchClick(); });
    btnDate = periodMenuButton(this, tdate1, tdate2, search);
    tClass = namedEdit(this, QStringLiteral("tClass"));
    tClass->setMinimumWidth(100);
    tkey = namedEdit(this, QStringLiteral("tkey"));
    refuseSqlCharacters(tkey);
    tkey->setMinimumWidth(120);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setMinimumWidth(100);
    btnSearch = reportButton(this, "btnSearch", searchCaption);
    btnExcel = reportButton(this, "btnExcel", "导出");
    btnPrint = reportButton(this, "btnPrint", "打印");
    btnClose = reportButton(this, "btnClose", "退出");
    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setFooterVisible(true);
    // The panel works with tClass, and its chosen signal runs the search again.
    classPanel = new ClassPanel(tClass, this);
    connect(classPanel, &ClassPanel::chosen, this, search);
    connect(btnSearch, &QPushButton::clicked, this, search);
    connect(tkey, &QLineEdit::returnPressed, this, search);
    connect(btnExcel, &QPushButton::clicked, this, commandSlot([this] { btnExcelClick(); }));
    connect(btnClose, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

void MovementWindow::layOut(const QList<QWidget*>& boxes, const QList<QWidget*>& buttons) {
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("查询日期"), this));
    filters->addWidget(tdate1);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(tdate2);
    filters->addWidget(btnDate);
    filters->addWidget(new QLabel(QStringLiteral("商品类别"), this));
    filters->addWidget(tClass);
    filters->addWidget(new QLabel(QStringLiteral("商品相关信息"), this));
    filters->addWidget(tkey);
    filters->addWidget(new QLabel(QStringLiteral("仓库"), this));
    filters->addWidget(comCk);
    filters->addWidget(btnSearch);
    // The subclass's boxes follow the search button; the trailing stretch keeps them to the left.
    for (QWidget* w : boxes)
        filters->addWidget(w);
    filters->addStretch();
    auto* bar = new QHBoxLayout;
    for (QWidget* w : buttons)
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(bar);
    layout->addWidget(cxGrid1, 1);
    // The labels created above come later in the stacking order than the panel, so raising it
    // keeps it drawn over them.
    classPanel->raise();
}

void MovementWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormActivate runs on every show, inside runCommand, so its errors are reported as a
    // command's.
    runCommand([this] { FormActivate(); });
}

void MovementWindow::keyPressEvent(QKeyEvent* event) {
    // The key handling runs as a command, so an error from the F2 search is reported instead of
    // escaping the event handler.
    runCommand([&] {
        if (event->key() == Qt::Key_F2) {
            btnSearchClick();
            return;
        }
        // Esc with the panel open only hides the panel; with the panel closed, Esc falls through
        // to QDialog, which rejects the window.
        if (event->key() == Qt::Key_Escape && classPanel->isVisible()) {
            classPanel->hide();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}

void MovementWindow::done(int result) {
    // The shared query is closed before the dialog finishes, whether it was accepted or rejected,
    // so its rows are not kept once the window is gone.
    F_DataModule->query(m_query).close();
    QDialog::done(result);
}

void MovementWindow::resetFilters() {
    tkey->clear();
    // The range runs from the 1st of the current month to today; on the 1st, both dates are the
    // same day.
    tdate1->setDate(firstOfMonth(Clock::today()));
    tdate2->setDate(Clock::today());
    fillReportWarehouses(*comCk);
    classPanel->reset();
}

QString MovementWindow::warehouse() const {
    // The index is -1 when the list is empty, because fillReportWarehouses leaves no row selected
    // then.
    if (comCk->currentIndex() < 0)
        return {};
    const QString ck = getComboKey(*comCk, comCk->currentIndex());
    // The "-1" key of the all-warehouses entry is returned as an empty string, so an empty result
    // means every warehouse.
    return ck == u"-1" ? QString() : ck;
}

void MovementWindow::setFormats(const QStringList& amounts, const QStringList& quantities) {
    // Each named field gets the same format on its column and on its footer summary.
    for (const QString& f : amounts) {
        setAmountColumnFormat(*cxGrid1, f);
        setAmountSummaryFormat(*cxGrid1, f);
    }
    for (const QString& f : quantities) {
        setQtyColumnFormat(*cxGrid1, f);
        setQtySummaryFormat(*cxGrid1, f);
    }
}

void MovementWindow::showRows(const QString& sql, const QVariantList& binds,
                              const QString& countingSql, const QVariantList& countingBinds) {
    DmQuery& q = F_DataModule->query(m_query);
    // openReportRows chooses how rows are counted from whether countingSql is empty.
    openReportRows(*cxGrid1, q, sql, binds, countingSql, countingBinds);
    showQuery(q);
}

void MovementWindow::showRowsInOrder(const QString& sql, const QVariantList& binds) {
    DmQuery& q = F_DataModule->query(m_query);
    openReportRowsInOrder(*cxGrid1, q, sql, binds);
    showQuery(q);
}

void MovementWindow::showRowsInOrderAfter(std::function<void()> read, std::function<void()> write,
                                          const QString& sql, const QVariantList& binds) {
    DmQuery& q = F_DataModule->query(m_query);
    openReportRowsAfter(*cxGrid1, q, std::move(read), std::move(write), sql, binds);
    showQuery(q);
}

void MovementWindow::showRowsAfter(std::function<void()> read, std::function<void()> write,
                                   const QString& sql, const QVariantList& binds,
                                   const QString& countingSql, const QVariantList& countingBinds) {
    DmQuery& q = F_DataModule->query(m_query);
    openReportRowsAfter(*cxGrid1, q, std::move(read), std::move(write), sql, binds, countingSql,
                        countingBinds);
    showQuery(q);
}

DmQuery& MovementWindow::shownQuery() const {
    return F_DataModule->query(m_query);
}

void MovementWindow::showQuery(DmQuery& q) {
    showModel(*cxGrid1, &q);
    // Focus moves to the grid's view after each search, so the keyboard works on the rows.
    cxGrid1->view()->setFocus();
}

void MovementWindow::btnExcelClick() {
    cxGrid1->exportWithDialog(appPrompt());
}

void MovementWindow::printGrid(const QString& name) {
    // With nothing shown or 打印 disabled, the call returns silently.
    if (!cxGrid1->hasRows() || !btnPrint->isEnabled())
        return;
    previewReportTemplate(
        this, name,
        [&](ReportData& report) {
            // The dataset takes the template's name and holds the grid as shown, with hidden
            // columns blanked.
            report.setDataset(name, shownGridTable(*cxGrid1));
            // Both dates are handed over as yyyy-MM-dd text.
            report.setVariable(QStringLiteral("date1"), reportDate(tdate1));
            report.setVariable(QStringLiteral("date2"), reportDate(tdate2));
        },
        windowTitle());
}

GridColumn banded(const char* band, GridColumn column) {
    // The column is taken by value, and the copy is returned with the band set.
    return column.inBand(QString::fromUtf8(band));
}
