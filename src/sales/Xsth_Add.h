#pragma once

#include "documents/GoodsPicker.h"

#include <QPointer>

// TF_Xsth_Add "增加商品(销售退货)": the goods picker of the customer return window, for the
// unsaved return ("xsth") or the pending one chosen ("xsthsh"). It lists every enabled goods,
// or with paraReturnOnlySold the goods the customer bought from the return's warehouse, with
// their preset sales price, and takes every pick at quantity 1 and the customer's price; it
// has neither the party filter nor "添加新商品".
class TF_Xsth_Add : public GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Xsth_Add(QWidget* parent = nullptr);

    void FormActivate(const DocTarget& target);

protected:
    QString goodsListSql(int page, bool onlyParty, const QString& classSn,
                         QVariantList& binds) const override;
    QString sortColumn(const QString& field) const override;
    LineDialog* lineDialog() override;
};

extern QPointer<TF_Xsth_Add> F_Xsth_Add;
