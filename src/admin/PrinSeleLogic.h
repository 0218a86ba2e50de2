#pragma once

#include <QString>

// The print-style choice of sales and purchase receipts: two templates per kind, the first
// with prices and the second without. The template with prices is offered only to an
// operator whose role may see those prices.

struct PrintStyle {
    QString caption;
    QString templateName;
    bool allowed = true;
};

struct PrintStyles {
    PrintStyle first;          // rPrin1
    PrintStyle second;         // rPrin2
    QString* chosen = nullptr; // the global the documents print with (tplSales, tplPurchase)
};

// The styles of a print kind ("spxs" sales, "cgjh" purchase receipt); chosen is null for
// any other kind.
PrintStyles printStyles(const QString& kind);

// The template the chooser starts on: the global when it names an allowed template, else
// the first allowed one. Writes it into the global.
QString initialPrintStyle(const PrintStyles& styles);

// Stores a choice into the global when it is allowed; returns the template in force.
QString choosePrintStyle(const PrintStyles& styles, const QString& templateName);
