/*
 * Configures the goods picker of the customer return. The constructor hides the default-quantity
 * field, the new-goods button and their captions, and sets the columns of the two goods lists and
 * of the picked-lines grid. FormActivate runs on each activation: it turns off the party checkbox,
 * sets the quantity to 1 and applies price, quantity, colour and note roles to all three grids.
 * The goods-list query, the sort mapping and the line dialog are handed to the customer-return
 * functions of XsthLogic and Xsth_Sele.
 */
#include "sales/Xsth_Add.h"

#include "documents/DocPrint.h"
#include "documents/DocWidgets.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "sales/XsthLogic.h"
#include "sales/Xsth_Sele.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

// The shared picker instance; QPointer becomes null once the window is destroyed.
QPointer<TF_Xsth_Add> F_Xsth_Add;

namespace {

// Both goods lists of the picker use these columns. The goods-number column also carries the 商品数：
// caption, passed as countColumn's fourth argument.
QList<GridColumn> returnGoodsColumns() {
    return {countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100,
                        QStringLiteral("商品数：")),
            textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150),
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
            amountColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价")),
            qtyColumn(QStringLiteral("kc_sl"), QStringLiteral("库存数"))};
}

} // namespace

TF_Xsth_Add::TF_Xsth_Add(QWidget* parent) : GoodsPicker(xsthKind(), parent) {
    setObjectName(QStringLiteral("F_Xsth_Add"));
    btnSele->setToolTip(QStringLiteral("把左侧选中的的商品添加到当前的退货单据上!\r快捷键 F8"));
    // The new-goods button and the default-quantity field are hidden. FormActivate still sets tsl
    // to 1 each time, so its value stays fixed while it is out of sight.
    btnAdd->hide();
    tsl->hide();
    // Without the default-quantity field and the new-goods button their captions go too.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == u"默认添加数量：" ||
            l->text() == u"如果是新的商品项目,即商品名称不在列表中,请点")
            l->hide();
    // The goods list and the second goods grid get identical columns from one helper, so a change
    // to the list layout reaches both.
    cxGridView->setColumns(returnGoodsColumns());
    cxGridGoods2View->setColumns(returnGoodsColumns());
    // cxGrid1View holds the picked lines, keyed by the ts_ fields rather than by the goods list's
    // g_ fields.
    cxGrid1View->setColumns(
        {countColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 140),
         textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
         amountColumn(QStringLiteral("ts_dj"), QStringLiteral("价格")),
         qtyColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 60, true),
         amountColumn(QStringLiteral("ts_zje"), QStringLiteral("总金额"), 80, true),
         textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 80)});
}

void TF_Xsth_Add::FormActivate(const DocTarget& target) {
    // The base activation runs first, so the checkbox, quantity and roles set below override
    // whatever it sets.
    GoodsPicker::FormActivate(target);
    // The party filter is forced off and hidden; goodsListSql ignores its onlyParty argument
    // anyway.
    chkGhs->setChecked(false);
    chkGhs->hide();
    tsl->setValue(1);
    // Each role list names the fields of one kind of value. They are applied to all three grids
    // with the operator's price right for this document kind as the last argument.
    ColumnRoles roles;
    roles.amounts = {QStringLiteral("g_sj"), QStringLiteral("ts_dj"), QStringLiteral("ts_zje")};
    roles.quantities = {QStringLiteral("kc_sl"), QStringLiteral("ts_sl")};
    roles.colours = {QStringLiteral("color_name")};
    roles.notes = {QStringLiteral("t_ph")};
    for (DataGrid* g : {cxGridView, cxGridGoods2View, cxGrid1View})
        applyColumnRoles(*g, roles, canSeeKindPrices(m_kind));
}

// Passes the target's warehouse and customer, with classSn, to customerReturnPickerSql, which
// appends the bind values.
QString TF_Xsth_Add::goodsListSql(int page, bool /*onlyParty*/, const QString& classSn,
                                  QVariantList& binds) const {
    return customerReturnPickerSql(page, target().warehouse, target().party, classSn, binds);
}

QString TF_Xsth_Add::sortColumn(const QString& field) const {
    return customerReturnSortColumn(field);
}

// Every pick goes through the shared customer-return line dialog.
LineDialog* TF_Xsth_Add::lineDialog() {
    return xsthLineDialog(this);
}
