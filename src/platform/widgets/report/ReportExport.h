#pragma once

#include "platform/widgets/report/ReportEngine.h"

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;
class Prompt;

// Exports of a prepared report. Each returns false with a message in Chinese on failure.

bool exportReportPdf(const PreparedReport& r, const QString& path, QString& error);
// One HTML file: each page a block of absolutely placed texts, with lines, frames and
// barcodes drawn in SVG and pictures embedded.
bool exportReportHtml(const PreparedReport& r, const QString& path, QString& error);
// One image per page: `path` itself for a single page, else <base>_<n>.<suffix>.
bool exportReportJpeg(const PreparedReport& r, const QString& path, QString& error,
                      QStringList* written = nullptr, double dpi = 150);
// One worksheet: every text in a cell placed by its position on the page, pages one below
// the other; numbers are written as numbers.
bool exportReportXlsx(const PreparedReport& r, const QString& path, QString& error);

// The page layout of a report for a printer or PDF writer: its paper, orientation, no margins
// (the template's margins are part of the layout already).
class QPageLayout;
QPageLayout reportPageLayout(const ReportPageSetup& page);

// Prints on a printer that is set up already (pages limited by its page range, if any).
bool printReport(const PreparedReport& r, QPrinter& printer, QString& error);
// The print dialog first; false when cancelled or failed (failures are reported).
// The system print dialog before anything is prepared; false when cancelled.
bool chooseReportPrinter(QPrinter& printer, QWidget* parent);
bool printReportWithDialog(const PreparedReport& r, QWidget* parent, Prompt& prompt);
// Straight to the default printer, without asking; failures are reported.
bool printReportDirect(const PreparedReport& r, Prompt& prompt);
