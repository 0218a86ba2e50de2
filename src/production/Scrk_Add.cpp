/*
 * Goods picker for production receipts and rework, built on GoodsPicker. FormActivate sets the
 * kind and the target document before each exec. The goods list, the sort columns and the line
 * dialog then follow that kind's sign, switching between the receipt and the stock-based rework
 * listing.
 */
#include "production/Scrk_Add.h"

#include "documents/DocWidgets.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "production/ScrkLogic.h"
#include "production/Scrk_Sele.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

QPointer<TF_Scrk_Add> F_Scrk_Add;

// Built with the receipt kind; setKind in FormActivate switches it to rework when needed.
TF_Scrk_Add::TF_Scrk_Add(QWidget* parent) : GoodsPicker(scrkKind(), parent) {
    setObjectName(QStringLiteral("F_Scrk_Add"));
    setGoodsListColumns(QStringLiteral("g_pjjj"), QStringLiteral("成本价"),
                        QStringLiteral("记录数"), QStringLiteral("记录数"));
    GridColumn name = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 140);
    name.withFooter(SummaryKind::Count, QStringLiteral("记录数："));
    cxGrid1View->setColumns(
        {name, textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
         amountColumn(QStringLiteral("ts_dj"), QStringLiteral("成本价")),
         qtyColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 60, true),
         amountColumn(QStringLiteral("ts_zje"), QStringLiteral("总金额"), 80, true),
         textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 80)});
    // Goods come at quantity 1; no new goods are made here.
    hideQuantityAndNewGoods();
}

void TF_Scrk_Add::FormActivate(const DocKind& kind, const DocTarget& target) {
    setKind(kind);
    GoodsPicker::FormActivate(target);
    // Hidden after the base activation, which may show it. goodsListSql ignores onlyParty either
    // way.
    chkGhs->hide();
}

QString TF_Scrk_Add::goodsListSql(int page, bool /*onlyParty*/, const QString& classSn,
                                  QVariantList& binds) const {
    return productionPickerSql(m_kind.sign < 0, page, target().warehouse, classSn, binds);
}

// For rework, the stock fields come from alias d: kc_sl gives d.kc_sl. For receipts every field
// comes from alias a, with kc_sl mapped to the total stock, so kc_sl gives a.g_kc.
QString TF_Scrk_Add::sortColumn(const QString& field) const {
    if (m_kind.sign < 0 && (field == u"kc_sl" || field == u"kc_cbj"))
        return QStringLiteral("d.") + field;
    return QStringLiteral("a.") + (field == u"kc_sl" ? QStringLiteral("g_kc") : field);
}

LineDialog* TF_Scrk_Add::lineDialog() {
    return scrkLineDialog(this, m_kind);
}
