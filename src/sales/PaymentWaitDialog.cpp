/*
 * Shows a modal busy dialog while a gateway exchange runs. The constructor lays out the label, a
 * bar and a cancel button wired to reject. wait ties the exchange's finished signal to accept and
 * runs the dialog. If the user cancels before the end, it cancels the exchange and spins a local
 * event loop until the exchange reports finished. So wait returns only after the exchange has
 * finished, whether or not it was cancelled.
 */
#include "sales/PaymentWaitDialog.h"

#include "engine/PaymentGateway.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/widgets/DialogKit.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

PaymentWaitDialog::PaymentWaitDialog(QWidget* parent)
    : QDialog(parent), lblWait(namedLabel(this, QStringLiteral("lblWait"),
                                          QStringLiteral("正在等待支付网关应答，请稍候……"))),
      bar(new QProgressBar(this)),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"))) {
    setDialogFrame(this, QStringLiteral("F_Wxfk_Wait"), QStringLiteral("微信支付宝付款"));
    bar->setObjectName(QStringLiteral("bar"));
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(12);
    layout->addWidget(lblWait);
    layout->addWidget(bar);
    layout->addLayout(buttonRow({}, {btnCancel}));
    setMinimumWidth(360);
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

void PaymentWaitDialog::wait(GatewayExchange& exchange) {
    if (exchange.isFinished())
        return;
    // The connection is kept in done so it can be removed at the end; otherwise a later finished
    // signal of the same exchange would accept this dialog again.
    const auto done = connect(&exchange, &GatewayExchange::finished, this, &QDialog::accept);
    if (exec() != QDialog::Accepted && !exchange.isFinished()) {
        exchange.cancel();
        // The cancelled request ends in a moment; the answer is known after it.
        QEventLoop loop;
        connect(&exchange, &GatewayExchange::finished, &loop, &QEventLoop::quit);
        // The check comes after the connect, so a finish that arrives between cancel and connect
        // is not waited for in vain.
        if (!exchange.isFinished())
            loop.exec();
    }
    disconnect(done);
}
