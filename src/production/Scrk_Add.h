#pragma once

#include "documents/GoodsPicker.h"

#include <QPointer>

// TF_Scrk_Add "添加商品": the goods picker of production receipts and rework, for the unsaved
// document ("scrk", "sctk") or the pending one chosen ("scrk_wsh", "sctk_wsh"). Receipts
// offer every active goods item, the most often received first; rework only the goods that
// audited production receipts brought into the document's warehouse, with its stock there.
// Several goods selected at once are collected at their average cost and quantity 1, one
// goods through the line dialog; the same goods may be collected twice, and goods the
// document holds already are left out at the confirmation.
class TF_Scrk_Add : public GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Scrk_Add(QWidget* parent = nullptr);

    // Call before exec(): the kind and the document the goods go to.
    void FormActivate(const DocKind& kind, const DocTarget& target);

protected:
    QString goodsListSql(int page, bool onlyParty, const QString& classSn,
                         QVariantList& binds) const override;
    QString sortColumn(const QString& field) const override;
    LineDialog* lineDialog() override;
};

extern QPointer<TF_Scrk_Add> F_Scrk_Add;
