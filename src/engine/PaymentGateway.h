#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Where the scan-to-pay gateway is and how the program reaches it. The merchant number and
// key are parameters of the account set (paraMerchantId, paraMerchantKey); these settings
// belong to the installation and live in the [payment] group of product.ini beside the
// program:
//
//     [payment]
//     gatewayHost=pay.example.com      ; host or host:port; the path is always /pay/gateway
//     caFile=                          ; PEM certificates to trust; empty: the system's store
//     timeoutMs=90000                  ; connect time-out and read time-out, each
struct GatewaySettings {
    QString host;
    QString caFile;
    int timeoutMs = 90000;

    // https://<host>/pay/gateway; invalid when the host is empty or not a plain host[:port].
    QUrl url() const;
};

// The settings of an ini file (missing values take their defaults; a relative caFile is taken
// from the ini file's folder).
GatewaySettings readGatewaySettings(const QString& iniFile);
// The program's settings: product.ini beside the program, read on first use.
GatewaySettings& gatewaySettings();

// How an exchange with the gateway ended.
struct GatewayAnswer {
    enum class Status {
        Replied, // the gateway answered with HTTP 200; body holds its reply
        NotSent, // the request never reached the gateway (settings, connection, certificate)
        Unknown, // the request may have reached the gateway, but no usable answer came back
    };
    Status status = Status::NotSent;
    QByteArray body;
    QString error;     // what the operator is told of a failure
    QString errorCode; // CONFIG, CONNECT, TLS, TIMEOUT, CANCEL, HTTP or SIZE
};

// One POST of a request to the gateway over TLS, without blocking: finished() follows once an
// answer, a failure or a time-out is known. The peer's certificate is checked against the CA
// file of the settings, or the system's store without one; a certificate that does not verify
// ends the exchange before anything is sent. The connect time-out runs until the TLS session
// stands, the read time-out from then on, restarted by every piece of the answer. An answer
// longer than maxReplyBytes (the gateway's replies are a few KB) is not read on: the
// exchange ends at once as one whose outcome is unknown (SIZE).
class GatewayExchange : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxReplyBytes = 64 * 1024;

    explicit GatewayExchange(GatewaySettings settings, QObject* parent = nullptr);
    ~GatewayExchange() override;

    // Posts the body as UTF-8 "text/xml". Call once.
    void post(const QByteArray& body);
    // Stops waiting; the answer is a failure (CANCEL).
    void cancel();

    bool isFinished() const { return m_finished; }
    const GatewayAnswer& answer() const { return m_answer; }

signals:
    void finished();

private:
    void fail(GatewayAnswer::Status status, const QString& code, const QString& error);
    void replyFinished();
    void timedOut();
    // Stops reading an answer that says or shows itself longer than maxReplyBytes.
    void checkSize(qint64 received);
    void failTooLong();

    GatewaySettings m_settings;
    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    GatewayAnswer m_answer;
    QString m_tlsError;
    bool m_connected = false; // the TLS session stood: the request may have been delivered
    bool m_cancelled = false;
    bool m_timedOut = false;
    bool m_tooLong = false;
    bool m_finished = false;
};

// Posts the body and waits in a local event loop for the answer; for callers without a window.
GatewayAnswer postAndWait(const GatewaySettings& settings, const QByteArray& body);
