#include "accounts/AccountQueries.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Rights.h"
#include "engine/TextUtils.h"

QString partyTable(const PartySide& side, const QString& alias, QVariantList& binds) {
    if (!warehousesBound())
        return side.table + QLatin1Char(' ') + alias + QLatin1Char(' ');
    // Parties carry no warehouse of their own: each belongs to every warehouse, so an operator
    // bound to any warehouse sees the enabled parties, one bound to none sees none.
    binds << QStringLiteral("%") + operatorSn + QStringLiteral("%");
    return QStringLiteral("(select m.* from %1 m where m.%2=0 and exists (select 1 from jxc_ckxx "
                          "n where n.ck_asn like ?)) %3 ")
        .arg(side.table, side.forbid, alias);
}

QString listKey(const QString& typed) {
    return sanitizeText(typed.trimmed());
}

QString partyName(const PartySide& side, const QString& party) {
    return getScalar(
        QStringLiteral("select %1 from %2 where %3=?").arg(side.name, side.table, side.key),
        {party});
}
