#pragma once

#include "engine/PaymentGateway.h"
#include "engine/PaymentMessages.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <functional>
#include <optional>

class QSslServer;
class QSslSocket;

// The certificates of the tests, made once per test program with openssl: a CA the client is
// given, a server certificate for 127.0.0.1 signed by it, and a server certificate signed by
// another CA that the client knows nothing of.
struct TestCertificates {
    QString caFile;
    QSslCertificate server;
    QSslKey serverKey;
    QSslCertificate rogue;
    QSslKey rogueKey;
    QString error; // why they could not be made ('' when made)
};
const TestCertificates& testCertificates();

// A payment gateway over HTTPS on 127.0.0.1 for the tests: it reads each POST to /pay/gateway,
// keeps the request's fields and answers with what `answer` gives for them, or never answers
// when it gives none.
class GatewayStandIn : public QObject {
    Q_OBJECT
public:
    enum class Certificate { Trusted, Rogue };
    explicit GatewayStandIn(Certificate certificate = Certificate::Trusted);
    ~GatewayStandIn() override;

    quint16 port() const;
    // The client's settings: this server, the tests' CA, the time-out.
    GatewaySettings settings(int timeoutMs = 10000) const;

    std::function<std::optional<QByteArray>(const QHash<QString, QString>& request)> answer;
    // An HTTP status other than 200 for every answer.
    int httpStatus = 200;
    // The Content-Length the answers state: -1 their true length; -2 none, the answer then
    // ending as the connection closes; a length beyond the answer leaves the connection open
    // after it, as though the rest were still on its way.
    qint64 statedLength = -1;

    QList<QHash<QString, QString>> requests; // the fields of every request read
    QList<QByteArray> bodies;                // their bodies as posted
    QList<QByteArray> headers;               // their header blocks

private:
    void take(QSslSocket* socket);
    void readFrom(QSslSocket* socket);

    QSslServer* m_server;
    QHash<QSslSocket*, QByteArray> m_buffers;
};

// A reply of the gateway: the fields as XML with their signature under the key.
QByteArray signedReply(const GatewayParams& fields, const QString& key);
