/*
 * Provides the scan-to-pay test fixture. SetUp skips the test when the test certificates report an
 * error, then sets the global scan-pay switch, merchant id, key, company short name and local IP,
 * along with a sample sale context. TearDown clears those globals. The helpers wire gateway
 * posting and reply display into a WxfkIo, read jxc_wxfk rows as text, list the temp data files,
 * and build replies signed with the same key the globals carry.
 */
#include "SalesTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/Numeric.h"

#include <QDir>
#include <QSqlRecord>

// The same key is set as the merchant key and used to sign the replies, so signature checks on the
// faked replies agree.
const QString ScanPayTest::kKey = QStringLiteral("9d101c97133837e13dde2d32a5054abb");

void ScanPayTest::SetUp() {
    AccountSetTest::SetUp();
    if (!testCertificates().error.isEmpty())
        GTEST_SKIP() << testCertificates().error.toStdString();
    paraScanPay = QStringLiteral("1");
    paraMerchantId = QStringLiteral("7551000001");
    paraMerchantKey = kKey;
    companyShortName = QStringLiteral("塔沃商贸");
    localIp = QStringLiteral("192.168.1.8");
    context = {QStringLiteral("XS25010110001"), QStringLiteral("12.5"), QStringLiteral("spxs")};
    // The third field keeps its leading and trailing spaces exactly as entered.
    fields = {context.docNo, context.receivedText, QStringLiteral(" 134567890123456789 ")};
}

void ScanPayTest::TearDown() {
    // Globals are cleared before the base TearDown so no later test inherits these scan-pay
    // settings.
    paraScanPay.clear();
    paraMerchantId.clear();
    paraMerchantKey.clear();
    companyShortName.clear();
    localIp.clear();
    AccountSetTest::TearDown();
}

WxfkIo ScanPayTest::io(const GatewaySettings& settings) {
    // Settings are captured by value, but the display callback captures this and appends to shown,
    // so the returned io must not outlive the fixture.
    return {[settings](const QByteArray& body) { return postAndWait(settings, body); },
            [this](const QString& reply) { shown.append(reply); }};
}

QStringList ScanPayTest::records(const QString& columns) {
    QStringList out;
    const QStringList names = columns.split(QLatin1Char(','));
    for (const QSqlRecord& r :
         selectRecords(QStringLiteral("select %1 from jxc_wxfk order by id").arg(columns))) {
        QStringList cells;
        for (const QString& n : names)
            cells << n + QLatin1Char('=') +
                         (r.value(n).isNull() || holdsNumber(r.value(n)) ? num(r.value(n))
                                                                         : r.value(n).toString());
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

QStringList ScanPayTest::tmpFiles() const {
    return QDir(dataFile(QStringLiteral("tmp"))).entryList(QDir::Files);
}

QByteArray ScanPayTest::reply(const GatewayParams& fields) {
    return signedReply(fields, kKey);
}

QByteArray ScanPayTest::paidReply(const QHash<QString, QString>& request) {
    // mch_id, out_trade_no and total_fee are echoed from the request, so the caller's match checks
    // pass.
    return reply({{QStringLiteral("status"), QStringLiteral("0")},
                  {QStringLiteral("result_code"), QStringLiteral("0")},
                  {QStringLiteral("mch_id"), request.value(QStringLiteral("mch_id"))},
                  {QStringLiteral("nonce_str"), QStringLiteral("aBc123")},
                  {QStringLiteral("out_trade_no"), request.value(QStringLiteral("out_trade_no"))},
                  {QStringLiteral("total_fee"), request.value(QStringLiteral("total_fee"))},
                  {QStringLiteral("service"), QStringLiteral("pay.weixin.micropay")},
                  {QStringLiteral("trade_type"), QStringLiteral("pay.weixin.micropay")},
                  {QStringLiteral("transaction_id"), QStringLiteral("1000000001201501011234567")},
                  {QStringLiteral("out_transaction_id"), QStringLiteral("4200000001201501019876")},
                  {QStringLiteral("time_end"), QStringLiteral("20250101120000")}});
}

std::optional<QByteArray> ScanPayTest::paidAfterQuery(const QHash<QString, QString>& request) {
    // The static fee persists across calls and across tests. A query that arrives without an
    // earlier pay request gets whatever fee was last stored.
    static QString fee;
    if (request.value(QStringLiteral("service")) == kServicePay) {
        fee = request.value(QStringLiteral("total_fee"));
        // The first pay request is answered with result_code 1 and need_query Y, which forces a
        // follow-up query. Every other service is then answered SUCCESS with the stored fee.
        return reply({{QStringLiteral("status"), QStringLiteral("0")},
                      {QStringLiteral("result_code"), QStringLiteral("1")},
                      {QStringLiteral("need_query"), QStringLiteral("Y")},
                      {QStringLiteral("err_code"), QStringLiteral("USERPAYING")},
                      {QStringLiteral("err_msg"), QStringLiteral("需要用户输入支付密码")}});
    }
    return reply({{QStringLiteral("status"), QStringLiteral("0")},
                  {QStringLiteral("result_code"), QStringLiteral("0")},
                  {QStringLiteral("trade_state"), QStringLiteral("SUCCESS")},
                  {QStringLiteral("out_trade_no"), request.value(QStringLiteral("out_trade_no"))},
                  {QStringLiteral("total_fee"), fee}});
}
