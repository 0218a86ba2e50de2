/*
 * A two-pane dialog for collecting goods for a document. The operator finds goods on one of two
 * tabs: a list of all goods, or the goods of the class chosen in a tree. A typed key filters the
 * list, and the goods the operator picks become scratch rows in the right-hand grid. Each change
 * to the goods list builds a statement with goodsListSql, reopens a shared named query and
 * reapplies the quick search. Each change to the scratch rows goes through pickGoods, the line
 * dialog, deleteScratch or clearTempLines, and then reopenSelection requeries them. FormActivate
 * must run before each showing; confirming copies the rows into the document, and closing with
 * rows left asks first.
 */
#include "documents/GoodsPicker.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DmQuery.h"
#include "documents/DocPrint.h"
#include "documents/DocWidgets.h"
#include "documents/DocumentHooks.h"
#include "documents/LineDialog.h"
#include "documents/PendingDocs.h"
#include "engine/Globals.h"
#include "engine/Lookups.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "masterdata/classes/ClassTreeView.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The three queries are looked up by name on each call, so every caller works on the same objects:
// goodsList feeds page 0, classGoods feeds page 1 and selection feeds the collected grid.
DmQuery& goodsList() {
    return dmQuery(QStringLiteral("Q_GoodsJh"));
}
DmQuery& classGoods() {
    return dmQuery(QStringLiteral("Q_Goods2"));
}
DmQuery& selection() {
    return dmQuery(QStringLiteral("Q_Tempspxf"));
}

// Both goods lists share these columns. Only the price column differs by kind, and label becomes
// the text footer under the number column while the name column's footer counts rows.
QList<GridColumn> goodsColumns(const QString& priceField, const QString& priceCaption,
                               const QString& label) {
    GridColumn sn = textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    sn.withFooter(SummaryKind::Text, label);
    GridColumn name = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    name.withFooter(SummaryKind::Count);
    return {sn,
            name,
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
            amountColumn(priceField, priceCaption),
            qtyColumn(QStringLiteral("kc_sl"), QStringLiteral("库存数"))};
}

} // namespace

// m_kind binds to the member copy m_ownKind, so a later setKind changes what every method reads
// through m_kind.
GoodsPicker::GoodsPicker(const DocKind& kind, QWidget* parent)
    : QDialog(parent), cxPage(new QTabWidget(this)), cxTab1(new QWidget), cxTab2(new QWidget),
      cxGridView(new DataGrid(cxTab1)), DBTreeView(new ClassTreeView(cxTab2)),
      cxGridGoods2View(new DataGrid(cxTab2)), tkey(new QLineEdit(this)),
      Label5(
          docLabel(this, QStringLiteral("输入商品编号或名称查询商品："), QStringLiteral("Label5"))),
      chkGhs(new QCheckBox(QStringLiteral("只显示当前供货商的商品信息"), this)),
      tsl(amountEdit(this, QStringLiteral("tsl"))),
      btnSele(namedButton(this, QStringLiteral("btnSele"), QStringLiteral("加入所选商品"))),
      btnAdd(namedButton(this, QStringLiteral("btnAdd"), QStringLiteral("添加新商品"))),
      cxGrid1View(new DataGrid(this)),
      btnModi(namedButton(this, QStringLiteral("btnModi"), QStringLiteral("修改(F9)"))),
      btnDel(namedButton(this, QStringLiteral("btnDel"), QStringLiteral("删除(Del)"))),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"))),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"))),
      m_ownKind(kind), m_kind(m_ownKind) {
    setWindowTitle(kind.texts.pickerCaption);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    cxTab1->setObjectName(QStringLiteral("cxTab1"));
    cxTab2->setObjectName(QStringLiteral("cxTab2"));
    cxGridView->setObjectName(QStringLiteral("cxGridView"));
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    cxGridGoods2View->setObjectName(QStringLiteral("cxGridGoods2View"));
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    chkGhs->setObjectName(QStringLiteral("chkGhs"));
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    refuseSqlCharacters(tkey);
    // The search field and the default-quantity edit are filtered so that Del deletes the focused
    // collected row instead of editing text (see eventFilter).
    tkey->installEventFilter(this);
    tsl->installEventFilter(this);
    // Zero is allowed here, so every path that adds at the default quantity checks that it is
    // above 0 itself.
    tsl->setMinimum(0);

    // The default price column is g_jj. This call also records m_priceField and m_priceCaption,
    // which FormActivate and setFirstListFooter reuse; a kind's picker may call it again with
    // other fields.
    setGoodsListColumns(QStringLiteral("g_jj"), QStringLiteral("参考进价"),
                        QStringLiteral("合计："), QStringLiteral("合计数量"));
    for (DataGrid* g : {cxGridView, cxGridGoods2View}) {
        g->setMultiSelect(true);
        g->setFooterVisible(true);
        // In Requery mode a header click does not sort locally; it emits sortRequested, which is
        // handled below by building an order clause and requerying.
        g->setSortMode(DataGrid::SortMode::Requery);
    }
    GridColumn name = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 140);
    name.withFooter(SummaryKind::Count, QStringLiteral("记录数："));
    cxGrid1View->setColumns(
        {name, textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
         amountColumn(QStringLiteral("ts_dj"), QStringLiteral("进价")),
         qtyColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 60, true),
         amountColumn(QStringLiteral("ts_zje"), QStringLiteral("总金额"), 80, true),
         textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 80)});
    cxGrid1View->setFooterVisible(true);

    auto* tab1 = new QVBoxLayout(cxTab1);
    tab1->setContentsMargins(0, 0, 0, 0);
    tab1->addWidget(cxGridView);
    auto* tab2 = new QHBoxLayout(cxTab2);
    tab2->setContentsMargins(0, 0, 0, 0);
    tab2->addWidget(DBTreeView, 1);
    tab2->addWidget(cxGridGoods2View, 3);
    cxPage->addTab(cxTab1, QStringLiteral("商品清单"));
    cxPage->addTab(cxTab2, QStringLiteral("商品列表"));

    auto* search = new QGroupBox(this);
    auto* s = new QGridLayout(search);
    // Kept so that a kind's picker can place its own controls in the search box.
    m_searchGrid = s;
    s->addWidget(docLabel(search, QStringLiteral("步骤一：")), 0, 0);
    s->addWidget(Label5, 0, 1);
    s->addWidget(tkey, 0, 2, 1, 2);
    s->addWidget(chkGhs, 0, 4);
    s->addWidget(docLabel(search, QStringLiteral("步骤二：")), 1, 0);
    s->addWidget(
        docLabel(search,
                 QStringLiteral("请输入商品编号或名称查询商品,双击列表或按回车键可以选择商品")),
        1, 1, 1, 2);
    s->addWidget(docLabel(search, QStringLiteral("默认添加数量："), QStringLiteral("lsl")), 1, 3);
    s->addWidget(tsl, 1, 4);
    s->addWidget(docLabel(search, QStringLiteral("步骤三：")), 2, 0);
    s->addWidget(docLabel(search, QStringLiteral(
                                      "可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选")),
                 2, 1, 1, 2);
    s->addWidget(btnSele, 2, 3);
    s->addWidget(docLabel(search, QStringLiteral("如果是新的商品项目,即商品名称不在列表中,请点"),
                          QStringLiteral("lnew")),
                 3, 1, 1, 2);
    s->addWidget(btnAdd, 3, 3);

    auto* left = new QGroupBox(QStringLiteral("查询商品列表"), this);
    auto* l = new QVBoxLayout(left);
    l->addWidget(search);
    l->addWidget(cxPage, 1);
    auto* right = new QGroupBox(QStringLiteral("所选商品"), this);
    right->setObjectName(QStringLiteral("groupSelected"));
    right->setMinimumWidth(457);
    auto* r = new QVBoxLayout(right);
    r->addWidget(cxGrid1View, 1);
    auto* rb = new QHBoxLayout;
    rb->addWidget(btnModi);
    rb->addWidget(btnDel);
    rb->addStretch();
    rb->addWidget(btnOK);
    rb->addWidget(btnCancel);
    r->addLayout(rb);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(left, 3);
    layout->addWidget(right, 2);
    resize(1100, 620);

    // A tab change, a click on the party check box and a click on a class all rebuild the current
    // page's statement and requery it.
    connect(cxPage, &QTabWidget::currentChanged, this,
            commandSlot([this](int) { cxPageChange(); }));
    connect(chkGhs, &QCheckBox::clicked, this, commandSlot([this](bool) { cxPageChange(); }));
    connect(DBTreeView, &ClassTreeView::classClicked, this,
            commandSlot([this](const GoodsClass&) { cxPageChange(); }));
    // paraEnterSearch chooses between searching on every keystroke and searching only when Enter
    // is pressed in the search field.
    connect(tkey, &QLineEdit::textChanged, this, commandSlot([this](const QString&) {
                if (!toBool(paraEnterSearch))
                    hcjSx();
            }));
    // The flag is set before focus moves to the list because the same Enter can still reach
    // keyPressEvent with the list now focused. There the flag makes it add nothing until
    // eventFilter sees the key released.
    connect(tkey, &QLineEdit::returnPressed, this, commandSlot([this] {
                if (toBool(paraEnterSearch))
                    hcjSx();
                m_enterMovedFocus = true;
                currentGoodsGrid()->setFocus();
            }));
    // The key release of that Enter lands on the list's view, so the views are filtered too;
    // otherwise the flag would never clear.
    for (DataGrid* g : {cxGridView, cxGridGoods2View})
        g->view()->installEventFilter(this);
    for (DataGrid* g : {cxGridView, cxGridGoods2View}) {
        // With paraDoubleClickSelect set, a double-click adds the current row directly at the
        // default quantity; otherwise it behaves like the add button, so a single row goes through
        // the line dialog.
        connect(g, &DataGrid::rowDoubleClicked, this, commandSlot([this](int) {
                    if (toBool(paraDoubleClickSelect))
                        AutoSelect();
                    else
                        btnSeleClick();
                }));
        connect(g, &DataGrid::sortRequested, this,
                commandSlot([this](const QString& field, Qt::SortOrder order) {
                    // For example, sorting kc_sl descending on page 1 gives " order by a.g_kc
                    // desc". cxPageChange puts this in place of the statement's own trailing order
                    // clause.
                    m_sortClause =
                        QStringLiteral(" order by ") + sortColumn(field) +
                        (order == Qt::DescendingOrder ? QStringLiteral(" desc") : QString());
                    cxPageChange();
                }));
    }
    connect(cxGrid1View, &DataGrid::rowDoubleClicked, this,
            commandSlot([this](int) { btnModiClick(); }));
    // The context menu of the collected rows offers the same modify and delete actions as the
    // buttons, plus deleting every row.
    auto* selectedMenu = new QMenu(this);
    selectedMenu->addAction(QStringLiteral("修改(&X)"), this,
                            commandSlot(this, &GoodsPicker::btnModiClick));
    selectedMenu->addAction(QStringLiteral("删除(&Y)"), this,
                            commandSlot(this, &GoodsPicker::btnDelClick));
    selectedMenu->addAction(QStringLiteral("删除全部(&Z)"), this,
                            commandSlot(this, &GoodsPicker::btnRDelAllClick));
    cxGrid1View->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1View, &DataGrid::contextMenuRequested, selectedMenu,
            commandSlot([selectedMenu](const QPoint& at) { selectedMenu->popup(at); }));
    goodsPopup = new QMenu(this);
    btnRSele = goodsPopup->addAction(QStringLiteral("加入选中商品(&Z)"), this,
                                     commandSlot(this, &GoodsPicker::btnSeleClick));
    for (DataGrid* g : {cxGridView, cxGridGoods2View}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &DataGrid::contextMenuRequested, goodsPopup,
                commandSlot([this](const QPoint& at) { goodsPopup->popup(at); }));
    }
    connect(btnSele, &QPushButton::clicked, this, commandSlot(this, &GoodsPicker::btnSeleClick));
    connect(btnAdd, &QPushButton::clicked, this, commandSlot(this, &GoodsPicker::btnAddClick));
    connect(btnModi, &QPushButton::clicked, this, commandSlot(this, &GoodsPicker::btnModiClick));
    connect(btnDel, &QPushButton::clicked, this, commandSlot(this, &GoodsPicker::btnDelClick));
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &GoodsPicker::btnOKClick));
    // Cancel goes through the overridden reject, so confirmClose runs before the dialog closes.
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &GoodsPicker::reject));
}

// Index 1 is the "商品列表" tab with the class tree; any other index means the first list.
DataGrid* GoodsPicker::currentGoodsGrid() const {
    return cxPage->currentIndex() == 1 ? cxGridGoods2View : cxGridView;
}

// binds gets one value per placeholder in statement order: the party first when onlyParty is set,
// then the class number on page 1. Page 0 ignores classSn.
QString GoodsPicker::goodsListSql(int page, bool onlyParty, const QString& classSn,
                                  QVariantList& binds) const {
    QString sql;
    if (!onlyParty) {
        sql = QStringLiteral("select a.*,a.g_kc as kc_sl from jxc_goods a where a.g_jy=0 and "
                             "a.g_sn<>'00000000'");
    } else {
        // distinct keeps a goods that appears on several lines of the party's documents to one
        // row; the kind supplies the line, header, status and party column names.
        sql =
            QStringLiteral("select distinct a.*,a.g_kc as kc_sl from jxc_goods a,%1 c,%2 d "
                           "where a.g_jy=0 and a.g_sn<>'00000000' and a.g_sn=c.g_sn and "
                           "c.gl_djh=d.gl_djh and d.%3=1 and d.%4=?")
                .arg(m_kind.lineTable, m_kind.headerTable, m_kind.statusColumn, m_kind.partyColumn);
        binds << m_target.party;
    }
    if (page == 1) {
        sql += QStringLiteral(" and a.gc_sn=?");
        binds << classSn;
    }
    // Every statement ends with this order clause, and cxPageChange cuts at its last " order" to
    // put in the operator's sort.
    return sql + QStringLiteral(" order by a.g_cgpl desc");
}

// Only the copy and the caption change; the columns and column roles are set again by
// FormActivate.
void GoodsPicker::setKind(const DocKind& kind) {
    m_ownKind = kind;
    setWindowTitle(kind.texts.pickerCaption);
}

// This resets all per-use state before showing: target, result number, sort, the Enter flag,
// search text and filters.
void GoodsPicker::FormActivate(const DocTarget& target) {
    m_target = target;
    m_copiedTo.clear();
    m_sortClause.clear();
    m_enterMovedFocus = false;
    tkey->clear();
    cxGridView->clearFilters();
    cxGridGoods2View->clearFilters();
    Label5->setText(toBool(paraEnterSearch) ? QStringLiteral("输入商品编号或名称,回车查询：")
                                            : QStringLiteral("输入商品编号或名称查询商品："));
    chkGhs->setChecked(false);
    // It is unchecked first, so when hidden for other kinds it cannot limit the list.
    chkGhs->setVisible(m_kind.party == DocParty::Supplier || m_kind.party == DocParty::Customer);
    DBTreeView->reload();
    DBTreeView->selectFirstLeaf();
    // setCurrentIndex emits currentChanged only when the index actually changes, so cxPageChange
    // is called explicitly to requery even when page 0 is already shown.
    cxPage->setCurrentIndex(0);
    cxPageChange();
    // clearTempLines runs before reopenSelection, so the collected grid opens on the rows left
    // after clearing.
    clearTempLines();
    reopenSelection();

    // The fields that carry amounts, rates, quantities, colours and notes are mapped for all three
    // grids; price visibility follows canSeeKindPrices for the kind.
    ColumnRoles roles;
    roles.amounts = {m_priceField, QStringLiteral("ts_dj"), QStringLiteral("ts_zje")};
    roles.rates = {QStringLiteral("ts_dzl")};
    roles.quantities = {QStringLiteral("kc_sl"), QStringLiteral("ts_sl")};
    roles.colours = {QStringLiteral("color_name")};
    roles.notes = {QStringLiteral("t_ph")};
    const bool prices = canSeeKindPrices(m_kind);
    for (DataGrid* g : {cxGridView, cxGridGoods2View, cxGrid1View})
        applyColumnRoles(*g, roles, prices);
    setQtyEditFormat(*tsl);
    // The default quantity is set to 1 after its edit format, on every activation.
    tsl->setValue(1);
    tkey->setFocus();
}

// For example, on page 1 with a class selected and no sort, the statement ends with " and
// a.gc_sn=? order by a.g_cgpl desc", bound to the class number.
void GoodsPicker::cxPageChange() {
    const int page = cxPage->currentIndex();
    QVariantList binds;
    QString sql = goodsListSql(page, chkGhs->isChecked(), DBTreeView->currentClass().sn, binds);
    if (!m_sortClause.isEmpty())
        sql = sql.left(sql.lastIndexOf(QStringLiteral(" order"))) + m_sortClause;
    DmQuery& q = page == 1 ? classGoods() : goodsList();
    openQuery(q, sql, binds);
    DataGrid* grid = currentGoodsGrid();
    // Each grid always shows the same query, so the model is set only when the grid holds a
    // different one, which happens the first time.
    if (grid->model() != &q)
        grid->setModel(&q);
    // Requerying drops the result set the filter applied to, so the quick search is applied again.
    hcjSx();
}

void GoodsPicker::hcjSx() {
    DataGrid* grid = currentGoodsGrid();
    // The key is trimmed and uppercased. An empty key removes all filters; otherwise it is matched
    // against name, short code, number, barcode, specification and colour.
    const QString key = tkey->text().trimmed().toUpper();
    if (key.isEmpty())
        grid->clearFilters();
    else
        grid->setQuickSearch({QStringLiteral("g_name"), QStringLiteral("g_jm"),
                              QStringLiteral("g_sn"), QStringLiteral("g_sptm"),
                              QStringLiteral("gg_name"), QStringLiteral("color_name")},
                             key);
    // After a search the list has a focused goods, which Enter and the arrow keys start from.
    focusFirstRow(*grid);
}

// This rebuilds only the first list's columns, reusing the price field and caption stored by
// setGoodsListColumns.
void GoodsPicker::setFirstListFooter(const QString& caption) {
    cxGridView->setColumns(goodsColumns(m_priceField, m_priceCaption, caption));
}

void GoodsPicker::setGoodsListColumns(const QString& priceField, const QString& priceCaption,
                                      const QString& firstFooter, const QString& secondFooter) {
    m_priceField = priceField;
    m_priceCaption = priceCaption;
    cxGridView->setColumns(goodsColumns(priceField, priceCaption, firstFooter));
    cxGridGoods2View->setColumns(goodsColumns(priceField, priceCaption, secondFooter));
}

void GoodsPicker::hideQuantityAndNewGoods() {
    tsl->hide();
    btnAdd->hide();
    // These labels are found by the object names the constructor gave them.
    for (const char* label : {"lsl", "lnew"})
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(label)))
            l->hide();
}

// kc_sl is only an alias of g_kc, so it is mapped back to the real column. The a. prefix is added
// when the party check box or page 1 is in use.
QString GoodsPicker::sortColumn(const QString& field) const {
    const bool joined = chkGhs->isChecked() || cxPage->currentIndex() == 1;
    const QString column = field == u"kc_sl" ? QStringLiteral("g_kc") : field;
    return joined ? QStringLiteral("a.") + column : column;
}

QString GoodsPicker::selectedGoods(DataGrid& grid, int sourceRow) const {
    return variantText(grid.value(sourceRow, QStringLiteral("g_sn")));
}

void GoodsPicker::reopenSelection() {
    // Rows taken out at cost show what they would book.
    QVariantList binds;
    // bookedScratchListSql fills binds for the kind and target; the statement and binds go to the
    // shared selection query.
    const QString sql = bookedScratchListSql(m_kind, m_target, binds);
    openQuery(selection(), sql, binds);
    if (cxGrid1View->model() != &selection())
        cxGrid1View->setModel(&selection());
    // Del and F9 act on the focused row.
    focusFirstRow(*cxGrid1View);
}

// After the dialog returns, whether it saved or not, the collected rows are requeried and focus
// goes back to the search field for the next search.
void GoodsPicker::runLineDialog(int mode, const QString& goods, qint64 rowId) {
    lineDialog()->runFor(LineDialogMode(mode), goods, rowId, m_target);
    reopenSelection();
    tkey->setFocus();
}

// This uses the selected rows, or the current row when none is selected. Two or more rows skip the
// line dialog and are added at the default quantity, sharing one PickState; for example, three
// rows with quantity 2 give three pickGoods calls of 2 each. A single row goes through the
// duplicate checks and then the line dialog.
void GoodsPicker::btnSeleClick() {
    DataGrid* grid = currentGoodsGrid();
    if (grid->rowCount() == 0)
        return;
    QList<int> rows = grid->selectedRows();
    if (rows.isEmpty() && grid->currentRow() >= 0)
        rows << grid->currentRow();
    if (rows.size() >= 2) {
        if (tsl->value() <= 0) {
            appPrompt().inform(QStringLiteral("默认添加数量必须大于0！"));
            return;
        }
        PickState state;
        for (int row : rows)
            pickGoods(m_kind, selectedGoods(*grid, row), tsl->value(), m_target, state,
                      appPrompt());
        reopenSelection();
        return;
    }
    if (rows.isEmpty())
        return;
    const QString goods = selectedGoods(*grid, rows.first());
    // A kind with a refusal text never allows the same goods twice; a kind that asks lets the
    // operator confirm a repeat instead.
    if (!m_kind.pickerDuplicateRefusal.isEmpty() && alreadyPicked(m_kind, goods, m_target)) {
        appPrompt().inform(m_kind.pickerDuplicateRefusal);
        return;
    }
    if (m_kind.pickerAsksDuplicates && alreadyPicked(m_kind, goods, m_target) &&
        !appPrompt().ask(QStringLiteral("该商品已添加，需要重复添加吗？")))
        return;
    runLineDialog(int(LineDialogMode::PickerAdd), goods, 0);
}

// Only the current row is added, at the default quantity and without the line dialog.
void GoodsPicker::AutoSelect() {
    if (tsl->value() <= 0) {
        appPrompt().inform(QStringLiteral("默认添加数量必须大于0！"));
        return;
    }
    DataGrid* grid = currentGoodsGrid();
    if (grid->currentRow() < 0)
        return;
    PickState state;
    pickGoods(m_kind, selectedGoods(*grid, grid->currentRow()), tsl->value(), m_target, state,
              appPrompt());
    reopenSelection();
}

// The line dialog edits the collected row by its id; its goods number comes from the same row.
void GoodsPicker::btnModiClick() {
    const int row = cxGrid1View->currentRow();
    if (row < 0)
        return;
    runLineDialog(int(LineDialogMode::PickerModify),
                  variantText(cxGrid1View->value(row, QStringLiteral("g_sn"))),
                  cxGrid1View->value(row, QStringLiteral("id")).toLongLong());
}

void GoodsPicker::btnDelClick() {
    const int row = cxGrid1View->currentRow();
    // Nothing happens without a current row or when the operator declines the question.
    if (row < 0 || !appPrompt().ask(QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    deleteScratch(cxGrid1View->value(row, QStringLiteral("id")).toLongLong());
    reopenSelection();
}

void GoodsPicker::btnRDelAllClick() {
    // The question is asked only when scratch rows exist.
    if (scratchCount() == 0 || !appPrompt().ask(QStringLiteral("您确定要删除当前全部商品吗！")))
        return;
    clearTempLines();
    reopenSelection();
}

// When no addGoods hook is set, or it returns an empty number, nothing happens. Otherwise the new
// goods goes through the line dialog, and then page 0 is requeried.
void GoodsPicker::btnAddClick() {
    const QString goods =
        documentHooks().addGoods ? documentHooks().addGoods(this, m_kind) : QString();
    if (goods.isEmpty())
        return;
    runLineDialog(int(LineDialogMode::PickerAdd), goods, 0);
    cxPage->setCurrentIndex(0);
    cxPageChange();
}

// An empty result means the pending document is gone, so the picks are dropped; otherwise the
// target follows the number the rows were copied to.
void GoodsPicker::copyToDocument() {
    m_copiedTo = copyScratchToDocument(m_kind, m_target, appPrompt());
    // The pending document is gone: its picks go with it.
    if (m_copiedTo.isEmpty())
        clearTempLines();
    else
        m_target.number = m_copiedTo;
}

// This closes through accept rather than reject, so confirmClose is not asked after the rows are
// copied.
void GoodsPicker::btnOKClick() {
    copyToDocument();
    reopenSelection();
    QDialog::accept();
}

// The number is set both as the result and as the target before the selection is requeried, so the
// requery uses the document's number.
void GoodsPicker::acceptWrittenLines(const QString& number) {
    clearTempLines();
    m_copiedTo = number;
    m_target.number = number;
    reopenSelection();
    QDialog::accept();
}

// With no scratch rows the dialog closes without asking. Yes copies the rows, No drops them, and
// Cancel keeps the dialog open. The return after the switch covers any other answer value.
bool GoodsPicker::confirmClose() {
    if (scratchCount() == 0)
        return true;
    switch (appPrompt().askYesNoCancel(m_kind.texts.pickerCloseQuestion)) {
    case Prompt::Answer::Yes:
        copyToDocument();
        return true;
    case Prompt::Answer::No:
        clearTempLines();
        return true;
    case Prompt::Answer::Cancel:
        return false;
    }
    return true;
}

// Esc also reaches here through QDialog. The three shared queries are closed only once closing is
// confirmed.
void GoodsPicker::reject() {
    runCommand([&] {
        if (!confirmClose())
            return;
        goodsList().close();
        classGoods().close();
        selection().close();
        QDialog::reject();
    });
}

bool GoodsPicker::eventFilter(QObject* watched, QEvent* event) {
    // The Enter that moved the focus from the search field into the list adds nothing; its
    // key-up, wherever it lands, ends it.
    if (event->type() == QEvent::KeyRelease && m_enterMovedFocus) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat())
            m_enterMovedFocus = false;
    }
    // Del is swallowed on both ShortcutOverride and KeyPress, so the edit field never handles it.
    // Only the KeyPress runs btnDelClick, so one press deletes once.
    if ((watched == tkey || watched == tsl) &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (event->type() == QEvent::KeyPress)
            runCommand([this] { btnDelClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Del, F9, F8 and F5 act as the buttons do. Enter on a focused goods list adds the selection
// unless it is the Enter that moved focus there; any other Enter falls through to QDialog.
void GoodsPicker::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        switch (event->key()) {
        case Qt::Key_Delete:
            btnDelClick();
            return;
        case Qt::Key_F9:
            btnModiClick();
            return;
        case Qt::Key_F8:
            btnSeleClick();
            return;
        case Qt::Key_F5:
            btnOKClick();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (currentGoodsGrid()->hasFocus()) {
                if (!m_enterMovedFocus)
                    btnSeleClick();
                return;
            }
            break;
        default:
            break;
        }
        QDialog::keyPressEvent(event);
    });
}
