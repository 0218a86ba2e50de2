#pragma once

#include "platform/report/ReportData.h"
#include "platform/widgets/report/ReportEngine.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// What the print tests read of reports.

// A report template as shipped in resources/report.
ReportTemplate shippedTemplate(const QString& name);
// The texts a prepared report shows, page by page.
QStringList reportTexts(const PreparedReport& report);
// The rows of a statement under their field names, as the windows' grids hand them over.
ReportTable reportRows(const QString& sql, const QVariantList& binds);
