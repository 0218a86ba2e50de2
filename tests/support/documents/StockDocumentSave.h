#pragma once

#include <QString>

struct DocKind;
class Prompt;

// The header a stock or department document's window fills in before its save.
struct StockDocumentHeader {
    QString number;
    QString date;
    QString warehouse;
    QString note;
    QString party{};     // the department, where the kind has one
    QString partyText{}; // its field's caption
};

// Saves the operator's lines of the document under the header's number through the frame's
// save, handled by 100001; the prompt answers the save's questions. The number saved under,
// '' when refused.
QString saveStockDocument(const DocKind& kind, const StockDocumentHeader& header, Prompt& prompt);
