/*
 * Save and delete for the supplier-type and region tables. Each save refuses an empty name, then
 * opens one transaction. Inside it, the save clears every default flag when the row is to be the
 * default, and then inserts under a new number or updates by number. Each delete hands a namedBy
 * test, a notice, a question and the row removal to deleteUnlessInUse.
 */
#include "masterdata/partners/TypeZoneLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Numbering.h"
#include "engine/TextUtils.h"
#include "engine/UnusedDelete.h"
#include "masterdata/shared/MasterListSearch.h"
#include "platform/Prompt.h"

bool saveSupplierType(const QString& sn, const QString& typed, bool isDefault, Prompt& prompt) {
    if (typed.trimmed().isEmpty()) {
        prompt.inform(QStringLiteral("供货商类型名称必须填写！"));
        return false;
    }
    // Only the trimmed, lightly sanitized text is stored; a rename does not touch the suppliers'
    // copies.
    const QString name = sanitizeTextLight(typed.trimmed());
    Transaction tx;
    if (isDefault)
        execSql(QStringLiteral("update jxc_ghstype set gt_default=0"));
    // An empty sn is the only sign of an add; any other sn updates the row with that number.
    if (sn.isEmpty())
        execSql(
            QStringLiteral("insert into jxc_ghstype (gt_sn,gt_name,gt_default) values (?,?,?)"),
            {newSn(QStringLiteral("jxc_ghstype"), QStringLiteral("gt_sn")), name, int(isDefault)});
    else
        execSql(QStringLiteral("update jxc_ghstype set gt_name=?,gt_default=? where gt_sn=?"),
                {name, int(isDefault), sn});
    tx.commit();
    return true;
}

bool deleteSupplierType(const QString& sn, Prompt& prompt) {
    return deleteUnlessInUse(
        {.inUse = namedBy(NamedRow::SupplierType, sn),
         .inUseNotice = QStringLiteral("该类型供货商在使用，不能删除！"),
         .question = QStringLiteral("您确定要删除当前类型吗！"),
         .remove = [&] { execSql(QStringLiteral("delete from jxc_ghstype where gt_sn=?"), {sn}); }},
        prompt);
}

bool saveZone(const QString& sn, const QString& typed, bool isDefault, Prompt& prompt) {
    if (typed.trimmed().isEmpty()) {
        prompt.inform(QStringLiteral("地区名称必须填写！"));
        return false;
    }
    const QString name = sanitizeTextLight(typed.trimmed());
    // The region's short code comes from the sanitized name, not from the raw text.
    const QString jm = pinyinInitials(name);
    Transaction tx;
    if (isDefault)
        execSql(QStringLiteral("update jxc_zone set z_default=0"));
    if (sn.isEmpty())
        execSql(
            QStringLiteral("insert into jxc_zone (z_sn,z_name,z_jm,z_default) values (?,?,?,?)"),
            {newSn(QStringLiteral("jxc_zone"), QStringLiteral("z_sn")), name, jm, int(isDefault)});
    else
        execSql(QStringLiteral("update jxc_zone set z_name=?,z_jm=?,z_default=? where z_sn=?"),
                {name, jm, int(isDefault), sn});
    tx.commit();
    return true;
}

bool deleteZone(const QString& sn, Prompt& prompt) {
    return deleteUnlessInUse(
        {.inUse = namedBy(NamedRow::Region, sn),
         .inUseNotice = QStringLiteral("该地区供货商在使用，不能删除！"),
         .question = QStringLiteral("您确定要删除当前地区吗！"),
         .remove = [&] { execSql(QStringLiteral("delete from jxc_zone where z_sn=?"), {sn}); }},
        prompt);
}

// The key is upper-cased before it is matched against the number, the name and the short code.
GridFilter zoneFilter(const QString& key) {
    return quickSearchFilter(
        {QStringLiteral("z_sn"), QStringLiteral("z_name"), QStringLiteral("z_jm")}, key.toUpper());
}
