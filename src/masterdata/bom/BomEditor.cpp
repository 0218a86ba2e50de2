/*
 * Edits one owner's bill of materials inside a group box. A line grid fed by bomLinesSql shares a
 * stacked area with a goods panel that replaces it while a component or copy source is chosen.
 * setOwner must run first; it stores the owner and reloads. The panel works in mode 0 (pick a
 * component, then the line dialog adds it) or mode 1 (pick a source, then copyBom). Each path that
 * changes lines ends in refresh, which emits linesChanged, and goodsListToggled reports the panel
 * opening or closing.
 */
#include "masterdata/bom/BomEditor.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DmQuery.h"
#include "engine/DisplayFormats.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "masterdata/bom/Spxxgl_Sele.h"
#include "masterdata/goods/GoodsWindowHooks.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Key releases in the search box open the goods list filtered by the text.
class KeyUpFilter : public QObject {
public:
    KeyUpFilter(BomEditor* editor) : QObject(editor), m_editor(editor) {}

protected:
    // Returns false so the key still reaches the line edit; Return, Enter and Tab are left out so
    // confirming or leaving the box does not rerun the search.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
                m_editor->tspbhKeyUp();
        }
        return false;
    }

private:
    BomEditor* m_editor;
};

} // namespace

BomEditor::BomEditor(bool withColour, QWidget* parent)
    : QGroupBox(QStringLiteral("配料信息"), parent),
      m_lines(new DmQuery(QStringLiteral("Q_Plxx"), kWorkConnection, this)),
      m_goods(new DmQuery(QStringLiteral("Q_Goods1"), kWorkConnection, this)) {
    setObjectName(QStringLiteral("RzGroupBox_Pl"));
    tspbh = new QLineEdit(this);
    tspbh->setObjectName(QStringLiteral("tspbh"));
    tspbh->setMaxLength(32);
    // The filter is parented to the editor, which owns and deletes it.
    tspbh->installEventFilter(new KeyUpFilter(this));
    btnGoodsSele = namedButton(this, QStringLiteral("btnGoodsSele"), QStringLiteral("…"));
    btnGoodsSele->setFixedWidth(28);
    btnAddOld = namedButton(this, QStringLiteral("btnAddOld"), QStringLiteral("添加"));
    btnModi = namedButton(this, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnDele = namedButton(this, QStringLiteral("btnDele"), QStringLiteral("删除"));
    btnInOut = namedButton(this, QStringLiteral("btnInOut"), QStringLiteral("从现有成品复制"));
    btnInOut->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    btnImport = namedButton(this, QStringLiteral("btnImport"), QStringLiteral("导入"));

    // The search on one row, the buttons below it: the group stands beside the goods fields.
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("商品编号："), this));
    row->addWidget(tspbh, 1);
    row->addWidget(btnGoodsSele);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAddOld, btnModi, btnDele, btnInOut, btnImport})
        buttons->addWidget(b);
    buttons->addStretch();

    cxGrid1View = new DataGrid(this);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    GridColumn sn(QStringLiteral("pl_gsn"), QStringLiteral("配料编号"), 100);
    // The footer shows the caption under the number column, the row count under the name and the
    // quantity total under the quantity.
    sn.footer = {SummaryKind::Text, QStringLiteral("记录数："), {}};
    GridColumn name(QStringLiteral("g_name"), QStringLiteral("配料名称"), 160);
    name.footer = {SummaryKind::Count, {}, {}};
    GridColumn qty(QStringLiteral("pl_sl"), QStringLiteral("数量"), 80);
    qty.footer = {SummaryKind::Sum, {}, {}};
    cxGrid1View->setColumns(
        {sn, name, GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 60),
         GridColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100), qty});
    cxGrid1View->setFooterVisible(true);
    cxGrid1View->setModel(m_lines);

    RzPanel_Goods = new QWidget(this);
    RzPanel_Goods->setObjectName(QStringLiteral("RzPanel_Goods"));
    cxGridGoods = new DataGrid(RzPanel_Goods);
    cxGridGoods->setObjectName(QStringLiteral("cxGridGoods"));
    QList<GridColumn> goodsColumns{
        GridColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
        GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
        GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 60),
        GridColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100)};
    // The colour column is added only when the constructor was asked for it; the goods query
    // selects every field either way.
    if (withColour)
        goodsColumns.append(GridColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60));
    cxGridGoods->setColumns(goodsColumns);
    cxGridGoods->setModel(m_goods);
    btnOK2 = namedButton(RzPanel_Goods, QStringLiteral("btnOK2"), QStringLiteral("确定(F5)"));
    btnGExit = namedButton(RzPanel_Goods, QStringLiteral("btnGExit"), QStringLiteral("退出(Esc)"));
    auto* panelLayout = new QVBoxLayout(RzPanel_Goods);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(cxGridGoods, 1);
    panelLayout->addLayout(buttonRow({}, {btnOK2, btnGExit}));

    // Index 0 is the line grid and index 1 the goods panel; isPanelOpen compares against the panel
    // widget itself.
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(cxGrid1View);
    m_stack->addWidget(RzPanel_Goods);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    layout->addWidget(m_stack, 1);

    connect(btnGoodsSele, &QPushButton::clicked, this,
            commandSlot(this, &BomEditor::btnGoodsSeleClick));
    connect(btnAddOld, &QPushButton::clicked, this,
            commandSlot(this, &BomEditor::btnGoodsSeleClick));
    connect(btnInOut, &QPushButton::clicked, this, commandSlot(this, &BomEditor::btnInOutClick));
    connect(btnModi, &QPushButton::clicked, this, commandSlot(this, &BomEditor::btnModiClick));
    connect(btnDele, &QPushButton::clicked, this, commandSlot(this, &BomEditor::btnDeleClick));
    connect(btnImport, &QPushButton::clicked, this, commandSlot(this, &BomEditor::btnImportClick));
    connect(btnOK2, &QPushButton::clicked, this, commandSlot(this, &BomEditor::btnOK2Click));
    connect(btnGExit, &QPushButton::clicked, this, commandSlot(this, &BomEditor::btnGExitClick));
    connect(cxGridGoods, &DataGrid::rowDoubleClicked, this,
            commandSlot(this, &BomEditor::btnOK2Click));
    connect(cxGrid1View, &DataGrid::rowDoubleClicked, this,
            commandSlot(this, &BomEditor::btnModiClick));
}

void BomEditor::setOwner(const BomOwner& owner) {
    m_owner = owner;
    refresh();
}

void BomEditor::refresh() {
    // The quantity column and its footer total are reformatted on every reload, before the query
    // is reopened.
    setQtyColumnFormat(*cxGrid1View, QStringLiteral("pl_sl"));
    setQtySummaryFormat(*cxGrid1View, QStringLiteral("pl_sl"));
    QVariantList binds;
    m_lines->setSqlText(bomLinesSql(m_owner, binds), binds);
    m_lines->open();
    emit linesChanged();
}

int BomEditor::lineCount() {
    // Returns 0 before the first refresh, while the query has not been opened.
    return m_lines->isOpen() ? m_lines->recordCount() : 0;
}

void BomEditor::reset() {
    tspbh->clear();
    closeGoodsList();
}

bool BomEditor::isPanelOpen() const {
    return m_stack->currentWidget() == RzPanel_Goods;
}

void BomEditor::openGoodsList(int mode) {
    m_goodsListMode = mode;
    QVariantList binds;
    // Mode 0 lists candidate components, any other mode lists goods that have a bill of their own;
    // the query is rebuilt from the current owner on every open.
    const QString sql =
        mode == 0 ? bomCandidatesSql(m_owner, binds) : bomSourcesSql(m_owner, binds);
    m_goods->setSqlText(sql, binds);
    m_goods->open();
    // Filters left from an earlier search are cleared, so the whole list shows until tspbhKeyUp
    // sets a new quick search.
    cxGridGoods->clearFilters();
    m_stack->setCurrentWidget(RzPanel_Goods);
    emit goodsListToggled(true);
}

void BomEditor::closeGoodsList() {
    m_goodsListMode = 0;
    // The signal goes out only on a real close, so reset on a closed panel stays silent.
    const bool wasOpen = isPanelOpen();
    m_stack->setCurrentWidget(cxGrid1View);
    if (wasOpen)
        emit goodsListToggled(false);
}

void BomEditor::btnGoodsSeleClick() {
    openGoodsList(0);
}

void BomEditor::btnInOutClick() {
    openGoodsList(1);
}

void BomEditor::tspbhKeyUp() {
    // Typing opens the candidate list only when the panel is closed; if the copy list is open, the
    // search filters it instead and the mode stays 1.
    if (!isPanelOpen())
        openGoodsList(0);
    cxGridGoods->setQuickSearch(
        {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")},
        tspbh->text().trimmed());
}

TF_Spxxgl_Sele& BomEditor::lineDialog() {
    return windowOnce(m_lineDialog, window());
}

void BomEditor::btnOK2Click() {
    // Without a current row nothing happens and the panel stays open.
    if (cxGridGoods->currentRow() < 0)
        return;
    const QString chosen = variantText(cxGridGoods->currentValue(QStringLiteral("g_sn")));
    // The mode is copied before closeGoodsList resets it to 0; reading it afterwards would always
    // take the add path.
    const int mode = m_goodsListMode;
    closeGoodsList();
    if (mode == 0) {
        BomLineContext context;
        context.add = true;
        context.owner = m_owner;
        context.component = chosen;
        lineDialog().setContext(context);
        lineDialog().exec();
    } else {
        // The count of copied lines is not used; refresh shows the result.
        copyBom(m_owner, chosen);
    }
    // The grid reloads after either path, even when the line dialog was cancelled.
    refresh();
}

void BomEditor::btnGExitClick() {
    closeGoodsList();
}

void BomEditor::btnModiClick() {
    const int row = cxGrid1View->currentRow();
    if (row < 0)
        return;
    BomLineContext context;
    context.add = false;
    context.owner = m_owner;
    context.component = variantText(m_lines->value(row, QStringLiteral("pl_gsn")));
    context.lineId = m_lines->value(row, QStringLiteral("id")).toLongLong();
    context.quantity = m_lines->value(row, QStringLiteral("pl_sl")).toDouble();
    lineDialog().setContext(context);
    // Unlike the add path, the grid reloads only when the dialog was accepted.
    if (lineDialog().exec() == QDialog::Accepted)
        refresh();
}

void BomEditor::btnDeleClick() {
    const int row = cxGrid1View->currentRow();
    if (row < 0)
        return;
    // Deletes only after the user confirms; the line goes by its id, so the same component in
    // other bills is untouched.
    if (!appPrompt().ask(QStringLiteral("您确定要删除当前选中的配料吗！")))
        return;
    deleteBomLine(m_lines->value(row, QStringLiteral("id")).toLongLong());
    refresh();
}

void BomEditor::btnImportClick() {
    // The import runs only when a hook is registered; otherwise the button does nothing.
    if (goodsWindowHooks().openBomImport) {
        goodsWindowHooks().openBomImport(window(), m_owner);
        refresh();
    }
}
