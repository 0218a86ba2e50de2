/*
 * Implements the shared dialog of the ledger reports, built entirely from a StockStatsSpec. The
 * constructor lays out the filter row, the button bar and one DataGrid per table in a stacked
 * widget, and creates the warehouse, class and employee fields only when the spec asks for them.
 * Each showing runs FormActivate, which resets the period to the current month, refills the lists
 * and searches. A search gathers the fields into a LedgerReportFilter, asks the current table for
 * its SQL and counting SQL with separate bind lists, and opens the table's named shared query into
 * its grid. The partner field shows a name while m_partner holds the picked number, and 数据过滤 only
 * filters rows already loaded, by gl_flag.
 */
#include "reports/StockStatsWindow.h"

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

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The employee list's entry for no employee condition. filter() compares the combo text with it,
// so it must match the entry passed to fillKeyedComboWhere.
const QString kAllHandlers = QStringLiteral("所有经办人");

// autoDefault is off so that Enter in tkey or tghs reaches their returnPressed search rather than
// pressing a default button of the dialog.
QPushButton* barButton(QWidget* parent, const char* name, const char* caption) {
    QPushButton* b = namedButton(parent, QString::fromLatin1(name), QString::fromUtf8(caption));
    b->setAutoDefault(false);
    b->setMinimumWidth(72);
    return b;
}

QLabel* caption(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

// Dates go to the statements as text in year-month-day order.
QString dateText(const DateEdit* edit) {
    return edit->date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// The field name is ASCII and is read as Latin-1; the Chinese captions are UTF-8 literals.
GridColumn ledgerColumn(const char* field, const char* caption, int width) {
    return listColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
}

GridColumn ledgerSum(const char* field, const char* caption, int width) {
    return ledgerColumn(field, caption, width).withFooter(SummaryKind::Sum);
}

// The first column's footer is fixed text and the second column's footer is the row count.
QList<GridColumn> ledgerHead(const char* field1, const char* caption1, int width1,
                             const char* field2, const char* caption2, int width2) {
    return {ledgerColumn(field1, caption1, width1)
                .withFooter(SummaryKind::Text, QStringLiteral("记录数：")),
            ledgerColumn(field2, caption2, width2).withFooter(SummaryKind::Count)};
}

// The prefix ghs or kh is chosen once, so suppliers give ghs_sn, ghs_name, ghs_lxr and so on, and
// customers give the kh_ fields.
QList<GridColumn> partnerPickerColumns(bool suppliers) {
    const QString p = suppliers ? QStringLiteral("ghs") : QStringLiteral("kh");
    return {listColumn(p + QStringLiteral("_sn"), QStringLiteral("编号"), 70),
            listColumn(p + QStringLiteral("_name"),
                       suppliers ? QStringLiteral("供货商名称") : QStringLiteral("客户名称"), 160),
            listColumn(p + QStringLiteral("_lxr"), QStringLiteral("联系人"), 70),
            listColumn(p + QStringLiteral("_tele"), QStringLiteral("联系电话"), 100),
            listColumn(p + QStringLiteral("_address"), QStringLiteral("联系地址"), 160)};
}

// The query name, the number and name fields and the searched fields all share the same prefix.
PickerSource partnersAndDepartments(bool suppliers) {
    const QString p = suppliers ? QStringLiteral("ghs") : QStringLiteral("kh");
    PickerSource source;
    source.query = suppliers ? QStringLiteral("Q_Ghsxx") : QStringLiteral("Q_Khxx");
    source.sql = partnerListSql(suppliers);
    source.snField = p + QStringLiteral("_sn");
    source.nameField = p + QStringLiteral("_name");
    source.searched = {p + QStringLiteral("_name"), p + QStringLiteral("_jm"),
                       p + QStringLiteral("_sn")};
    return source;
}

void showColumns(DataGrid& grid, const QStringList& fields, bool shown) {
    for (const QString& f : fields)
        grid.setColumnVisible(f, shown);
}

StockStatsWindow::StockStatsWindow(StockStatsSpec statsSpec, QWidget* parent)
    : QDialog(parent), m_spec(std::move(statsSpec)) {
    setObjectName(m_spec.objectName);
    setWindowTitle(m_spec.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The period menu is given the search slot along with both date fields.
    tdate1 = dateField(this, QStringLiteral("tdate1"));
    tdate2 = dateField(this, QStringLiteral("tdate2"));
    const auto search = commandSlot([this] { btnSearchClick(); });
    btnDate = periodMenuButton(this, tdate1, tdate2, search);
    tghs = namedEdit(this, QStringLiteral("tghs"));
    // Both free-text fields pass through refuseSqlCharacters before their text reaches filter().
    refuseSqlCharacters(tghs);
    tghs->setMinimumWidth(130);
    tkey = namedEdit(this, QStringLiteral("tkey"));
    refuseSqlCharacters(tkey);
    tkey->setMinimumWidth(120);
    btnSearch = barButton(this, "btnSearch", "查询(F2)");
    btnView = barButton(this, "btnView", "查看单据");
    btnPrint = barButton(this, "btnPrint", "打印");
    btnExcel = barButton(this, "btnExcel", "导出");
    btnClose = barButton(this, "btnClose", "退出");
    btnFilter = new QToolButton(this);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    btnFilter->setText(QStringLiteral("数据过滤"));
    btnFilter->setPopupMode(QToolButton::InstantPopup);
    btnFilter->setMinimumWidth(88);
    filterMenu = new QMenu(btnFilter);
    btnFilter->setMenu(filterMenu);
    // The document context menu; it is popped up only for document tables that have rows.
    PopupMenu1 = new QMenu(this);

    auto* filters = new QHBoxLayout;
    filters->addWidget(caption(this, QStringLiteral("查询时间")));
    filters->addWidget(tdate1);
    filters->addWidget(caption(this, QStringLiteral("至")));
    filters->addWidget(tdate2);
    filters->addWidget(btnDate);
    // comCk stays nullptr without warehouseList, and filter() and FormActivate test it before use.
    // The same holds for tClass, classPanel and comYwy.
    if (m_spec.warehouseList) {
        comCk = new QComboBox(this);
        comCk->setObjectName(QStringLiteral("comCk"));
        comCk->setMinimumWidth(100);
        filters->addWidget(caption(this, QStringLiteral("仓库")));
        filters->addWidget(comCk);
    }
    filters->addWidget(caption(this, m_spec.partnerLabel));
    filters->addWidget(tghs);
    if (m_spec.classField) {
        tClass = namedEdit(this, QStringLiteral("tClass"));
        tClass->setMinimumWidth(100);
        filters->addWidget(caption(this, QStringLiteral("商品类别")));
        filters->addWidget(tClass);
    }
    filters->addWidget(caption(this, m_spec.keyLabel));
    filters->addWidget(tkey);
    if (m_spec.employeeList) {
        comYwy = new QComboBox(this);
        comYwy->setObjectName(QStringLiteral("comYwy"));
        comYwy->setMinimumWidth(100);
        filters->addWidget(caption(this, QStringLiteral("经办人")));
        filters->addWidget(comYwy);
    }
    filters->addWidget(btnSearch);
    filters->addStretch();

    auto* bar = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    // The size test in the condition means radio buttons exist only when there are two or more
    // tables. With one table, tableButtons stays empty and tableChosen is never called.
    for (int i = 0; i < m_spec.tables.size() && m_spec.tables.size() > 1; ++i) {
        auto* b = new QRadioButton(m_spec.tables.at(i).caption, this);
        b->setObjectName(QStringLiteral("rbTable%1").arg(i + 1));
        group->addButton(b, i);
        tableButtons << b;
        bar->addWidget(b);
    }
    if (!tableButtons.isEmpty())
        bar->addSpacing(12);
    for (QWidget* w : std::initializer_list<QWidget*>{btnView, btnPrint, btnFilter, btnExcel})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(btnClose);

    stack = new QStackedWidget(this);
    // The grids are created in table order, so index i means the same table in m_spec.tables,
    // m_grids and the stack pages. currentTable relies on this.
    for (const StockStatsTable& t : m_spec.tables) {
        auto* g = new DataGrid(stack);
        g->setObjectName(QStringLiteral("cxGrid%1").arg(m_grids.size() + 1));
        g->setColumns(t.columns);
        g->setFooterVisible(true);
        stack->addWidget(g);
        m_grids << g;
        // Only document tables open a document on double-click and offer the context menu, because
        // both need gl_djh.
        if (t.documents) {
            connect(g, &DataGrid::rowDoubleClicked, this, commandSlot([this] { btnViewClick(); }));
            connect(g, &DataGrid::contextMenuRequested, this,
                    commandSlot([this, g](const QPoint& pos) {
                        if (g->hasRows())
                            PopupMenu1->popup(pos);
                    }));
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(bar);
    layout->addWidget(stack, 1);
    resize(1180, 640);

    // The picker's button captions name F5 and Esc, which keyPressEvent forwards to the picker
    // while it is visible.
    partnerPanel = new CustomerPicker(m_spec.pickerColumns, QStringLiteral("确定(F5)"),
                                      QStringLiteral("退出(Esc)"), false, this);
    partnerPanel->setSource(m_spec.partners);
    // Choosing a class in the panel searches at once.
    if (m_spec.classField) {
        classPanel = new ClassPanel(tClass, this);
        connect(classPanel, &ClassPanel::chosen, this, search);
    }

    QAction* all = filterMenu->addAction(m_spec.allDocuments);
    // The all-documents item passes an empty flag, which filterBy turns into a filter with no
    // conditions.
    connect(all, &QAction::triggered, this, commandSlot([this] { filterBy({}); }));
    for (const auto& [text, flag] : m_spec.dataFilters) {
        QAction* a = filterMenu->addAction(text);
        // The flag is copied by an init-capture: a structured binding cannot be captured directly
        // before C++20, and the copy outlives the loop variable.
        connect(a, &QAction::triggered, this, commandSlot([this, f = flag] { filterBy(f); }));
    }
    QAction* copy = PopupMenu1->addAction(QStringLiteral("复制单据号(&Z)"));
    connect(copy, &QAction::triggered, this, commandSlot([this] {
                // Copies the current row's document number only when a row is current.
                if (currentGrid()->currentRow() >= 0)
                    QApplication::clipboard()->setText(
                        variantText(currentGrid()->currentValue(QStringLiteral("gl_djh"))));
            }));

    connect(btnSearch, &QPushButton::clicked, this, search);
    connect(tkey, &QLineEdit::returnPressed, this, search);
    // Typing in the partner field opens the filtered picker, while Enter searches with whatever
    // partner number is already held.
    connect(tghs, &QLineEdit::textEdited, this, commandSlot([this] { partnerTyped(); }));
    connect(tghs, &QLineEdit::returnPressed, this, search);
    connect(
        partnerPanel, &CustomerPicker::picked, this,
        commandSlot([this](const QString& sn, const QString& name) { partnerPicked(sn, name); }));
    connect(btnView, &QPushButton::clicked, this, commandSlot([this] { btnViewClick(); }));
    connect(btnPrint, &QPushButton::clicked, this, commandSlot([this] { btnPrintClick(); }));
    connect(btnExcel, &QPushButton::clicked, this, commandSlot([this] { btnExcelClick(); }));
    // Closing goes through reject and so through done, which releases the queries.
    connect(btnClose, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // The id is the table index that the radio-button loop assigned.
    connect(group, &QButtonGroup::idClicked, this,
            commandSlot([this](int id) { tableChosen(id); }));
}

// FormActivate runs on every showing, so a reopened window starts again from the current month
// with no partner.
void StockStatsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

// The order matters: F2 always searches. F5 and Esc go to the partner picker first while it is
// visible, then Esc goes to the class panel, and only otherwise to QDialog, where Esc rejects the
// window. So the first Esc closes an open panel and a second one closes the window.
void StockStatsWindow::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        if (event->key() == Qt::Key_F2) {
            btnSearchClick();
            return;
        }
        if (event->key() == Qt::Key_F5 && partnerPanel->isVisible()) {
            partnerPanel->takeCurrent();
            return;
        }
        if (event->key() == Qt::Key_Escape && partnerPanel->isVisible()) {
            partnerPanel->hide();
            return;
        }
        if (event->key() == Qt::Key_Escape && classPanel && classPanel->isVisible()) {
            classPanel->hide();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}

// Closes every table's shared query by name before the dialog finishes, so the rows are not kept
// after the window is closed.
void StockStatsWindow::done(int result) {
    for (const StockStatsTable& t : m_spec.tables)
        F_DataModule->query(t.query).close();
    partnerPanel->close();
    QDialog::done(result);
}

void StockStatsWindow::FormActivate() {
    // m_activating stays true until the end; tableChosen skips its own search while it is set,
    // leaving the single search at the end of this method.
    m_activating = true;
    // Example: opened on the 17th of a month, the period runs from the 1st to the 17th of that
    // month.
    tdate1->setDate(firstOfMonth(Clock::today()));
    tdate2->setDate(Clock::today());
    tghs->clear();
    partnerPanel->hide();
    // The partner number is cleared together with the field, so no earlier partner carries into
    // the first search.
    m_partner.clear();
    partnerPanel->open();
    if (comCk)
        fillReportWarehouses(*comCk);
    if (classPanel)
        classPanel->reset();
    if (comYwy) {
        fillKeyedComboWhere(*comYwy, QStringLiteral("jxc_user"), QStringLiteral("u_name"),
                            QStringLiteral("u_sn"), QStringLiteral("id"),
                            QStringLiteral("where u_jy=0"), kAllHandlers);
        // Selects the all-employees entry, which filter() reads as no employee condition.
        comYwy->setCurrentIndex(comYwy->findText(kAllHandlers));
    }
    // Returns to the first table and page so the search below runs on table 0.
    if (!tableButtons.isEmpty())
        tableButtons.first()->setChecked(true);
    stack->setCurrentIndex(0);
    // Formats and column visibility are applied before the search, so the rights in force at
    // activation decide what the first result shows.
    applyFormatsAndVisibility();
    btnSearchClick();
    m_activating = false;
}

void StockStatsWindow::applyFormatsAndVisibility() {
    for (int i = 0; i < m_spec.tables.size(); ++i) {
        const StockStatsTable& t = m_spec.tables.at(i);
        DataGrid* g = m_grids.at(i);
        for (const QString& f : t.amounts) {
            setAmountColumnFormat(*g, f);
            setAmountSummaryFormat(*g, f);
        }
        for (const QString& f : t.quantities) {
            setQtyColumnFormat(*g, f);
            setQtySummaryFormat(*g, f);
        }
        if (m_spec.visibility)
            m_spec.visibility(i, *g);
    }
    // With no mayPrint closure, printing is always enabled.
    btnPrint->setEnabled(!m_spec.mayPrint || m_spec.mayPrint());
}

int StockStatsWindow::currentTable() const {
    return stack->currentIndex();
}

LedgerReportFilter StockStatsWindow::filter() const {
    // The partner is the picked number in m_partner, not the text shown in tghs.
    LedgerReportFilter f{dateText(tdate1), dateText(tdate2)};
    f.partner = m_partner;
    f.key = tkey->text();
    if (comCk && comCk->currentIndex() >= 0) {
        const QString ck = getComboKey(*comCk, comCk->currentIndex());
        // The key "-1" is the all-warehouses entry. It becomes an empty warehouse, which adds no
        // ck_sn condition.
        f.warehouse = ck == u"-1" ? QString() : ck;
    }
    // With classOnlyWhenChosen set and the class field empty, classSn stays empty. Otherwise the
    // panel's current number is used even when the field is empty.
    if (classPanel && !(m_spec.classOnlyWhenChosen && tClass->text().isEmpty()))
        f.classSn = classPanel->currentSn();
    if (comYwy && comYwy->currentText() != kAllHandlers)
        f.employee = comYwy->currentText();
    return f;
}

void StockStatsWindow::btnSearchClick() {
    partnerPanel->hide();
    // Clearing the partner field drops the held number, so a blank field searches every partner.
    if (tghs->text().trimmed().isEmpty())
        m_partner.clear();
    const int i = currentTable();
    const StockStatsTable& t = m_spec.tables.at(i);
    DataGrid* g = m_grids.at(i);
    // Any 数据过滤 filter from the previous result is dropped on each search.
    g->clearFilters();
    QVariantList binds;
    // filter() is called once per builder, and each builder fills its own bind list from empty. If
    // both appended to one list, the second statement's placeholders would read the first
    // statement's values.
    const QString sql = t.sql(filter(), binds);
    QVariantList countingBinds;
    // Without a counting builder, counting stays empty; per StockStatsTable, the rows are then
    // counted as they are first read.
    const QString counting = t.counting ? t.counting(filter(), countingBinds) : QString();
    DmQuery& q = F_DataModule->query(t.query);
    openReportRows(*g, q, sql, binds, counting, countingBinds);
    showModel(*g, &q);
    g->view()->setFocus();
}

void StockStatsWindow::tableChosen(int table) {
    stack->setCurrentIndex(table);
    // 查看单据 and 数据过滤 are enabled only for document tables.
    btnView->setEnabled(m_spec.tables.at(table).documents);
    btnFilter->setEnabled(m_spec.tables.at(table).documents);
    if (!m_activating)
        btnSearchClick();
}

void StockStatsWindow::filterBy(const QString& flag) {
    // Does nothing on a table of sums, where rows carry no gl_flag.
    if (!m_spec.tables.at(currentTable()).documents)
        return;
    GridFilter f;
    if (!flag.isEmpty())
        f.conditions << GridCondition(QStringLiteral("gl_flag"), flag);
    currentGrid()->setFilter(f);
}

void StockStatsWindow::partnerTyped() {
    // The picker is placed under the partner field and filtered by its current text.
    partnerPanel->placeUnder(*tghs);
    partnerPanel->showFiltered(tghs->text());
}

void StockStatsWindow::partnerPicked(const QString& sn, const QString& name) {
    // The number is stored before the name is set, so the following search uses the picked
    // partner.
    m_partner = sn;
    tghs->setText(name);
    btnSearchClick();
}

void StockStatsWindow::btnViewClick() {
    DataGrid* g = currentGrid();
    // Needs a document table and a current row, because the document number comes from that row's
    // gl_djh.
    if (!m_spec.tables.at(currentTable()).documents || g->currentRow() < 0)
        return;
    previewLedgerDocument(this, variantText(g->currentValue(QStringLiteral("gl_djh"))),
                          m_spec.templates);
}

void StockStatsWindow::btnPrintClick() {
    // Returns when printing is disabled; the check also covers direct calls that bypass the
    // button.
    if (!btnPrint->isEnabled())
        return;
    const StockStatsTable& t = m_spec.tables.at(currentTable());
    DataGrid* g = currentGrid();
    previewReportTemplate(
        this, t.printTemplate,
        [&](ReportData& report) {
            // The dataset is named after the template and filled from the current grid.
            report.setDataset(t.printTemplate, shownGridTable(*g));
            report.setVariable(QStringLiteral("date1"), dateText(tdate1));
            report.setVariable(QStringLiteral("date2"), dateText(tdate2));
            // Only templates that declare printsTitle receive the window caption as title.
            if (t.printsTitle)
                report.setVariable(QStringLiteral("title"), windowTitle());
        },
        windowTitle());
}

void StockStatsWindow::btnExcelClick() {
    // Exports only when the current grid has rows.
    if (currentGrid()->hasRows())
        currentGrid()->exportWithDialog(appPrompt());
}
