#pragma once

#include "reports/ReportQueries.h"

// The receipt and issue statistics: four twin lists of the stock-ledger rows of one pair of
// document types over a period, one row per posted document line, newest first. Nothing is
// written.
enum class ReceiptIssueKind {
    Rktj,   // 入库统计表: purchase receipts (cj) and production receipts (sc)
    Rkthtj, // 退货统计表: purchase returns (ct) and rework returns (st)
    Cktj,   // 出库统计表: sales (xs) and requisitions (ly), with the employee filter
    Cktktj, // 退库统计表: customer returns (xt) and department returns (lt)
};

// The flag of the partner's documents and of the department's documents.
QStringList receiptIssueFlags(ReceiptIssueKind kind);
// Whether the partners are suppliers (else customers).
bool receiptIssueOfSuppliers(ReceiptIssueKind kind);

// Q_Rktj: whole ledger rows (a.*) of the kind's two flags in the period; a partner takes its
// own flag's rows, a department ("d" + de_sn) the other flag's; the key is matched in the
// goods number, name and short code (and in the document and line notes for 入库统计表 and
// 出库统计表); the employee (出库统计表) anywhere in the row's handler name.
QString receiptIssueSql(ReceiptIssueKind kind, const LedgerReportFilter& filter,
                        QVariantList& binds);
// The same rows in no order, for their count and totals (empty on a server).
QString receiptIssueCountingSql(ReceiptIssueKind kind, const LedgerReportFilter& filter,
                                QVariantList& binds);
