#pragma once

#include <QString>
#include <functional>

struct DocKind;

// The whole-document return (整单退货): an audited receipt or sale handed to its return
// window, whose entry tab starts from a copy of it.

// What the return's entry tab takes over from the source document's header. The return's
// amount due is not among it: it is the sum of the return's lines as copied (the discount
// line that balanced the source's due and paid amounts included), as for any return.
struct ReturnSource {
    bool found = false;
    QString partySn;
    QString partyName;
    QString warehouseName;
    QString handlerName;
    QString note;
    double paid = 0;
};

// headerSql reads the source header's paid amount, note, party name, party number, warehouse
// name and handler name in that order (binds: the source number); copySql copies its lines
// under the return's number for the operator (binds: return number, operator, source
// number). found is false, and nothing is copied, when the header cannot be read. The copy
// runs in one transaction.
ReturnSource copyForWholeReturn(const QString& headerSql, const QString& copySql,
                                const QString& sourceNo, const QString& returnNo);

// Puts the source's lines under the return, as its window starts a whole return: `copy`
// (copyReceiptToReturn, copySaleToReturn) under the operator's number of the return's date
// (ensureOwnNumber of the number the window shows), both in one transaction. The number is
// set even when the source cannot be read.
struct WholeReturn {
    QString number;
    ReturnSource source;
};
WholeReturn beginWholeReturn(
    const DocKind& kind, const QString& shownNumber, const QString& date, const QString& sourceNo,
    const std::function<ReturnSource(const QString& source, const QString& number)>& copy);
