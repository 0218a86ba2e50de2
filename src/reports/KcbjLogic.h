#pragma once

#include <QString>
#include <QVariantList>

// Today's reminders (今日事件提醒): the goods whose stock has fallen below their minimum
// (商品库存量报警, Q_Kcbj) and the customers who still owe money (我方收款提醒, Q_Sjtx1).
// Nothing is written.

// Q_Kcbj: g_sn, g_name, dw_name, gg_name, color_name, g_zdkc and kc (the stock) of the
// enabled goods (the discount goods left out) whose stock is below their minimum stock (both
// at the quantity decimals), lowest stock first. For all warehouses (key "-1") the stock is the
// goods' total; for one warehouse it is that warehouse's stock row. The goods key, when given,
// narrows the list to goods whose number, short code or name holds it.
QString stockAlarmSql(const QString& warehouseKey, const QString& goodsKey, QVariantList& binds);

// Q_Sjtx1: each enabled customer whose latest row in the receivable ledger (latest date,
// then highest id) carries a balance other than 0, once, with that row (gl_djh, k_rq,
// k_ljje, k_fkfs, k_djtxt, k_note ...) and the customer's kh_name, kh_tele, kh_address; by
// customer. Only the given customer unless allCustomers (a customer field holding text that
// was never picked lists nothing).
QString customersOwingSql(bool allCustomers, const QString& customerSn, QVariantList& binds);

// Whether the customer field asks for every customer: empty or "全部客户" once trimmed.
bool customerFieldMeansAll(const QString& text);

// A reminder count as the footer shows it: "3 条".
QString reminderCountText(int rows);

// The printed alarm list's template and dataset.
inline const QString kStockAlarmReport = QStringLiteral("sjtxkc");
