#pragma once

#include "platform/widgets/report/ReportTemplate.h"

#include <QByteArray>
#include <QString>

// The template file format: <report> with one <page> and its <band>s, each band holding
// <text>, <line>, <frame>, <picture> and <barcode> elements. Lengths in millimetres.
//
// Reading fails, with a message in Chinese naming the line, on anything malformed: bad XML,
// an unknown element, kind or paper, a value that is not a number, a negative size or a band
// kind given twice. Writing is canonical, so a template read and written again is unchanged.

bool parseReportTemplate(const QByteArray& xml, ReportTemplate& out, QString& error);
// A missing or unreadable file is an error too.
bool readReportTemplate(const QString& path, ReportTemplate& out, QString& error);

QByteArray reportTemplateXml(const ReportTemplate& t);
// Creates the folder when missing.
bool writeReportTemplate(const QString& path, const ReportTemplate& t, QString& error);
