#include "engine/PaymentMessages.h"

#include "platform/Paths.h"

#include <QCryptographicHash>
#include <QDir>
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
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first + QLatin1Char('=') + a.second,
                                b.first + QLatin1Char('=') + b.second, Qt::CaseInsensitive) < 0;
    });
    sorted.append({QStringLiteral("key"), merchantKey});
    const QByteArray digest =
        QCryptographicHash::hash(joinSignParams(sorted).toUtf8(), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex().toUpper());
}

QHash<QString, QString> readGatewayReply(const QByteArray& reply) {
    QHash<QString, QString> fields;
    QXmlStreamReader xml(reply);
    if (!xml.readNextStartElement())
        throw std::runtime_error(
            QStringLiteral("返回信息不是有效的XML：%1").arg(xml.errorString()).toStdString());
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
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

void writeUtf8File(const QString& fileName, const QString& text) {
    const QString path = tmpFilePath(fileName);
    QDir().mkpath(dataDir() + QStringLiteral("/tmp"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write("\xEF\xBB\xBF", 3);
    file.write(text.toUtf8());
}
