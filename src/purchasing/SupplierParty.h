#pragma once

#include "documents/DocumentWindow.h"

// The supplier as the party of a purchase document: its lists, search fields and the two
// supplier panels (entry tab and query tab) that receipts and returns share.
QList<GridColumn> supplierColumns(bool withType);
void configureSupplierParty(DocWindowSpec& s);
