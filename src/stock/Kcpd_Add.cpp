/*
 * Picks goods for a stocktake on top of GoodsPicker with the stocktake kind. The constructor sets
 * up the collected-goods grid with a book-quantity column (ts_je) and a count column (ts_sl), and
 * hides the quantity entry and the new-goods button. FormActivate must run before use: it hands
 * the stocktake target to the base, then hides the purchase price and marks the quantity and
 * colour columns. goodsListSql feeds the picker's lists from the target's warehouse stock,
 * sortColumn maps a sort field onto that query's table aliases, and lineDialog hands every line to
 * the shared stocktake line dialog.
 */
#include "stock/Kcpd_Add.h"

#include "documents/DocWidgets.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "stock/KcpdLogic.h"
#include "stock/Kcpd_Sele.h"

#include <QLabel>
#include <QPushButton>

QPointer<TF_Kcpd_Add> F_Kcpd_Add;

TF_Kcpd_Add::TF_Kcpd_Add(QWidget* parent) : GoodsPicker(kcpdKind(), parent) {
    setObjectName(QStringLiteral("F_Kcpd_Add"));
    setFirstListFooter(QStringLiteral("记录数："));
    GridColumn sn = textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80);
    // The footer of the goods-number column counts the collected rows under the same caption that
    // was set as the first list's footer.
    sn.withFooter(SummaryKind::Count, QStringLiteral("记录数："));
    // ts_je is shown as the stock quantity and ts_sl as the counted quantity; both use the
    // quantity format.
    cxGrid1View->setColumns({sn,
                             textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 110),
                             textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 40),
                             textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 60),
                             textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 50),
                             qtyColumn(QStringLiteral("ts_je"), QStringLiteral("库存数量"), 60),
                             qtyColumn(QStringLiteral("ts_sl"), QStringLiteral("盘点数量"), 60)});
    // Counts start at the book quantity, and a stocktake takes no new goods.
    tsl->hide();
    btnAdd->hide();
    // findChild answers null when a label of that name is absent, so a missing label is skipped
    // rather than dereferenced.
    for (const char* name : {"lsl", "lnew"})
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(name)))
            label->hide();
}

void TF_Kcpd_Add::FormActivate(const DocTarget& target) {
    // The base activation runs first; the column visibility and roles below are applied after it.
    GoodsPicker::FormActivate(target);
    // Goods are counted at their cost in the warehouse, never at a purchase price.
    for (DataGrid* g : {cxGridView, cxGridGoods2View})
        g->setColumnVisible(QStringLiteral("g_jj"), false);
    // kc_sl, ts_je and ts_sl are given the quantity role and color_name the colour role, on both
    // goods lists and on the collected grid.
    ColumnRoles roles;
    roles.quantities = {QStringLiteral("kc_sl"), QStringLiteral("ts_je"), QStringLiteral("ts_sl")};
    roles.colours = {QStringLiteral("color_name")};
    for (DataGrid* g : {cxGridView, cxGridGoods2View, cxGrid1View})
        applyColumnRoles(*g, roles, true);
}

QString TF_Kcpd_Add::goodsListSql(int page, bool /*onlyParty*/, const QString& classSn,
                                  QVariantList& binds) const {
    // The join keeps only goods that have a jxc_kcsp row, with g_jy=0, excluding the goods
    // numbered '00000000'. The stock row must belong to the target's warehouse.
    QString sql = QStringLiteral("select a.g_sn,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.g_sptm,"
                                 "a.color_name,b.kc_sl from jxc_goods a,jxc_kcsp b where "
                                 "a.g_sn=b.g_sn and a.g_jy=0 and a.g_sn<>'00000000' and "
                                 "b.ck_sn=?");
    // Binds follow the order of the ?s: the warehouse first, then the class when page 1 adds it.
    binds << target().warehouse;
    // Only page 1 narrows the list to classSn; any other page lists the warehouse's whole stock.
    // onlyParty is ignored.
    if (page == 1) {
        sql += QStringLiteral(" and a.gc_sn=?");
        binds << classSn;
    }
    return sql + QStringLiteral(" order by a.g_sn");
}

QString TF_Kcpd_Add::sortColumn(const QString& field) const {
    // kc_sl is the only field from the stock table: "kc_sl" becomes "b.kc_sl", and "g_name"
    // becomes "a.g_name".
    return (field == u"kc_sl" ? QStringLiteral("b.") : QStringLiteral("a.")) + field;
}

LineDialog* TF_Kcpd_Add::lineDialog() {
    return kcpdLineDialog(this);
}
