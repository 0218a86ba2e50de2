#pragma once

#include "documents/DocKind.h"

#include <QString>

// The header edit of pending department and production documents (TF_ModiDateLy): the kind
// a document's number names by its first two characters, LY requisitions, LT department
// returns (jxc_bmlyd/jxc_bmlysp), SC production receipts and ST rework (jxc_scrkd/
// jxc_scrksp); nullptr for any other. Requisitions and rework take goods out of their
// warehouse, so a new warehouse must hold every goods of them (a stock row, and enough stock);
// a department return keeps its warehouse and department, whose requisition lines it
// returns.
const DocKind* modiDateLyKind(const QString& number);
