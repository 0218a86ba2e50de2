#pragma once

#include "reports/ReportQueries.h"

// The receiving and delivery statements (收货对帐单, 发货对帐单): every stock-ledger row of a
// period that a partner's documents produced, newest first, so that the goods received from
// or delivered to the partner can be agreed with it. Returns keep their negative quantities
// and amounts, so totals are net of returns. Nothing is written.

// Q_Rktj of the receiving statement: whole ledger rows (a.*) of purchase receipts and
// returns (cj, ct) of a supplier, or production receipts and rework (sc, st) of a
// department ("d" + de_sn), or of all four for every partner; of the warehouse when one is
// chosen; the key in the goods number, name or short code.
QString receivingStatementSql(const LedgerReportFilter& filter, QVariantList& binds);
// The same rows in no order, for their count and totals (empty on a server).
QString receivingStatementCountingSql(const LedgerReportFilter& filter, QVariantList& binds);

// Q_Rktj of the delivery statement: whole ledger rows with gc_name, of sales and customer
// returns (xs, xt) of a customer, or requisitions and department returns (ly, lt) of a
// department, or all four; of the class when one is chosen (exactly that class), the
// warehouse and the key as above.
QString deliveryStatementSql(const LedgerReportFilter& filter, QVariantList& binds);
// The same rows in no order, for their count and totals (empty on a server).
QString deliveryStatementCountingSql(const LedgerReportFilter& filter, QVariantList& binds);
