#pragma once

#include "masterdata/goods/BatchGoods.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// TF_Spxxgl_Dele "批量删除商品": deletes the goods selected in the catalogue, listing the
// ones kept and why.
class TF_Spxxgl_Dele : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Dele(QWidget* parent = nullptr);

    // The selected goods. Call before exec().
    void setGoods(const QList<GoodsRef>& goods) { m_goods = goods; }

    void btnDeleClick();

    QLabel* lNum;
    QPlainTextEdit* tnote;
    QPushButton* btnDele;
    QPushButton* btnExit;

signals:
    // After a delete ran (the catalogue requeries its list).
    void goodsDeleted();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<GoodsRef> m_goods;
};
