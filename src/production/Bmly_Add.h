#pragma once

#include "documents/GoodsPicker.h"

#include <QPointer>

// TF_Bmly_Add "领用商品添加": the goods picker of requisitions, for the requisition under entry
// ("bmly") or the pending one chosen ("bmlysh"). It lists the goods the requisition's
// warehouse holds (with negative stock not allowed, only those above 0) with the unit cost a
// line of them takes there at the requisition's date (单价, costPriceAt) and their stock; several
// goods are collected at once at quantity 1 (goods short of stock refused or asked about once per
// add), one through the line dialog. The confirmation copies them at their cost; goods the
// requisition holds already are not added again.
class TF_Bmly_Add : public GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Bmly_Add(QWidget* parent = nullptr);

    void FormActivate(const DocTarget& target);

protected:
    QString goodsListSql(int page, bool onlyParty, const QString& classSn,
                         QVariantList& binds) const override;
    QString sortColumn(const QString& field) const override;
    LineDialog* lineDialog() override;
};

extern QPointer<TF_Bmly_Add> F_Bmly_Add;

// The picker's goods lists: goods of the warehouse with a stock row (above 0 at the quantity
// decimals unless negative stock is allowed), their stock kc_sl and the unit cost dj a line of
// them takes in the warehouse at `date` (costPriceAt); page 1 the goods of one class.
QString requisitionPickerGoodsSql(int page, const QString& warehouse, const QString& date,
                                  const QString& classSn, QVariantList& binds);
