#pragma once

#include "documents/LineDialog.h"

#include <QPointer>

class QToolButton;

// TF_Spxs_Sele "商品信息(商品销售)": the line dialog of an ordinary sales line. Beside the
// frame's goods, stock, quantity, price (priceEdit), note, amount and history it has the discount
// rate (tdzl) with the price after it, the cost (tcbj, shown where the sales cost may be
// edited), the price-level picker and the picture. Its confirmation checks the rate, the
// quantity, the lowest discount, the stock in the warehouse and the margin over the average
// cost before it writes the line with its rate, cost and cost amount.
class TF_Spxs_Sele : public LineDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Sele(QWidget* parent = nullptr);

    // "确定(F5)": false while the dialog stays open.
    bool btnOKClick() override;
    LineValues currentLine() const override;
    void tzjeKeyUp() override;
    void cxGridViewCellDblClick() override;
    // The rate typed (tdzlPropertiesChange).
    void rateEdited();
    // The price-level button.
    void btnSpsjClick();

    NumberEdit* tdzl;
    QLabel* lzhdj; // the price after the discount
    QLabel* ldzts; // "1为不打折,0.8为打8折", while the rate has the focus
    NumberEdit* tcbj;
    QToolButton* btnSpsj;
    QPushButton* btnPic = nullptr; // "查看图片(F4)"
protected:
    QString historySql(const LineDialogContext& context, QVariantList& binds) const override;
    void afterActivate(const LineDialogContext& context) override;
    void showAmounts() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> m_rateWidgets;
    QList<QWidget*> m_costWidgets;
    // A price taken from the history: typed amounts leave the rate alone until the dialog
    // opens again.
    bool m_historyPrice = false;
};

extern QPointer<TF_Spxs_Sele> F_Spxs_Sele;
// The line dialog, created on first use.
TF_Spxs_Sele* spxsLineDialog(QWidget* parent);
