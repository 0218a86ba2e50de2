#pragma once

#include "documents/GoodsPicker.h"

#include <QPointer>

class QCheckBox;

// TF_Spxs_Add "增加商品(商品销售)": the goods picker of the sales window, for the unsaved sale
// ("spxs") or the pending one chosen ("spxssh"). It lists the goods that may be sold from the
// sale's warehouse, most sold first, with their preset price and their stock there; goods
// are collected through the line dialog, or at the default quantity and the customer's price
// when several are chosen.
class TF_Spxs_Add : public GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Spxs_Add(QWidget* parent = nullptr);

    void FormActivate(const DocTarget& target);

    QCheckBox* chkCk; // "显示当前仓库的商品", shown only where negative stock is allowed
protected:
    QString goodsListSql(int page, bool onlyParty, const QString& classSn,
                         QVariantList& binds) const override;
    QString sortColumn(const QString& field) const override;
    LineDialog* lineDialog() override;
    void resizeEvent(QResizeEvent* event) override;
};

extern QPointer<TF_Spxs_Add> F_Spxs_Add;
