#pragma once

#include "documents/GoodsPicker.h"

#include <QPointer>

// TF_Bmth_Add "退回商品添加": the picker of department returns, for the return under entry
// ("bmth") or the pending one chosen ("bmthsh"). It lists the open lines of audited
// requisitions of the return's warehouse and department (goods not disabled); several lines
// are collected at once with what is still available on them, one through the line dialog.
// The confirmation copies them as return lines pointing at their requisition lines; a goods
// the return holds already is not added again.
class TF_Bmth_Add : public GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Bmth_Add(QWidget* parent = nullptr);

    void FormActivate(const DocTarget& target);
    // "整单退回": every open line of the current row's requisition into the return under
    // entry, beside the lines it holds; the picker closes. Not offered for a pending return.
    void btnZdrkClick();

    QPushButton* btnZdrk;

protected:
    QString goodsListSql(int page, bool onlyParty, const QString& classSn,
                         QVariantList& binds) const override;
    QString sortColumn(const QString& field) const override;
    // A row is a requisition line: its key is the line's id.
    QString selectedGoods(DataGrid& grid, int sourceRow) const override;
    LineDialog* lineDialog() override;
};

extern QPointer<TF_Bmth_Add> F_Bmth_Add;

// The open lines of audited requisitions of the warehouse and department (something left to
// return at the quantity decimals); page 1 those of goods of one class.
QString returnPickerLinesSql(int page, const QString& warehouse, const QString& department,
                             const QString& classSn, QVariantList& binds);
