/*
 * The payment dialog's widgets and wiring. The decisions of the exchange live in the WxfkLogic
 * functions, which this window feeds with its fields, its WxfkState and an io pair: one part sends
 * through a GatewayExchange under a wait dialog, the other writes the raw reply into the reply
 * area. open() clears the hand-back, fills the fields from the context and runs the dialog
 * modally. Only 退出 sets the hand-back, from wxfkExit. After each payment or query the query
 * button's visibility is refreshed from the state.
 */
#include "sales/Wxfk.h"

#include "engine/PaymentMessages.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "sales/PaymentWaitDialog.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QVBoxLayout>

QPointer<TF_Wxfk> F_Wxfk;

TF_Wxfk::TF_Wxfk(QWidget* parent)
    : FieldDialog(parent), tddh(namedEdit(this, QStringLiteral("tddh"), 32)),
      tzje(new NumberEdit(this)), tsqm(namedEdit(this, QStringLiteral("tsqm"), 64)),
      rfk(new QTextEdit(this)),
      btnFk(namedButton(this, QStringLiteral("btnFk"), QStringLiteral("付款(F5)"))),
      btnFkcx(namedButton(this, QStringLiteral("btnFkcx"), QStringLiteral("付款查询(F6)"))),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"))) {
    setDialogFrame(this, QStringLiteral("F_Wxfk"), QStringLiteral("微信支付宝付款"));
    // The order number also names the request file: letters, digits, "_" and "-" only.
    tddh->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9_-]{0,32}")), tddh));
    tzje->setObjectName(QStringLiteral("tzje"));
    tzje->setDecimals(2);
    tzje->setMinimum(0);
    tzje->setMaxLength(10);
    rfk->setObjectName(QStringLiteral("rfk"));
    // The reply area is read-only plain text. Tab leaves it instead of inserting a tab, so focus
    // can move past it.
    rfk->setReadOnly(true);
    rfk->setAcceptRichText(false);
    rfk->setTabChangesFocus(true);
    // No button is auto-default, so Enter pressed in a field does not fire whichever button last
    // had focus.
    for (QPushButton* b : {btnFk, btnFkcx, btnCancel})
        b->setAutoDefault(false);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(10);
    form->addWidget(new QLabel(QStringLiteral("销售单号："), this), 0, 0, Qt::AlignRight);
    form->addWidget(tddh, 0, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("付款金额："), this), 1, 0, Qt::AlignRight);
    form->addWidget(tzje, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("元"), this), 1, 2);
    form->addWidget(new QLabel(QStringLiteral("授权码："), this), 2, 0, Qt::AlignRight);
    form->addWidget(tsqm, 2, 1, 1, 2);
    auto* note = namedLabel(this, QStringLiteral("lblNote"),
                            QStringLiteral("手机微信钱包或支付宝付款的二维码"));
    note->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    form->addWidget(note, 3, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("返回信息："), this), 4, 0,
                    Qt::AlignRight | Qt::AlignTop);
    form->addWidget(rfk, 4, 1, 1, 2);
    form->setColumnStretch(1, 1);
    form->setRowStretch(4, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(form, 1);
    layout->addLayout(buttonRow({}, {btnFk, btnFkcx, btnCancel}));
    // The tab order runs order number, amount, code, then 付款, so one Tab after the code reaches
    // the pay button.
    setTabOrder(tddh, tzje);
    setTabOrder(tzje, tsqm);
    setTabOrder(tsqm, btnFk);
    resize(520, 400);

    connect(btnFk, &QPushButton::clicked, this, commandSlot(this, &TF_Wxfk::btnFkClick));
    connect(btnFkcx, &QPushButton::clicked, this, commandSlot(this, &TF_Wxfk::btnFkcxClick));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &TF_Wxfk::btnCancelClick));
}

std::optional<QString> TF_Wxfk::open(const WxfkContext& context) {
    m_context = context;
    // Clearing the hand-back first means a dialog closed any way other than 退出 returns no amount,
    // even if an earlier opening had set one.
    m_handBack.reset();
    FormActivate();
    exec();
    return m_handBack;
}

void TF_Wxfk::FormActivate() {
    rfk->clear();
    // The exchange writes its request and reply files under tmp, so the folder is made before any
    // payment can be sent.
    makePrivateFolder(dataDir() + QStringLiteral("/tmp"));
    // Only the button flag is reset here. queryPending keeps its value until wxfkPay clears it at
    // the start of a payment or a SUCCESS query clears it.
    m_state.queryButton = false;
    showState();
    tsqm->clear();
    tddh->setText(m_context.docNo);
    tzje->setText(m_context.receivedText);
    tsqm->setFocus();
}

void TF_Wxfk::showEvent(QShowEvent* event) {
    FieldDialog::showEvent(event);
    // Focus is set again each time the dialog appears, so a scanner's input lands in the code
    // field.
    tsqm->setFocus();
}

void TF_Wxfk::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        switch (event->key()) {
        case Qt::Key_F6:
            // F6 acts only while the query button is shown. That is after a reply or failure that
            // left a payment waiting for its query.
            if (btnFkcx->isVisible())
                btnFkcxClick();
            return;
        case Qt::Key_Escape:
            // Esc goes through btnCancelClick, so it hands back the amount as 退出 does instead of
            // rejecting the dialog.
            btnCancelClick();
            return;
        default:
            FieldDialog::keyPressEvent(event);
        }
    });
}

WxfkFields TF_Wxfk::fields() const {
    // The amount is taken as text as typed; amountOf parses it, and a text that is not a number
    // counts as 0.
    return {tddh->text(), tzje->editText(), tsqm->text()};
}

WxfkIo TF_Wxfk::io() {
    return {[this](const QByteArray& body) { return send(body); },
            [this](const QString& reply) { rfk->setPlainText(reply); }};
}

GatewayAnswer TF_Wxfk::send(const QByteArray& body) {
    // The exchange posts the body, and the wait dialog blocks until the exchange ends. m_wait
    // exposes that dialog through waitDialog() only while it waits and is reset to nullptr before
    // the answer is returned.
    GatewayExchange exchange(gatewaySettings());
    PaymentWaitDialog wait(this);
    m_wait = &wait;
    exchange.post(body);
    wait.wait(exchange);
    m_wait = nullptr;
    return exchange.answer();
}

void TF_Wxfk::showState() {
    btnFkcx->setVisible(m_state.queryButton);
}

// The buttons show what the exchange reached, also when it ended in an error.
void TF_Wxfk::btnFkClick() {
    runCommand([this] { wxfkPay(m_state, m_context, fields(), io(), appPrompt()); });
    showState();
}

void TF_Wxfk::btnFkcxClick() {
    runCommand([this] { wxfkQuery(m_state, m_context, fields(), io(), appPrompt()); });
    showState();
}

void TF_Wxfk::btnCancelClick() {
    // wxfkExit gives no amount while a payment waits for its query. The dialog is accepted either
    // way, and open() returns whatever was set here.
    m_handBack = wxfkExit(m_state, fields());
    accept();
}
