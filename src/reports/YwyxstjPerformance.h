#pragma once

#include <QString>
#include <QVariantList>

// The salesperson performance and commission (业务员销售统计, tab 业务员业绩统计): per
// employee, the audited sales and customer returns of a period, the money collected on them
// and by receipts, what is still outstanding and the commission earned (Q_Xstj5), and the
// same amounts per customer for one employee (Q_Xstj6). Nothing is written.
//
// Per employee, over the period:
//   销售金额 yfje = the due amounts of his audited sales; xssfje their received amounts
//   退货金额 thje = -(the due amounts of his audited returns); thsfje their refunds (negative)
//   skje = his receipts (SK) in the receivable ledger, yskje his registrations (YS)
//   合计金额 hjje = yfje - thje
//   已回收金额 sfje = xssfje + thsfje + skje - yskje
//   未回收金额 wfje = hjje - sfje
//   提成金额 tcje = (sfje - sales of goods with a commission of their own) * u_tc% + what
//     those goods earn by kind (1: g_tc per unit, 2: g_tc% of the amount, 3: g_tc% of the
//     profit, over his sales and return ledger rows) - the gift lines' share of it (kind 1
//     per unit, kind 3 of their profit; over his sales dated in the period whatever their
//     state, and under the warehouse binding only of the operator's warehouses).
// Amounts are rounded to 2 decimals.

struct PerformanceFilter {
    QString from;                            // "yyyy-MM-dd"
    QString to;                              // "yyyy-MM-dd"; extended to the end of the day
    QString employee = QStringLiteral("-1"); // u_sn; "-1" for every employee
};

// Q_Xstj5: u_sn, u_name, u_tc, yfje, thje, hjje, sfje, wfje, tcje; one row per employee
// with a name (disabled ones too), by u_sn.
QString performanceSql(const PerformanceFilter& filter, QVariantList& binds);

// Q_Xstj6: kh_sn, kh_name, hjje, sfje, wfje of the employee's business with every customer
// (zeros where there is none), in the customers' order.
QString customerAmountsSql(const QString& employeeSn, const QString& from, const QString& to,
                           QVariantList& binds);

// The printed performance list's template and dataset.
inline const QString kPerformanceReport = QStringLiteral("ywyxstc");
