#pragma once

#include "documents/LineDialog.h"

#include <QPointer>

// TF_Bmth_Sele "退回商品设置": the line dialog of department returns. It edits one return
// line against its requisition line ("领用单号：", "领用数量：", "已退回数："): quantity, unit
// cost (kept as typed; only with the purchase-price right) and note. A quantity of 0, or one
// above what is still open on the requisition line, is refused ("退回数量不能大于剩余数量！").
class TF_Bmth_Sele : public LineDialog {
    Q_OBJECT
public:
    explicit TF_Bmth_Sele(QWidget* parent = nullptr);

    bool btnOKClick() override;

    QLineEdit* tgldjh;
    QLineEdit* tlysl;
    QLineEdit* thhsl;

protected:
    void afterActivate(const LineDialogContext& context) override;

private:
    qint64 m_source = 0; // the requisition line
    QString m_goods;
    QString m_requisition;
    double m_open = 0;
};

extern QPointer<TF_Bmth_Sele> F_Bmth_Sele;
