/*
 * Builds the transfer's goods picker on the shared goods picker frame. The two goods grids share
 * one column list and the picked-lines grid has its own. Each activation hides chkGhs and shows
 * either the unit price or the sales price, following the transfer price rule. goodsListSql lists
 * only goods with a stock row in the target's outbound warehouse, priced at that warehouse's cost
 * on the document date or at the preset purchase price. sortColumn maps grid fields onto that
 * query's table aliases, and added goods open the shared transfer line dialog.
 */
#include "stock/Kcdb_Add.h"

#include "documents/DocWidgets.h"
#include "engine/DisplayFormats.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Prices.h"
#include "engine/widgets/FieldFormats.h"
#include "platform/widgets/grid/DataGrid.h"
#include "stock/KcdbLogic.h"
#include "stock/Kcdb_Sele.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

QPointer<TF_Kcdb_Add> F_Kcdb_Add;

namespace {

// The footer shows the caption "商品数" under the number column and a count under the name column. dj
// is the price alias computed in goodsListSql, and kc_sl is the stock in the outbound warehouse.
QList<GridColumn> goodsColumns() {
    GridColumn sn = textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    sn.withFooter(SummaryKind::Text, QStringLiteral("商品数"));
    GridColumn name = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    name.withFooter(SummaryKind::Count);
    return {sn,
            name,
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
            amountColumn(QStringLiteral("dj"), QStringLiteral("单价")),
            amountColumn(QStringLiteral("g_sj"), QStringLiteral("售价")),
            qtyColumn(QStringLiteral("kc_sl"), QStringLiteral("库存量"))};
}

} // namespace

// The picked-lines grid reads the ts_ fields, not the goods grids' dj and g_sj. The add button and
// the hint label that points to it are hidden; the label is matched on its exact text, so a
// different text would leave it visible.
TF_Kcdb_Add::TF_Kcdb_Add(QWidget* parent) : GoodsPicker(kcdbKind(), parent) {
    setObjectName(QStringLiteral("F_Kcdb_Add"));
    for (DataGrid* g : {cxGridView, cxGridGoods2View})
        g->setColumns(goodsColumns());
    GridColumn name = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 140);
    name.withFooter(SummaryKind::Count, QStringLiteral("商品数:"));
    cxGrid1View->setColumns({name,
                             textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
                             textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80),
                             textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 50),
                             amountColumn(QStringLiteral("ts_dj"), QStringLiteral("单价")),
                             amountColumn(QStringLiteral("ts_cbj"), QStringLiteral("售价")),
                             qtyColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 60, true)});
    btnAdd->hide();
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == u"如果是新的商品项目,即商品名称不在列表中,请点")
            l->hide();
}

// The base activation runs first, so the target and grids are set before the price columns change.
// chkGhs is unchecked as well as hidden, so it cannot stay on while unseen.
void TF_Kcdb_Add::FormActivate(const DocTarget& target) {
    GoodsPicker::FormActivate(target);
    chkGhs->setChecked(false);
    chkGhs->hide();
    const bool bySales = transferPricedBySales();
    for (DataGrid* g : {cxGridView, cxGridGoods2View}) {
        for (const char* price : {"dj", "g_sj"})
            setAmountColumnFormat(*g, QString::fromLatin1(price));
        // 单价 shows only when the rule is not "1" and the operator may see purchase prices, and 售价
        // only with rule "1". Example: rule "2" with canSeePurchasePrice shows 单价 and hides 售价.
        g->setColumnVisible(QStringLiteral("dj"), !bySales && canSeePurchasePrice);
        g->setColumnVisible(QStringLiteral("g_sj"), bySales);
    }
    setAmountColumnFormat(*cxGrid1View, QStringLiteral("ts_cbj"));
    cxGrid1View->setColumnVisible(QStringLiteral("ts_dj"), !bySales && canSeePurchasePrice);
    cxGrid1View->setColumnVisible(QStringLiteral("ts_cbj"), bySales);
}

// The bind order follows the placeholder order: costPriceAtSql may append binds for the price
// expression in the select list, then classSn is added on page 1, then the warehouse. Swapping
// these steps would misalign the placeholders.
QString TF_Kcdb_Add::goodsListSql(int page, bool /*onlyParty*/, const QString& classSn,
                                  QVariantList& binds) const {
    // 单价: what a line takes, the warehouse's cost at the transfer's date, or the preset purchase
    // price with paraTransferPrice "2".
    const QString price =
        paraTransferPrice == u"2"
            ? QStringLiteral("a.g_jj")
            : costPriceAtSql(QStringLiteral("a.g_sn"), target().warehouse, target().date, binds);
    // Only goods rows with g_jy 0, other than goods number '00000000', that have a jxc_kcsp row
    // are listed.
    QString sql = QStringLiteral("select a.*,b.kc_sl,b.ck_sn,b.kc_cbj,%1 as dj from jxc_goods a,"
                                 "jxc_kcsp b where a.g_sn=b.g_sn and a.g_jy=0 and "
                                 "a.g_sn<>'00000000'")
                      .arg(price);
    // Page 1 narrows the list to the chosen class and orders it by goods number descending. Other
    // pages list every goods item with a stock row, in stock-row id order.
    if (page == 1) {
        sql += QStringLiteral(" and a.gc_sn=?");
        binds << classSn;
    }
    sql += QStringLiteral(" and b.ck_sn=?");
    binds << target().warehouse;
    return sql +
           (page == 1 ? QStringLiteral(" order by a.g_sn desc") : QStringLiteral(" order by b.id"));
}

// dj is a select alias, so it stays bare. kc_sl and kc_cbj come from the stock table b, and every
// other field from goods table a. Example: "g_name" becomes "a.g_name".
QString TF_Kcdb_Add::sortColumn(const QString& field) const {
    if (field == u"dj")
        return field;
    if (field == u"kc_sl" || field == u"kc_cbj")
        return QStringLiteral("b.") + field;
    return QStringLiteral("a.") + field;
}

LineDialog* TF_Kcdb_Add::lineDialog() {
    return kcdbLineDialog(this);
}
