/*
 * Turns a stock document header into a SaveInput, with a fixed warehouse caption and handler
 * 100001, and saves it through saveDocument.
 */
#include "StockDocumentSave.h"

#include "documents/DocSave.h"

QString saveStockDocument(const DocKind& kind, const StockDocumentHeader& header, Prompt& prompt) {
    SaveInput input;
    input.number = header.number;
    input.date = header.date;
    input.warehouse = header.warehouse;
    input.warehouseText = QStringLiteral("仓库");
    input.handler = QStringLiteral("100001");
    input.handlerText = QStringLiteral("经办人");
    input.party = header.party;
    input.partyText = header.partyText;
    input.note = header.note;
    const SaveResult r = saveDocument(kind, input, prompt);
    // A refused save gives an empty string, so callers test the result with isEmpty.
    return r.saved ? r.number : QString();
}
