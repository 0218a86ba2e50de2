/*
 * Fills a report's data from document lines or list rows. Price and amount cells are overwritten
 * with audit bookings where these pair up with the lines, and price columns and variables are
 * blanked when the operator lacks the right. bindDocument keeps a fixed order: read the lines,
 * show bookings, blank, set the dataset, set the variables, then clear the price variables.
 */
#include "documents/DocPrintData.h"

#include "documents/PendingDocs.h"
#include "engine/Parameters.h"
#include "engine/PrintPreparation.h"

bool canSeeKindPrices(const DocKind& kind) {
    // Any priceRight other than Purchase falls to the sales-price right.
    return kind.priceRight == PriceRight::Purchase ? canSeePurchasePrice : canSeeSalesPrice;
}

void blankColumns(ReportTable& table, const QStringList& columns) {
    QList<int> indexes;
    for (const QString& c : columns) {
        const int i = table.columnIndex(c);
        // Names the table lacks (columnIndex below 0) are skipped, and rows shorter than an index
        // keep their cells; a blanked cell becomes a null QVariant.
        if (i >= 0)
            indexes << i;
    }
    for (QVariantList& row : table.rows)
        for (int i : indexes)
            if (i < row.size())
                row[i] = QVariant();
}

namespace {

// The price and amount of the printed lines (a print names them as their table does, or dj
// and zje) as booked, line by line in order; lines that do not match the bookings one for one
// are left as they are.
void showBookings(ReportTable& lines, const DocKind& kind, const QList<LineBooking>& booked) {
    // Pairing is by position alone: 5 bookings against 4 printed lines change nothing, and neither
    // does an empty booking list.
    if (booked.isEmpty() || booked.size() != lines.rows.size())
        return;
    // The kind's own column name wins; the alias is tried only when that name is not in the table.
    const auto column = [&lines](const QString& name, const QString& alias) {
        const int i = lines.columnIndex(name);
        return i >= 0 ? i : lines.columnIndex(alias);
    };
    const int price = column(kind.priceColumn, QStringLiteral("dj"));
    const int amount = column(kind.amountColumn, QStringLiteral("zje"));
    for (int r = 0; r < booked.size(); ++r) {
        QVariantList& row = lines.rows[r];
        if (price >= 0 && price < row.size())
            row[price] = booked[r].price;
        if (amount >= 0 && amount < row.size())
            row[amount] = booked[r].amount;
    }
}

} // namespace

void bindDocument(ReportData& data, const DocKind& kind, const QString& number,
                  const QHash<QString, QString>* unsavedVariables,
                  const QList<LineBooking>& unsavedBookings) {
    ReportTable lines = printLinesTable(openPrintLines(number, kind.prefix));
    showBookings(lines, kind,
                 unsavedVariables ? unsavedBookings : pendingLineBookings(kind, number));
    const bool prices = canSeeKindPrices(kind);
    if (!prices)
        blankColumns(lines, kind.priceLineColumns);
    data.setDataset(kPrintLinesDataset, lines);
    if (unsavedVariables)
        data.setVariables(*unsavedVariables);
    else
        setPrintVariables(data, number, kind.printVariables);
    // Clearing comes after the variables are set, so a price variable supplied by the header or
    // the window still prints blank.
    if (!prices)
        for (const QString& v : kind.priceVariables)
            data.setVariable(v, QString());
}

void bindList(ReportData& data, const QString& dataset, const ReportTable& rows,
              const QHash<QString, QString>& variables, const QStringList& priceColumns,
              bool canSeePrices) {
    ReportTable table = rows;
    if (!canSeePrices)
        blankColumns(table, priceColumns);
    data.setDataset(dataset, table);
    data.setVariables(variables);
}
