/*
 * Tests the payment gateway message helpers by calling each one directly. These helpers build the
 * request XML and the sign string from an ordered list of pairs, sign the sorted pairs with a key,
 * make a random nonce, read a reply into a name-to-text hash, and write request files under
 * JXC_HOME's tmp directory. The only shared state is JXC_HOME, which the file test sets and then
 * restores.
 */
#include "engine/PaymentMessages.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Two pairs in name order; reversing them shows which helpers keep the list order and which sort.
const GatewayParams kAB{{QStringLiteral("a"), QStringLiteral("1")},
                        {QStringLiteral("b"), QStringLiteral("x")}};

TEST(PaymentMessagesTest, JoiningAndXmlKeepTheListOrder) {
    // Each value is wrapped in CDATA, elements follow the list order, and the space after the
    // opening tag is present even with no pairs.
    EXPECT_EQ(buildGatewayXml(kAB).toStdString(),
              "<xml> <a><![CDATA[1]]></a><b><![CDATA[x]]></b></xml>");
    // Pairs are joined as name=value with '&' between them and none after the last one.
    EXPECT_EQ(joinSignParams(kAB).toStdString(), "a=1&b=x");
    EXPECT_EQ(joinSignParams({}).toStdString(), "");
    EXPECT_EQ(buildGatewayXml({}).toStdString(), "<xml> </xml>");
}

TEST(PaymentMessagesTest, SignatureSortsThePairsAndAppendsTheKey) {
    // The pairs are swapped, so this digest can only match if signing sorts the names before
    // joining.
    const GatewayParams reversed{kAB.at(1), kAB.at(0)};
    // MD5 of "a=1&b=x&key=K".
    EXPECT_EQ(signGatewayParams(reversed, QStringLiteral("K")).toStdString(),
              "97145D158A23A2F561FFC8FFA81ED071");
    // UTF-8 bytes, names sorted without regard to case.
    const GatewayParams chinese{{QStringLiteral("mch_id"), QStringLiteral("7551")},
                                {QStringLiteral("Body"), QStringLiteral("塔沃")},
                                {QStringLiteral("auth_code"), QStringLiteral("134")}};
    // Two orderings of the same pairs must give the same signature.
    EXPECT_EQ(signGatewayParams(chinese, QStringLiteral("秘钥")),
              signGatewayParams(
                  {chinese.at(2), {QStringLiteral("Body"), QStringLiteral("塔沃")}, chinese.at(0)},
                  QStringLiteral("秘钥")));
    const GatewayParams lower{{QStringLiteral("auth_code"), QStringLiteral("134")},
                              {QStringLiteral("body"), QStringLiteral("塔沃")},
                              {QStringLiteral("mch_id"), QStringLiteral("7551")}};
    // MD5 of "auth_code=134&body=塔沃&mch_id=7551&key=秘钥".
    EXPECT_EQ(signGatewayParams(lower, QStringLiteral("秘钥")).toStdString(),
              "A95830840203690AA3EDA93C2E91A276");
}

TEST(PaymentMessagesTest, NonceIs32CharactersOfTheAlphabet) {
    const QString first = randomNonce();
    ASSERT_EQ(first.size(), 32);
    for (const QChar c : first)
        EXPECT_TRUE(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
    EXPECT_NE(randomNonce(), first);
}

TEST(PaymentMessagesTest, ReplyFieldsAreReadByName) {
    const QByteArray reply = "<xml><status><![CDATA[0]]></status><result_code>0</result_code>"
                             "<err_msg><![CDATA[需要查询]]></err_msg></xml>";
    // Values are read by element name, whether or not they are wrapped in CDATA.
    const QHash<QString, QString> fields = readGatewayReply(reply);
    EXPECT_EQ(fields.value(QStringLiteral("status")).toStdString(), "0");
    EXPECT_EQ(fields.value(QStringLiteral("result_code")).toStdString(), "0");
    EXPECT_EQ(fields.value(QStringLiteral("err_msg")), QStringLiteral("需要查询"));
    // A name absent from the reply reads as empty through QHash::value instead of failing.
    EXPECT_TRUE(fields.value(QStringLiteral("trade_state")).isEmpty());
    // Empty input and an unclosed element both throw, rather than returning partial fields.
    EXPECT_THROW(readGatewayReply(QByteArray()), std::runtime_error);
    EXPECT_THROW(readGatewayReply("<xml><status>0</xml>"), std::runtime_error);
}

TEST(PaymentMessagesTest, RequestFilesAreUtf8WithByteOrderMark) {
    QTemporaryDir home;
    // Restores JXC_HOME when the scope ends, even after a failed ASSERT, so later tests see the
    // old value.
    struct RestoreHome {
        QByteArray previous = qgetenv("JXC_HOME");
        ~RestoreHome() { qputenv("JXC_HOME", previous); }
    } restoreHome;
    qputenv("JXC_HOME", home.path().toUtf8());
    writeUtf8File(QStringLiteral("empty.xml"), QString());
    QFile empty(home.path() + QStringLiteral("/tmp/empty.xml"));
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    // Even an empty text produces the three-byte UTF-8 byte order mark.
    EXPECT_EQ(empty.readAll(), QByteArray("\xEF\xBB\xBF"));

    // A long text is written first and a short one second, which checks that the file is truncated
    // rather than overwritten in place.
    writeUtf8File(QStringLiteral("XS1.xml"), QStringLiteral("很长的旧内容"));
    writeUtf8File(QStringLiteral("XS1.xml"), QStringLiteral("<xml>塔</xml>"));
    QFile request(tmpFilePath(QStringLiteral("XS1.xml")));
    ASSERT_TRUE(request.open(QIODevice::ReadOnly));
    EXPECT_EQ(request.readAll(),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("<xml>塔</xml>").toUtf8());
}

} // namespace
