#pragma once

#include "GatewayStandIn.h"
#include "sales/WxfkLogic.h"
#include "support/AccountSetFixture.h"

#include <QStringList>
#include <optional>
#include <ostream>

// An account set with scan-to-pay set up: merchant number and key, the company's short name,
// the terminal's address; a sale's hand-off of 12.5 yuan.
class ScanPayTest : public AccountSetTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The dialog's link to the gateway: posts and waits in a local loop, keeps the replies
    // shown.
    WxfkIo io(const GatewaySettings& settings);

    // The rows of jxc_wxfk in id order, as "column=value" lists of the given columns.
    static QStringList records(const QString& columns);
    // The files left in tmp/.
    QStringList tmpFiles() const;

    // A signed reply of the gateway with the tests' key.
    static QByteArray reply(const GatewayParams& fields);
    // The gateway's answer to a payment that went through.
    static QByteArray paidReply(const QHash<QString, QString>& request);
    // The gateway that asks for the query of a payment, then answers the query with SUCCESS
    // for the fee the payment asked.
    static std::optional<QByteArray> paidAfterQuery(const QHash<QString, QString>& request);

    static const QString kKey;
    WxfkContext context;
    WxfkFields fields;
    WxfkState state;
    QStringList shown;
};

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}
