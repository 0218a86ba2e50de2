#pragma once

#include "documents/LineDialog.h"
#include "production/BmthLogic.h"

#include <QPointer>

// TF_Bmth_Sele "退回商品设置": the line dialog of department returns. It edits one return
// line against its requisition line ("领用单号：", "领用数量：", "已退回数："): quantity and
// note. The unit cost ("成本价(约)：", the rounded average the requisition line took out at)
// and the total ("总成本：", the returned share of that line's value) are shown read-only
// (only with the purchase-price right) as the audit books them (bmth::returnLineCost, at the
// line's place in its return), following the quantity as it is typed. A new line proposes what
// the return may still take of the requisition line (bmth::proposeReturnLine: open less what
// other waiting returns hold); a quantity of 0, or one above that, is refused
// ("退回数量不能大于剩余数量！").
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
    void showAmounts() override;

private:
    bmth::ReturnLineCost costOf(double qty) const;
    // The unit cost and the total of the quantity entered.
    void showCost();

    qint64 m_source = 0; // the requisition line
    QString m_goods;
    QString m_requisition;
    // The return and the line edited (0: a line still to come), for what came back of the
    // requisition line before it.
    DocTarget m_target;
    qint64 m_lineId = 0;
    double m_open = 0;
};

extern QPointer<TF_Bmth_Sele> F_Bmth_Sele;
