#pragma once

#include "documents/AuditConfirmDialog.h"
#include "documents/DocumentWindow.h"

// The customer as the party of a sales document: its list (the customers not forbidden, with
// their price level's name), its search fields and the two customer panels (entry tab and
// the pending and query tabs) that sales and customer returns share.
QList<GridColumn> customerColumns(bool withType);
void configureCustomerParty(DocWindowSpec& s);
// The names and captions of the audit dialogs of sales and customer returns (the customer,
// the amount received).
AuditDialogNames customerAuditNames();
