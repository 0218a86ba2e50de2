/*
 * The goods picker shared by losses and overflows. The constructor builds the grid of collected
 * goods, and FormActivate switches the picker to one kind and target before the base activation
 * runs. The overrides then give the base picker its goods query, its sort column and the shared
 * loss line dialog.
 */
#include "stock/Bsby_Add.h"

#include "documents/DocWidgets.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "stock/BsbyLogic.h"
#include "stock/Bsby_Sele.h"

#include <QLabel>
#include <QPushButton>

QPointer<TF_Bsby_Add> F_Bsby_Add;

TF_Bsby_Add::TF_Bsby_Add(QWidget* parent) : GoodsPicker(bsKind(), parent) {
    setObjectName(QStringLiteral("F_Bsby_Add"));
    setFirstListFooter(QStringLiteral("商品数："));
    btnSele->setToolTip(QStringLiteral("把左侧选中的的商品添加到当前的退货单据上!\r快捷键 F8"));
    GridColumn name = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 120);
    name.withFooter(SummaryKind::Count, QStringLiteral("商品数："));
    cxGrid1View->setColumns({name,
                             textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 40),
                             textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 60),
                             textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 50),
                             qtyColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 60, true),
                             textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 80)});
    // Goods come one at a time through the line dialog, and a loss takes no new goods.
    hideQuantityAndNewGoods();
}

void TF_Bsby_Add::FormActivate(const DocKind& kind, const DocTarget& target) {
    // The kind is set before the base activation so that the activation works with this opening's
    // kind rather than the constructor's bsKind or the kind of the last opening.
    setKind(kind);
    GoodsPicker::FormActivate(target);
    // Goods are valued at the warehouse's cost, never at a purchase price.
    for (DataGrid* g : {cxGridView, cxGridGoods2View})
        g->setColumnVisible(QStringLiteral("g_jj"), false);
    // The roles go to the collected-goods grid as well, with both the stock column kc_sl and the
    // collected quantity ts_sl formatted as quantities.
    ColumnRoles roles;
    roles.quantities = {QStringLiteral("kc_sl"), QStringLiteral("ts_sl")};
    roles.colours = {QStringLiteral("color_name")};
    for (DataGrid* g : {cxGridView, cxGridGoods2View, cxGrid1View})
        applyColumnRoles(*g, roles, true);
}

QString TF_Bsby_Add::goodsListSql(int page, bool /*onlyParty*/, const QString& classSn,
                                  QVariantList& binds) const {
    // onlyParty is ignored. The warehouse comes from the target passed to FormActivate, so the
    // goods lists hold only after that call.
    return lossPickerGoodsSql(page, target().warehouse, classSn, binds);
}

QString TF_Bsby_Add::sortColumn(const QString& field) const {
    // kc_sl gets alias b and every other field gets alias a: "kc_sl" gives "b.kc_sl", "g_name"
    // gives "a.g_name".
    return (field == u"kc_sl" ? QStringLiteral("b.") : QStringLiteral("a.")) + field;
}

LineDialog* TF_Bsby_Add::lineDialog() {
    // The one line dialog is shared, switched to the picker's current kind each time it is asked
    // for.
    return bsbyLineDialog(this, m_kind);
}
