#pragma once

#include "documents/GoodsPicker.h"

#include <QPointer>

// TF_Cgth_Add "增加商品(采购退货)": the goods picker of the purchase return window, for the
// unsaved return ("cgth") or the pending one chosen ("cgth_wsh"). It lists the goods that may
// go back from the return's warehouse, with their stock there, and stages one at a time at
// quantity 1; it has neither the supplier filter nor "添加新商品".
class TF_Cgth_Add : public GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Cgth_Add(QWidget* parent = nullptr);

    void FormActivate(const DocTarget& target);

protected:
    QString goodsListSql(int page, bool onlyParty, const QString& classSn,
                         QVariantList& binds) const override;
    QString sortColumn(const QString& field) const override;
    LineDialog* lineDialog() override;
};

extern QPointer<TF_Cgth_Add> F_Cgth_Add;
