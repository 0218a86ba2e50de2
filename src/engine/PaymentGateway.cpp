/*
 * Reaches the scan-to-pay gateway over HTTPS: the settings come from product.ini, GatewayExchange
 * posts one request and turns the reply or its failure into a GatewayAnswer, and postAndWait wraps
 * that in a local event loop. post() connects the reply's signals to handlers that set
 * m_connected, m_tlsError and, through cancel(), timedOut() and checkSize(), the abort flags;
 * those three only abort the reply. replyFinished() then reads the flags in a fixed order to
 * choose the outcome. m_finished is set by fail() or replyFinished(), and the abort paths and
 * replyFinished return early once it is set.
 */
#include "engine/PaymentGateway.h"

#include "platform/Paths.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>

QUrl GatewaySettings::url() const {
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty())
        return {};
    QUrl url(QStringLiteral("https://") + trimmed + QStringLiteral("/pay/gateway"),
             QUrl::StrictMode);
    // Only a host and a port: no user, path, query or fragment smuggled in with it.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        url.path() != u"/pay/gateway" || url.hasQuery() || url.hasFragment())
        return {};
    return url;
}

GatewaySettings readGatewaySettings(const QString& iniFile) {
    const QSettings ini(iniFile, QSettings::IniFormat);
    GatewaySettings s;
    s.host = ini.value(QStringLiteral("payment/gatewayHost")).toString().trimmed();
    s.caFile = ini.value(QStringLiteral("payment/caFile")).toString().trimmed();
    // A relative caFile is resolved against the ini file's folder, not the working directory.
    if (!s.caFile.isEmpty() && QFileInfo(s.caFile).isRelative())
        s.caFile = QFileInfo(iniFile).absoluteDir().filePath(s.caFile);
    bool ok = false;
    const int timeout = ini.value(QStringLiteral("payment/timeoutMs")).toInt(&ok);
    // A missing, non-numeric, zero or negative value keeps the default of 90000.
    if (ok && timeout > 0)
        s.timeoutMs = timeout;
    return s;
}

GatewaySettings& gatewaySettings() {
    // A function-local static is read once, on the first call; the returned reference lets callers
    // change it for the rest of the run.
    static GatewaySettings settings =
        readGatewaySettings(programDir() + QStringLiteral("/product.ini"));
    return settings;
}

GatewayExchange::GatewayExchange(GatewaySettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_manager(new QNetworkAccessManager(this)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &GatewayExchange::timedOut);
}

GatewayExchange::~GatewayExchange() {
    // Disconnecting first keeps the abort from running replyFinished on an object being destroyed;
    // m_reply is a QPointer, so a reply already deleted reads as null.
    if (QNetworkReply* const reply = m_reply) {
        reply->disconnect(this);
        reply->abort();
    }
}

void GatewayExchange::post(const QByteArray& body) {
    const QUrl url = m_settings.url();
    if (!url.isValid()) {
        // This fails synchronously, so finished() is emitted before post() returns.
        fail(GatewayAnswer::Status::NotSent, QStringLiteral("CONFIG"),
             QStringLiteral("支付网关地址未设置或不正确"));
        return;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    // With VerifyPeer, a certificate that does not verify makes the handshake fail.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_settings.caFile.isEmpty()) {
        const QList<QSslCertificate> trusted =
            QSslCertificate::fromPath(m_settings.caFile, QSsl::Pem);
        if (trusted.isEmpty()) {
            fail(GatewayAnswer::Status::NotSent, QStringLiteral("CONFIG"),
                 QStringLiteral("无法读取支付网关的证书文件"));
            return;
        }
        // Only these: the system's store is not consulted.
        tls.setCaCertificates(trusted);
    }
    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("text/xml; charset=UTF-8"));
    // Redirects are not followed, so a 3xx arrives as a status other than 200 and fails as HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply* const reply = m_manager->post(request, body);
    m_reply = reply;
    // Only once TLS stands can the request have been delivered; restarting the timer here ends the
    // connect time-out and begins the read time-out.
    connect(reply, &QNetworkReply::encrypted, this, [this] {
        m_connected = true;
        m_timer.start(m_settings.timeoutMs);
    });
    // A declared Content-Length over the limit aborts before the body arrives; a missing header
    // reads as 0 and passes.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (m_reply)
            checkSize(m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    // received is the running total, so checkSize sees the whole answer so far, not just the last
    // chunk.
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received) {
        if (m_connected)
            m_timer.start(m_settings.timeoutMs);
        checkSize(received);
    });
    // The errors are only noted: the handshake fails and the request is never sent.
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        if (!errors.isEmpty() && m_tlsError.isEmpty())
            m_tlsError = errors.first().errorString();
    });
    connect(reply, &QNetworkReply::finished, this, &GatewayExchange::replyFinished);
    // The connect time-out covers lookup, connection and handshake until the encrypted handler
    // restarts it.
    m_timer.start(m_settings.timeoutMs);
}

void GatewayExchange::cancel() {
    QNetworkReply* const reply = m_reply;
    // There is nothing to stop once an outcome is known, or before post() has made a reply.
    if (m_finished || !reply)
        return;
    m_cancelled = true;
    reply->abort();
}

void GatewayExchange::timedOut() {
    QNetworkReply* const reply = m_reply;
    if (m_finished || !reply)
        return;
    m_timedOut = true;
    reply->abort();
}

void GatewayExchange::checkSize(qint64 received) {
    QNetworkReply* const reply = m_reply;
    // m_tooLong keeps a second abort from being issued for the same reply.
    if (m_finished || !reply || m_tooLong || received <= maxReplyBytes)
        return;
    m_tooLong = true;
    reply->abort();
}

void GatewayExchange::failTooLong() {
    fail(GatewayAnswer::Status::Unknown, QStringLiteral("SIZE"),
         QStringLiteral("支付网关的返回信息超过%1KB，不能读取").arg(maxReplyBytes / 1024));
}

void GatewayExchange::fail(GatewayAnswer::Status status, const QString& code,
                           const QString& error) {
    m_answer.status = status;
    m_answer.errorCode = code;
    m_answer.error = error;
    m_finished = true;
    m_timer.stop();
    emit finished();
}

void GatewayExchange::replyFinished() {
    // An abort also ends here through finished(), so the flags set by cancel, timedOut and
    // checkSize are turned into answers here.
    QNetworkReply* reply = m_reply;
    if (m_finished || !reply)
        return;
    reply->deleteLater();
    m_reply = nullptr;
    // Without a TLS session the request cannot have been delivered, so a cancel, time-out or
    // connection failure is NotSent; after the session stands it is Unknown.
    const auto sentOrNot =
        m_connected ? GatewayAnswer::Status::Unknown : GatewayAnswer::Status::NotSent;
    // The abort flags are checked before the HTTP status and error code, because an aborted reply
    // reports its own cancellation error.
    if (m_cancelled) {
        fail(sentOrNot, QStringLiteral("CANCEL"), QStringLiteral("已取消等待支付网关应答"));
        return;
    }
    if (m_tooLong) {
        failTooLong();
        return;
    }
    if (m_timedOut) {
        fail(sentOrNot, QStringLiteral("TIMEOUT"),
             m_connected ? QStringLiteral("等待支付网关应答超时")
                         : QStringLiteral("连接支付网关超时"));
        return;
    }
    const QVariant httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply with no status at all, such as a connection that never answered, falls through to
    // the error checks.
    if (httpStatus.isValid() && httpStatus.toInt() != 200) {
        fail(GatewayAnswer::Status::Unknown, QStringLiteral("HTTP"),
             QStringLiteral("支付网关返回错误：HTTP %1").arg(httpStatus.toInt()));
        return;
    }
    // m_tlsError catches a certificate failure even when the reply reports some other error code.
    if (reply->error() == QNetworkReply::SslHandshakeFailedError || !m_tlsError.isEmpty()) {
        fail(GatewayAnswer::Status::NotSent, QStringLiteral("TLS"),
             QStringLiteral("支付网关的证书未通过验证：") +
                 (m_tlsError.isEmpty() ? reply->errorString() : m_tlsError));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        fail(sentOrNot, QStringLiteral("CONNECT"),
             (m_connected ? QStringLiteral("与支付网关的连接中断：")
                          : QStringLiteral("无法连接支付网关：")) +
                 reply->errorString());
        return;
    }
    // Reading one byte past the limit tells an answer of exactly maxReplyBytes from a longer one:
    // 65537 bytes read means too long.
    QByteArray body = reply->read(maxReplyBytes + 1);
    if (body.size() > maxReplyBytes) {
        failTooLong();
        return;
    }
    m_answer.status = GatewayAnswer::Status::Replied;
    m_answer.body = std::move(body);
    m_finished = true;
    m_timer.stop();
    emit finished();
}

GatewayAnswer postAndWait(const GatewaySettings& settings, const QByteArray& body) {
    GatewayExchange exchange(settings);
    QEventLoop loop;
    QObject::connect(&exchange, &GatewayExchange::finished, &loop, &QEventLoop::quit);
    exchange.post(body);
    // A configuration failure has already emitted finished() inside post(), before the loop was
    // running, so without this check nothing would ever quit exec().
    if (!exchange.isFinished())
        loop.exec();
    return exchange.answer();
}
