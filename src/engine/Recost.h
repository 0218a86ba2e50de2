#pragma once

#include <QString>

// Recomputes the running state (quantity before and after, moving weighted-average cost,
// stock value) of every ledger row of one goods item in one warehouse from the date of the
// row `ledgerId` on, step by step as recostRow (RecostStep.h) says; writes the running
// average as the cost of the sales and customer returns it passes (on their ledger rows and
// document lines), and leaves the warehouse's stock row cost kc_cbj at the last row's
// average; with fixed cost prices the costs and kc_cbj stay as they are. Mode "1" leaves the
// starting row out of the walk (called just before that row is deleted); any other mode
// includes it. An id that names no row does nothing.
// Runs inside the caller's transaction (or its own when none is open); database errors
// propagate as DbError.
void recostLedger(const QString& ledgerId, const QString& mode);

// The walk behind recostLedger, for a goods item and warehouse given directly: every row
// dated fromDate or later (but excludeId, when given) is recomputed from the state of the
// last earlier row.
void recostGoodsLedger(const QString& goods, const QString& warehouse, const QString& fromDate,
                       const QString& excludeId = {});
