/*
 * Builds two certificate chains once per test program by running the openssl tool in a temporary
 * folder, and serves a TLS listener on loopback that reads HTTP requests and writes scripted
 * replies. testCertificates caches what makeCertificates produced, and the constructor picks the
 * trusted or rogue certificate and key from it. Each accepted socket goes through take, which
 * routes its readyRead to readFrom. readFrom collects bytes per socket in m_buffers until the
 * header block and its Content-Length body are complete, records them, then asks answer for the
 * reply. signedReply builds signed XML that an answer function can return.
 */
#include "GatewayStandIn.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

namespace {

// Runs openssl in the folder; false with its output in error on failure.
bool openssl(const QString& folder, const QStringList& arguments, QString& error) {
    // Running in the folder lets every file name in the arguments be relative to it.
    QProcess p;
    p.setWorkingDirectory(folder);
    // Merged channels put both stdout and stderr into the error text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    // A run that is still going after 60 seconds, crashes or exits non-zero counts as failure.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = QStringLiteral("openssl %1: %2")
                    .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Both requests use these options: a new P-256 EC key, and -nodes so the key is written
// unencrypted and QSslKey can load it without a pass phrase.
const QStringList kEcKey{QStringLiteral("-newkey"), QStringLiteral("ec"),
                         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                         QStringLiteral("-nodes")};

// A CA named `name` and a server certificate for 127.0.0.1 it signs.
bool makeChain(const QString& folder, const QString& name, QString& error) {
    // Files follow the name: "trusted" gives trusted-ca.key and trusted-ca.pem for the CA, and
    // trusted.key, trusted.csr and trusted.pem for the server.
    const QString ca = name + QStringLiteral("-ca");
    QStringList caArgs{QStringLiteral("req"), QStringLiteral("-x509")};
    caArgs << kEcKey << QStringList{QStringLiteral("-keyout"),
                                    ca + QStringLiteral(".key"),
                                    QStringLiteral("-out"),
                                    ca + QStringLiteral(".pem"),
                                    QStringLiteral("-days"),
                                    QStringLiteral("2"),
                                    QStringLiteral("-subj"),
                                    QStringLiteral("/CN=JXC test CA ") + name,
                                    QStringLiteral("-addext"),
                                    QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                    QStringLiteral("-addext"),
                                    QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")};
    QStringList csrArgs{QStringLiteral("req"), QStringLiteral("-new")};
    csrArgs << kEcKey << QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                                     QStringLiteral("-out"),    name + QStringLiteral(".csr"),
                                     QStringLiteral("-subj"),   QStringLiteral("/CN=127.0.0.1")};
    // The signing step names this file by a relative path. Both chains write the same content to
    // it.
    QFile ext(folder + QStringLiteral("/server.ext"));
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
              "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n");
    ext.close();
    const QStringList signArgs{QStringLiteral("x509"),
                               QStringLiteral("-req"),
                               QStringLiteral("-in"),
                               name + QStringLiteral(".csr"),
                               QStringLiteral("-CA"),
                               ca + QStringLiteral(".pem"),
                               QStringLiteral("-CAkey"),
                               ca + QStringLiteral(".key"),
                               QStringLiteral("-CAcreateserial"),
                               QStringLiteral("-days"),
                               QStringLiteral("2"),
                               QStringLiteral("-extfile"),
                               QStringLiteral("server.ext"),
                               QStringLiteral("-out"),
                               name + QStringLiteral(".pem")};
    // Each step needs the files of the one before it, so && stops at the first failure and leaves
    // that run's output in error.
    return openssl(folder, caArgs, error) && openssl(folder, csrArgs, error) &&
           openssl(folder, signArgs, error);
}

TestCertificates makeCertificates() {
    // Static, so the folder and its files outlive this call and caFile stays valid for later
    // clients.
    static QTemporaryDir dir;
    TestCertificates c;
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
        c.error = QStringLiteral("openssl is not installed");
        return c;
    }
    // The rogue chain has its own CA, so its server certificate does not chain to trusted-ca.pem.
    if (!makeChain(dir.path(), QStringLiteral("trusted"), c.error) ||
        !makeChain(dir.path(), QStringLiteral("rogue"), c.error))
        return c;
    const auto path = [&](const char* file) { return dir.filePath(QString::fromLatin1(file)); };
    c.caFile = path("trusted-ca.pem");
    c.server = QSslCertificate(fileBytes(path("trusted.pem")), QSsl::Pem);
    c.serverKey = QSslKey(fileBytes(path("trusted.key")), QSsl::Ec, QSsl::Pem);
    c.rogue = QSslCertificate(fileBytes(path("rogue.pem")), QSsl::Pem);
    c.rogueKey = QSslKey(fileBytes(path("rogue.key")), QSsl::Ec, QSsl::Pem);
    // The caller learns of a certificate or key that fails to parse only through error.
    if (c.server.isNull() || c.serverKey.isNull() || c.rogue.isNull() || c.rogueKey.isNull())
        c.error = QStringLiteral("the certificates made by openssl do not load");
    return c;
}

} // namespace

const TestCertificates& testCertificates() {
    static const TestCertificates certificates = makeCertificates();
    return certificates;
}

GatewayStandIn::GatewayStandIn(Certificate certificate) : m_server(new QSslServer(this)) {
    const TestCertificates& c = testCertificates();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate == Certificate::Trusted ? c.server : c.rogue);
    tls.setPrivateKey(certificate == Certificate::Trusted ? c.serverKey : c.rogueKey);
    // The server asks no certificate of the client.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server->setSslConfiguration(tls);
    // Loops because one signal may stand for several queued connections.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (m_server->hasPendingConnections())
            take(static_cast<QSslSocket*>(m_server->nextPendingConnection()));
    });
    // Port 0 lets the system choose a free port, which port() reads back.
    m_server->listen(QHostAddress::LocalHost, 0);
}

GatewayStandIn::~GatewayStandIn() = default;

quint16 GatewayStandIn::port() const {
    return m_server->serverPort();
}

GatewaySettings GatewayStandIn::settings(int timeoutMs) const {
    GatewaySettings s;
    s.host = QStringLiteral("127.0.0.1:%1").arg(port());
    s.caFile = testCertificates().caFile;
    s.timeoutMs = timeoutMs;
    return s;
}

void GatewayStandIn::take(QSslSocket* socket) {
    socket->setParent(this);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { readFrom(socket); });
    // deleteLater because the socket is still emitting this signal.
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
    // Bytes that arrived before readyRead was connected are read now.
    readFrom(socket);
}

void GatewayStandIn::readFrom(QSslSocket* socket) {
    // operator[] creates an empty buffer on a socket's first use. A partial request stays in it
    // until more bytes arrive.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QByteArray head = buffer.left(headerEnd);
    qsizetype length = 0;
    // Header names are matched without regard to case; 15 is the length of "content-length:". A
    // missing header means length 0, and if there are several, the last one wins.
    for (const QByteArray& line : head.split('\n'))
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    // With headerEnd 100 and length 20, the whole request needs 124 bytes.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    const QByteArray body = buffer.mid(headerEnd + 4, length);
    // Cleared after one request, so bytes past the body are dropped.
    buffer.clear();
    headers.append(head);
    bodies.append(body);
    QHash<QString, QString> fields;
    // A body that does not parse is kept as empty fields, so requests still gets one entry for
    // each request.
    try {
        fields = readGatewayReply(body);
    } catch (const std::exception&) {
    }
    requests.append(fields);
    // With no answer function, or one that returns nullopt, nothing is written and the connection
    // stays open until the client gives up.
    const std::optional<QByteArray> reply = answer ? answer(fields) : std::nullopt;
    if (!reply)
        return; // never answers
    // For example, httpStatus 500 gives "500 Error".
    const QByteArray status =
        httpStatus == 200 ? QByteArray("200 OK") : QByteArray::number(httpStatus) + " Error";
    QByteArray answerHead = "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=UTF-8\r\n";
    if (statedLength != -2)
        answerHead += "Content-Length: " +
                      QByteArray::number(statedLength >= 0 ? statedLength : reply->size()) + "\r\n";
    socket->write(answerHead + "Connection: close\r\n\r\n" + *reply);
    // A reply of 40 bytes closes at -1, -2 or any stated length up to 40. With a stated length of
    // 100 the connection stays open.
    if (statedLength <= reply->size())
        socket->disconnectFromHost();
}

// The signature covers only the non-empty fields, but it is appended as "sign" to all the fields,
// empty ones included.
QByteArray signedReply(const GatewayParams& fields, const QString& key) {
    GatewayParams all = fields;
    GatewayParams nonEmpty;
    for (const auto& f : fields)
        if (!f.second.isEmpty())
            nonEmpty.append(f);
    all.append({QStringLiteral("sign"), signGatewayParams(nonEmpty, key)});
    return buildGatewayXml(all).toUtf8();
}
