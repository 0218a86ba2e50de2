#pragma once

#include "engine/PaymentGateway.h"
#include "engine/PaymentMessages.h"

#include <QString>
#include <functional>
#include <optional>

class Prompt;

// The scan-to-pay exchange of the payment dialog (微信支付宝付款): the signed requests of a
// payment and of its query, the reading of the gateway's reply with its signature, the
// records in jxc_wxfk and the state that decides whether the amount goes back to the sale.

// What the sales window hands to the dialog.
struct WxfkContext {
    QString docNo;                           // the sale's number, the merchant's order number
    QString receivedText;                    // the sale's received amount as text
    QString caller = QStringLiteral("spxs"); // business type stored with the records
};

// The dialog's fields as they stand.
struct WxfkFields {
    QString orderNo;    // 销售单号
    QString amountText; // 付款金额, in yuan
    QString authCode;   // 授权码, as typed or scanned
};

// What lasts between the dialog's exchanges.
struct WxfkState {
    // A payment waits for its query: leaving the dialog hands no amount back. Set by a reply
    // that asks for a query and by a payment whose outcome is unknown; cleared at the start of
    // every payment and by a query answering SUCCESS.
    bool queryPending = false;
    bool queryButton = false; // 付款查询(F6) is offered
};

// How the dialog reaches the gateway and shows its raw reply.
struct WxfkIo {
    std::function<GatewayAnswer(const QByteArray& body)> send;
    std::function<void(const QString& reply)> showReply;
};

inline const QString kServicePay = QStringLiteral("unified.trade.micropay");
inline const QString kServiceQuery = QStringLiteral("unified.trade.query");

// The amount in fen as the request writes it: yuan × 100 as a general number of up to 15
// significant digits (12.5 gives "1250").
QString feeText(double yuan);

// The requests in message order, leaving out parameters whose value is empty, with `sign`
// last.
GatewayParams payRequest(const WxfkFields& fields, const QString& nonce);
GatewayParams queryRequest(const WxfkFields& fields, const QString& nonce);

// A reply as the reply area shows it: its text with the merchant number masked.
QString shownReply(const QByteArray& reply);

// 付款(F5): checks the code and the amount, sends the payment, shows the raw reply, reads it
// and tells the outcome. A payment is recorded only from a verified reply; a failure is told
// as "错误提示: " + what failed. A request that never reached the gateway is not recorded;
// when the payment may have reached it, the failure is recorded with the amount, the order
// query is offered and the payment waits for it. A reply is read up to
// GatewayExchange::maxReplyBytes: a longer one is such a failure.
void wxfkPay(WxfkState& state, const WxfkContext& context, const WxfkFields& fields,
             const WxfkIo& io, Prompt& prompt);
// 付款查询(F6): queries the order and tells its state; SUCCESS ends the wait for the query.
void wxfkQuery(WxfkState& state, const WxfkContext& context, const WxfkFields& fields,
               const WxfkIo& io, Prompt& prompt);

// 退出(Esc): the amount the sale takes as its received amount; none while a payment waits
// for its query.
std::optional<QString> wxfkExit(const WxfkState& state, const WxfkFields& fields);
