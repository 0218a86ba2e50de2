/*
 * Picker of department returns, built on GoodsPicker. It lists the open lines of audited
 * requisitions of the return's warehouse and department. Each row is keyed by its requisition
 * line's id, and TF_Bmth_Sele receives that key as the goods of a line being added. "整单退回"
 * bypasses the line dialog: bmth::wholeReturn writes every available line of the current row's
 * requisition into the return under entry, and the number it answers goes to acceptWrittenLines.
 */
#include "production/Bmth_Add.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocWidgets.h"
#include "engine/Parameters.h"
#include "engine/StockQuantities.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "production/BmthLogic.h"
#include "production/Bmth_Sele.h"
#include "production/DeptKinds.h"
#include "production/DeptWindowSetup.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

QPointer<TF_Bmth_Add> F_Bmth_Add;

namespace {

// Both goods grids share these columns. 退回数 is ly_hhsl, what audited returns already brought back;
// pending returns' reservations are not shown.
QList<GridColumn> requisitionLineColumns() {
    return {countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
            textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 140),
            textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 60),
            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 40),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 70),
            qtyColumn(QStringLiteral("ly_sl"), QStringLiteral("领用数"), 60),
            qtyColumn(QStringLiteral("ly_hhsl"), QStringLiteral("退回数"), 60),
            textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 50)};
}

} // namespace

TF_Bmth_Add::TF_Bmth_Add(QWidget* parent)
    : GoodsPicker(bmthKind(), parent),
      btnZdrk(namedButton(this, QStringLiteral("btnZdrk"), QStringLiteral("整单退回"))) {
    setObjectName(QStringLiteral("F_Bmth_Add"));
    cxGridView->setColumns(requisitionLineColumns());
    cxGridGoods2View->setColumns(requisitionLineColumns());
    setDeptPickerRows(*this, /*deptReturn=*/true);
    m_searchGrid->addWidget(btnZdrk, 3, 3); // where the hidden 添加新商品 stands
    connect(btnZdrk, &QPushButton::clicked, this, commandSlot(this, &TF_Bmth_Add::btnZdrkClick));
}

void TF_Bmth_Add::FormActivate(const DocTarget& target) {
    // The batch quantity starts at 1 before the base class activates. 整单退回 is hidden for a pending
    // return because wholeReturn works only on the return under entry.
    tsl->setValue(1);
    btnZdrk->setVisible(!target.pending);
    GoodsPicker::FormActivate(target);
    // Requisition and return quantities are formatted as quantities, and ts_dj as an amount, on
    // all three grids, subject to canSeePurchasePrice.
    ColumnRoles roles;
    roles.amounts = {QStringLiteral("ts_dj")};
    roles.quantities = {QStringLiteral("ly_sl"), QStringLiteral("ly_hhsl"),
                        QStringLiteral("ts_sl")};
    roles.colours = {QStringLiteral("color_name")};
    for (DataGrid* g : {cxGridView, cxGridGoods2View, cxGrid1View})
        applyColumnRoles(*g, roles, canSeePurchasePrice);
}

// Status 1 with flag 1 marks an audited requisition. The open test subtracts only returned and
// consumed quantities, so a line that other pending returns hold in full still appears here.
QString returnPickerLinesSql(int page, const QString& warehouse, const QString& department,
                             const QString& classSn, QVariantList& binds) {
    QString sql = QStringLiteral(
        "select a.g_name,a.g_jm,a.gg_name,a.dw_name,a.g_sptm,a.color_name,a.gc_sn,d.u_name,b.* "
        "from jxc_goods a join jxc_bmlysp b on a.g_sn=b.g_sn join jxc_bmlyd c on "
        "b.gl_djh=c.gl_djh left join jxc_user d on c.u_sn=d.u_sn where a.g_jy=0 and "
        "a.g_sn<>'00000000' and c.ly_status=1 and c.ly_flag=1 and ");
    // The binds follow the placeholders: aboveZeroSql's own binds, then warehouse, department and,
    // for page 1 only, the class. Any other page lists every class.
    sql +=
        aboveZeroSql(QStringLiteral("b.ly_sl-coalesce(b.ly_hhsl,0)-coalesce(b.ly_qxsl,0)"), binds);
    sql += QStringLiteral(" and c.ck_sn=? and c.de_sn=?");
    binds << warehouse << department;
    if (page == 1) {
        sql += QStringLiteral(" and a.gc_sn=?");
        binds << classSn;
    }
    return sql + QStringLiteral(" order by b.gl_djh,b.g_sn");
}

// The return's party is its department; onlyParty plays no part.
QString TF_Bmth_Add::goodsListSql(int page, bool /*onlyParty*/, const QString& classSn,
                                  QVariantList& binds) const {
    return returnPickerLinesSql(page, target().warehouse, target().party, classSn, binds);
}

// Requisition-line fields sort on b and the rest on the goods: "ly_sl" gives "b.ly_sl", "g_name"
// gives "a.g_name".
QString TF_Bmth_Add::sortColumn(const QString& field) const {
    return (field.startsWith(QStringLiteral("ly_")) || field == u"gl_djh" ? QStringLiteral("b.")
                                                                          : QStringLiteral("a.")) +
           field;
}

QString TF_Bmth_Add::selectedGoods(DataGrid& grid, int sourceRow) const {
    return variantText(grid.value(sourceRow, QStringLiteral("id")));
}

// Does nothing for a pending return or without a current row. keepLines keeps the operator's lines
// beside the new ones, and the return may come back under a fresh number.
void TF_Bmth_Add::btnZdrkClick() {
    DataGrid* grid = currentGoodsGrid();
    if (target().pending || grid == nullptr || grid->currentRow() < 0)
        return;
    const QString requisition = variantText(grid->currentValue(QStringLiteral("gl_djh")));
    acceptWrittenLines(
        bmth::wholeReturn(requisition, target().number, target().date, /*keepLines=*/true));
}

LineDialog* TF_Bmth_Add::lineDialog() {
    return &windowOnce(F_Bmth_Sele, this);
}
