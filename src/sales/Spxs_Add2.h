#pragma once

#include "documents/GoodsPicker.h"

#include <QPointer>

// TF_Spxs_Add2 "增加商品(商品赠送)": the gift picker of the sales window, for the unsaved sale
// ("spxs") or the pending one chosen ("spxssh"). It lists the gift goods (g_iszp) that have a
// stock row in the sale's warehouse (with stock, unless negative stock is allowed), most sold
// first; each is counted in the gift line dialog and collected once. No check boxes, no
// multi-selection, no default quantity.
class TF_Spxs_Add2 : public GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Spxs_Add2(QWidget* parent = nullptr);

    void FormActivate(const DocTarget& target);

protected:
    QString goodsListSql(int page, bool onlyParty, const QString& classSn,
                         QVariantList& binds) const override;
    QString sortColumn(const QString& field) const override;
    LineDialog* lineDialog() override;
};

extern QPointer<TF_Spxs_Add2> F_Spxs_Add2;
