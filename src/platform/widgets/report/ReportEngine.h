#pragma once

#include "platform/report/ReportData.h"
#include "platform/widgets/report/ReportBarcode.h"
#include "platform/widgets/report/ReportTemplate.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>

// One object placed on a page of a prepared report, its expressions resolved.
struct PreparedItem {
    ReportObject object; // the template's object, with `object.text` the resolved text
    QRectF rect;         // mm on the page
    BandKind band = BandKind::MasterData;
    QImage image;         // picture
    BarcodeSymbol symbol; // barcode
    QString error;        // shown in place of a barcode or picture that cannot be drawn
    bool numeric = false; // text: the whole text is one number ...
    double number = 0;    // ... this one (exports write it as a number)
};

struct PreparedPage {
    QList<PreparedItem> items;
};

// The pages of a report with its data laid out, ready for the renderer and the exports.
struct PreparedReport {
    ReportPageSetup page;
    QList<PreparedPage> pages;
    QStringList problems; // what could not be resolved or drawn, once each
};

// Lays a template out over the bound data:
// - the title band opens the first page, the page header and page footer repeat on every
//   page, the footer at the page's foot;
// - the master band repeats once per row of its dataset (once when it names none), in
//   `columns` side by side when asked; a group header and footer frame each run of rows for
//   which the group condition gives the same text;
// - the summary band follows the last row once;
// - a band that does not fit on the page starts a new one.
// Texts resolve [variable], [dataset."field"] (the master's current row, the first row of
// another dataset), [Page], [TotalPages], [Line] (1-based row number), [Date], [Time],
// [SUM(dataset."field")] and [COUNT(dataset)]. Sums and counts over the master's dataset
// cover the group in group bands, the page's rows in the page footer, the rows so far in
// the master band and all rows elsewhere. A number is shown through the object's format.
PreparedReport prepareReport(const ReportTemplate& t, const ReportData& data);
