#pragma once

#include <QString>

// The display formats of amounts and quantities: one set of patterns, computed from the
// decimals parameters (amountDecimals for prices and amounts, qtyDecimals for quantities)
// and the currency-sign switch, rendered by formatFloat (platform/NumberFormat.h) wherever
// a number is shown: edits, grid cells and grid footers. Windows apply them when they are
// activated, so a change of the parameters shows at the next activation.

// The patterns for given decimals; empty for decimals outside 0 to 6, which no pattern has.
// Amounts: "￥,0.00;-￥,0.00" for 2 decimals, "#,0.00;-#,0.00" without the currency sign.
QString amountFormatFor(int decimals, bool currencySign);
// Amount footers never carry the currency sign: "#,0.00;-#,0.00".
QString amountFooterFormatFor(int decimals);
// Quantities, in edits, cells and footers alike: "#0.00;-#0.00", and "#;-#" for 0 decimals
// (a quantity of 0 shows as an empty cell there).
QString qtyFormatFor(int decimals);

// The patterns for the current parameters, which come into force. With decimals outside 0 to
// 6 the patterns in force stay: those last worked out, or those of the seed parameters (two
// decimals, the currency sign) when none has been; so every control keeps the format it had
// whatever window shows it.
QString amountFormat();
QString amountFooterFormat();
QString qtyFormat();

// A value as an amount cell, an amount footer or a quantity shows it now; with decimals
// outside 0 to 6, the plain number rounded to them.
QString formatAmount(double value);
QString formatAmountFooter(double value);
QString formatQty(double value);

// What an amount or quantity edit takes from the parameters: its decimal places, its
// maximum text length and its display format.
struct NumberEditFormat {
    int decimals = 2;
    int maxLength = 15;
    QString displayFormat;
};

// What a grid column takes: a currency editor for its cells, the cells' display format and
// the format of its first footer summary item.
struct ColumnFormat {
    bool currencyEditor = false;
    QString displayFormat;
    QString footerFormat;
};

// Edits: decimal places d and maximum length d + 13 whatever d is, then the display format.
void setAmountEditFormat(NumberEditFormat& edit);
void setQtyEditFormat(NumberEditFormat& edit);
// Columns: a currency editor and the display format.
void setAmountColumnFormat(ColumnFormat& column);
void setQtyColumnFormat(ColumnFormat& column);
// Footers: the format of the column's first footer summary item.
void setAmountSummaryFormat(ColumnFormat& column);
void setQtySummaryFormat(ColumnFormat& column);
// The same for the columns of banded grids.
void setAmountBandColumnFormat(ColumnFormat& column);
void setAmountBandSummaryFormat(ColumnFormat& column);
