/*
 * Builds and drives the 今日事件提醒 dialog, which has two tabs. The first lists goods whose stock is
 * below their minimum in the chosen warehouse (Q_Kcbj, from stockAlarmSql). The second lists
 * customers whose latest receivable row still carries a balance (Q_Sjtx1, from customersOwingSql).
 * Both queries belong to F_DataModule: each search reopens them and done() closes them, while the
 * footer labels show both row counts. Each show runs FormActivate, which resets the filters and
 * runs both searches. After that, searches follow the buttons, Enter, F2, the warehouse combo and
 * tab changes. The customer field works with a floating CustomerPicker: a pick fills the shown
 * name and m_customerSn, then queries.
 */
#include "reports/Kcbj.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "engine/DisplayFormats.h"
#include "engine/Parameters.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "engine/widgets/LookupCombos.h"
#include "masterdata/shared/MasterListFrame.h"
#include "platform/Prompt.h"
#include "platform/report/ReportData.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/CustomerPicker.h"
#include "reports/KcbjLogic.h"
#include "reports/ReportKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The one instance of the dialog, for code elsewhere; QPointer turns null once the dialog is
// destroyed.
QPointer<TF_Kcbj> F_Kcbj;

namespace {

// Buttons are not autoDefault, so pressing Enter in the key or customer field does not also click
// a button. Each button is at least 72 px wide.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    QPushButton* b = namedButton(parent, QString::fromLatin1(name), QString::fromUtf8(caption));
    b->setAutoDefault(false);
    b->setMinimumWidth(72);
    return b;
}

} // namespace

// Each widget is created with its tab page or the dialog as parent, so Qt deletes it with the
// dialog. The picker gets the customer columns it lists and its two button captions.
TF_Kcbj::TF_Kcbj(QWidget* parent)
    : QDialog(parent), cxPageControl1(new QTabWidget(this)), cxTabSheet1(new QWidget),
      cxTabSheet2(new QWidget), comCk(new QComboBox(cxTabSheet1)),
      tkey(namedEdit(cxTabSheet1, QStringLiteral("tkey"))),
      btnSearch(button(cxTabSheet1, "btnSearch", "查询(F2)")),
      btnPrint(button(cxTabSheet1, "btnPrint", "打印")),
      btnExcel(button(cxTabSheet1, "btnExcel", "导出")),
      btnClose(button(cxTabSheet1, "btnClose", "退出")), cxGrid1(new DataGrid(cxTabSheet1)),
      tkh(namedEdit(cxTabSheet2, QStringLiteral("tkh"))), btnKh(new QToolButton(cxTabSheet2)),
      btnSearch2(button(cxTabSheet2, "btnSearch2", "查询(F2)")),
      btnExcel2(button(cxTabSheet2, "btnExcel2", "导出")),
      btnClose2(button(cxTabSheet2, "btnClose2", "退出")), cxGrid2(new DataGrid(cxTabSheet2)),
      RzPanel_Kh(new CustomerPicker(
          {listColumn(QStringLiteral("kh_sn"), QStringLiteral("编号"), 70),
           listColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 160),
           listColumn(QStringLiteral("kh_lxr"), QStringLiteral("联系人"), 70),
           listColumn(QStringLiteral("kh_tele"), QStringLiteral("联系电话"), 100),
           listColumn(QStringLiteral("kh_address"), QStringLiteral("联系地址"), 160)},
          QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"), true, this)),
      lblKc(namedLabel(this, QStringLiteral("lblKc"))),
      lblQk(namedLabel(this, QStringLiteral("lblQk"))), PopupMenu1(new QMenu(this)) {
    setObjectName(QStringLiteral("F_Kcbj"));
    setWindowTitle(QStringLiteral("今日事件提醒"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("商品库存量报警"));
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("我方收款提醒"));
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setMinimumWidth(120);
    refuseSqlCharacters(tkey);
    tkey->setMinimumWidth(160);
    refuseSqlCharacters(tkh);
    setPlaceholder(tkh, QStringLiteral("回车键开始查询"));
    tkh->setMinimumWidth(160);
    btnKh->setObjectName(QStringLiteral("btnKh"));
    btnKh->setText(QStringLiteral("..."));

    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // The footer counts goods under the name column and sums only the stock column; the minimum
    // stock is shown per row but not totalled.
    cxGrid1->setColumns({
        listColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100)
            .withFooter(SummaryKind::Text, QStringLiteral("商品合计：")),
        listColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 200)
            .withFooter(SummaryKind::Count),
        listColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 60),
        listColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 120),
        listColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 70),
        listColumn(QStringLiteral("kc"), QStringLiteral("当前库存"), 90)
            .withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("g_zdkc"), QStringLiteral("最低库存"), 90),
    });
    cxGrid1->setFooterVisible(true);
    // Header sorting is off, so rows keep the order of the statement: lowest stock first on this
    // tab, by customer on the other.
    cxGrid1->setSortMode(DataGrid::SortMode::Off);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setColumns({
        listColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 180)
            .withFooter(SummaryKind::Count, QStringLiteral("记录数：")),
        listColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        listColumn(QStringLiteral("k_rq"), QStringLiteral("开单日期"), 130),
        listColumn(QStringLiteral("k_ljje"), QStringLiteral("欠款金额"), 100)
            .withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("k_fkfs"), QStringLiteral("收款方式"), 80),
        listColumn(QStringLiteral("k_djtxt"), QStringLiteral("单据类型"), 100),
        listColumn(QStringLiteral("k_note"), QStringLiteral("备注"), 200),
    });
    cxGrid2->setFooterVisible(true);
    cxGrid2->setSortMode(DataGrid::SortMode::Off);

    auto* alarmRow = new QHBoxLayout;
    alarmRow->addWidget(new QLabel(QStringLiteral("当前仓库"), cxTabSheet1));
    alarmRow->addWidget(comCk);
    alarmRow->addSpacing(10);
    alarmRow->addWidget(new QLabel(QStringLiteral("输入商品相关信息进行查询："), cxTabSheet1));
    alarmRow->addWidget(tkey);
    alarmRow->addWidget(btnSearch);
    alarmRow->addStretch();
    for (QPushButton* b : {btnPrint, btnExcel, btnClose})
        alarmRow->addWidget(b);
    auto* alarmLayout = new QVBoxLayout(cxTabSheet1);
    alarmLayout->addLayout(alarmRow);
    alarmLayout->addWidget(cxGrid1, 1);

    auto* owingRow = new QHBoxLayout;
    owingRow->addWidget(new QLabel(QStringLiteral("客户名称"), cxTabSheet2));
    owingRow->addWidget(tkh);
    owingRow->addWidget(btnKh);
    owingRow->addWidget(btnSearch2);
    owingRow->addStretch();
    for (QPushButton* b : {btnExcel2, btnClose2})
        owingRow->addWidget(b);
    auto* owingLayout = new QVBoxLayout(cxTabSheet2);
    owingLayout->addLayout(owingRow);
    owingLayout->addWidget(cxGrid2, 1);

    auto* footer = new QHBoxLayout;
    footer->addWidget(new QLabel(QStringLiteral("库存提醒："), this));
    footer->addWidget(lblKc);
    footer->addSpacing(30);
    footer->addWidget(new QLabel(QStringLiteral("欠款提醒："), this));
    footer->addWidget(lblQk);
    footer->addStretch();
    lblKc->setMinimumWidth(60);
    lblQk->setMinimumWidth(60);
    for (QLabel* l : {lblKc, lblQk})
        l->setStyleSheet(QStringLiteral("color: red;"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxPageControl1, 1);
    layout->addLayout(footer);
    resize(980, 600);

    // The same wrapped search serves the button and Enter in the key field, so both take the same
    // path.
    const auto search = commandSlot([this] { btnSearchClick(); });
    const auto search2 = commandSlot([this] { btnSearch2Click(); });
    connect(btnSearch, &QPushButton::clicked, this, search);
    connect(tkey, &QLineEdit::returnPressed, this, search);
    // A warehouse change reruns the alarm, except while fillWarehouses refills the combo. Without
    // m_refilling, every index change during the refill would run its own search.
    connect(comCk, &QComboBox::currentIndexChanged, this, commandSlot([this] {
                if (!m_refilling)
                    btnSearchClick();
            }));
    connect(btnPrint, &QPushButton::clicked, this, commandSlot(this, &TF_Kcbj::btnPrintClick));
    connect(btnExcel, &QPushButton::clicked, this, commandSlot(this, &TF_Kcbj::btnExcelClick));
    // Both export buttons share btnExcelClick, which picks the grid of the tab currently shown.
    connect(btnExcel2, &QPushButton::clicked, this, commandSlot(this, &TF_Kcbj::btnExcelClick));
    connect(btnClose, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    connect(btnClose2, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    connect(btnSearch2, &QPushButton::clicked, this, search2);
    connect(cxPageControl1, &QTabWidget::currentChanged, this,
            commandSlot(this, &TF_Kcbj::tabChanged));

    // The customer field: every key shows the picker filtered by the text; Enter takes the
    // focused customer while the picker shows, else queries.
    connect(tkh, &QLineEdit::textEdited, this, commandSlot([this](const QString& text) {
                // Typing clears chkAll, so a later click on it checks it again and lists every
                // customer. If it stayed checked, that click would uncheck it and the handler
                // below would do nothing.
                RzPanel_Kh->chkAll->setChecked(false);
                RzPanel_Kh->showFiltered(text);
            }));
    connect(tkh, &QLineEdit::returnPressed, this, commandSlot([this] {
                if (RzPanel_Kh->isVisible())
                    RzPanel_Kh->takeCurrent();
                else
                    btnSearch2Click();
            }));
    connect(btnKh, &QToolButton::clicked, this, commandSlot([this] {
                RzPanel_Kh->chkAll->setChecked(false);
                RzPanel_Kh->showFiltered({});
            }));
    connect(RzPanel_Kh, &CustomerPicker::picked, this,
            commandSlot([this](const QString& sn, const QString& name) {
                // The picked number is kept beside the shown name: customersOwingSql filters by
                // m_customerSn, never by the text in the field.
                tkh->setText(name);
                m_customerSn = sn;
                btnSearch2Click();
            }));
    // Only checking acts. The field and the stored number are cleared, so customerFieldMeansAll
    // sees empty text and every customer is listed.
    connect(RzPanel_Kh->chkAll, &QCheckBox::clicked, this, commandSlot([this](bool checked) {
                if (!checked)
                    return;
                tkh->clear();
                m_customerSn.clear();
                RzPanel_Kh->hide();
                btnSearch2Click();
            }));

    // The popup menu belongs to the alarm grid only; its print item still goes through
    // btnPrintClick's tab check.
    QAction* exportItem = PopupMenu1->addAction(QStringLiteral("导出到Excel(&E)"));
    QAction* printItem = PopupMenu1->addAction(QStringLiteral("打印(&Z)"));
    connect(exportItem, &QAction::triggered, this, commandSlot(this, &TF_Kcbj::btnExcelClick));
    connect(printItem, &QAction::triggered, this, commandSlot(this, &TF_Kcbj::btnPrintClick));
    connect(cxGrid1, &DataGrid::contextMenuRequested, this,
            commandSlot([this](const QPoint& pos) { PopupMenu1->popup(pos); }));
}

// Each call fetches the shared query from F_DataModule by name; the dialog holds no reference of
// its own.
DmQuery& TF_Kcbj::alarm() const {
    return F_DataModule->query(QStringLiteral("Q_Kcbj"));
}

DmQuery& TF_Kcbj::owing() const {
    return F_DataModule->query(QStringLiteral("Q_Sjtx1"));
}

// Decides which tab F2, printing and export act on.
bool TF_Kcbj::showsAlarm() const {
    return cxPageControl1->currentWidget() == cxTabSheet1;
}

// FormActivate runs on every show, not only the first, so each reopening starts from reset filters
// and fresh counts.
void TF_Kcbj::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Kcbj::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The picker floats over the dialog and is moved back under the customer field whenever the
    // dialog is resized.
    RzPanel_Kh->placeUnder(*tkh);
}

// While the picker shows, Esc only hides it and F5 takes its focused customer. F2 queries
// whichever tab is shown. Every other key, including Esc with no picker, goes to QDialog, whose
// Esc rejects the dialog.
void TF_Kcbj::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        if (RzPanel_Kh->isVisible()) {
            if (event->key() == Qt::Key_Escape) {
                RzPanel_Kh->hide();
                return;
            }
            if (event->key() == Qt::Key_F5) {
                RzPanel_Kh->takeCurrent();
                return;
            }
        }
        if (event->key() == Qt::Key_F2) {
            showsAlarm() ? btnSearchClick() : btnSearch2Click();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}

// The picker is hidden and closed and both shared queries are closed before QDialog::done, so no
// rows stay open after the dialog goes away.
void TF_Kcbj::done(int result) {
    RzPanel_Kh->hide();
    RzPanel_Kh->close();
    owing().close();
    alarm().close();
    QDialog::done(result);
}

// m_refilling covers the refill so the combo's index changes start no search; the goods key is
// cleared as well. Callers run the search afterwards.
void TF_Kcbj::fillWarehouses() {
    m_refilling = true;
    fillReportWarehouses(*comCk);
    tkey->clear();
    m_refilling = false;
}

// The tab is switched with signals blocked so tabChanged does not run searches of its own. The
// warehouses are filled before btnSearchClick reads the combo, and the picker is placed after tkh
// is cleared.
void TF_Kcbj::FormActivate() {
    {
        const QSignalBlocker block(cxPageControl1);
        cxPageControl1->setCurrentWidget(cxTabSheet1);
    }
    fillWarehouses();
    RzPanel_Kh->hide();
    RzPanel_Kh->open();
    RzPanel_Kh->chkAll->setChecked(false);
    tkh->clear();
    m_customerSn.clear();
    RzPanel_Kh->placeUnder(*tkh);
    applyFormats();
    // Both counts show at once, not only after the second tab was opened.
    btnSearch2Click();
    btnSearchClick();
    tkey->setFocus();
}

// Quantity and amount formats go on the stock and debt columns and their footers; the colour
// column shows only when showsColour() is true.
void TF_Kcbj::applyFormats() {
    setQtyColumnFormat(*cxGrid1, QStringLiteral("kc"));
    setQtySummaryFormat(*cxGrid1, QStringLiteral("kc"));
    setQtyColumnFormat(*cxGrid1, QStringLiteral("g_zdkc"));
    setAmountColumnFormat(*cxGrid2, QStringLiteral("k_ljje"));
    setAmountSummaryFormat(*cxGrid2, QStringLiteral("k_ljje"));
    cxGrid1->setColumnVisible(QStringLiteral("color_name"), showsColour());
}

// The picker is hidden on either switch. The alarm tab refills the warehouses, clearing the goods
// key, and searches. The owing tab clears the customer text and searches. With the field empty,
// customerFieldMeansAll lists every customer, whatever m_customerSn holds.
void TF_Kcbj::tabChanged(int index) {
    RzPanel_Kh->hide();
    if (cxPageControl1->widget(index) == cxTabSheet1) {
        fillWarehouses();
        btnSearchClick();
        return;
    }
    tkh->clear();
    btnSearch2Click();
}

// No query runs while the combo has no chosen warehouse. stockAlarmSql treats the key "-1" as all
// warehouses, and binds receives the parameters in statement order. The footer shows the row
// count, e.g. "3 条".
void TF_Kcbj::btnSearchClick() {
    if (comCk->count() == 0 || comCk->currentIndex() < 0)
        return;
    QVariantList binds;
    const QString sql =
        stockAlarmSql(getComboKey(*comCk, comCk->currentIndex()), tkey->text(), binds);
    openQuery(alarm(), sql, binds);
    showModel(*cxGrid1, &alarm());
    lblKc->setText(reminderCountText(alarm().recordCount()));
}

void TF_Kcbj::btnSearch2Click() {
    QVariantList binds;
    // Text other than empty or 全部客户 filters by m_customerSn, never by the text itself. After
    // chkAll or FormActivate that number is empty, so such text lists nothing.
    const QString sql = customersOwingSql(customerFieldMeansAll(tkh->text()), m_customerSn, binds);
    openQuery(owing(), sql, binds);
    showModel(*cxGrid2, &owing());
    lblQk->setText(reminderCountText(owing().recordCount()));
}

// Printing only works on the alarm tab with rows. The template gets the rows as the grid shows
// them and the warehouse name as ckName.
void TF_Kcbj::btnPrintClick() {
    if (!showsAlarm() || cxGrid1->rowCount() == 0)
        return;
    previewReportTemplate(
        this, kStockAlarmReport,
        [this](ReportData& report) {
            report.setDataset(kStockAlarmReport, shownGridTable(*cxGrid1));
            report.setVariable(QStringLiteral("ckName"), comCk->currentText());
        },
        QStringLiteral("商品库存报警表"));
}

void TF_Kcbj::btnExcelClick() {
    // Exports the grid of the shown tab; an empty grid exports nothing.
    DataGrid* grid = showsAlarm() ? cxGrid1 : cxGrid2;
    if (grid->rowCount() == 0)
        return;
    grid->exportWithDialog(appPrompt());
}
