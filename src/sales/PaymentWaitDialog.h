#pragma once

#include <QDialog>

class GatewayExchange;
class QLabel;
class QProgressBar;
class QPushButton;

// The wait of the payment dialog while the gateway answers: a busy bar and "取消(Esc)". It
// closes by itself when the exchange finishes; cancelling (the button, Esc or the title bar)
// stops the exchange.
class PaymentWaitDialog : public QDialog {
    Q_OBJECT
public:
    explicit PaymentWaitDialog(QWidget* parent = nullptr);

    // Waits modally for the exchange that was posted; returns once it finished.
    void wait(GatewayExchange& exchange);

    QLabel* lblWait;
    QProgressBar* bar;
    QPushButton* btnCancel;
};
