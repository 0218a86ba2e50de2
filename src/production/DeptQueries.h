#pragma once

#include "documents/DocKind.h"
#include "documents/PendingDocs.h"

#include <QString>
#include <QVariantList>

// The statements of the lists of the requisition and department-return windows. Every list
// of a window shows its own kind (ly_flag 1 requisitions, -1 returns) and, with the warehouse
// binding, only documents of the operator's warehouses. Periods run from "yyyy-MM-dd" to
// "yyyy-MM-dd 23:59:59"; a department of '' (所有部门) sets no condition; keys are matched
// anywhere in the text, their wildcards taken literally.

// The pending list (Q_Scrkdwsh): pending documents whose number or note holds the key, with
// their quantity (zsl), amount (zje), department, warehouse and handler; a document of
// `booked` shows that total (as the header would keep it) in place of its stored one.
QString deptPendingSql(bool deptReturn, const QString& key, const QList<BookedTotal>& booked,
                       QVariantList& binds);
// A document's lines with their goods (pending lines, 单据表 lines). Binds: number.
QString deptLinesSql();

struct DeptQueryFilter {
    QString from;
    QString to;
    QString key;
    QString department; // de_sn, '' for all
};
// The query tab's views: 单据表 (audited documents, djh their number), 汇总表 (per goods and
// department: zsl, zje) and 明细表 (the ledger rows of the kind).
QString deptQuerySql(bool deptReturn, DocView view, const DeptQueryFilter& filter,
                     QVariantList& binds);
// The 汇总表's detail: the lines of the kind of one goods and department in the period, pending
// documents' too; lines of `booked` show its price and amount.
QString deptSummaryLinesSql(bool deptReturn, const QString& goods, const QString& department,
                            const DeptQueryFilter& filter, const QList<LineBooking>& booked,
                            QVariantList& binds);
// The pending documents (id, gl_djh) among that detail's lines.
QString deptSummaryPendingSql(bool deptReturn, const QString& goods, const QString& department,
                              const DeptQueryFilter& filter, QVariantList& binds);

// The requisition window's 综合查询 (Q_Bmlycx2): every line of audited requisitions in the
// period whose number, note or goods holds the key, with what was returned and consumed.
QString requisitionLinesQuerySql(const DeptQueryFilter& filter, QVariantList& binds);
// The return window's 待退回单据查询 (Q_Bmlycx1): audited requisitions of the period with
// goods still out, their quantities summed over the open lines (zsl, hhsl, qxsl, dtsl open).
// A line is open while what is left of it is above zero at the quantity decimals.
QString openRequisitionsSql(const DeptQueryFilter& filter, QVariantList& binds);
// The open lines of the requisition `number` (Q_Bmlycx2 of the return window), with what is
// still open (dtsl, at the quantity decimals).
QString openRequisitionLinesSql(const QString& number, QVariantList& binds);
