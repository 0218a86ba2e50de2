/*
 * Fills the dialog's eight labels from one jxc_goods row found by goods number. The constructor
 * binds each label pointer to the child label with the same object name. showGoods clears every
 * label before the lookup, so a number with no row leaves all eight blank instead of showing the
 * previous item.
 */
#include "masterdata/goods/GoodsInfoDialog.h"

#include "dataaccess/DataAccess.h"
#include "engine/DisplayFormats.h"
#include "platform/widgets/DialogKit.h"

#include <QLabel>
#include <QSqlRecord>

GoodsInfoDialog::GoodsInfoDialog(QWidget* parent)
    : QDialog(parent), gsn(namedLabel(this, QStringLiteral("gsn"))),
      gname(namedLabel(this, QStringLiteral("gname"))),
      ggname(namedLabel(this, QStringLiteral("ggname"))),
      dwname(namedLabel(this, QStringLiteral("dwname"))),
      gsccs(namedLabel(this, QStringLiteral("gsccs"))),
      colorname(namedLabel(this, QStringLiteral("colorname"))),
      gkc(namedLabel(this, QStringLiteral("gkc"))), gbz(namedLabel(this, QStringLiteral("gbz"))) {}

void GoodsInfoDialog::showGoods(const QString& goodsSn) {
    for (QLabel* l : {gsn, gname, ggname, dwname, gsccs, colorname, gkc, gbz})
        l->clear();
    const QList<QSqlRecord> rows =
        selectRecords(QStringLiteral("select * from jxc_goods where g_sn=?"), {goodsSn});
    if (rows.isEmpty())
        return;
    const QSqlRecord& r = rows.first();
    auto text = [&r](const char* field) { return variantText(r.value(QLatin1String(field))); };
    gsn->setText(text("g_sn"));
    gname->setText(text("g_name"));
    ggname->setText(text("gg_name"));
    dwname->setText(text("dw_name"));
    gsccs->setText(text("g_sccs"));
    colorname->setText(text("color_name"));
    // Stock goes through formatQty as a number; the other seven fields are shown as stored text.
    gkc->setText(formatQty(r.value(QStringLiteral("g_kc")).toDouble()));
    gbz->setText(text("g_bz"));
}
