#pragma once

#include "documents/GoodsPicker.h"

#include <QPointer>

// TF_Kcpd_Add "盘点商品添加": the goods picker of stocktakes, for the unsaved stocktake
// ("kcpd") or the pending one chosen ("kcpd_wsh"). It lists only the goods that have a stock
// row in the stocktake's warehouse, with that stock; goods collected without the line dialog
// are counted at their book quantity; goods already collected or counted are refused.
class TF_Kcpd_Add : public GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Kcpd_Add(QWidget* parent = nullptr);

    // Call before exec(): the stocktake the goods go to.
    void FormActivate(const DocTarget& target);

protected:
    QString goodsListSql(int page, bool onlyParty, const QString& classSn,
                         QVariantList& binds) const override;
    QString sortColumn(const QString& field) const override;
    LineDialog* lineDialog() override;
};

extern QPointer<TF_Kcpd_Add> F_Kcpd_Add;
