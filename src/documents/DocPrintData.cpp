#include "documents/DocPrintData.h"

#include "engine/Parameters.h"
#include "engine/PrintPreparation.h"

bool canSeeKindPrices(const DocKind& kind) {
    return kind.priceRight == PriceRight::Purchase ? canSeePurchasePrice : canSeeSalesPrice;
}

void blankColumns(ReportTable& table, const QStringList& columns) {
    QList<int> indexes;
    for (const QString& c : columns) {
        const int i = table.columnIndex(c);
        if (i >= 0)
            indexes << i;
    }
    for (QVariantList& row : table.rows)
        for (int i : indexes)
            if (i < row.size())
                row[i] = QVariant();
}

void bindDocument(ReportData& data, const DocKind& kind, const QString& number,
                  const QHash<QString, QString>* unsavedVariables) {
    ReportTable lines = printLinesTable(openPrintLines(number, kind.prefix));
    const bool prices = canSeeKindPrices(kind);
    if (!prices)
        blankColumns(lines, kind.priceLineColumns);
    data.setDataset(kPrintLinesDataset, lines);
    if (unsavedVariables)
        data.setVariables(*unsavedVariables);
    else
        setPrintVariables(data, number, kind.printVariables);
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
