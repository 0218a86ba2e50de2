#pragma once

#include "reports/RktjLogic.h"
#include "reports/StockStatsWindow.h"

// What the stock statistics windows offer, for their frame (StockStatsWindow).

// The four receipt and issue statistics (入库统计表, 退货统计表, 出库统计表, 退库统计表).
StockStatsSpec receiptIssueSpec(ReceiptIssueKind kind);
// The receiving (收货对帐单) or delivery (发货对帐单) statement.
StockStatsSpec statementSpec(bool delivery);

// The partner field of a report: 供货商/部门 over suppliers and departments, or 客户/部门
// over customers and departments.
void setPartnerPicker(StockStatsSpec& statsSpec, bool suppliers);
// A list of ledger rows of documents: 单据号 ("记录数：") and the date (the count) first,
// then the columns; gl_dj and gl_zje as amounts, gl_sl as quantity unless told otherwise.
StockStatsTable documentRows(const QString& caption, const char* dateCaption,
                             const QList<GridColumn>& columns,
                             std::function<QString(const LedgerReportFilter&, QVariantList&)> sql,
                             const QString& printTemplate);
// Hides the price columns without the right(s), the colour column unless colours are on and
// the note column unless goods notes are shown.
void showPricesColourAndNote(DataGrid& grid, const QStringList& prices, bool priced);
