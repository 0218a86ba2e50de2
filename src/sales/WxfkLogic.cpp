/*
 * Runs one scan-to-pay exchange. It builds the signed parameter list, writes it as XML and sends
 * it through the dialog's io. Then it either handles the failure, or reads the reply and checks
 * its status, signature, order number and amount before a payment is recorded in jxc_wxfk.
 * WxfkState carries between calls whether a payment awaits its query: wxfkPay clears it, an
 * unknown payment outcome or a need_query reply sets it, a SUCCESS query clears it, and wxfkExit
 * reads it. Amounts come from the dialog in yuan and are sent and stored in fen.
 */
#include "sales/WxfkLogic.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/Clock.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QDateTime>
#include <QRegularExpression>
#include <stdexcept>

namespace {

enum class Mode { Pay, Query };

// A reply's text, without a byte-order mark.
QString replyText(const QByteArray& reply) {
    QString text = QString::fromUtf8(reply);
    // A UTF-8 byte-order mark decodes to U+FEFF at the start of the text. Removing it lets the
    // stored and shown text begin at the XML itself.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// One row of jxc_wxfk; the terminal, merchant, business type, time and operator are added
// when it is written.
struct WxfkRecord {
    QString glDjh;
    QString authCode;
    QString outTradeNo;
    double totalFee = 0;
    // These are QVariant so that "not set" (invalid) stays distinct from an empty text; only a set
    // value is written.
    QVariant service; // not written when not set
    QVariant errCode;
    QString errMsg;
    QString tradeType;
    QString transactionId;
    QString outTransactionId;
    QString timeEnd;
};

void appendRecord(const WxfkRecord& r, const WxfkContext& context) {
    // A field the reply lacks is stored as an empty text.
    const auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
    // A column not written stays null.
    const auto given = [&text](const QVariant& v) {
        // An invalid variant becomes SQL null; a set one is written as text, with a null string
        // stored as empty.
        return v.isValid() ? QVariant(text(v.toString())) : QVariant();
    };
    execSql(QStringLiteral(
                "insert into jxc_wxfk (gl_djh,auth_code,out_trade_no,total_fee,mch_create_ip,"
                "service,err_code,err_msg,trade_type,transaction_id,out_transaction_id,mch_id,"
                "time_end,wx_flag,wx_time,a_name) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {text(r.glDjh), text(r.authCode), text(r.outTradeNo), roundTo(r.totalFee, 6),
             text(localIp), given(r.service), given(r.errCode), text(r.errMsg), text(r.tradeType),
             text(r.transactionId), text(r.outTransactionId), text(paraMerchantId), text(r.timeEnd),
             text(context.caller), Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             text(operatorName)});
}

double amountOf(const WxfkFields& fields) {
    bool ok = false;
    const double yuan = fields.amountText.trimmed().toDouble(&ok);
    // An empty or non-numeric amount counts as 0, for example "abc". wxfkPay refuses 0 before
    // sending, but the failure records and feeText also read amounts through this function.
    return ok ? yuan : 0;
}

GatewayParams signedParams(const GatewayParams& params) {
    GatewayParams sent;
    // Empty values are dropped before signing, so the signature covers exactly the parameters
    // sent. The sign itself is appended last and is not part of its own input. For example, an
    // empty nonce is neither sent nor signed.
    for (const auto& p : params)
        if (!p.second.isEmpty())
            sent.append(p);
    sent.append({QStringLiteral("sign"), signGatewayParams(sent, paraMerchantKey)});
    return sent;
}

// What a failure leaves in the record's err_msg (32 characters at most).
QString recordedFailure(const QString& code, bool unknown) {
    static const QHash<QString, QString> texts{
        {QStringLiteral("CONFIG"), QStringLiteral("支付网关设置错误")},
        {QStringLiteral("CONNECT"), QStringLiteral("无法连接支付网关")},
        {QStringLiteral("TLS"), QStringLiteral("支付网关证书未通过验证")},
        {QStringLiteral("TIMEOUT"), QStringLiteral("支付网关应答超时")},
        {QStringLiteral("CANCEL"), QStringLiteral("已取消等待应答")},
        {QStringLiteral("HTTP"), QStringLiteral("支付网关返回错误")},
        {QStringLiteral("XML"), QStringLiteral("返回信息无法读取")},
        {QStringLiteral("SIGN"), QStringLiteral("返回信息签名不符")},
        {QStringLiteral("MATCH"), QStringLiteral("返回信息与本次付款不符")},
        {QStringLiteral("SIZE"), QStringLiteral("返回信息过长")},
    };
    // An unmapped code is stored as the code itself. For a payment with an unknown outcome "，需要查询"
    // is added, so a TIMEOUT gives "支付网关应答超时，需要查询".
    return texts.value(code, code) + (unknown ? QStringLiteral("，需要查询") : QString());
}

// An exchange that brought no usable answer: told, and when the request reached the gateway
// (unknown: the gateway may have acted on it), recorded, and for a payment its query offered;
// only such a record carries the amount (as the record of a payment that needs its query
// does). A request that never reached the gateway leaves no record: nothing happened there.
void failed(Mode mode, WxfkState& state, const WxfkContext& context, const WxfkFields& fields,
            const QString& code, const QString& error, bool unknown, Prompt& prompt) {
    // Only a payment can be left waiting; a failed query never sets queryPending or the button.
    const bool paymentUnknown = mode == Mode::Pay && unknown;
    if (unknown) {
        WxfkRecord r;
        r.glDjh = fields.orderNo;
        r.outTradeNo = fields.orderNo;
        // The auth code is stored only for a payment, since a query carries none.
        r.authCode = mode == Mode::Pay ? fields.authCode.trimmed() : QString();
        r.service = mode == Mode::Pay ? kServicePay : kServiceQuery;
        // A payment amount of "12.5" is stored as 1250 fen. Every other failure record stores 0.
        r.totalFee = paymentUnknown ? amountOf(fields) * 100 : 0;
        r.errCode = code;
        r.errMsg = recordedFailure(code, paymentUnknown);
        appendRecord(r, context);
    }
    if (paymentUnknown) {
        state.queryPending = true;
        state.queryButton = true;
    }
    prompt.warn(QStringLiteral("错误提示: ") + error +
                (paymentUnknown ? QStringLiteral("\n\n付款结果未知，请用“付款查询(F6)”查询！")
                                : QString()));
}

QString tradeStateText(const QString& state) {
    static const QHash<QString, QString> texts{
        {QStringLiteral("SUCCESS"), QStringLiteral("SUCCESS—支付成功")},
        {QStringLiteral("REFUND"), QStringLiteral("REFUND—转入退款")},
        {QStringLiteral("NOTPAY"), QStringLiteral("NOTPAY—未支付")},
        {QStringLiteral("CLOSED"), QStringLiteral("CLOSED—已关闭")},
        {QStringLiteral("REVOKED"), QStringLiteral("REVOKED—已冲正")},
        {QStringLiteral("USERPAYING"), QStringLiteral("USERPAYING—用户支付中")},
        {QStringLiteral("PAYERROR"), QStringLiteral("PAYERROR—支付失败(其他原因，如银行返回失败)")},
    };
    return texts.value(state);
}

// The record of a payment the reply tells of: the code and amount of the dialog, the wallet's
// fields of the reply.
WxfkRecord replyRecord(const QHash<QString, QString>& reply, const WxfkFields& fields) {
    WxfkRecord r;
    r.authCode = fields.authCode.trimmed();
    r.totalFee = amountOf(fields) * 100;
    r.tradeType = reply.value(QStringLiteral("trade_type"));
    r.transactionId = reply.value(QStringLiteral("transaction_id"));
    r.outTransactionId = reply.value(QStringLiteral("out_transaction_id"));
    r.timeEnd = reply.value(QStringLiteral("time_end"));
    return r;
}

// The outcome of a reply that was read.
void readReply(Mode mode, const QHash<QString, QString>& reply, WxfkState& state,
               const WxfkContext& context, const WxfkFields& fields, Prompt& prompt) {
    const auto field = [&reply](const char* name) {
        return reply.value(QString::fromLatin1(name));
    };
    // A status other than "0" is refused by the gateway. Nothing is recorded and the state is left
    // as it was.
    if (field("status") != u"0") {
        prompt.inform(mode == Mode::Pay ? QStringLiteral("支付失败") : QStringLiteral("查询失败"));
        return;
    }
    // The signature is checked before any business field is trusted. A bad one counts as an
    // unknown outcome, so a payment gets its record and the query offered.
    if (!verifyGatewayReply(reply, paraMerchantKey)) {
        failed(mode, state, context, fields, QStringLiteral("SIGN"),
               QStringLiteral("支付网关的返回信息签名不符，不能作为付款结果"), true, prompt);
        return;
    }
    if (field("result_code") == u"0") {
        const QString tradeState = field("trade_state");
        // A signed answer of a payment counts only for this order and this amount: another
        // order's (a replayed answer) or another amount's is no payment of this sale.
        const bool thisPayment = field("out_trade_no") == fields.orderNo &&
                                 field("total_fee") == feeText(amountOf(fields));
        // The match is required only for a payment reply (no trade_state) or a SUCCESS. Query
        // states such as NOTPAY are told without it.
        if ((tradeState.isEmpty() || tradeState == u"SUCCESS") && !thisPayment) {
            failed(mode, state, context, fields, QStringLiteral("MATCH"),
                   QStringLiteral("支付网关的返回信息与本次付款的单号或金额不符，不能作为付款结果"),
                   true, prompt);
            return;
        }
        // A reply with a trade_state is a query answer. It is told with its amount in fen and not
        // recorded; only SUCCESS ends the wait, and any other state leaves queryPending as it was.
        if (!tradeState.isEmpty()) {
            if (tradeState == u"SUCCESS")
                state.queryPending = false;
            prompt.inform(tradeStateText(tradeState) + QStringLiteral(" 付款金额：") +
                          field("total_fee") + QStringLiteral(" 分"));
            return;
        }
        // A payment reply that passed the match is recorded with the reply's order number and with
        // the service and error fields the reply gives.
        WxfkRecord r = replyRecord(reply, fields);
        r.glDjh = field("out_trade_no");
        r.outTradeNo = r.glDjh;
        r.service = field("service");
        r.errCode = field("err_code");
        r.errMsg = field("err_msg");
        appendRecord(r, context);
        prompt.inform(QStringLiteral("支付成功"));
        return;
    }
    // When result_code is not "0": a need_query "Y" records the payment as 需要查询 and offers the
    // query; otherwise only err_msg is told and nothing is recorded.
    if (field("need_query") == u"Y") {
        WxfkRecord r = replyRecord(reply, fields);
        r.glDjh = fields.orderNo;
        r.outTradeNo = fields.orderNo;
        r.errMsg = QStringLiteral("需要查询");
        appendRecord(r, context);
        state.queryButton = true;
        state.queryPending = true;
    }
    prompt.inform(field("err_msg"));
}

// Sends the request through tmp/<order number>.xml, shows the raw reply and reads it.
void exchange(Mode mode, const GatewayParams& params, WxfkState& state, const WxfkContext& context,
              const WxfkFields& fields, const WxfkIo& io, Prompt& prompt) {
    const QString xml = buildGatewayXml(params);
    // The file is named by the order number, which the dialog's validator limits to letters,
    // digits, "_" and "-".
    const QString requestFile = fields.orderNo + QStringLiteral(".xml");
    writeUtf8File(requestFile, xml);
    // The body is built from the XML text itself, and the request file is removed once the send
    // returns.
    const GatewayAnswer answer = io.send(utf8FileBytes(xml));
    removeTmpFile(requestFile);
    // Any status but Replied clears the reply area and goes to failed. Unknown means the request
    // may have reached the gateway.
    if (answer.status != GatewayAnswer::Status::Replied) {
        io.showReply(QString());
        failed(mode, state, context, fields, answer.errorCode, answer.error,
               answer.status == GatewayAnswer::Status::Unknown, prompt);
        return;
    }
    // The raw reply is shown, with the merchant number masked, before it is parsed, so the
    // operator sees it even when reading fails.
    io.showReply(shownReply(answer.body));

    // The reply is read back from a file of its own, as the request went out.
    const QString text = replyText(answer.body);
    const QString replyFile = QStringLiteral("w") +
                              Clock::now().toString(QStringLiteral("yyMMddHHmmss")) +
                              QStringLiteral("xml");
    writeUtf8File(replyFile, text);
    QByteArray stored = readTmpFile(replyFile);
    removeTmpFile(replyFile);
    // If the file cannot be read back, the bytes are rebuilt from the text, so reading goes on
    // either way.
    if (stored.isEmpty())
        stored = utf8FileBytes(text);
    QHash<QString, QString> reply;
    try {
        reply = readGatewayReply(stored);
    } catch (const std::runtime_error& e) {
        // The gateway did reply here, so an unreadable reply is treated as an unknown outcome.
        failed(mode, state, context, fields, QStringLiteral("XML"),
               QStringLiteral("支付网关的返回信息无法读取（") + QString::fromStdString(e.what()) +
                   QStringLiteral("）"),
               true, prompt);
        return;
    }
    readReply(mode, reply, state, context, fields, prompt);
}

} // namespace

QString feeText(double yuan) {
    // Fifteen significant digits in 'g' form hide the multiplication's binary error and drop
    // trailing zeros: 0.1 yuan gives "10".
    return QString::number(yuan * 100, 'g', 15);
}

GatewayParams payRequest(const WxfkFields& fields, const QString& nonce) {
    // The parameters in message order; signedParams drops any that are empty, such as an empty
    // code or local IP.
    return signedParams({
        {QStringLiteral("auth_code"), fields.authCode.trimmed()},
        {QStringLiteral("mch_id"), paraMerchantId},
        {QStringLiteral("nonce_str"), nonce},
        {QStringLiteral("body"), companyShortName},
        {QStringLiteral("out_trade_no"), fields.orderNo},
        {QStringLiteral("total_fee"), feeText(amountOf(fields))},
        {QStringLiteral("service"), kServicePay},
        {QStringLiteral("mch_create_ip"), localIp},
    });
}

GatewayParams queryRequest(const WxfkFields& fields, const QString& nonce) {
    // The query carries neither code nor amount: the order number alone names the payment, and an
    // empty one is left out of the request.
    return signedParams({
        {QStringLiteral("mch_id"), paraMerchantId},
        {QStringLiteral("nonce_str"), nonce},
        {QStringLiteral("out_trade_no"), fields.orderNo},
        {QStringLiteral("service"), kServiceQuery},
    });
}

QString shownReply(const QByteArray& reply) {
    // The lazy match, with the dot matching newlines, covers each mch_id element's content up to
    // its own closing tag. The back-references keep the tags around the six asterisks.
    static const QRegularExpression merchant(QStringLiteral("(<mch_id>).*?(</mch_id>)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    return replyText(reply).replace(merchant, QStringLiteral("\\1******\\2"));
}

void wxfkPay(WxfkState& state, const WxfkContext& context, const WxfkFields& fields,
             const WxfkIo& io, Prompt& prompt) {
    // The flag is cleared before the checks, so even a refused attempt lets 退出 hand back the
    // amount.
    state.queryPending = false;
    if (fields.authCode.trimmed().isEmpty()) {
        prompt.inform(QStringLiteral("授权码不能为空！"));
        return;
    }
    // An amount that does not parse counts as 0 and is refused here.
    if (amountOf(fields) <= 0) {
        prompt.inform(QStringLiteral("付款金额必须大于0！"));
        return;
    }
    exchange(Mode::Pay, payRequest(fields, randomNonce()), state, context, fields, io, prompt);
}

void wxfkQuery(WxfkState& state, const WxfkContext& context, const WxfkFields& fields,
               const WxfkIo& io, Prompt& prompt) {
    exchange(Mode::Query, queryRequest(fields, randomNonce()), state, context, fields, io, prompt);
}

std::optional<QString> wxfkExit(const WxfkState& state, const WxfkFields& fields) {
    if (state.queryPending)
        return std::nullopt;
    // The amount text as it stands in the field is returned, whether or not a payment was made.
    return fields.amountText;
}
