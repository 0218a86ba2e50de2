#pragma once

#include "masterdata/GoodsEditor.h"

#include <QDialog>

class QPushButton;

// TF_Cgjh_Goods_Add "增加商品": adds goods from the catalogue (the dialog stays open for the next
// item of the same class) or from purchasing (it closes after one save and hands the new
// number back).
class TF_Cgjh_Goods_Add : public QDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Goods_Add(QWidget* parent = nullptr);

    QString newGoodsSn() const { return m_newSn; }

    void btnSaveClick();

    GoodsEditor* editor;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    QString m_newSn;
};
