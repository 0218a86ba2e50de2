#pragma once

#include "platform/widgets/report/ReportTemplate.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// A barcode drawn by libzint, as bars and text in the symbol's own units (scaled into the
// object's box when painted).
struct BarcodeSymbol {
    struct Label {
        QPointF anchor;  // on the baseline
        int halign = 0;  // where the anchor sits: 0 centre, 1 left end, 2 right end
        double size = 0; // text height in symbol units
        QString text;
    };

    QString error; // why the value cannot be encoded; empty when it can
    double width = 0, height = 0;
    QList<QRectF> bars;
    QList<Label> labels;

    bool ok() const { return error.isEmpty(); }
};

// Checks that the kind can encode the value exactly (EAN-13 12 or 13 digits with a correct
// check digit, EAN-8 7 or 8, UPC-A 11 or 12; Code 39 digits, capitals and - . space $ / + %;
// Code 128 Latin-1 text) and encodes it. A value it cannot encode gives an error, never a
// symbol of some other value.
BarcodeSymbol encodeBarcode(BarcodeKind kind, const QString& value, bool showText);
