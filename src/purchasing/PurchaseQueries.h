#pragma once

#include "documents/DocKind.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The pieces the list and query statements of purchase receipts and returns share. Each
// appends the values of its ?s to binds in the order they stand.

// The markers the supplier fields of the pending and query tabs read as "no filter".
QStringList supplierMarkers();
// The like pattern of a supplier field: any supplier for the markers.
QString supplierPattern(const QString& supplierText);
// The number, name and short code of the supplier table under that alias.
QStringList supplierMatchColumns(const QString& alias);
// "(<alias>.ghs_sn like ? or <alias>.ghs_name like ? or <alias>.ghs_jm like ?)": the
// supplier whose number, name or short code holds the supplier text.
QString supplierLike(const QString& alias, const QString& supplierText, QVariantList& binds);

// " from <header> a,jxc_ghsxx b,jxc_ckxx c,jxc_user d where ...": the kind's headers of that
// status joined to their supplier b, warehouse c and handler d, in the operator's warehouses.
// Ends with a space.
QString supplierHeadersFrom(const DocKind& kind, int status, QVariantList& binds);

// "select <goodsColumns>,b.sl,b.zje from jxc_goods a,(...) b where a.g_sn=b.g_sn": the lines
// of the kind's audited documents d in the period, summed per goods, in the operator's
// warehouses f, where one of matchColumns (over d and the supplier e) matches the pattern.
QString goodsTotalsSql(const DocKind& kind, const QString& goodsColumns, const QString& from,
                       const QString& to, const QStringList& matchColumns, const QString& pattern,
                       QVariantList& binds);
