#pragma once

#include "documents/LineDialog.h"

#include <QPointer>

// TF_Bmth_Sele "退回商品设置": the line dialog of department returns. It edits one return
// line against its requisition line ("领用单号：", "领用数量：", "已退回数："): quantity and
// note. The unit cost is the requisition line's, shown read-only (only with the purchase-price
// right) as the audit books it. A quantity of 0, or one above what is still open on the
// requisition line, is refused ("退回数量不能大于剩余数量！").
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
    double m_cost = 0; // the requisition line's unit cost
};

extern QPointer<TF_Bmth_Sele> F_Bmth_Sele;
