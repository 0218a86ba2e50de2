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

QString fieldsContain(const QString& alias, const QStringList& fields, const QString& key,
                      QVariantList& binds) {
    if (key.isEmpty() || fields.isEmpty())
        return {};
    const QString pattern = likeContains(key);
    QStringList tests;
    for (const QString& f : fields) {
        tests << alias + f + kLikeEscape;
        binds << pattern;
    }
    return QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QStringLiteral(") ");
}

QString warehouseBindingCondition(const QString& alias, QVariantList& binds) {
    if (!warehousesBound())
        return {};
    binds << likeContains(operatorSn);
    return QStringLiteral(" and ") + alias + QStringLiteral("ck_asn") + kLikeEscape +
           QLatin1Char(' ');
}

namespace {

QString flagsIn(const QString& alias, const QStringList& flags) {
    QStringList tests;
    for (const QString& f : flags)
        tests << QStringLiteral("%1gl_flag='%2'").arg(alias, f);
    return QLatin1Char('(') + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

} // namespace

QString partnerCondition(const QString& alias, const QString& partner,
                         const QStringList& partnerFlags, const QStringList& deptFlags,
                         QVariantList& binds) {
    if (partner.isEmpty())
        return QStringLiteral(" and ") + flagsIn(alias, partnerFlags + deptFlags) +
               QLatin1Char(' ');
    const bool department = partner.startsWith(QLatin1Char('d'));
    binds << (department ? partner.mid(1) : partner);
    return QStringLiteral(" and ") + flagsIn(alias, department ? deptFlags : partnerFlags) +
           QStringLiteral(" and %1ghs_sn=? ").arg(alias);
}

QString partnerListSql(bool suppliers) {
    const QString p = suppliers ? QStringLiteral("ghs") : QStringLiteral("kh");
    const QString table = suppliers ? QStringLiteral("jxc_ghsxx") : QStringLiteral("jxc_khxx");
    return QStringLiteral("select %1_sn,%1_name,%1_tele,%1_address,%1_lxr,%1_jm from %2 "
                          "where %1_forbid=0 union select 'd'||de_sn as %1_sn,de_name as "
                          "%1_name,'' as %1_tele,'' as %1_address,'' as %1_lxr,'' as %1_jm "
                          "from jxc_dept order by 1")
        .arg(p, table);
}

QString documentRowsOfPeriod(const QString& columns, const QString& moreTables,
                             const LedgerReportFilter& filter, QVariantList& binds) {
    binds << filter.from << reportPeriodEnd(filter.to);
    return QStringLiteral("select ") + columns +
           QStringLiteral(" from jxc_goodslist a,jxc_ckxx b") + moreTables +
           QStringLiteral(" where a.ck_sn=b.ck_sn and a.gl_djh<>'' and a.gl_kdrq>=? and "
                          "a.gl_kdrq<=? ") +
           warehouseBindingCondition(QStringLiteral("b."), binds);
}
