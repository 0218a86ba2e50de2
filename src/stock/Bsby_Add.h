#pragma once

#include "documents/GoodsPicker.h"

#include <QPointer>

// TF_Bsby_Add "增加商品(商品报损)" / "增加商品(商品报溢)": the goods picker of losses and
// overflows, for the unsaved document ("bsby") or the pending one chosen ("bsby_sh"). It
// lists the goods that have a stock row in the document's warehouse, with that stock, and
// collects them one at a time through the line dialog with quantity and note; the same goods
// may be collected twice. The confirmation copies them at the warehouse's cost.
class TF_Bsby_Add : public GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Bsby_Add(QWidget* parent = nullptr);

    // Call before exec(): the kind and the document the goods go to.
    void FormActivate(const DocKind& kind, const DocTarget& target);

protected:
    QString goodsListSql(int page, bool onlyParty, const QString& classSn,
                         QVariantList& binds) const override;
    QString sortColumn(const QString& field) const override;
    LineDialog* lineDialog() override;
};

extern QPointer<TF_Bsby_Add> F_Bsby_Add;
