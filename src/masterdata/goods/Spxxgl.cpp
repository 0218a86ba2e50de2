/*
 * Runs the goods catalogue window: a class tree on the left and a goods grid on the right, fed by
 * the data module's Q_Goods query. Each show runs FormActivate, which resets the copy buffer, the
 * type-ahead key and the filters, reloads the tree and opens the enabled goods; done closes the
 * query. With paraEnterSearch on, a search reopens the query with new SQL; otherwise the typed key
 * and the clicked class only set grid filters on the open query. Commands open child dialogs
 * through windowOnce or call service functions, then requery and recompute the footer through
 * refreshFooter.
 */
#include "masterdata/goods/Spxxgl.h"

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
#include "masterdata/classes/ClassTreeView.h"
#include "masterdata/classes/Spxxgl_Class.h"
#include "masterdata/classes/Spxxgl_Move.h"
#include "masterdata/goods/BatchGoods.h"
#include "masterdata/goods/GoodsPrints.h"
#include "masterdata/goods/GoodsService.h"
#include "masterdata/goods/GoodsWindowHooks.h"
#include "masterdata/goods/SpxxglLogic.h"
#include "masterdata/goods/Spxxgl_Add.h"
#include "masterdata/goods/Spxxgl_Dele.h"
#include "masterdata/goods/Spxxgl_JmModi.h"
#include "masterdata/goods/Spxxgl_Modi.h"
#include "masterdata/goods/Spxxgl_Pfj.h"
#include "masterdata/goods/Spxxgl_Pic2.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/grid/GridLayoutStore.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Name under which GridLayoutStore loads, and saveGridLayout stores, this grid's column layout.
const QString kLayoutName = QStringLiteral("spxxgl");
// Number of the built-in goods item, which disableClick never toggles.
const QString kBuiltInGoods = QStringLiteral("00000000");

// Builds one grid column; check shows the field as a checkbox, as used for g_iszp and g_jy.
GridColumn column(const char* field, const char* caption, int width, bool check = false) {
    GridColumn c;
    c.field = QString::fromUtf8(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.checkBox = check;
    return c;
}

// Columns appear in this order. The footers are a caption under g_sn, a count under g_name and a
// sum under g_kc; refreshFooter sets the values.
QList<GridColumn> goodsColumns() {
    GridColumn sn = column("g_sn", "商品编号", 90);
    sn.footer = {SummaryKind::Text, QStringLiteral("商品合计:"), {}};
    GridColumn name = column("g_name", "商品名称", 160);
    name.footer = {SummaryKind::Count, {}, {}};
    GridColumn stock = column("g_kc", "当前库存", 70);
    stock.footer = {SummaryKind::Sum, {}, {}};
    return {sn,
            name,
            column("hj_name", "所在货架", 80),
            column("gc_name", "商品类别", 90),
            column("dw_name", "单位", 45),
            column("gg_name", "产品规格", 90),
            column("g_zdkc", "最低库存", 60),
            stock,
            column("g_iszp", "赠品", 40, true),
            column("g_jy", "禁用", 40, true),
            column("g_jj", "预设进价", 70),
            column("g_sj", "预设售价", 70),
            column("g_sptm", "商品条码", 110),
            column("g_sj1", "一级价格", 70),
            column("g_sj2", "二级价格", 70),
            column("g_sj3", "三级价格", 70),
            column("g_sj4", "四级价格", 70),
            column("g_sj5", "五级价格", 70),
            column("color_name", "颜色", 60),
            column("g_sccs", "产品产地", 80),
            column("g_bz", "备注", 120)};
}

} // namespace

TF_Spxxgl::TF_Spxxgl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Spxxgl"));
    setWindowTitle(QStringLiteral("商品信息管理"));

    // Left: the class tree.
    auto* classGroup = new QGroupBox(QStringLiteral("商品类别"), this);
    tname = new QLineEdit(classGroup);
    tname->setObjectName(QStringLiteral("tname"));
    btnSearch = namedButton(classGroup, QStringLiteral("btnSearch"), QStringLiteral("查询"));
    DBTreeView = new ClassTreeView(classGroup);
    // Editable so a class can be renamed in the tree itself; renameCurrent starts the edit, and
    // classRenamed then reopens the list.
    DBTreeView->setEditable(true);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("类别名称："), classGroup));
    searchRow->addWidget(tname, 1);
    searchRow->addWidget(btnSearch);
    auto* classLayout = new QVBoxLayout(classGroup);
    classLayout->addLayout(searchRow);
    classLayout->addWidget(DBTreeView, 1);

    // Right: the goods list.
    auto* goodsGroup = new QGroupBox(QStringLiteral("商品列表"), this);
    btnAdd2 = namedButton(goodsGroup, QStringLiteral("btnAdd2"), QStringLiteral("增加"));
    btnModi2 = namedButton(goodsGroup, QStringLiteral("btnModi2"), QStringLiteral("修改"));
    btnDele2 = namedButton(goodsGroup, QStringLiteral("btnDele2"), QStringLiteral("删除"));
    btnExport2 = namedButton(goodsGroup, QStringLiteral("btnExport2"), QStringLiteral("导出"));
    btnImport2 = namedButton(goodsGroup, QStringLiteral("btnImport2"), QStringLiteral("导入"));
    btn_Prin = namedButton(goodsGroup, QStringLiteral("btn_Prin"), QStringLiteral("打印"));
    btn_Txm = namedButton(goodsGroup, QStringLiteral("btn_Txm"), QStringLiteral("条码"));
    btnExit2 = namedButton(goodsGroup, QStringLiteral("btnExit2"), QStringLiteral("退出"));
    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b :
         {btnAdd2, btnModi2, btnDele2, btnExport2, btnImport2, btn_Prin, btn_Txm, btnExit2})
        toolbar->addWidget(b);
    toolbar->addStretch();
    Label1 = new QLabel(goodsGroup);
    Label1->setObjectName(QStringLiteral("Label1"));
    tkey = new QLineEdit(goodsGroup);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    refuseSqlCharacters(tkey);
    btnSearch2 = namedButton(goodsGroup, QStringLiteral("btnSearch2"), QStringLiteral("查询"));
    chkDisp = new QCheckBox(QStringLiteral("显示禁用商品"), goodsGroup);
    chkDisp->setObjectName(QStringLiteral("chkDisp"));
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(Label1);
    keyRow->addWidget(tkey, 1);
    keyRow->addWidget(btnSearch2);
    keyRow->addWidget(chkDisp);
    cxGridView = new DataGrid(goodsGroup);
    cxGridView->setObjectName(QStringLiteral("cxGridView"));
    cxGridView->setColumns(goodsColumns());
    // Multi-selection is what the class change, batch delete and batch disable commands read
    // through selectedRows.
    cxGridView->setMultiSelect(true);
    cxGridView->setFooterVisible(true);
    // In Requery mode a header click emits sortRequested, and the handler below reopens the query
    // ordered by that field.
    cxGridView->setSortMode(DataGrid::SortMode::Requery);
    // The grid shows the same query that goods() returns.
    cxGridView->setModel(&goods());
    auto* goodsLayout = new QVBoxLayout(goodsGroup);
    goodsLayout->addLayout(toolbar);
    goodsLayout->addLayout(keyRow);
    goodsLayout->addWidget(cxGridView, 1);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(classGroup);
    splitter->addWidget(goodsGroup);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 780});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(1100, 680);

    // Goods popup menu.
    barPopupMenu2 = new QMenu(this);
    // Adds a menu action that runs a parameterless member through commandSlot, and returns it so
    // that some can be enabled or renamed later.
    auto item = [this](QMenu* menu, const char* text, void (TF_Spxxgl::*slot)()) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        connect(a, &QAction::triggered, this, commandSlot(this, slot));
        return a;
    };
    item(barPopupMenu2, "修改(&M)", &TF_Spxxgl::btnModi2Click);
    item(barPopupMenu2, "删除(&N)", &TF_Spxxgl::btnDele2Click);
    barPopupMenu2->addSeparator();
    item(barPopupMenu2, "复制(&O)", &TF_Spxxgl::copyClick);
    actPaste = item(barPopupMenu2, "粘贴(&P)", &TF_Spxxgl::pasteClick);
    barPopupMenu2->addSeparator();
    item(barPopupMenu2, "修改类别(&Q)", &TF_Spxxgl::classChangeClick);
    item(barPopupMenu2, "批量删除(&R)", &TF_Spxxgl::batchDeleteClick);
    // Checkable and wired apart from the others, because disableClick takes the checked state;
    // showGoodsMenu sets the check from the current row's g_jy.
    actDisable = barPopupMenu2->addAction(QStringLiteral("禁用(&S)"));
    actDisable->setCheckable(true);
    connect(actDisable, &QAction::triggered, this, commandSlot(this, &TF_Spxxgl::disableClick));
    item(barPopupMenu2, "批量禁用(&T)", &TF_Spxxgl::batchDisableClick);
    item(barPopupMenu2, "修改简码(&U)", &TF_Spxxgl::shortCodeClick);
    item(barPopupMenu2, "显示该类别商品(&V)", &TF_Spxxgl::showClassGoodsClick);
    item(barPopupMenu2, "批量定义批发价(&W)", &TF_Spxxgl::levelPriceClick);
    barPopupMenu2->addSeparator();
    item(barPopupMenu2, "打印被选择商品的标价签(&X)", &TF_Spxxgl::printSelectedLabelClick);
    item(barPopupMenu2, "打印所有商品的标价签(&Y)", &TF_Spxxgl::printAllLabelsClick);
    item(barPopupMenu2, "打印商品信息(&Z)", &TF_Spxxgl::btnPrinClick);
    barPopupMenu2->addSeparator();
    item(barPopupMenu2, "查看图片(&D)", &TF_Spxxgl::viewPictureClick);
    actLayout = item(barPopupMenu2, "定义列表布局(&B)", &TF_Spxxgl::layoutClick);

    // Class popup menu.
    barPopupMenu = new QMenu(this);
    item(barPopupMenu, "创建类别(&W)", &TF_Spxxgl::classAddClick);
    actClassRename = barPopupMenu->addAction(QStringLiteral("重命名(&X)"));
    // Rename goes straight to the tree's own in-place edit.
    connect(actClassRename, &QAction::triggered, DBTreeView, &ClassTreeView::renameCurrent);
    actClassDelete = item(barPopupMenu, "删除类别(&Y)", &TF_Spxxgl::classDeleteClick);
    actClassMove = item(barPopupMenu, "类别移动(&Z)", &TF_Spxxgl::classMoveClick);

    connect(btnAdd2, &QPushButton::clicked, this, commandSlot(this, &TF_Spxxgl::btnAdd2Click));
    connect(btnModi2, &QPushButton::clicked, this, commandSlot(this, &TF_Spxxgl::btnModi2Click));
    connect(btnDele2, &QPushButton::clicked, this, commandSlot(this, &TF_Spxxgl::btnDele2Click));
    connect(btnExport2, &QPushButton::clicked, this,
            commandSlot(this, &TF_Spxxgl::btnExport2Click));
    // Without a hook set, the import button does nothing.
    connect(btnImport2, &QPushButton::clicked, this, commandSlot([this] {
                if (!goodsWindowHooks().openGoodsImport)
                    return;
                goodsWindowHooks().openGoodsImport(this);
                // The import reopened the list; its footer counts the goods it added.
                refreshFooter();
            }));
    connect(btn_Prin, &QPushButton::clicked, this, commandSlot(this, &TF_Spxxgl::btnPrinClick));
    connect(btn_Txm, &QPushButton::clicked, this, commandSlot([this] {
                if (goodsWindowHooks().openBarcodeLabels)
                    goodsWindowHooks().openBarcodeLabels(this);
            }));
    connect(btnExit2, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // With paraEnterSearch on, this button does nothing and only Return in tkey searches.
    connect(btnSearch2, &QPushButton::clicked, this, commandSlot([this] {
                if (!toBool(paraEnterSearch))
                    hcjSx();
            }));
    connect(tkey, &QLineEdit::returnPressed, this, commandSlot(this, &TF_Spxxgl::hcjSx));
    // In type-ahead mode every edit filters at once.
    connect(tkey, &QLineEdit::textEdited, this, commandSlot([this] {
                if (!toBool(paraEnterSearch))
                    hcjSx();
            }));
    connect(tname, &QLineEdit::textEdited, this, commandSlot(this, &TF_Spxxgl::tnameKeyPress));
    connect(btnSearch, &QPushButton::clicked, this, commandSlot(this, &TF_Spxxgl::btnSearchClick));
    connect(chkDisp, &QCheckBox::clicked, this, commandSlot(this, &TF_Spxxgl::chkDispClick));
    connect(cxGridView, &DataGrid::rowDoubleClicked, this,
            commandSlot(this, &TF_Spxxgl::btnModi2Click));
    connect(cxGridView, &DataGrid::contextMenuRequested, this,
            commandSlot(this, &TF_Spxxgl::showGoodsMenu));
    connect(cxGridView, &DataGrid::sortRequested, this,
            commandSlot([this](const QString& field, Qt::SortOrder order) {
                // Keeps the current SQL and binds and only adds the ordering, so a narrowed search
                // result stays narrowed when sorted.
                openGoods(orderedSql(goods().sqlText(), field, order == Qt::DescendingOrder),
                          goods().bindValues());
            }));
    connect(DBTreeView, &ClassTreeView::classClicked, this,
            commandSlot(this, &TF_Spxxgl::classClick));
    // Reopens the enabled goods so that gc_name shows the new class name, and re-applies the stock
    // column rule.
    connect(DBTreeView, &ClassTreeView::classRenamed, this, commandSlot([this] {
                openGoods(goodsListSql(false));
                applyStockColumnRule();
            }));
    DBTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBTreeView, &QWidget::customContextMenuRequested, this,
            commandSlot([this](const QPoint& pos) {
                showClassMenu(DBTreeView->viewport()->mapToGlobal(pos));
            }));
    // F6 moves focus to the key field, as Label1's caption says.
    bindKey(this, QKeySequence(Qt::Key_F6), commandSlot([this] { tkey->setFocus(); }));
    // No button becomes the default, so Return pressed in a field does not also click a button of
    // the dialog.
    for (auto* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
}

// Looks up the data module's query named Q_Goods on each call.
DmQuery& TF_Spxxgl::goods() const {
    return F_DataModule->query(QStringLiteral("Q_Goods"));
}

// Guard of the row commands: false when the query is closed or has no rows.
bool TF_Spxxgl::hasRows() {
    return goods().isOpen() && goods().recordCount() > 0;
}

void TF_Spxxgl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

// Closes the query on every way out (the exit button, Esc, accept) before the dialog ends.
void TF_Spxxgl::done(int result) {
    goods().close();
    QDialog::done(result);
}

// Runs on every show. It resets the copy buffer, type-ahead key, layout-editing flag, filters,
// class choice and disabled-goods checkbox, then opens the enabled goods only.
void TF_Spxxgl::FormActivate() {
    m_typeAhead.clear();
    m_copiedId = 0;
    tkey->clear();
    GridLayoutStore::load(kLayoutName, *cxGridView);
    // With the flag cleared, the layout menu item starts again at 定义列表布局.
    layoutEditing.clear();
    // The caption tells which search mode paraEnterSearch selects.
    Label1->setText(toBool(paraEnterSearch) ? QStringLiteral("输入商品相关信息,回车查询(F6)：")
                                            : QStringLiteral("输入商品相关信息查询商品(F6)："));
    cxGridView->clearFilters();
    DBTreeView->reload();
    m_classSn.clear();
    chkDisp->setChecked(false);
    openGoods(goodsListSql(false));
    applyColumnRules();
}

// Each open with new SQL recomputes the footer, because the count and stock sum come from the
// query and goodsStockSum, not from the grid.
void TF_Spxxgl::openGoods(const QString& sql, const QVariantList& binds) {
    goods().setSqlText(sql, binds);
    goods().open();
    refreshFooter();
}

// Reruns the current SQL with its binds; called after dialogs that may have changed rows.
void TF_Spxxgl::reopenGoods() {
    goods().requery();
    refreshFooter();
}

void TF_Spxxgl::applyStockColumnRule() {
    // The stock column is hidden whenever warehousesBound returns true.
    cxGridView->setColumnVisible(QStringLiteral("g_kc"), !warehousesBound());
}

void TF_Spxxgl::applyColumnRules() {
    applyStockColumnRule();
    // With WhenEmpty::On an unset parameter counts as on, so the shelf, colour and origin columns
    // show by default.
    cxGridView->setColumnVisible(QStringLiteral("hj_name"), toBool(paraShelf, WhenEmpty::On));
    cxGridView->setColumnVisible(QStringLiteral("color_name"), toBool(paraColour, WhenEmpty::On));
    cxGridView->setColumnVisible(QStringLiteral("g_sccs"), toBool(paraOrigin, WhenEmpty::On));
    for (const QString& f :
         {QStringLiteral("g_jj"), QStringLiteral("g_sj"), QStringLiteral("g_sj1"),
          QStringLiteral("g_sj2"), QStringLiteral("g_sj3"), QStringLiteral("g_sj4"),
          QStringLiteral("g_sj5")})
        setAmountColumnFormat(*cxGridView, f);
    setQtyColumnFormat(*cxGridView, QStringLiteral("g_kc"));
    setQtySummaryFormat(*cxGridView, QStringLiteral("g_kc"));
    // The purchase price column follows canSeePurchasePrice, and the five level price columns
    // follow paraPriceLevels.
    cxGridView->setColumnVisible(QStringLiteral("g_jj"), canSeePurchasePrice);
    const bool levels = toBool(paraPriceLevels);
    for (int i = 1; i <= 5; ++i)
        cxGridView->setColumnVisible(QStringLiteral("g_sj%1").arg(i), levels);
}

void TF_Spxxgl::refreshFooter() {
    // The count is that of the list query, whatever the grid's filter shows; the stock sum
    // follows the type-ahead key and the class.
    cxGridView->setFooterValue(QStringLiteral("g_name"),
                               goods().isOpen() ? goods().recordCount() : 0);
    cxGridView->setFooterValue(QStringLiteral("g_kc"), goodsStockSum(m_typeAhead, m_classSn));
}

// The filter runs in the grid: gc_sn must begin with the class number, so a class also shows its
// subclasses' goods, e.g. class 01 matches gc_sn 0103. clearFilters drops any type-ahead filter,
// which is why m_typeAhead is cleared too.
void TF_Spxxgl::filterGoods(const QString& classSn) {
    m_typeAhead.clear();
    m_classSn = classSn;
    cxGridView->clearFilters();
    if (!classSn.isEmpty())
        cxGridView->setFilter(GridFilter{
            GridFilter::Match::All,
            {GridCondition{QStringLiteral("gc_sn"), classSn, GridCondition::Test::BeginsWith}}});
    refreshFooter();
}

void TF_Spxxgl::classClick(const GoodsClass& c) {
    // Clearing the key keeps the box in step with filterGoods dropping the type-ahead filter.
    tkey->clear();
    filterGoods(c.sn);
}

void TF_Spxxgl::hcjSx() {
    // The key is trimmed and upper-cased, e.g. " ab1 " becomes "AB1".
    const QString key = tkey->text().trimmed().toUpper();
    // Return-search mode: goodsSearchSql builds the SQL and fills binds from the key, and the
    // query is reopened with them.
    if (toBool(paraEnterSearch)) {
        cxGridView->clearFilters();
        QVariantList binds;
        openGoods(goodsSearchSql(key, binds), binds);
        return;
    }
    // Type-ahead mode: a quick search over g_jm, name, number, model, barcode and colour;
    // m_typeAhead also feeds the footer's stock sum.
    m_typeAhead = key;
    cxGridView->clearFilters();
    // An empty key only clears the filters, so the whole open list shows.
    if (!key.isEmpty())
        cxGridView->setQuickSearch({QStringLiteral("g_jm"), QStringLiteral("g_name"),
                                    QStringLiteral("g_sn"), QStringLiteral("gg_name"),
                                    QStringLiteral("g_sptm"), QStringLiteral("color_name")},
                                   key);
    refreshFooter();
}

// Reopens with or without the disabled goods; of the column rules, only the stock column is
// re-applied.
void TF_Spxxgl::chkDispClick() {
    openGoods(goodsListSql(chkDisp->isChecked()));
    applyStockColumnRule();
}

// Moves the tree to the class whose name classNameStartingWith finds for the text typed so far;
// nothing moves when no name matches, whereas btnSearchClick falls back to the root.
void TF_Spxxgl::tnameKeyPress(const QString& typed) {
    if (typed.isEmpty())
        return;
    const QString name = classNameStartingWith(typed);
    if (name.isEmpty())
        return;
    const QModelIndex i = DBTreeView->classModel()->findByName(name);
    if (i.isValid()) {
        DBTreeView->setCurrentIndex(i);
        DBTreeView->expand(i);
    }
}

void TF_Spxxgl::btnSearchClick() {
    const QString t = tname->text();
    const QString name = classNameStartingWith(t);
    const QModelIndex i =
        name.isEmpty() ? QModelIndex() : DBTreeView->classModel()->findByName(name);
    if (i.isValid()) {
        DBTreeView->setCurrentIndex(i);
        DBTreeView->expand(i);
    } else {
        DBTreeView->selectRoot();
    }
}

// ---- Goods commands ----------------------------------------------------------------------

void TF_Spxxgl::openAdd(qint64 pasteId) {
    // pasteId carries the id of the copied goods row (0 for a plain add), and classKey presets the
    // tree's current class.
    TF_Spxxgl_Add& dialog = windowOnce(F_Spxxgl_Add, this);
    GoodsDialogContext context;
    context.docContext = QStringLiteral("spxxgl");
    context.pasteId = pasteId;
    context.classKey = DBTreeView->currentClass().key;
    dialog.setContext(context);
    dialog.exec();
    // Requeried whatever the dialog's outcome, since a save may have happened.
    reopenGoods();
}

void TF_Spxxgl::btnAdd2Click() {
    openAdd(0);
}

void TF_Spxxgl::btnModi2Click() {
    if (!hasRows() || cxGridView->currentRow() < 0)
        return;
    TF_Spxxgl_Modi& dialog = windowOnce(F_Spxxgl_Modi, this);
    GoodsDialogContext context;
    context.goodsSn = variantText(cxGridView->currentValue(QStringLiteral("g_sn")));
    dialog.setContext(context);
    dialog.exec();
    // savedGoodsSn is empty unless the dialog saved, so a renumbered item is located under its new
    // number and otherwise under the number it was opened with.
    const QString sn = dialog.savedGoodsSn().isEmpty() ? context.goodsSn : dialog.savedGoodsSn();
    reopenGoods();
    cxGridView->locate(QStringLiteral("g_sn"), sn);
    DBTreeView->selectNth(1);
}

void TF_Spxxgl::btnDele2Click() {
    if (!hasRows() || cxGridView->currentRow() < 0)
        return;
    const QString sn = variantText(cxGridView->currentValue(QStringLiteral("g_sn")));
    const QString name = variantText(cxGridView->currentValue(QStringLiteral("g_name")));
    if (deleteGoods(sn, name, appPrompt())) {
        handoffText.clear();
        reopenGoods();
    }
}

void TF_Spxxgl::btnExport2Click() {
    if (hasRows())
        cxGridView->exportWithDialog(appPrompt());
}

void TF_Spxxgl::btnPrinClick() {
    if (!hasRows())
        return;
    printGoodsList(*cxGridView, DBTreeView->currentClass().name, this, appPrompt());
}

void TF_Spxxgl::copyClick() {
    // Only the row id is kept; pasteClick hands it to the add dialog.
    if (hasRows() && cxGridView->currentRow() >= 0)
        m_copiedId = cxGridView->currentValue(QStringLiteral("id")).toLongLong();
}

void TF_Spxxgl::pasteClick() {
    if (m_copiedId == 0)
        return;
    const qint64 id = m_copiedId;
    // One copy allows one paste: the id is cleared before the dialog opens, so 粘贴 is disabled the
    // next time the menu shows.
    m_copiedId = 0;
    openAdd(id);
}

void TF_Spxxgl::classChangeClick() {
    if (!hasRows())
        return;
    // The selection is read before the dialog runs, and each id is taken from the query at the
    // same row position.
    const QList<int> rows = cxGridView->selectedRows();
    TF_Spxxgl_Class& dialog = windowOnce(F_Spxxgl_Class, this);
    dialog.setSelectionCount(int(rows.size()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QList<qint64> ids;
    for (int r : rows)
        ids.append(goods().value(r, QStringLiteral("id")).toLongLong());
    // The chosen class goes to every selected id in one call.
    changeGoodsClass(ids, dialog.chosenClassSn());
    reopenGoods();
}

void TF_Spxxgl::batchDeleteClick() {
    if (!hasRows())
        return;
    QList<GoodsRef> chosen;
    for (int r : cxGridView->selectedRows())
        chosen.append(
            {goods().text(r, QStringLiteral("g_sn")), goods().text(r, QStringLiteral("g_name"))});
    // The factory connects goodsDeleted to reopenGoods on the dialog it makes, so the list reopens
    // when the dialog reports deleted goods, not when exec returns.
    TF_Spxxgl_Dele& dialog = windowOnce(F_Spxxgl_Dele, this, [this](QWidget* parent) {
        auto* made = new TF_Spxxgl_Dele(parent);
        connect(made, &TF_Spxxgl_Dele::goodsDeleted, this,
                commandSlot(this, &TF_Spxxgl::reopenGoods));
        return made;
    });
    dialog.setGoods(chosen);
    dialog.exec();
}

void TF_Spxxgl::shortCodeClick() {
    if (!hasRows() || cxGridView->currentRow() < 0)
        return;
    TF_Spxxgl_JmModi& dialog = windowOnce(F_Spxxgl_JmModi, this);
    dialog.setGoods(cxGridView->currentValue(QStringLiteral("id")).toLongLong(),
                    variantText(cxGridView->currentValue(QStringLiteral("g_name"))),
                    variantText(cxGridView->currentValue(QStringLiteral("g_jm"))));
    // Requeried only when the short code was accepted.
    if (dialog.exec() == QDialog::Accepted)
        reopenGoods();
}

void TF_Spxxgl::levelPriceClick() {
    if (!hasRows() || cxGridView->currentRow() < 0)
        return;
    TF_Spxxgl_Pfj& dialog = windowOnce(F_Spxxgl_Pfj, this);
    // The batch level price dialog starts with the current row's class.
    dialog.setCurrentClass(variantText(cxGridView->currentValue(QStringLiteral("gc_name"))),
                           variantText(cxGridView->currentValue(QStringLiteral("gc_sn"))));
    if (dialog.exec() == QDialog::Accepted)
        reopenGoods();
}

void TF_Spxxgl::disableClick(bool checked) {
    if (!hasRows() || cxGridView->currentRow() < 0)
        return;
    // The built-in goods item is skipped, but the list is still reopened.
    if (variantText(cxGridView->currentValue(QStringLiteral("g_sn"))) != kBuiltInGoods)
        setGoodsDisabled(cxGridView->currentValue(QStringLiteral("id")).toLongLong(), checked);
    // Disabled goods are switched into view so the row just toggled stays visible; chkDispClick
    // then reopens the list.
    if (!chkDisp->isChecked())
        chkDisp->setChecked(true);
    chkDispClick();
}

void TF_Spxxgl::batchDisableClick() {
    if (!hasRows())
        return;
    // One question covers the whole selection; toggleGoodsDisabled flips each row's state rather
    // than disabling all of them.
    if (!appPrompt().ask(
            QStringLiteral("您的操作将禁用选中的所有商品，\r\n\r\n已禁用的商品将会解除禁用。"
                           "\r\n\r\n确认吗？")))
        return;
    QList<qint64> ids;
    for (int r : cxGridView->selectedRows())
        ids.append(goods().value(r, QStringLiteral("id")).toLongLong());
    toggleGoodsDisabled(ids);
    if (!chkDisp->isChecked())
        chkDisp->setChecked(true);
    chkDispClick();
}

void TF_Spxxgl::showClassGoodsClick() {
    if (!hasRows() || cxGridView->currentRow() < 0)
        return;
    // The filter tests gc_sn for containing the current row's class number, e.g. 01 matches gc_sn
    // 0103 and also 0201.
    cxGridView->setFilter(
        GridFilter{GridFilter::Match::All,
                   {GridCondition{QStringLiteral("gc_sn"),
                                  variantText(cxGridView->currentValue(QStringLiteral("gc_sn"))),
                                  GridCondition::Test::Contains}}});
}

void TF_Spxxgl::printSelectedLabelClick() {
    if (!hasRows() || cxGridView->currentRow() < 0)
        return;
    QVariantList binds;
    // Labels for the current row only.
    const QString sql =
        labelOneSql(cxGridView->currentValue(QStringLiteral("id")).toLongLong(), binds);
    printPriceLabels(sql, binds, this, appPrompt());
}

void TF_Spxxgl::printAllLabelsClick() {
    if (!hasRows())
        return;
    QVariantList binds;
    // The rows come from labelAllSql with the key as typed, the tree's current class and the
    // disabled-goods checkbox.
    const QString sql =
        labelAllSql(tkey->text(), DBTreeView->currentClass().sn, chkDisp->isChecked(), binds);
    printPriceLabels(sql, binds, this, appPrompt());
}

void TF_Spxxgl::viewPictureClick() {
    if (!hasRows() || cxGridView->currentRow() < 0)
        return;
    TF_Spxxgl_Pic2& dialog = windowOnce(F_Spxxgl_Pic2, this);
    dialog.setGoods(variantText(cxGridView->currentValue(QStringLiteral("g_sn"))));
    dialog.exec();
}

void TF_Spxxgl::layoutClick() {
    // The hint first; once confirmed, columns can be dragged to any width and the item saves
    // the layout.
    if (!toBool(layoutEditing))
        showGridLayoutHint(*cxGridView);
    else
        saveGridLayout(kLayoutName, *cxGridView);
}

void TF_Spxxgl::showGoodsMenu(const QPoint& globalPos) {
    // Paste is possible only after a copy.
    actPaste->setEnabled(m_copiedId != 0);
    if (hasRows() && cxGridView->currentRow() >= 0)
        actDisable->setChecked(
            toBool(variantText(cxGridView->currentValue(QStringLiteral("g_jy")))));
    // The caption shows which step the layout item will take: the hint first, or saving once
    // editing is on.
    actLayout->setText(toBool(layoutEditing) ? QStringLiteral("保存当前列表布局(&B)")
                                             : QStringLiteral("定义列表布局(&B)"));
    barPopupMenu2->popup(globalPos);
}

// ---- Class commands ----------------------------------------------------------------------

void TF_Spxxgl::showClassMenu(const QPoint& globalPos) {
    // The root class cannot be deleted, renamed or moved; creating a class stays enabled.
    const bool root = DBTreeView->currentClass().isRoot();
    for (QAction* a : {actClassDelete, actClassRename, actClassMove})
        a->setEnabled(!root);
    barPopupMenu->popup(globalPos);
}

void TF_Spxxgl::classAddClick() {
    DBTreeView->addClass(appPrompt());
}

void TF_Spxxgl::classDeleteClick() {
    DBTreeView->deleteClass(appPrompt());
}

void TF_Spxxgl::classMoveClick() {
    const GoodsClass c = DBTreeView->currentClass();
    // A class without a number ends the command silently; with no current item, the user is asked
    // to choose a class.
    if (c.sn.isEmpty())
        return;
    if (!DBTreeView->hasCurrent()) {
        appPrompt().inform(QStringLiteral("请选择类别！"));
        return;
    }
    TF_Spxxgl_Move& dialog = windowOnce(F_Spxxgl_Move, this);
    dialog.setSource(c.key);
    // After a move the tree reloads and the class filter is dropped, since moved classes are
    // renumbered and the old filter number would no longer match.
    if (dialog.exec() == QDialog::Accepted) {
        DBTreeView->reload();
        m_classSn.clear();
        cxGridView->clearFilters();
        reopenGoods();
    }
}
