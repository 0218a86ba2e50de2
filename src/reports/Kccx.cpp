/*
 * Builds and drives the 当前库存查询 dialog, which has two tabs. The first lists current stock per goods
 * for a warehouse, a class and a key (Q_Kccx1, from currentStockSql). The second lists stock as of
 * a chosen date (Q_Kccx2, from stockAsOfSql). Both lists open paged: the first page shows at once
 * while the rest is counted and totalled aside, so code that needs the whole list waits for the
 * counted signal. One floating class-tree panel serves both class fields; m_classField remembers
 * which field opened it, and the pick feeds that tab's class number and search. From the first tab
 * the user can open the average-price dialog, the stock check and the movement detail of the
 * focused goods. applyRights re-checks the rights for these on every show, and m_activating keeps
 * combo and check-box changes quiet during FormActivate.
 */
#include "reports/Kccx.h"

#include "dataaccess/CachePolicy.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DmQuery.h"
#include "engine/DisplayFormats.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Rights.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "engine/widgets/GridLayouts.h"
#include "engine/widgets/LookupCombos.h"
#include "masterdata/classes/ClassTreeView.h"
#include "masterdata/shared/MasterListFrame.h"
#include "masterdata/shared/PeriodFields.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/report/ReportData.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/Jxcmx.h"
#include "reports/KccxLogic.h"
#include "reports/Kccx_Hd.h"
#include "reports/Kccx_Jj.h"
#include "reports/ReportKit.h"
#include "reports/ReportQueries.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

// The one instance of the dialog; QPointer turns null once it is destroyed.
QPointer<TF_Kccx> F_Kccx;

namespace {

// Buttons are not autoDefault, so Enter in a key field reaches its returnPressed handler without
// also clicking a button.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    QPushButton* b = namedButton(parent, QString::fromLatin1(name), QString::fromUtf8(caption));
    b->setAutoDefault(false);
    return b;
}

// Class fields are read-only because a class is chosen only from the panel that eventFilter opens
// on a click. They start at 所有类别, while the matching class number stays empty, which means no
// class filter.
QLineEdit* classField(QWidget* parent, const char* name) {
    QLineEdit* e = namedEdit(parent, QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setText(QStringLiteral("所有类别"));
    e->setMinimumWidth(100);
    return e;
}

// Builds a column that is carried in the grid but not shown.
GridColumn hidden(const char* field, const char* caption = "") {
    GridColumn c = listColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
    c.visible = false;
    return c;
}

const QString kAllClasses = QStringLiteral("所有类别");

} // namespace

TF_Kccx::TF_Kccx(QWidget* parent)
    : QDialog(parent), cxPageControl1(new QTabWidget(this)), cxTabSheet1(new QWidget),
      cxTabSheet2(new QWidget), comCk(new QComboBox(cxTabSheet1)),
      tClass(classField(cxTabSheet1, "tClass")), tkey(namedEdit(cxTabSheet1, "tkey")),
      btnSearch(button(cxTabSheet1, "btnSearch", "查询(F2)")),
      chk0(new QCheckBox(QStringLiteral("不显示库存为零的商品"), cxTabSheet1)),
      chkJy(new QCheckBox(QStringLiteral("显示禁用商品"), cxTabSheet1)),
      btnJj(button(cxTabSheet1, "btnJj", "修改均价")),
      btnHd(button(cxTabSheet1, "btnHd", "库存核对")),
      btnMx(button(cxTabSheet1, "btnMx", "查看明细")),
      btnExcel(button(cxTabSheet1, "btnExcel", "导出")),
      btnPrint(button(cxTabSheet1, "btnPrint", "打印")),
      btnClose(button(cxTabSheet1, "btnClose", "退出")), cxGrid1(new DataGrid(cxTabSheet1)),
      lblHint(namedLabel(cxTabSheet1, QStringLiteral("lblHint"),
                         QStringLiteral("红色代表当前库存小于最低库存"))),
      tdate(dateField(cxTabSheet2, QStringLiteral("tdate"))), comCk2(new QComboBox(cxTabSheet2)),
      tClass2(classField(cxTabSheet2, "tClass2")), tName(namedEdit(cxTabSheet2, "tName")),
      btnSearch2(button(cxTabSheet2, "btnSearch2", "查询(F2)")),
      btnExcel2(button(cxTabSheet2, "btnExcel2", "导出")),
      btnClose2(button(cxTabSheet2, "btnClose2", "退出")), cxGrid2(new DataGrid(cxTabSheet2)),
      RzPanel_Class(new QFrame(this)), cxDBTreeList1(new ClassTreeView(RzPanel_Class)),
      btnClassOk(button(RzPanel_Class, "btnClassOk", "确定")),
      btnClassClose(button(RzPanel_Class, "btnClassClose", "退出")), PopupMenu1(new QMenu(this)) {
    setObjectName(QStringLiteral("F_Kccx"));
    setWindowTitle(QStringLiteral("当前库存查询"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("库存变动情况"));
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("历史库存查询"));
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk2->setObjectName(QStringLiteral("comCk2"));
    comCk->setMinimumWidth(110);
    comCk2->setMinimumWidth(110);
    chk0->setObjectName(QStringLiteral("chk0"));
    chkJy->setObjectName(QStringLiteral("chkJy"));
    // Every text field is watched by eventFilter, which reacts only to mouse presses on the two
    // class fields.
    for (QLineEdit* e : {tkey, tName, tClass, tClass2}) {
        refuseSqlCharacters(e);
        e->installEventFilter(this);
    }
    tkey->setMinimumWidth(130);
    tName->setMinimumWidth(130);
    lblHint->setStyleSheet(QStringLiteral("color: red;"));

    cxGrid1->setObjectName(QStringLiteral("cxGrid1View"));
    // The footer sums stock, sales and both value columns and counts the goods; prices per unit
    // are not totalled.
    cxGrid1->setColumns({
        listColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90)
            .withFooter(SummaryKind::Text, QStringLiteral("合计：")),
        listColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150)
            .withFooter(SummaryKind::Count),
        listColumn(QStringLiteral("gc_name"), QStringLiteral("商品类别"), 80),
        listColumn(QStringLiteral("kcsl"), QStringLiteral("当前库存"), 75)
            .withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("xssl"), QStringLiteral("销售总数"), 75)
            .withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("g_scjj"), QStringLiteral("上次进价"), 70),
        listColumn(QStringLiteral("cbjj"), QStringLiteral("成本均价"), 70),
        listColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"), 70),
        listColumn(QStringLiteral("xszje"), QStringLiteral("售价总值"), 85)
            .withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("kczje"), QStringLiteral("库存总值"), 85)
            .withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 45),
        listColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80),
        listColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 50),
        listColumn(QStringLiteral("hj_name"), QStringLiteral("所在货架"), 65),
        listColumn(QStringLiteral("g_jy"), QStringLiteral("禁用"), 40, true),
        listColumn(QStringLiteral("g_bz"), QStringLiteral("备注"), 120),
        hidden("id"),
        hidden("g_jj"),
        hidden("g_zdkc", "最低库存"),
        hidden("g_tjsp"),
        hidden("g_pjjj"),
        hidden("g_sccs", "生产厂商"),
        hidden("g_kc", "帐面库存"),
        hidden("g_cgpl"),
        hidden("g_xspl"),
        hidden("g_sptm"),
        hidden("gc_cid"),
        hidden("gc_sn"),
    });
    cxGrid1->setFooterVisible(true);
    // A row is red when its current stock kcsl is below g_zdkc. The values come from the query, so
    // the hidden g_zdkc column still counts. For example, kcsl 3 against g_zdkc 5 is red, while 5
    // against 5 is not. A null reads as 0, so goods with no minimum turn red only at negative
    // stock. A closed query colours nothing.
    cxGrid1->setRowStyle([this](const QAbstractItemModel&, int row) -> std::optional<QColor> {
        const DmQuery& q = current();
        if (!q.isOpen() || q.value(row, QStringLiteral("kcsl")).toDouble() >=
                               q.value(row, QStringLiteral("g_zdkc")).toDouble())
            return std::nullopt;
        return QColor(Qt::red);
    });

    cxGrid2->setObjectName(QStringLiteral("cxGrid2View"));
    cxGrid2->setColumns({
        listColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100)
            .withFooter(SummaryKind::Count, QStringLiteral("记录数：")),
        listColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180),
        listColumn(QStringLiteral("gc_name"), QStringLiteral("商品类别"), 90),
        listColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        listColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        listColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        listColumn(QStringLiteral("hj_name"), QStringLiteral("所在货架"), 70),
        listColumn(QStringLiteral("gl_pjjj"), QStringLiteral("商品均价"), 80),
        listColumn(QStringLiteral("gl_kc"), QStringLiteral("库存数量"), 90)
            .withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("gl_kczje"), QStringLiteral("库存总值"), 100)
            .withFooter(SummaryKind::Sum),
        hidden("g_pjjj"),
        hidden("kc_sl"),
        hidden("kc_zsl"),
        hidden("ck_name"),
    });
    cxGrid2->setFooterVisible(true);

    // The class panel, shown under the class field that asked for it.
    RzPanel_Class->setObjectName(QStringLiteral("RzPanel_Class"));
    // The panel floats over the tabs and stays hidden until a class field is clicked.
    RzPanel_Class->setFrameShape(QFrame::StyledPanel);
    RzPanel_Class->setAutoFillBackground(true);
    cxDBTreeList1->setObjectName(QStringLiteral("cxDBTreeList1"));
    auto* classLayout = new QVBoxLayout(RzPanel_Class);
    classLayout->addWidget(cxDBTreeList1, 1);
    classLayout->addLayout(buttonRow({}, {btnClassOk, btnClassClose}));
    RzPanel_Class->resize(260, 320);
    RzPanel_Class->hide();

    auto* filter1 = new QHBoxLayout;
    filter1->addWidget(new QLabel(QStringLiteral("仓库"), cxTabSheet1));
    filter1->addWidget(comCk);
    filter1->addWidget(new QLabel(QStringLiteral("商品类别"), cxTabSheet1));
    filter1->addWidget(tClass);
    filter1->addWidget(new QLabel(QStringLiteral("商品编号或名称"), cxTabSheet1));
    filter1->addWidget(tkey);
    filter1->addWidget(btnSearch);
    filter1->addWidget(chk0);
    filter1->addWidget(chkJy);
    filter1->addStretch();
    auto* buttons1 = new QHBoxLayout;
    buttons1->addWidget(lblHint);
    buttons1->addStretch();
    for (QPushButton* b : {btnJj, btnHd, btnMx, btnExcel, btnPrint, btnClose})
        buttons1->addWidget(b);
    auto* layout1 = new QVBoxLayout(cxTabSheet1);
    layout1->addLayout(filter1);
    layout1->addLayout(buttons1);
    layout1->addWidget(cxGrid1, 1);

    auto* filter2 = new QHBoxLayout;
    filter2->addWidget(new QLabel(QStringLiteral("截止时间"), cxTabSheet2));
    filter2->addWidget(tdate);
    filter2->addWidget(new QLabel(QStringLiteral("仓库"), cxTabSheet2));
    filter2->addWidget(comCk2);
    filter2->addWidget(new QLabel(QStringLiteral("商品类别"), cxTabSheet2));
    filter2->addWidget(tClass2);
    filter2->addWidget(new QLabel(QStringLiteral("商品名称或编号"), cxTabSheet2));
    filter2->addWidget(tName);
    filter2->addWidget(btnSearch2);
    filter2->addStretch();
    filter2->addWidget(btnExcel2);
    filter2->addWidget(btnClose2);
    auto* layout2 = new QVBoxLayout(cxTabSheet2);
    layout2->addLayout(filter2);
    layout2->addWidget(cxGrid2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxPageControl1, 1);
    resize(1100, 620);

    // rerun serves the warehouse combo and both check boxes. While FormActivate fills comCk,
    // m_activating suppresses these searches, and FormActivate then runs one search at the end.
    const auto search = commandSlot([this] { btnSearchClick(); });
    const auto rerun = commandSlot([this] {
        if (!m_activating)
            btnSearchClick();
    });
    connect(btnSearch, &QPushButton::clicked, this, search);
    connect(tkey, &QLineEdit::returnPressed, this, search);
    connect(comCk, &QComboBox::currentIndexChanged, this, rerun);
    connect(chk0, &QCheckBox::toggled, this, rerun);
    connect(chkJy, &QCheckBox::toggled, this, rerun);
    connect(btnSearch2, &QPushButton::clicked, this, commandSlot(this, &TF_Kccx::btnSearch2Click));
    connect(tName, &QLineEdit::returnPressed, this, commandSlot(this, &TF_Kccx::btnSearch2Click));
    // The same guard applies to the history warehouse combo. FormActivate never searches this tab;
    // tabChanged does that when the tab is entered.
    connect(comCk2, &QComboBox::currentIndexChanged, this, commandSlot([this] {
                if (!m_activating)
                    btnSearch2Click();
            }));
    connect(btnJj, &QPushButton::clicked, this, commandSlot(this, &TF_Kccx::btnJjClick));
    connect(btnHd, &QPushButton::clicked, this, commandSlot(this, &TF_Kccx::btnHdClick));
    connect(btnMx, &QPushButton::clicked, this, commandSlot(this, &TF_Kccx::btnMxClick));
    connect(btnExcel, &QPushButton::clicked, this, commandSlot(this, &TF_Kccx::btnExcelClick));
    connect(btnExcel2, &QPushButton::clicked, this, commandSlot(this, &TF_Kccx::btnExcel2Click));
    connect(btnPrint, &QPushButton::clicked, this, commandSlot(this, &TF_Kccx::btnPrintClick));
    connect(btnClose, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    connect(btnClose2, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // A double-click goes through btnMxClick, so it obeys the same rights check as the button.
    connect(cxGrid1, &DataGrid::rowDoubleClicked, this, commandSlot([this] { btnMxClick(); }));
    connect(cxPageControl1, &QTabWidget::currentChanged, this,
            commandSlot(this, &TF_Kccx::tabChanged));
    // Pressing OK and double-clicking a class both apply the tree's current class to the field
    // that opened the panel.
    connect(btnClassOk, &QPushButton::clicked, this, commandSlot(this, &TF_Kccx::btnClassOkClick));
    connect(cxDBTreeList1, &ClassTreeView::classDoubleClicked, this,
            commandSlot([this] { btnClassOkClick(); }));
    // Closing the panel this way leaves both class fields and their numbers unchanged.
    connect(btnClassClose, &QPushButton::clicked, RzPanel_Class, &QWidget::hide);

    // The price and detail items are kept as members so applyRights can enable them together with
    // their buttons. The layout item is kept so its caption can change before each popup.
    itemJj = PopupMenu1->addAction(QStringLiteral("修改成本均价(&W)"));
    itemMx = PopupMenu1->addAction(QStringLiteral("查看该商品变动情况(&X)"));
    QAction* copyName = PopupMenu1->addAction(QStringLiteral("复制商品名称(&Y)"));
    QAction* copySn = PopupMenu1->addAction(QStringLiteral("复制商品编号(&Z)"));
    QAction* toExcel = PopupMenu1->addAction(QStringLiteral("导出为Excel(&E)"));
    itemLayout = PopupMenu1->addAction(QStringLiteral("定义列表布局(&B)"));
    connect(itemJj, &QAction::triggered, this, commandSlot(this, &TF_Kccx::btnJjClick));
    connect(itemMx, &QAction::triggered, this, commandSlot(this, &TF_Kccx::btnMxClick));
    connect(copyName, &QAction::triggered, this, commandSlot([this] {
                QApplication::clipboard()->setText(focusedText(QStringLiteral("g_name")));
            }));
    connect(copySn, &QAction::triggered, this, commandSlot([this] {
                QApplication::clipboard()->setText(focusedText(QStringLiteral("g_sn")));
            }));
    connect(toExcel, &QAction::triggered, this, commandSlot(this, &TF_Kccx::btnExcelClick));
    connect(itemLayout, &QAction::triggered, this, commandSlot(this, &TF_Kccx::layoutItemClick));
    // Before each popup the layout item's caption follows layoutEditing: it offers to save when
    // editing is on and to define a layout otherwise. layoutItemClick checks the same flag.
    connect(cxGrid1, &DataGrid::contextMenuRequested, this, commandSlot([this](const QPoint& pos) {
                itemLayout->setText(toBool(layoutEditing) ? QStringLiteral("保存当前列表布局(&B)")
                                                          : QStringLiteral("定义列表布局(&B)"));
                PopupMenu1->popup(pos);
            }));
}

// Both accessors fetch the shared query from F_DataModule by name on each call.
DmQuery& TF_Kccx::current() const {
    return F_DataModule->query(QStringLiteral("Q_Kccx1"));
}

DmQuery& TF_Kccx::history() const {
    return F_DataModule->query(QStringLiteral("Q_Kccx2"));
}

// Every show reruns FormActivate, so reopening resets the filters, rights and formats and reads
// the list again.
void TF_Kccx::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Kccx::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        // Esc first hides the class panel, and only without the panel does it reach QDialog, which
        // rejects the dialog. F2 searches the tab shown.
        if (event->key() == Qt::Key_Escape && RzPanel_Class->isVisible()) {
            RzPanel_Class->hide();
            return;
        }
        if (event->key() == Qt::Key_F2) {
            if (cxPageControl1->currentWidget() == cxTabSheet1)
                btnSearchClick();
            else
                btnSearch2Click();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}

// A press on either class field opens the panel under that field. The event is then passed on
// unchanged.
bool TF_Kccx::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && (watched == tClass || watched == tClass2))
        runCommand([&] { showClassPanel(static_cast<QLineEdit*>(watched)); });
    return QDialog::eventFilter(watched, event);
}

// Both shared queries are closed before QDialog::done, so neither keeps rows after the dialog
// closes.
void TF_Kccx::done(int result) {
    RzPanel_Class->hide();
    current().close();
    history().close();
    QDialog::done(result);
}

// m_activating is held for the whole reset and cleared only after the single btnSearchClick. The
// tab is switched with signals blocked so tabChanged does not search the history tab. The history
// combo lists the report warehouses when warehousesBound() is true, and otherwise every jxc_ckxx
// row by id. Either way its first entry is chosen, or none when it is empty. The class tree is
// reloaded and ends with its root selected.
void TF_Kccx::FormActivate() {
    m_activating = true;
    {
        const QSignalBlocker block(cxPageControl1);
        cxPageControl1->setCurrentWidget(cxTabSheet1);
    }
    fillReportWarehouses(*comCk);
    if (warehousesBound())
        fillReportWarehouses(*comCk2);
    else
        fillKeyedCombo(*comCk2, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"),
                       QStringLiteral("ck_sn"), QStringLiteral("id"));
    comCk2->setCurrentIndex(comCk2->count() > 0 ? 0 : -1);
    loadGridLayout(kKccxLayout, *cxGrid1);
    applyRights();
    tClass->setText(kAllClasses);
    tClass2->setText(kAllClasses);
    m_classSn.clear();
    m_classSn2.clear();
    tkey->clear();
    tdate->setDate(Clock::today());
    cxDBTreeList1->reload();
    cxDBTreeList1->selectFirstLeaf();
    cxDBTreeList1->selectRoot();
    RzPanel_Class->hide();
    applyFormats();
    btnSearchClick();
    m_activating = false;
    tkey->setFocus();
}

// Each button and its menu item share one flag. btnJjClick, btnMxClick, btnHdClick and
// btnPrintClick re-check isEnabled, so the menu and double-click cannot get round a disabled
// button. Printing needs both purchase and sales prices to be visible.
void TF_Kccx::applyRights() {
    const bool detail = hasRight(QStringLiteral("tjgl"), 1);
    btnMx->setEnabled(detail);
    itemMx->setEnabled(detail);
    const bool average = hasRight(QStringLiteral("kcgl"), 13);
    btnJj->setEnabled(average);
    itemJj->setEnabled(average);
    btnHd->setEnabled(roleSn == u"100001");
    btnPrint->setEnabled(canSeePurchasePrice && canSeeSalesPrice);
}

// Amount and quantity formats go on the columns and their footers. Cost columns show only with
// canSeePurchasePrice and sale columns only with canSeeSalesPrice, and colour and shelf columns
// follow paraColour and paraShelf on both grids.
void TF_Kccx::applyFormats() {
    for (const char* f : {"g_scjj", "cbjj", "g_sj", "xszje", "kczje"})
        setAmountColumnFormat(*cxGrid1, QString::fromLatin1(f));
    for (const char* f : {"kcsl", "xssl"}) {
        setQtyColumnFormat(*cxGrid1, QString::fromLatin1(f));
        setQtySummaryFormat(*cxGrid1, QString::fromLatin1(f));
    }
    for (const char* f : {"xszje", "kczje"})
        setAmountSummaryFormat(*cxGrid1, QString::fromLatin1(f));
    setAmountColumnFormat(*cxGrid2, QStringLiteral("gl_pjjj"));
    setAmountColumnFormat(*cxGrid2, QStringLiteral("gl_kczje"));
    setAmountSummaryFormat(*cxGrid2, QStringLiteral("gl_kczje"));
    setQtyColumnFormat(*cxGrid2, QStringLiteral("gl_kc"));
    setQtySummaryFormat(*cxGrid2, QStringLiteral("gl_kc"));

    for (const char* f : {"g_scjj", "cbjj", "kczje"})
        cxGrid1->setColumnVisible(QString::fromLatin1(f), canSeePurchasePrice);
    for (const char* f : {"g_sj", "xszje"})
        cxGrid1->setColumnVisible(QString::fromLatin1(f), canSeeSalesPrice);
    for (const char* f : {"gl_pjjj", "gl_kczje"})
        cxGrid2->setColumnVisible(QString::fromLatin1(f), canSeePurchasePrice);
    for (DataGrid* g : {cxGrid1, cxGrid2}) {
        g->setColumnVisible(QStringLiteral("color_name"), toBool(paraColour));
        g->setColumnVisible(QStringLiteral("hj_name"), toBool(paraShelf));
    }
}

// The panel is placed at the field's lower-left corner in dialog coordinates and pulled left if it
// would cross the right edge. For example, a field at x 900 in a 1100-wide dialog puts the
// 260-wide panel at x 840.
void TF_Kccx::showClassPanel(QLineEdit* field) {
    m_classField = field;
    const QPoint at = field->mapTo(this, QPoint(0, field->height()));
    RzPanel_Class->move(std::min(at.x(), width() - RzPanel_Class->width()), at.y());
    RzPanel_Class->raise();
    RzPanel_Class->show();
    cxDBTreeList1->setFocus();
}

// Nothing happens without a current class. Otherwise the field that opened the panel shows the
// class name, its tab's class number takes the class, and that tab is searched at once.
void TF_Kccx::btnClassOkClick() {
    if (!cxDBTreeList1->hasCurrent())
        return;
    const GoodsClass c = cxDBTreeList1->currentClass();
    const bool second = m_classField == tClass2;
    (second ? tClass2 : tClass)->setText(c.name);
    (second ? m_classSn2 : m_classSn) = c.sn;
    RzPanel_Class->hide();
    second ? btnSearch2Click() : btnSearchClick();
}

// The named field of cxGrid1's focused row, as text.
QString TF_Kccx::focusedText(const QString& field) const {
    return variantText(cxGrid1->currentValue(field));
}

// Only entering the history tab acts: its name key is cleared and it searches. Going back to the
// first tab keeps its list as it was.
void TF_Kccx::tabChanged(int index) {
    RzPanel_Class->hide();
    if (cxPageControl1->widget(index) != cxTabSheet2)
        return;
    tName->clear();
    btnSearch2Click();
}

void TF_Kccx::btnSearchClick() {
    // No query runs until comCk has a chosen warehouse.
    if (comCk->currentIndex() < 0)
        return;
    CurrentStockFilter f;
    f.warehouse = getComboKey(*comCk, comCk->currentIndex());
    f.classSn = m_classSn;
    f.key = tkey->text();
    f.hideZero = chk0->isChecked();
    f.showDisabled = chkJy->isChecked();
    QVariantList binds;
    const QString sql = currentStockSql(f, binds);
    // The goods come in number order as read: the first page is read aside and shown, the
    // rest counted and totalled aside.
    openReportRowsAside(*cxGrid1, current(), sql, binds, PagedQueryModel::Limits::countedAside());
    showModel(*cxGrid1, &current());
}

void TF_Kccx::btnSearch2Click() {
    if (comCk2->currentIndex() < 0)
        return;
    QVariantList binds;
    // The date goes to stockAsOfSql as yyyy-MM-dd. The limits are set before openQuery so the open
    // uses them. The CacheFor object lives until the function returns, so it covers the open and
    // showModel.
    const QString sql = stockAsOfSql(tdate->date().toString(QStringLiteral("yyyy-MM-dd")),
                                     getComboKey(*comCk2, comCk2->currentIndex()), m_classSn2,
                                     tName->text(), binds);
    // Each row seeks its last ledger row of the day: the first page comes at once, the rest is
    // counted and totalled aside.
    history().setLimits(PagedQueryModel::Limits::countedAside());
    const CacheFor seeking(CachePurpose::Seeking);
    openQuery(history(), sql, binds);
    showModel(*cxGrid2, &history());
}

void TF_Kccx::btnJjClick() {
    // The isEnabled check matters because the menu item also calls this. The goods number is taken
    // before the dialog runs, because the search afterwards reopens the list and loses the focused
    // row; locateWhenRead then finds the row again.
    if (!btnJj->isEnabled() || current().recordCount() == 0 || cxGrid1->currentRow() < 0)
        return;
    const QString goods = focusedText(QStringLiteral("g_sn"));
    auto& dialog = windowOnce(F_Kccx_Jj, this);
    dialog.setGoods(goods, focusedText(QStringLiteral("g_name")), comCk->currentText(),
                    getComboKey(*comCk, comCk->currentIndex()),
                    cxGrid1->currentValue(QStringLiteral("cbjj")).toDouble());
    dialog.exec();
    btnSearchClick();
    locateWhenRead(goods);
}

// The connection sits in a shared_ptr so the lambda can disconnect itself. It first tries at once,
// for a list already read, and then on each counted signal. The first try that finds counting
// finished disconnects and locates the goods, so later counts do not move the focus again.
void TF_Kccx::locateWhenRead(const QString& goods) {
    // The list is read and counted aside: the goods item is found once it is in.
    DmQuery* const list = &current();
    auto connection = std::make_shared<QMetaObject::Connection>();
    const auto locate = [this, list, goods, connection] {
        list->rowCount(); // a long list's count starts aside
        if (list->isCounting())
            return;
        disconnect(*connection);
        runCommand([&] { cxGrid1->locate(QStringLiteral("g_sn"), goods); });
    };
    *connection = connect(list, &PagedQueryModel::counted, this, locate);
    locate(); // read already
}

// Opens the stock check modally, with windowOnce reusing F_kccx_Hd; the list is not searched again
// afterwards.
void TF_Kccx::btnHdClick() {
    if (!btnHd->isEnabled())
        return;
    auto& dialog = windowOnce(F_kccx_Hd, this);
    dialog.exec();
}

void TF_Kccx::btnMxClick() {
    // Opens the movement detail for the focused goods' number and name, then refreshes the class
    // tree.
    if (!btnMx->isEnabled() || current().recordCount() == 0 || cxGrid1->currentRow() < 0)
        return;
    openMovementDetail(
        this, {focusedText(QStringLiteral("g_sn")), focusedText(QStringLiteral("g_name"))});
    cxDBTreeList1->refresh();
}

// Exports the current-stock grid only when its query has rows; the history tab has its own export.
void TF_Kccx::btnExcelClick() {
    if (current().recordCount() == 0)
        return;
    cxGrid1->exportWithDialog(appPrompt());
}

void TF_Kccx::btnExcel2Click() {
    if (history().recordCount() == 0)
        return;
    cxGrid2->exportWithDialog(appPrompt());
}

// The template gets the rows as cxGrid1 shows them, the warehouse name as ckName, and the moment
// of printing as printTime in yyyy-MM-dd HH:mm:ss.
void TF_Kccx::btnPrintClick() {
    if (!btnPrint->isEnabled() || current().recordCount() == 0)
        return;
    previewReportTemplate(
        this, kKccxReport,
        [this](ReportData& report) {
            report.setDataset(kKccxReport, shownGridTable(*cxGrid1));
            report.setVariable(QStringLiteral("ckName"), comCk->currentText());
            report.setVariable(QStringLiteral("printTime"),
                               Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        },
        QStringLiteral("库存信息表"));
}

// With layoutEditing on, cxGrid1's current columns are saved under kKccxLayout, which FormActivate
// loads at each show. Otherwise a hint on defining the layout is shown.
void TF_Kccx::layoutItemClick() {
    if (toBool(layoutEditing))
        saveGridLayout(kKccxLayout, *cxGrid1);
    else
        showGridLayoutHint(*cxGrid1);
}
