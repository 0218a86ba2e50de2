#pragma once

#include <QString>
#include <QVariantList>

// Pieces the statements of the report windows share. Each appends the values of its ?s to
// binds in the order they stand.

inline const QString kAllWarehouses = QStringLiteral("所有仓库");
inline const QString kAllEmployees = QStringLiteral("所有员工");

// True when the operator sees only the warehouses bound to him: paraWarehouseBinding "1"
// and a role other than the built-in administrators'.
bool warehousesBound();

// The colour columns show unless paraColour is "0" or "False".
bool showsColour();
// The goods-note columns show unless paraShowGoodsNote is "0" or "False".
bool showsGoodsNote();

// A period's last moment as the statements compare dates: "yyyy-MM-dd 23:59:59".
QString reportPeriodEnd(const QString& to);

// The goods key of a report as it is matched: trimmed and sanitized.
QString reportGoodsKey(const QString& typed);
// " and (<alias>g_sn like ... or <alias>g_jm like ... or <alias>g_name like ...)" for a key
// that is not empty (the key anywhere in the number, short code or name), else nothing.
QString goodsKeyCondition(const QString& alias, const QString& key, QVariantList& binds);
