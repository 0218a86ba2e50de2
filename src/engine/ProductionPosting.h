#pragma once

#include <QString>

// Posting of audited production receipts (生产入库, SC) and rework documents (次品返工, ST),
// which share the header jxc_scrkd and the lines jxc_scrksp. A receipt brings its quantities
// into the header's warehouse at the lines' unit cost, rework takes them out again.
//
// First every line is brought to its unit cost rounded to the amount decimals (its cost stays
// as stored), and the header's amounts to the sum of the lines (negated for rework), so that
// document, ledger and print agree. Then one ledger row
// per line ('sc' as the line is, 'st' with quantity and amount negated; the department in
// ghs_sn/ghs_name), the warehouse's stock row (made at the unit cost when missing), the
// re-costing of the goods in the warehouse from the document's date, and the goods: total
// stock, the receipt count g_cgpl (+1 / -1), the last production cost g_scjj (receipts
// only) and the average cost g_pjjj as the stock-weighted mean over all warehouses (the unit
// cost when they hold none in total). Last the log entry. The caller has set the header to
// status 1 and removed the pending copies of the number.
//
// One transaction (joining the caller's): a failure raises DbError and leaves every table as
// it was. A document whose goods or warehouse no longer exist is refused with DbError before
// anything is written; a handler or department gone leaves its name empty in the ledger.
void postProduction(const QString& docNo);
void postRework(const QString& docNo);

// Brings every line of the number to its unit cost rounded to the amount decimals, its cost
// to the amount shown (keptAmount; a typed total stays) and its sc_flag to the kind's (1
// receipt, -1 rework), and the header's amounts (sc_yfje, sc_sfje) to the sum of the lines'
// costs as kept, negated for rework.
// With an owner only that operator's lines and pending header (a save, while another
// operator's pending document may share the number). Joins the caller's transaction (or
// runs in its own).
void valueProductionLines(const QString& docNo, bool rework, const QString& owner = {});

// The amount of a production or rework line: the unit cost rounded to the amount decimals,
// times the quantity, kept as every line amount (lineAmount).
double productionLineAmount(double unitCost, double qty);
