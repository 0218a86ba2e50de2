#pragma once

#include "documents/DocKind.h"

#include <QString>
#include <QVariantList>

// The lists of the stocktake window, each limited to the operator's warehouses where
// warehouses are bound to operators. Each appends the values of its ?s to binds in order.

// The pending list (Q_Kcpd): pending stocktakes whose number holds the key, by number, with
// their difference cysl and warehouse name.
QString pendingStocktakesSql(const QString& key, QVariantList& binds);

// The query tab (from and to as the period gives them): 单据表 (Q_Kcpdcx) the audited
// stocktakes of the period whose number holds the key, newest number first, the number also
// as djh; 明细表 (Q_Kcpdcx2) their lines whose goods number, short code or name holds the key.
QString stocktakeQuerySql(DocView view, const QString& key, const QString& from, const QString& to,
                          QVariantList& binds);

// The lines of one stocktake, newest first, with their goods and difference. Binds: number.
QString stocktakeLinesSql();
