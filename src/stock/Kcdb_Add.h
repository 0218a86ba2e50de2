#pragma once

#include "documents/GoodsPicker.h"

#include <QPointer>

// TF_Kcdb_Add "增加商品(库存调拨)": the goods picker of the transfer window, for the unsaved
// transfer ("kcdb") or the pending one chosen ("kcdbsh"). It lists only the goods the
// outbound warehouse has a stock row of, with their stock there, priced by the transfer
// price rule; goods below one unit in stock are refused, or asked about once per add when
// negative stock is allowed.
class TF_Kcdb_Add : public GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Kcdb_Add(QWidget* parent = nullptr);

    void FormActivate(const DocTarget& target);

protected:
    QString goodsListSql(int page, bool onlyParty, const QString& classSn,
                         QVariantList& binds) const override;
    QString sortColumn(const QString& field) const override;
    LineDialog* lineDialog() override;
};

extern QPointer<TF_Kcdb_Add> F_Kcdb_Add;
