#pragma once

#include "platform/widgets/report/ReportEngine.h"

#include <QImage>

class QPainter;

// Paints prepared pages. Coordinates are millimetres turned into device pixels at `dpi`
// (the painter's device resolution); the page's top-left corner is the painter's origin.

// One item, its rectangle taken relative to the painter's origin.
void paintReportItem(QPainter& p, const PreparedItem& item, double dpi);
void paintReportPage(QPainter& p, const PreparedPage& page, double dpi);
// A page on a white image of the page's size at `dpi`.
QImage renderReportPage(const PreparedReport& report, int pageIndex, double dpi);

// Millimetres to pixels at a resolution.
inline double mmToPx(double mm, double dpi) {
    return mm * dpi / 25.4;
}
QRectF mmToPx(const QRectF& mm, double dpi);
