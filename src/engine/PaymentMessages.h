#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// The messages of the scan-to-pay gateway: request parameters are name=value pairs kept in
// the order the caller adds them.
using GatewayParams = QList<QPair<QString, QString>>;

// 32 characters drawn uniformly from 0-9, a-z and A-Z.
QString randomNonce();

// name=value of every pair in list order, joined by "&" ('' for no pairs).
QString joinSignParams(const GatewayParams& params);

// "<xml> " followed by <name><![CDATA[value]]></name> for every pair in list order, then
// "</xml>". Names and values are used unchanged.
QString buildGatewayXml(const GatewayParams& params);

// The request's signature: the pairs sorted by "name=value" without regard to case, the
// pair key=merchantKey appended, joined by joinSignParams, MD5 of the UTF-8 bytes as 32
// upper-case hexadecimal digits.
QString signGatewayParams(const GatewayParams& params, const QString& merchantKey);

// True when the reply carries a `sign` that is the signature (signGatewayParams) of its other
// fields that are not empty.
bool verifyGatewayReply(const QHash<QString, QString>& fields, const QString& merchantKey);

// The fields of a gateway reply: the text of every child element of the root by name (the
// first of a name). A field the reply lacks reads as '' from the hash. A reply that is not
// XML raises std::runtime_error with the message the operator sees.
QHash<QString, QString> readGatewayReply(const QByteArray& reply);

// tmp/<fileName> in the program's data folder.
QString tmpFilePath(const QString& fileName);

// The UTF-8 byte-order mark followed by the text as UTF-8: what a request file holds and what
// is posted.
QByteArray utf8FileBytes(const QString& text);

// Writes utf8FileBytes(text) to tmp/<fileName>, creating the folder when missing and replacing
// an older file; folder and file are readable by their owner only. A name that is not a plain
// file name (a path separator, "." or "..") writes nothing. Every error is ignored.
void writeUtf8File(const QString& fileName, const QString& text);
// The bytes of tmp/<fileName> ('' when it cannot be read).
QByteArray readTmpFile(const QString& fileName);
// Deletes tmp/<fileName> when it is there.
void removeTmpFile(const QString& fileName);
