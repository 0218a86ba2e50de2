/*
 * Provides the requisition goods picker on top of GoodsPicker. The constructor sets the list
 * columns and the department picker rows. FormActivate applies column roles each time the picker
 * opens. The goods lists come from requisitionPickerGoodsSql with the target's warehouse and date.
 * sortColumn maps a grid field to a column of that same query, and the line dialog is the shared
 * TF_Bmly_Sele.
 */
#include "production/Bmly_Add.h"

#include "documents/DocWidgets.h"
#include "engine/Parameters.h"
#include "engine/Prices.h"
#include "engine/StockQuantities.h"
#include "engine/TextUtils.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "production/Bmly_Sele.h"
#include "production/DeptKinds.h"
#include "production/DeptWindowSetup.h"

#include <QLabel>
#include <QPushButton>

QPointer<TF_Bmly_Add> F_Bmly_Add;

TF_Bmly_Add::TF_Bmly_Add(QWidget* parent) : GoodsPicker(bmlyKind(), parent) {
    setObjectName(QStringLiteral("F_Bmly_Add"));
    setGoodsListColumns(QStringLiteral("dj"), QStringLiteral("单价"), QStringLiteral("记录数"),
                        QStringLiteral("记录数"));
    setDeptPickerRows(*this, /*deptReturn=*/false);
}

void TF_Bmly_Add::FormActivate(const DocTarget& target) {
    // The base activation runs first. The roles are then applied to all three grids on every
    // activation, so dj, ts_dj and ts_zje follow canSeePurchasePrice each time.
    GoodsPicker::FormActivate(target);
    ColumnRoles roles;
    roles.amounts = {QStringLiteral("dj"), QStringLiteral("ts_dj"), QStringLiteral("ts_zje")};
    roles.quantities = {QStringLiteral("kc_sl"), QStringLiteral("ts_sl")};
    roles.colours = {QStringLiteral("color_name")};
    for (DataGrid* g : {cxGridView, cxGridGoods2View, cxGrid1View})
        applyColumnRoles(*g, roles, canSeePurchasePrice);
}

QString requisitionPickerGoodsSql(int page, const QString& warehouse, const QString& date,
                                  const QString& classSn, QVariantList& binds) {
    // The binds are positional. costPriceAtSql appends its values first because its SQL sits in
    // the select list before "b.ck_sn=?". After that come the warehouse, any aboveZeroSql values
    // and then the class.
    QString sql = QStringLiteral("select a.*,b.kc_sl,%1 as dj from jxc_goods a,jxc_kcsp b where "
                                 "a.g_sn=b.g_sn and a.g_jy=0 and a.g_sn<>'00000000' and "
                                 "b.ck_sn=?")
                      .arg(costPriceAtSql(QStringLiteral("a.g_sn"), warehouse, date, binds));
    binds << warehouse;
    // An empty paraAllowNegativeStock counts as allowed (WhenEmpty::On). Only when it is off does
    // the list drop goods whose stock is not above zero.
    if (!toBool(paraAllowNegativeStock, WhenEmpty::On))
        sql += QStringLiteral(" and ") + aboveZeroSql(QStringLiteral("b.kc_sl"), binds);
    if (page == 1) {
        // Page 1 lists one class; any other page lists all goods of the warehouse.
        sql += QStringLiteral(" and a.gc_sn=?");
        binds << classSn;
    }
    return sql + QStringLiteral(" order by a.g_cgpl desc");
}

QString TF_Bmly_Add::goodsListSql(int page, bool /*onlyParty*/, const QString& classSn,
                                  QVariantList& binds) const {
    return requisitionPickerGoodsSql(page, target().warehouse, target().date, classSn, binds);
}

QString TF_Bmly_Add::sortColumn(const QString& field) const {
    // dj is a computed alias, so it cannot be qualified. kc_sl belongs to jxc_kcsp (b), and every
    // other field belongs to jxc_goods (a).
    if (field == u"dj")
        return field;
    return (field == u"kc_sl" ? QStringLiteral("b.") : QStringLiteral("a.")) + field;
}

LineDialog* TF_Bmly_Add::lineDialog() {
    return &windowOnce(F_Bmly_Sele, this);
}
