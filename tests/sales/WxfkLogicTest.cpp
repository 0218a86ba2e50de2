/*
 * Tests the scan-to-pay logic. It checks how gateway requests are built and signed, and how a yuan
 * amount becomes fee text. It runs wxfkPay, wxfkQuery and wxfkExit against a local HTTPS gateway
 * whose reply, HTTP status, certificate and stated length each case sets. The fixture's state
 * carries queryPending and queryButton from one call to the next. A payment whose outcome is
 * unknown is recorded in jxc_wxfk and left pending, and wxfkExit hands back the amount only when
 * no query is pending. It also reads the gateway settings from product.ini.
 */
#include "SalesTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {

// Parameter names in order, so whole request layouts can be compared.
QStringList names(const GatewayParams& params) {
    QStringList out;
    for (const auto& p : params)
        out << p.first;
    return out;
}

// Upper-case hex MD5 of the text's UTF-8 bytes, the form the sign parameter takes.
QString md5Upper(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

// The jxc_wxfk columns compared after a completed payment.
const QString kPaidColumns = QStringLiteral(
    "gl_djh,auth_code,out_trade_no,total_fee,mch_create_ip,service,err_code,err_msg,trade_type,"
    "transaction_id,out_transaction_id,mch_id,time_end,wx_flag,a_name");

} // namespace

// Pay and query requests list their parameters in a fixed order with sign last. sign is the MD5 of
// the other parameters sorted by name, joined as name=value with &, and ending with &key= plus the
// merchant key.
TEST_F(ScanPayTest, RequestsCarryTheirParametersInOrderSignedWithTheKey) {
    const GatewayParams pay = payRequest(fields, QStringLiteral("N0nce"));
    EXPECT_EQ(names(pay), QStringList({"auth_code", "mch_id", "nonce_str", "body", "out_trade_no",
                                       "total_fee", "service", "mch_create_ip", "sign"}));
    EXPECT_EQ(pay.at(0).second, QStringLiteral("134567890123456789"));
    // Position 5 is total_fee: 12.5 yuan is sent as 1250.
    EXPECT_EQ(pay.at(5).second, QStringLiteral("1250"));
    EXPECT_EQ(pay.last().second,
              md5Upper(QStringLiteral("auth_code=134567890123456789&body=塔沃商贸&"
                                      "mch_create_ip=192.168.1.8&mch_id=7551000001&"
                                      "nonce_str=N0nce&out_trade_no=XS25010110001&"
                                      "service=unified.trade.micropay&total_fee=1250&key=") +
                       kKey));
    // The XML that goes out carries the signature but never the key itself.
    EXPECT_FALSE(buildGatewayXml(pay).contains(kKey));

    const GatewayParams query = queryRequest(fields, QStringLiteral("N0nce"));
    EXPECT_EQ(names(query),
              QStringList({"mch_id", "nonce_str", "out_trade_no", "service", "sign"}));
    EXPECT_EQ(query.last().second,
              md5Upper(QStringLiteral("mch_id=7551000001&nonce_str=N0nce&out_trade_no="
                                      "XS25010110001&service=unified.trade.query&key=") +
                       kKey));

    // Without a company short name the body is neither signed nor sent.
    companyShortName.clear();
    // With no company short name, body is left out of both the signed string and the request, and
    // the remaining pairs still verify with the key.
    const GatewayParams bodiless = payRequest(fields, QStringLiteral("N0nce"));
    EXPECT_FALSE(names(bodiless).contains(QStringLiteral("body")));
    EXPECT_TRUE(
        verifyGatewayReply(QHash<QString, QString>(bodiless.cbegin(), bodiless.cend()), kKey));
}

// feeText multiplies by 100 and prints without trailing zeros or an exponent. 0.07 gives 7 and 100
// gives 10000, while 0.125 gives 12.5 instead of being rounded to whole fen.
TEST_F(ScanPayTest, FeesAreYuanTimesAHundredAsGeneralNumbers) {
    const QList<std::pair<double, const char*>> cases{
        {12.5, "1250"}, {0.07, "7"}, {19.99, "1999"}, {100, "10000"}, {0.125, "12.5"}};
    for (const auto& [yuan, fee] : cases)
        EXPECT_EQ(feeText(yuan).toStdString(), fee) << yuan;
}

TEST_F(ScanPayTest, APaidOrderIsRecordedAndItsAmountHandedBack) {
    // One paid reply. The request, its temporary file, the record, the masked reply text, the
    // empty tmp folder, the cleared pending flag and the amount handed back are all checked.
    GatewayStandIn gateway;
    QByteArray posted;
    QFileDevice::Permissions requestFile;
    // Runs while the request is in flight, so the temporary request file can be read before it is
    // removed.
    gateway.answer = [&](const QHash<QString, QString>& request) -> std::optional<QByteArray> {
        // While the request is under way its file lies in tmp/, for its owner only.
        QFile file(dataFile(QStringLiteral("tmp/XS25010110001.xml")));
        requestFile = file.permissions();
        // Kept to compare with the bytes the gateway actually received.
        posted = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return paidReply(request);
    };
    wxfkPay(state, context, fields, io(gateway.settings()), prompt);

    ASSERT_EQ(gateway.requests.size(), 1);
    const QHash<QString, QString>& request = gateway.requests.first();
    EXPECT_EQ(request.value(QStringLiteral("service")), kServicePay);
    EXPECT_EQ(request.value(QStringLiteral("total_fee")), QStringLiteral("1250"));
    EXPECT_EQ(request.value(QStringLiteral("body")), QStringLiteral("塔沃商贸"));
    EXPECT_TRUE(verifyGatewayReply(request, kKey));
    EXPECT_EQ(gateway.bodies.first(), posted);
    // The file starts with the UTF-8 byte order mark, then the xml root.
    EXPECT_TRUE(posted.startsWith("\xEF\xBB\xBF<xml> <auth_code>"));
    EXPECT_EQ(requestFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_TRUE(gateway.headers.first().contains("Content-Type: text/xml; charset=UTF-8"));
    EXPECT_TRUE(gateway.headers.first().startsWith("POST /pay/gateway HTTP/1.1"));

    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("支付成功")});
    // One record holding the reply's trade type, transaction ids and time_end, the operator admin,
    // and empty error fields.
    EXPECT_EQ(records(kPaidColumns),
              QStringList{QStringLiteral(
                  "gl_djh=XS25010110001 auth_code=134567890123456789 out_trade_no=XS25010110001 "
                  "total_fee=1250 mch_create_ip=192.168.1.8 service=pay.weixin.micropay "
                  "err_code= err_msg= trade_type=pay.weixin.micropay "
                  "transaction_id=1000000001201501011234567 "
                  "out_transaction_id=4200000001201501019876 mch_id=7551000001 "
                  "time_end=20250101120000 wx_flag=spxs a_name=admin")});
    // The reply area shows the reply without the merchant number.
    ASSERT_EQ(shown.size(), 1);
    // The merchant number is masked as ****** in the reply area, and paraMerchantId appears
    // nowhere in it.
    EXPECT_TRUE(shown.first().contains(QStringLiteral("<mch_id>******</mch_id>")));
    EXPECT_FALSE(shown.first().contains(paraMerchantId));
    EXPECT_TRUE(tmpFiles().isEmpty());
    EXPECT_FALSE(state.queryPending);
    // wxfkExit returns the amount text handed back to the sale: 12.5 yuan.
    EXPECT_EQ(wxfkExit(state, fields), std::optional<QString>(QStringLiteral("12.5")));
}

// paidAfterQuery first answers that the payer must enter a password. The record keeps 1250 fen
// with err_msg 需要查询, the query is offered and pending, and leaving returns nothing.
TEST_F(ScanPayTest, APaymentThatNeedsItsQuerySucceedsThroughTheQuery) {
    GatewayStandIn gateway;
    gateway.answer = paidAfterQuery;
    wxfkPay(state, context, fields, io(gateway.settings()), prompt);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("需要用户输入支付密码")});
    EXPECT_EQ(records(QStringLiteral("gl_djh,auth_code,total_fee,err_msg,service,trade_type")),
              QStringList{QStringLiteral("gl_djh=XS25010110001 auth_code=134567890123456789 "
                                         "total_fee=1250 err_msg=需要查询 service=null "
                                         "trade_type=")});
    EXPECT_TRUE(state.queryButton);
    EXPECT_TRUE(state.queryPending);
    // Leaving now keeps the sale's received amount.
    EXPECT_EQ(wxfkExit(state, fields), std::nullopt);

    prompt.clear();
    // The query sends the query service with the sale number as out_trade_no and is signed. Its
    // success clears the pending flag without adding a row, and the exit now hands back 12.5.
    wxfkQuery(state, context, fields, io(gateway.settings()), prompt);
    ASSERT_EQ(gateway.requests.size(), 2);
    EXPECT_EQ(gateway.requests.at(1).value(QStringLiteral("service")), kServiceQuery);
    EXPECT_EQ(gateway.requests.at(1).value(QStringLiteral("out_trade_no")), context.docNo);
    EXPECT_TRUE(verifyGatewayReply(gateway.requests.at(1), kKey));
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("SUCCESS—支付成功 付款金额：1250 分")});
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_wxfk")), QStringLiteral("1"));
    EXPECT_FALSE(state.queryPending);
    EXPECT_EQ(wxfkExit(state, fields), std::optional<QString>(QStringLiteral("12.5")));
    EXPECT_TRUE(tmpFiles().isEmpty());
}

// The amount changed after the payment went out: the query's SUCCESS for 12.50 is no payment
// of 99, and the sale keeps its own received amount.
TEST_F(ScanPayTest, AQuerySuccessForAnotherAmountKeepsThePaymentWaiting) {
    GatewayStandIn gateway;
    gateway.answer = paidAfterQuery;
    wxfkPay(state, context, fields, io(gateway.settings()), prompt);
    ASSERT_TRUE(state.queryPending);
    // The amount text changes to 99 after the payment went out, so the query's success for 1250
    // fen does not match.
    fields.amountText = QStringLiteral("99");
    prompt.clear();
    wxfkQuery(state, context, fields, io(gateway.settings()), prompt);
    EXPECT_TRUE(prompt.last().startsWith(
        QStringLiteral("错误提示: 支付网关的返回信息与本次付款的单号或金额不符")));
    // The mismatch is warned about, and the payment stays pending with nothing handed back.
    EXPECT_TRUE(state.queryPending);
    EXPECT_EQ(wxfkExit(state, fields), std::nullopt);
}

TEST_F(ScanPayTest, AnotherStateOfTheQueryKeepsThePaymentWaiting) {
    GatewayStandIn gateway;
    // A query reply whose trade_state is USERPAYING is told with its amount. The payment stays
    // pending and nothing is recorded.
    gateway.answer = [](const QHash<QString, QString>&) -> std::optional<QByteArray> {
        return reply({{QStringLiteral("status"), QStringLiteral("0")},
                      {QStringLiteral("result_code"), QStringLiteral("0")},
                      {QStringLiteral("trade_state"), QStringLiteral("USERPAYING")},
                      {QStringLiteral("total_fee"), QStringLiteral("1250")}});
    };
    // Set directly so the query runs without a payment before it.
    state.queryPending = true;
    wxfkQuery(state, context, fields, io(gateway.settings()), prompt);
    EXPECT_EQ(prompt.texts(),
              QStringList{QStringLiteral("USERPAYING—用户支付中 付款金额：1250 分")});
    EXPECT_TRUE(state.queryPending);
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_wxfk")), QStringLiteral("0"));
}

// Whatever fails, no payment is recorded: the failure is told; where the payment may have
// reached the gateway it is recorded with the amount and its query is offered; a request that
// never reached it leaves no record.
TEST_F(ScanPayTest, FailuresAreToldAndRecordedNeverAsPayments) {
    // One row per failure: what the gateway does, the expected warning and record, whether the
    // outcome is unknown, and whether the request arrived.
    struct Case {
        const char* name;
        std::function<std::optional<QByteArray>(const QHash<QString, QString>&)> answer;
        GatewayStandIn::Certificate certificate = GatewayStandIn::Certificate::Trusted;
        int httpStatus = 200;
        int timeoutMs = 10000;
        const char* told;         // the start of the failure's message
        const char* record;       // err_code err_msg of the record
        bool unknown;             // the payment may have gone through: its query is offered
        bool reached;             // the gateway read the request: the failure is recorded
        qint64 statedLength = -1; // GatewayStandIn::statedLength
    };
    // Signed with another key, so verification has to fail.
    const auto wrongKey = [](const QHash<QString, QString>& request) -> std::optional<QByteArray> {
        return signedReply({{QStringLiteral("status"), QStringLiteral("0")},
                            {QStringLiteral("result_code"), QStringLiteral("0")},
                            {QStringLiteral("out_trade_no"), request.value("out_trade_no")}},
                           QStringLiteral("not the merchant's key"));
    };
    // A well-formed reply with no sign field.
    const auto unsigned_ = [](const QHash<QString, QString>&) -> std::optional<QByteArray> {
        return buildGatewayXml({{QStringLiteral("status"), QStringLiteral("0")},
                                {QStringLiteral("result_code"), QStringLiteral("0")}})
            .toUtf8();
    };
    // result_code is never closed, so the XML cannot be read.
    const auto malformed = [](const QHash<QString, QString>&) -> std::optional<QByteArray> {
        return QByteArray("<xml><status>0</status><result_code>0</xml>");
    };
    // No reply at all. With a 400 ms timeout, the wait ends in the TIMEOUT failure.
    const auto never = [](const QHash<QString, QString>&) -> std::optional<QByteArray> {
        return std::nullopt;
    };
    // Signed with the merchant's key, but another order's answer or another amount's.
    const auto paidFor = [](const char* order, const char* fee) {
        // A paid reply built from a copy of the request with out_trade_no or total_fee replaced,
        // so its signature checks out but its content does not match this payment.
        return [order, fee](const QHash<QString, QString>& request) -> std::optional<QByteArray> {
            QHash<QString, QString> other = request;
            if (order)
                other.insert(QStringLiteral("out_trade_no"), QString::fromLatin1(order));
            if (fee)
                other.insert(QStringLiteral("total_fee"), QString::fromLatin1(fee));
            return paidReply(other);
        };
    };
    // Each case that reached the gateway counts as possibly paid: it is recorded with 1250 fen and
    // its query is offered. The refused certificate stops before anything is sent and leaves no
    // record.
    QList<Case> cases{
        {"wrong signature",
         wrongKey,
         {},
         200,
         10000,
         "错误提示: 支付网关的返回信息签名不符",
         "SIGN 返回信息签名不符，需要查询",
         true,
         true},
        {"unsigned",
         unsigned_,
         {},
         200,
         10000,
         "错误提示: 支付网关的返回信息签名不符",
         "SIGN 返回信息签名不符，需要查询",
         true,
         true},
        {"malformed",
         malformed,
         {},
         200,
         10000,
         "错误提示: 支付网关的返回信息无法读取",
         "XML 返回信息无法读取，需要查询",
         true,
         true},
        {"http error",
         paidReply,
         {},
         500,
         10000,
         "错误提示: 支付网关返回错误：HTTP 500",
         "HTTP 支付网关返回错误，需要查询",
         true,
         true},
        {"never answers",
         never,
         {},
         200,
         400,
         "错误提示: 等待支付网关应答超时",
         "TIMEOUT 支付网关应答超时，需要查询",
         true,
         true},
        {"certificate refused", paidReply, GatewayStandIn::Certificate::Rogue, 200, 10000,
         "错误提示: 支付网关的证书未通过验证", "TLS 支付网关证书未通过验证", false, false},
    };
    // An answer far longer than any of the gateway's (300 KB here, 300 MB in the wild) is not
    // read on, whether its length is stated, not stated, or stated and still on its way.
    const auto huge = [](const QHash<QString, QString>& request) -> std::optional<QByteArray> {
        // The filler goes in just before </xml>, so the reply stays well-formed and is refused for
        // its size against the 64KB limit.
        QByteArray answer = paidReply(request);
        answer.insert(answer.lastIndexOf("</xml>"),
                      "<attach>" + QByteArray(300 * 1024, 'x') + "</attach>");
        return answer;
    };
    // The three statedLength values follow the case names: -1 for plain over-long, -2 for no
    // stated length, and 300 << 20 = 314572800 bytes for a large length still arriving. All three
    // end in the same SIZE failure.
    for (const auto& [name, stated] : {std::pair{"longer than read", qint64(-1)},
                                       std::pair{"longer than read, length not stated", qint64(-2)},
                                       std::pair{"300 MB on its way", qint64(300) << 20}})
        cases.append({name,
                      huge,
                      {},
                      200,
                      10000,
                      "错误提示: 支付网关的返回信息超过64KB，不能读取",
                      "SIZE 返回信息过长，需要查询",
                      true,
                      true,
                      stated});
    // A reply for another order and a reply for another amount each fail the match check.
    for (const auto& [name, answer] :
         {std::pair{"another order's answer", paidFor("XS99999999999", nullptr)},
          std::pair{"another amount's answer", paidFor(nullptr, "1")}})
        cases.append({name,
                      answer,
                      {},
                      200,
                      10000,
                      "错误提示: 支付网关的返回信息与本次付款的单号或金额不符",
                      "MATCH 返回信息与本次付款不符，需要查询",
                      true,
                      true});
    // Each case starts with an empty jxc_wxfk, a cleared prompt, fresh state and its own gateway.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(QStringLiteral("delete from jxc_wxfk"));
        prompt.clear();
        state = {};
        GatewayStandIn gateway(c.certificate);
        gateway.answer = c.answer;
        gateway.httpStatus = c.httpStatus;
        gateway.statedLength = c.statedLength;
        wxfkPay(state, context, fields, io(gateway.settings(c.timeoutMs)), prompt);

        // Exactly one message, a warning, whose start names the failure.
        ASSERT_EQ(prompt.messages().size(), 1);
        EXPECT_EQ(prompt.messages().first().kind, ScriptedPrompt::Message::Warn);
        EXPECT_TRUE(prompt.last().startsWith(QString::fromUtf8(c.told)))
            << prompt.last().toStdString();
        // code is the word before the first space of record, and msg is the rest. So 'SIGN
        // 返回信息签名不符，需要查询' gives SIGN and 返回信息签名不符，需要查询.
        const QString code = QString::fromUtf8(c.record).section(QLatin1Char(' '), 0, 0);
        const QString msg = QString::fromUtf8(c.record).section(QLatin1Char(' '), 1);
        // A request that never reached the gateway leaves no record.
        const QStringList recorded{
            QStringLiteral("gl_djh=XS25010110001 auth_code=134567890123456789 total_fee=%3 "
                           "service=unified.trade.micropay err_code=%1 err_msg=%2 trade_type= "
                           "wx_flag=spxs")
                .arg(code, msg, c.unknown ? QStringLiteral("1250") : QStringLiteral("0"))};
        EXPECT_EQ(records(QStringLiteral("gl_djh,auth_code,total_fee,service,err_code,err_msg,"
                                         "trade_type,wx_flag")),
                  c.reached ? recorded : QStringList());
        // The pending flag, the query button and the exit's hand-back all follow unknown. The exit
        // returns a value only when the payment is known not to have gone through.
        EXPECT_EQ(state.queryPending, c.unknown);
        EXPECT_EQ(state.queryButton, c.unknown);
        EXPECT_EQ(wxfkExit(state, fields).has_value(), !c.unknown);
        // A request that arrived was read once; for the refused certificate, none was.
        EXPECT_EQ(gateway.requests.size(), c.reached ? 1 : 0);
        // The temporary request file is removed on every failure path.
        EXPECT_TRUE(tmpFiles().isEmpty());
    }
}

// When nothing reaches a gateway, the failure is told, and nothing is pending, offered or
// recorded.
TEST_F(ScanPayTest, ARequestThatReachesNoGatewayIsAFailureNotAWait) {
    QTcpServer closed;
    // Listens on a free port and then closes it, so connecting there is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    GatewaySettings refused;
    refused.host = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    refused.caFile = testCertificates().caFile;
    closed.close();
    GatewaySettings unset;
    GatewaySettings badHost = refused;
    // A host carrying user info, a path and a query counts as an unusable address.
    badHost.host = QStringLiteral("user@127.0.0.1/other?x=1");
    GatewaySettings missingCa = refused;
    // A CA path that does not exist.
    missingCa.caFile = dataFile(QStringLiteral("none.pem"));
    // Without a CA file the system's store decides, which knows nothing of the tests' CA.
    GatewayStandIn gateway;
    gateway.answer = [](const QHash<QString, QString>& r) { return paidReply(r); };
    // A working gateway but with caFile cleared, so the system store judges the tests' certificate
    // and refuses it.
    GatewaySettings systemStore = gateway.settings();
    systemStore.caFile.clear();
    const QList<std::tuple<const char*, GatewaySettings, const char*>> cases{
        {"connection refused", refused, "错误提示: 无法连接支付网关"},
        {"no gateway set", unset, "错误提示: 支付网关地址未设置或不正确"},
        {"host with more than a host", badHost, "错误提示: 支付网关地址未设置或不正确"},
        {"CA file missing", missingCa, "错误提示: 无法读取支付网关的证书文件"},
        {"system store", systemStore, "错误提示: 支付网关的证书未通过验证"},
    };
    for (const auto& [name, settings, told] : cases) {
        SCOPED_TRACE(name);
        prompt.clear();
        state = {};
        wxfkPay(state, context, fields, io(settings), prompt);
        EXPECT_TRUE(prompt.last().startsWith(QString::fromUtf8(told)))
            << prompt.last().toStdString();
        EXPECT_FALSE(state.queryPending);
        EXPECT_FALSE(state.queryButton);
    }
    // Nothing happened at the gateway: no 微信支付宝付款 record is written.
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_wxfk")), QStringLiteral("0"));
    // The working gateway received no request, because its handshake failed first.
    EXPECT_TRUE(gateway.requests.isEmpty());
}

// A reply with status 400 and a message is reported as 支付失败 for the payment and 查询失败 for the
// query. Nothing is recorded and nothing stays pending.
TEST_F(ScanPayTest, AGatewayRefusalIsToldAndNotRecorded) {
    GatewayStandIn gateway;
    gateway.answer = [](const QHash<QString, QString>&) -> std::optional<QByteArray> {
        return QByteArray("<xml><status><![CDATA[400]]></status>"
                          "<message><![CDATA[签名错误]]></message></xml>");
    };
    wxfkPay(state, context, fields, io(gateway.settings()), prompt);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("支付失败")});
    prompt.clear();
    wxfkQuery(state, context, fields, io(gateway.settings()), prompt);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("查询失败")});
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_wxfk")), QStringLiteral("0"));
    EXPECT_FALSE(state.queryPending);
}

// A blank auth code, or a zero or empty amount, is told and clears the pending flag. Nothing is
// sent or recorded.
TEST_F(ScanPayTest, AMissingCodeOrAmountSendsNothing) {
    int sent = 0;
    // The first function counts sends and returns an empty answer; the second ignores its text.
    const WxfkIo counting{[&sent](const QByteArray&) {
                              ++sent;
                              return GatewayAnswer{};
                          },
                          [](const QString&) {}};
    const QList<std::tuple<QString, QString, const char*>> cases{
        {QStringLiteral("   "), QStringLiteral("12.5"), "授权码不能为空！"},
        {QStringLiteral("134567890123456789"), QStringLiteral("0"), "付款金额必须大于0！"},
        {QStringLiteral("134567890123456789"), QString(), "付款金额必须大于0！"},
    };
    for (const auto& [code, amount, told] : cases) {
        prompt.clear();
        // Set beforehand to show that a rejected payment still clears it.
        state.queryPending = true; // a new payment starts afresh
        // Fields given in order as sale number, amount text and auth code.
        wxfkPay(state, context, {context.docNo, amount, code}, counting, prompt);
        EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(told)});
        EXPECT_FALSE(state.queryPending);
    }
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_wxfk")), QStringLiteral("0"));
}

TEST(GatewaySettingsTest, ReadFromTheIniBesideTheProgram) {
    // The shipped ini sets no host, so url() is invalid. It sets no CA file, and the timeout is
    // 90000 ms.
    const GatewaySettings shipped =
        readGatewaySettings(QStringLiteral(JXC_SOURCE_DIR "/resources/product.ini"));
    EXPECT_TRUE(shipped.host.isEmpty());
    EXPECT_FALSE(shipped.url().isValid());
    EXPECT_TRUE(shipped.caFile.isEmpty());
    EXPECT_EQ(shipped.timeoutMs, 90000);

    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("product.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The gateway keys sit under [payment]. The url is https with the host and port given and the
    // path /pay/gateway. The relative caFile is resolved against the ini's folder, and the
    // non-numeric timeoutMs falls back to 90000.
    file.write("makerTelephone=400-000-0000\n[payment]\ngatewayHost=pay.example.com:8443\n"
               "caFile=certs/gateway.pem\ntimeoutMs=abc\n");
    file.close();
    const GatewaySettings s = readGatewaySettings(ini);
    EXPECT_EQ(s.url().toString(), QStringLiteral("https://pay.example.com:8443/pay/gateway"));
    EXPECT_EQ(s.caFile, dir.filePath(QStringLiteral("certs/gateway.pem")));
    EXPECT_EQ(s.timeoutMs, 90000);
}
