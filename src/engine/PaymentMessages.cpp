/*
 * Builds, signs and reads scan-to-pay gateway messages and handles the request files kept in tmp/
 * of the data folder. A request is a GatewayParams list rendered by buildGatewayXml and signed by
 * signGatewayParams. A reply is parsed by readGatewayReply into a name-to-text hash, which
 * verifyGatewayReply signs again with the merchant key and compares. The tmp/ helpers accept only
 * plain file names, so every path they touch lies directly inside tmp/.
 */
#include "engine/PaymentMessages.h"

#include "platform/Paths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <algorithm>
#include <stdexcept>

QString randomNonce() {
    static const QString alphabet =
        QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString nonce;
    nonce.reserve(32);
    QRandomGenerator* random = QRandomGenerator::system();
    for (int i = 0; i < 32; ++i)
        nonce.append(alphabet.at(static_cast<int>(random->bounded(alphabet.size()))));
    return nonce;
}

QString joinSignParams(const GatewayParams& params) {
    QStringList pairs;
    pairs.reserve(params.size());
    for (const auto& [name, value] : params)
        pairs.append(name + QLatin1Char('=') + value);
    return pairs.join(QLatin1Char('&'));
}

QString buildGatewayXml(const GatewayParams& params) {
    QString xml = QStringLiteral("<xml> ");
    for (const auto& [name, value] : params)
        xml += QStringLiteral("<%1><![CDATA[%2]]></%1>").arg(name, value);
    return xml + QStringLiteral("</xml>");
}

QString signGatewayParams(const GatewayParams& params, const QString& merchantKey) {
    GatewayParams sorted = params;
    // Whole "name=value" strings are compared case-insensitively and stable_sort keeps equal ones
    // in input order; for example b=1 and A=2 become A=2&b=1, and &key=K is appended after
    // sorting, never sorted in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first + QLatin1Char('=') + a.second,
                                b.first + QLatin1Char('=') + b.second, Qt::CaseInsensitive) < 0;
    });
    sorted.append({QStringLiteral("key"), merchantKey});
    const QByteArray digest =
        QCryptographicHash::hash(joinSignParams(sorted).toUtf8(), QCryptographicHash::Md5);
    // toHex gives lower case; toUpper turns the 32 digits into upper case.
    return QString::fromLatin1(digest.toHex().toUpper());
}

bool verifyGatewayReply(const QHash<QString, QString>& fields, const QString& merchantKey) {
    const QString sign = fields.value(QStringLiteral("sign"));
    if (sign.isEmpty())
        return false;
    GatewayParams signedFields;
    // Fields with empty text are left out, just like missing ones; the order of the QHash does not
    // matter because signGatewayParams sorts.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (it.key() != u"sign" && !it.value().isEmpty())
            signedFields.append({it.key(), it.value()});
    // The comparison ignores case, so a reply whose sign is lower-case hex also matches.
    return QString::compare(signGatewayParams(signedFields, merchantKey), sign,
                            Qt::CaseInsensitive) == 0;
}

QHash<QString, QString> readGatewayReply(const QByteArray& reply) {
    QHash<QString, QString> fields;
    QXmlStreamReader xml(reply);
    // The first start element is the root, and its children are read below.
    if (!xml.readNextStartElement())
        throw std::runtime_error(
            QStringLiteral("返回信息不是有效的XML：%1").arg(xml.errorString()).toStdString());
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        // IncludeChildElements gathers the text of nested elements as well instead of stopping
        // with an error.
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        // The first element of a name wins; later duplicates are ignored.
        if (!fields.contains(name))
            fields.insert(name, text);
    }
    // Read to the end so that a broken tail is noticed too.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        throw std::runtime_error(
            QStringLiteral("返回信息不是有效的XML：%1").arg(xml.errorString()).toStdString());
    return fields;
}

QString tmpFilePath(const QString& fileName) {
    return dataDir() + QStringLiteral("/tmp/") + fileName;
}

QByteArray utf8FileBytes(const QString& text) {
    // The three bytes EF BB BF are the UTF-8 byte-order mark.
    return QByteArray("\xEF\xBB\xBF", 3) + text.toUtf8();
}

namespace {

// A name that stays inside tmp/.
bool isPlainFileName(const QString& fileName) {
    // For example "req.xml" passes, while "../x", "a/b", "a\b" and "." are refused.
    return !fileName.isEmpty() && fileName != u"." && fileName != u".." &&
           !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'));
}

} // namespace

void writeUtf8File(const QString& fileName, const QString& text) {
    // A bad name and a folder that cannot be made both end silently, with nothing written.
    if (!isPlainFileName(fileName) || !makePrivateFolder(dataDir() + QStringLiteral("/tmp")))
        return;
    const QString path = tmpFilePath(fileName);
    // A file left over may carry wider permissions: a new one is made in its place.
    QFile::remove(path);
    QFile file(path);
    // NewOnly fails if a file has reappeared since the remove, so the write never reuses an
    // existing file and its permissions.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                       QFileDevice::WriteUser))
        return;
    file.write(utf8FileBytes(text));
}

QByteArray readTmpFile(const QString& fileName) {
    if (!isPlainFileName(fileName))
        return {};
    QFile file(tmpFilePath(fileName));
    // A missing or unreadable file reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void removeTmpFile(const QString& fileName) {
    if (isPlainFileName(fileName))
        QFile::remove(tmpFilePath(fileName));
}
