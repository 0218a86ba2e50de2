#pragma once

#include "platform/widgets/FieldDialog.h"
#include "sales/WxfkLogic.h"

#include <QPointer>
#include <optional>

class NumberEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// 微信支付宝付款: collects the payment of a sale from the code the payer's WeChat wallet or
// Alipay shows. The sales window opens it with "微信收款(F6)" (when paraScanPay is on and the
// merchant number and key are set) and takes the amount it hands back as the sale's received
// amount. F5 pays, F6 queries while "付款查询(F6)" is shown, Esc exits; Enter in a field moves
// on to the next, so a scanner ending the code with Enter leaves the code in place.
class TF_Wxfk : public FieldDialog {
    Q_OBJECT
public:
    explicit TF_Wxfk(QWidget* parent = nullptr);

    // Shows the dialog modally for the sale. The amount for the sale's received amount when
    // the operator leaves with 退出(Esc) and no payment waits for its query; none otherwise
    // (the title bar's close hands nothing back).
    std::optional<QString> open(const WxfkContext& context);

    void FormActivate();
    void btnFkClick();
    void btnFkcxClick();
    void btnCancelClick();

    const WxfkState& state() const { return m_state; }
    // The wait dialog of the exchange under way (nullptr between exchanges).
    QDialog* waitDialog() const { return m_wait; }

    QLineEdit* tddh;
    NumberEdit* tzje;
    QLineEdit* tsqm;
    QTextEdit* rfk;
    QPushButton* btnFk;
    QPushButton* btnFkcx;
    QPushButton* btnCancel;

protected:
    void okPressed() override { btnFkClick(); }
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    WxfkFields fields() const;
    WxfkIo io();
    GatewayAnswer send(const QByteArray& body);
    void showState();

    WxfkContext m_context;
    WxfkState m_state;
    std::optional<QString> m_handBack;
    QPointer<QDialog> m_wait;
};

extern QPointer<TF_Wxfk> F_Wxfk;
