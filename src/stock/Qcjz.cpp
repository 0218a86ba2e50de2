/*
 * Sets up opening stock for each warehouse. The left side lists the goods that openingGoodsSql
 * gives for the chosen warehouse, either all of them or one class at a time. The right side lists
 * that warehouse's stock rows from openingStockSql. Each grid is backed by a named shared query.
 * Adding, modifying, batch entry and deleting each go through their own dialog or logic call, and
 * each reloads the lists it changed. m_activating mutes the warehouse and tab handlers while
 * FormActivate fills the window. Closing shuts all three queries.
 */
#include "stock/Qcjz.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DmQuery.h"
#include "documents/DocWidgets.h"
#include "engine/DisplayFormats.h"
#include "engine/Parameters.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "engine/widgets/LookupCombos.h"
#include "masterdata/classes/ClassTreeView.h"
#include "masterdata/warehouses/Ckgl.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "stock/QcjzLogic.h"
#include "stock/Qcjz_Add.h"
#include "stock/Qcjz_Pl.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

QPointer<TF_Qcjz> F_Qcjz;

namespace {

// The three lists live in shared queries found by name; each reload reopens them, and reject
// closes them.
DmQuery& goods1() {
    return dmQuery(QStringLiteral("Q_Goods1"));
}
DmQuery& goods2() {
    return dmQuery(QStringLiteral("Q_Goods2"));
}
DmQuery& stock() {
    return dmQuery(QStringLiteral("Q_Kcsp"));
}

// The same fields serve both quick searches, on the goods list and on the stock list.
const QStringList kSearchFields{QStringLiteral("g_name"), QStringLiteral("g_jm"),
                                QStringLiteral("g_sn"), QStringLiteral("g_sptm"),
                                QStringLiteral("gg_name")};

// The goods number footer carries a caption and the name footer counts the rows; the colour column
// is built but hidden.
QList<GridColumn> goodsColumns() {
    GridColumn sn = textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    sn.withFooter(SummaryKind::Text, QStringLiteral("商品合计："));
    GridColumn name = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    name.withFooter(SummaryKind::Count);
    GridColumn colour = textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60);
    colour.visible = false;
    return {sn, name, textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格"), 90), colour};
}

// Rows whose field is set are drawn in the colour.
GridProxy::RowStyle markedRows(const QString& field, const QColor& colour) {
    // The style looks for the column whose header matches field, ignoring case, and colours the
    // row when its value is non-empty. Without such a column no row is coloured.
    return [field, colour](const QAbstractItemModel& model, int row) -> std::optional<QColor> {
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.headerData(c, Qt::Horizontal)
                    .toString()
                    .compare(field, Qt::CaseInsensitive) == 0) {
                if (!variantText(model.data(model.index(row, c))).isEmpty())
                    return colour;
                break;
            }
        return std::nullopt;
    };
}

} // namespace

TF_Qcjz::TF_Qcjz(QWidget* parent)
    : QDialog(parent), tkey(namedEdit(this, QStringLiteral("tkey"))),
      btnAdd(namedButton(this, QStringLiteral("btnAdd"), QStringLiteral("增加到仓库(F2)"))),
      btnPl(namedButton(this, QStringLiteral("btnPl"), QStringLiteral("批量建账"))),
      cxPage(new QTabWidget(this)), cxTab1(new QWidget), cxTab2(new QWidget),
      cxGridGoods1View(new DataGrid(cxTab1)), DBTreeView(new ClassTreeView(cxTab2)),
      cxGridGoods2View(new DataGrid(cxTab2)), comCkxx(new QComboBox(this)),
      tkey2(namedEdit(this, QStringLiteral("tkey2"))),
      btnSearch(namedButton(this, QStringLiteral("btnSearch"), QStringLiteral("商品查询(F4)"))),
      btnModi(namedButton(this, QStringLiteral("btnModi"), QStringLiteral("修改数量或成本价(F3)"))),
      btnExit(namedButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"))),
      cxGridKcspView(new DataGrid(this)), stockPopup(new QMenu(this)) {
    setDialogFrame(this, QStringLiteral("F_Qcjz"), QStringLiteral("库存商品期初建帐"));
    cxPage->setObjectName(QStringLiteral("cxPage"));
    cxGridGoods1View->setObjectName(QStringLiteral("cxGridGoods1View"));
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    cxGridGoods2View->setObjectName(QStringLiteral("cxGridGoods2View"));
    comCkxx->setObjectName(QStringLiteral("comCkxx"));
    comCkxx->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cxGridKcspView->setObjectName(QStringLiteral("cxGridKcspView"));
    // Both search boxes refuse SQL characters as they are typed.
    refuseSqlCharacters(tkey);
    refuseSqlCharacters(tkey2);
    // With no auto-default button, Enter in a search box presses no button.
    for (QPushButton* b : {btnAdd, btnPl, btnSearch, btnModi, btnExit})
        b->setAutoDefault(false);

    for (DataGrid* g : {cxGridGoods1View, cxGridGoods2View}) {
        g->setColumns(goodsColumns());
        g->setFooterVisible(true);
        // Goods rows whose gsn field is set are drawn red.
        g->setRowStyle(markedRows(QStringLiteral("gsn"), Qt::red));
    }
    GridColumn sn = textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80);
    sn.withFooter(SummaryKind::Text, QStringLiteral("库存合计："));
    GridColumn name = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 110);
    name.withFooter(SummaryKind::Count);
    GridColumn qty = qtyColumn(QStringLiteral("kc_sl"), QStringLiteral("库存数量"), 70, true);
    GridColumn cost = amountColumn(QStringLiteral("kc_cbj"), QStringLiteral("成本价"), 70);
    cxGridKcspView->setColumns(
        {sn, name, textColumn(QStringLiteral("gc_name"), QStringLiteral("类别"), 70),
         textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 40),
         textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 70), qty, cost});
    cxGridKcspView->setFooterVisible(true);
    // Stock rows whose ggsn field is set are drawn green, as the group's tooltip says for goods
    // with business.
    cxGridKcspView->setRowStyle(markedRows(QStringLiteral("ggsn"), QColor(0, 128, 0)));
    cxGridKcspView->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* tab1 = new QVBoxLayout(cxTab1);
    tab1->setContentsMargins(0, 0, 0, 0);
    tab1->addWidget(cxGridGoods1View);
    auto* tab2 = new QHBoxLayout(cxTab2);
    tab2->setContentsMargins(0, 0, 0, 0);
    tab2->addWidget(DBTreeView, 2);
    tab2->addWidget(cxGridGoods2View, 3);
    cxPage->addTab(cxTab1, QStringLiteral("商品信息清单"));
    cxPage->addTab(cxTab2, QStringLiteral("商品分类表"));

    auto* left = new QGroupBox(QStringLiteral("未建账商品信息"), this);
    auto* l = new QVBoxLayout(left);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("商品编号或名称："), left));
    search->addWidget(tkey, 1);
    search->addWidget(btnAdd);
    search->addWidget(btnPl);
    l->addLayout(search);
    l->addWidget(cxPage, 1);

    auto* right = new QGroupBox(QStringLiteral("库存商品"), this);
    right->setObjectName(QStringLiteral("groupStock"));
    right->setToolTip(QStringLiteral("文字为绿色的商品，表示已经发生过业务。"));
    auto* r = new QVBoxLayout(right);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("选择仓库："), right));
    row1->addWidget(comCkxx, 1);
    row1->addWidget(btnModi);
    row1->addWidget(btnExit);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("商品相关信息："), right));
    row2->addWidget(tkey2, 1);
    row2->addWidget(btnSearch);
    r->addLayout(row1);
    r->addLayout(row2);
    r->addWidget(cxGridKcspView, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
    resize(1150, 640);

    auto* modiItem = stockPopup->addAction(QStringLiteral("修改数量或成本价(&W)"));
    auto* classItem = stockPopup->addAction(QStringLiteral("显示该类别商品(&X)"));
    auto* allItem = stockPopup->addAction(QStringLiteral("显示所有商品(&Z)"));
    auto* delItem = stockPopup->addAction(QStringLiteral("删除该商品(&Y)"));

    // Each handler below runs through commandSlot; during FormActivate the warehouse and tab
    // handlers return early on m_activating.
    connect(comCkxx, &QComboBox::currentIndexChanged, this,
            commandSlot([this](int) { comCkxxChange(); }));
    connect(cxPage, &QTabWidget::currentChanged, this,
            commandSlot([this](int) { cxPageChange(); }));
    connect(DBTreeView, &ClassTreeView::classClicked, this,
            commandSlot([this](const GoodsClass&) { cxPageChange(); }));
    connect(tkey, &QLineEdit::textChanged, this,
            commandSlot([this](const QString&) { tkeyChange(); }));
    connect(btnAdd, &QPushButton::clicked, this, commandSlot(this, &TF_Qcjz::btnAddClick));
    connect(btnPl, &QPushButton::clicked, this, commandSlot(this, &TF_Qcjz::btnPlClick));
    connect(btnSearch, &QPushButton::clicked, this, commandSlot(this, &TF_Qcjz::btnSearchClick));
    connect(btnModi, &QPushButton::clicked, this, commandSlot(this, &TF_Qcjz::btnModiClick));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // A double-click on either goods grid adds that goods, and a double-click on the stock grid
    // modifies the row.
    for (DataGrid* g : {cxGridGoods1View, cxGridGoods2View})
        connect(g, &DataGrid::rowDoubleClicked, this, commandSlot([this](int) { btnAddClick(); }));
    connect(cxGridKcspView, &DataGrid::rowDoubleClicked, this,
            commandSlot([this](int) { btnModiClick(); }));
    connect(cxGridKcspView, &DataGrid::contextMenuRequested, stockPopup,
            commandSlot([this](const QPoint& at) { stockPopup->popup(at); }));
    connect(modiItem, &QAction::triggered, this, commandSlot(this, &TF_Qcjz::btnModiClick));
    connect(classItem, &QAction::triggered, this, commandSlot(this, &TF_Qcjz::btnRClassClick));
    connect(allItem, &QAction::triggered, this, commandSlot(this, &TF_Qcjz::btnRAllClick));
    connect(delItem, &QAction::triggered, this, commandSlot(this, &TF_Qcjz::btnRDelClick));
}

void TF_Qcjz::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([&] {
        // Activation runs only for a show from the program, not one from the window system. It
        // fails when there are no warehouses.
        if (!event->spontaneous() && !FormActivate()) {
            // No warehouse: the window gives way to the warehouse list.
            QTimer::singleShot(0, this, commandSlot([this] {
                                   done(QDialog::Rejected);
                                   windowOnce(F_Ckgl, parentWidget()).exec();
                               }));
        }
    });
}

bool TF_Qcjz::FormActivate() {
    // m_activating is cleared on both exits so later warehouse and tab changes reload again.
    m_activating = true;
    fillKeyedCombo(*comCkxx, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"),
                   QStringLiteral("ck_sn"), QStringLiteral("id"));
    // The first warehouse is chosen, or none when the combo is empty.
    comCkxx->setCurrentIndex(comCkxx->count() > 0 ? 0 : -1);
    if (comCkxx->count() == 0) {
        m_activating = false;
        appPrompt().inform(QStringLiteral("没有仓库信息，需要先添加仓库信息！"));
        return false;
    }
    DBTreeView->reload();
    DBTreeView->selectFirstLeaf();
    cxPage->setCurrentIndex(0);
    tkey->clear();
    tkey2->clear();
    // The goods list loads before the stock list; the stock column formats are applied afterwards.
    reloadGoods();
    seleGoods();
    m_activating = false;
    setQtyColumnFormat(*cxGridKcspView, QStringLiteral("kc_sl"));
    setAmountColumnFormat(*cxGridKcspView, QStringLiteral("kc_cbj"));
    return true;
}

QString TF_Qcjz::warehouse() const {
    // The key is the chosen warehouse's ck_sn, or '' when nothing is chosen.
    return comCkxx->currentIndex() >= 0 ? getCxComboKey(*comCkxx, comCkxx->currentIndex())
                                        : QString();
}

DataGrid* TF_Qcjz::currentGoodsGrid() const {
    // Tab 1 is the class tab with its own grid; any other tab uses the plain list.
    return cxPage->currentIndex() == 1 ? cxGridGoods2View : cxGridGoods1View;
}

void TF_Qcjz::comCkxxChange() {
    if (m_activating)
        return;
    reloadGoods();
    seleGoods();
}

void TF_Qcjz::cxPageChange() {
    if (!m_activating)
        reloadGoods();
}

void TF_Qcjz::reloadGoods() {
    // On the class tab the tree's current class narrows the list; otherwise an empty class is
    // passed.
    const bool byClass = cxPage->currentIndex() == 1;
    QVariantList binds;
    const QString sql =
        openingGoodsSql(warehouse(), byClass ? DBTreeView->currentClass().sn : QString(), binds);
    DmQuery& q = byClass ? goods2() : goods1();
    openQuery(q, sql, binds);
    DataGrid* grid = currentGoodsGrid();
    // The model is set only when it differs, so a grid keeps its model across reloads.
    if (grid->model() != &q)
        grid->setModel(&q);
    // The quick search is reapplied because reopening the query drops the view of the old filter.
    tkeyChange();
}

void TF_Qcjz::seleGoods() {
    QVariantList binds;
    const QString sql = openingStockSql(warehouse(), binds);
    openQuery(stock(), sql, binds);
    if (cxGridKcspView->model() != &stock())
        cxGridKcspView->setModel(&stock());
    // The stock search is reapplied after each reopen.
    btnSearchClick();
}

void TF_Qcjz::tkeyChange() {
    DataGrid* grid = currentGoodsGrid();
    // Keys are trimmed and upper-cased; an empty key clears every filter and shows the whole list.
    const QString key = tkey->text().trimmed().toUpper();
    if (key.isEmpty())
        grid->clearFilters();
    else
        grid->setQuickSearch(kSearchFields, key);
    focusFirstRow(*grid);
}

void TF_Qcjz::btnSearchClick() {
    const QString key = tkey2->text().trimmed().toUpper();
    if (key.isEmpty())
        cxGridKcspView->clearFilters();
    else
        cxGridKcspView->setQuickSearch(kSearchFields, key);
    focusFirstRow(*cxGridKcspView);
}

void TF_Qcjz::btnRClassClick() {
    if (cxGridKcspView->currentRow() < 0)
        return;
    // The stock list is narrowed to the class of the current row, and the search box is cleared
    // because its filter is replaced.
    const QString cls = variantText(cxGridKcspView->currentValue(QStringLiteral("gc_sn")));
    tkey2->clear();
    cxGridKcspView->setQuickSearch({QStringLiteral("gc_sn")}, cls);
}

void TF_Qcjz::btnRAllClick() {
    tkey2->clear();
    cxGridKcspView->clearFilters();
}

void TF_Qcjz::btnAddClick() {
    DataGrid* grid = currentGoodsGrid();
    if (grid->currentRow() < 0)
        return;
    const QString goods = variantText(grid->currentValue(QStringLiteral("g_sn")));
    // A goods that already has a stock row in this warehouse is refused before the dialog opens.
    if (hasStockRow(goods, warehouse())) {
        appPrompt().inform(QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));
        return;
    }
    // The new row's cost starts at the goods' g_jj, with quantity 0, in mode "1".
    const double cost =
        getScalar(QStringLiteral("select g_jj from jxc_goods where g_sn=?"), {goods}).toDouble();
    TF_Qcjz_Add& dialog = windowOnce(F_Qcjz_Add, this);
    dialog.showForm(QStringLiteral("1"), {goods, warehouse(), 0, cost}, comCkxx->currentText());
    if (dialog.exec() == QDialog::Accepted) {
        // The cursor is put back at the same row position after the reload, and the stock list is
        // refreshed.
        const qint64 row = grid->currentRow();
        reloadGoods();
        grid->setCurrentRow(int(row));
        seleGoods();
    }
}

void TF_Qcjz::btnModiClick() {
    if (cxGridKcspView->currentRow() < 0)
        return;
    const QString goods = variantText(cxGridKcspView->currentValue(QStringLiteral("g_sn")));
    // A refusal from openingChangeRefusal stops the modify before the dialog opens.
    if (const QString refusal = openingChangeRefusal(goods, warehouse(), OpeningChange::Modify);
        !refusal.isEmpty()) {
        appPrompt().inform(refusal);
        return;
    }
    TF_Qcjz_Add& dialog = windowOnce(F_Qcjz_Add, this);
    // Mode "2" opens with the row's current quantity and cost.
    dialog.showForm(QStringLiteral("2"),
                    {goods, warehouse(),
                     cxGridKcspView->currentValue(QStringLiteral("kc_sl")).toDouble(),
                     cxGridKcspView->currentValue(QStringLiteral("kc_cbj")).toDouble()},
                    comCkxx->currentText());
    if (dialog.exec() == QDialog::Accepted) {
        seleGoods();
        // After the reload the cursor goes back to the same goods by its number.
        cxGridKcspView->locate(QStringLiteral("g_sn"), goods);
    }
}

void TF_Qcjz::btnPlClick() {
    DataGrid* grid = currentGoodsGrid();
    if (grid->currentRow() < 0)
        return;
    TF_Qcjz_Pl& dialog = windowOnce(F_Qcjz_Pl, this);
    dialog.FormActivate(variantText(grid->currentValue(QStringLiteral("g_sn"))), warehouse(),
                        comCkxx->currentText());
    // The batch dialog's result is not checked; both lists reload whatever it did.
    dialog.exec();
    reloadGoods();
    seleGoods();
}

void TF_Qcjz::btnRDelClick() {
    if (cxGridKcspView->currentRow() < 0)
        return;
    // The lists reload only when the delete reports success.
    if (deleteOpeningBalance(variantText(cxGridKcspView->currentValue(QStringLiteral("g_sn"))),
                             warehouse(), appPrompt())) {
        reloadGoods();
        seleGoods();
    }
}

void TF_Qcjz::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        // F2, F3 and F4 mirror the add, modify and search buttons; Esc goes through this window's
        // reject.
        switch (event->key()) {
        case Qt::Key_F2:
            btnAddClick();
            return;
        case Qt::Key_F3:
            btnModiClick();
            return;
        case Qt::Key_F4:
            btnSearchClick();
            return;
        case Qt::Key_Escape:
            reject();
            return;
        default:
            QDialog::keyPressEvent(event);
        }
    });
}

void TF_Qcjz::reject() {
    runCommand([this] {
        // The three shared queries are closed before the dialog is rejected.
        for (DmQuery* q : {&goods1(), &goods2(), &stock()})
            q->close();
        QDialog::reject();
    });
}
