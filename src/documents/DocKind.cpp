/*
 * Builds a DocKind from the engine registry's entry for a prefix by copying the fields that the
 * registry holds. The caller's builder fills in the rest of the kind.
 */
#include "documents/DocKind.h"

DocKind registeredDocKind(const QString& prefix) {
    const DocumentKind& d = documentKind(prefix);
    DocKind k;
    k.prefix = d.prefix;
    k.headerTable = d.headerTable;
    k.lineTable = d.lineTable;
    k.dateColumn = d.dateColumn;
    k.statusColumn = d.statusColumn;
    k.checkerColumn = d.checkerColumn;
    k.checkDateColumn = d.checkDateColumn;
    k.noteColumn = d.noteColumn;
    k.warehouseColumn = d.warehouseColumn;
    k.partyColumn = d.partyColumn;
    k.party = d.party;
    k.priceColumn = d.priceColumn;
    k.qtyColumn = d.qtyColumn;
    k.amountColumn = d.amountColumn;
    k.handlerFlag = d.handlerFlag;
    k.handlerTag = d.handlerTag;
    k.rightColumn = d.rightColumn;
    k.unauditRight = d.unauditRight;
    // The settlement columns are copied only for kinds that have a ledger side. Any other kind
    // keeps dueColumn empty, so hasAmounts() answers false for it.
    if (!d.ledgerSide().isEmpty()) {
        k.dueColumn = d.dueColumn;
        k.paidColumn = d.paidColumn;
        k.discountColumn = d.discountColumn;
        k.settleColumn = d.settleColumn;
    }
    k.documentTemplate = d.print.documentTemplate;
    k.printVariables = d.print.variables;
    return k;
}
