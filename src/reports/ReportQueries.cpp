#include "reports/ReportQueries.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"

bool warehousesBound() {
    return paraWarehouseBinding == u"1" && roleSn != u"100001";
}

namespace {

bool shownUnlessOff(const QString& parameter) {
    return parameter != u"0" && parameter != u"False";
}

} // namespace

bool showsColour() {
    return shownUnlessOff(paraColour);
}

bool showsGoodsNote() {
    return shownUnlessOff(paraShowGoodsNote);
}

QString reportPeriodEnd(const QString& to) {
    return to + QStringLiteral(" 23:59:59");
}

QString reportGoodsKey(const QString& typed) {
    return sanitizeText(typed.trimmed());
}

QString goodsKeyCondition(const QString& alias, const QString& key, QVariantList& binds) {
    if (key.isEmpty())
        return {};
    const QString pattern = likeContains(key);
    binds << pattern << pattern << pattern;
    return QStringLiteral(" and (%1g_sn%2 or %1g_jm%2 or %1g_name%2) ").arg(alias, kLikeEscape);
}
