/*
 * Builds drop-down item lists and new-document defaults from database tables. The combo builders
 * read rows through tableRows, which joins the program's table, where and order texts into one
 * select. Each builder then adds its optional blank or all-items entry before or after the rows,
 * in the order that variant fixes. The default lookups try a preferred query first and fall back
 * through firstValue to a broader one. The remaining helpers check whether a row exists, map
 * import captions, clear the operator's scratch lines and add a missing region inside a
 * transaction.
 */
#include "engine/Lookups.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Numbering.h"
#include "engine/TextUtils.h"

namespace {

// The where text is inserted as written, so it must carry its own "where" keyword, and an empty
// one selects the whole table. The order text is required because " order by " is always appended.
QList<QSqlRecord> tableRows(const QString& table, const QString& where, const QString& order,
                            const QVariantList& binds = {}) {
    QString sql = QStringLiteral("select * from ") + table;
    if (!where.isEmpty())
        sql += QLatin1Char(' ') + where;
    return selectRecords(sql + QStringLiteral(" order by ") + order, binds);
}

// Both columns pass through variantText, so each key is kept as that text rather than as the
// column's raw value.
void addRows(LookupItems& items, const QList<QSqlRecord>& rows, const QString& textColumn,
             const QString& keyColumn) {
    for (const QSqlRecord& r : rows)
        items.append({variantText(r.value(textColumn)), variantText(r.value(keyColumn))});
}

// Keyless items: the key stays a null QVariant.
void addTrimmedRows(LookupItems& items, const QList<QSqlRecord>& rows, const QString& textColumn) {
    for (const QSqlRecord& r : rows)
        items.append({variantText(r.value(textColumn)).trimmed(), {}});
}

// The first statement that gives a value.
QString firstValue(std::initializer_list<const char*> statements) {
    // Statements run in the given order, and the first non-empty value wins. A statement whose row
    // gives empty text counts as giving nothing, so the next one is tried; with none left the
    // result is empty.
    for (const char* sql : statements) {
        const QString v = getScalar(QString::fromUtf8(sql));
        if (!v.isEmpty())
            return v;
    }
    return {};
}

} // namespace

LookupItems comboItems(const QString& table, const QString& textColumn, const QString& order,
                       const QString& blankFlag, const QString& firstItem) {
    const auto rows = tableRows(table, {}, order);
    LookupItems items;
    // The blank item is a default LookupItem, with empty text and a null key.
    if (toBool(blankFlag))
        items.append(LookupItem{});
    if (!firstItem.isEmpty())
        items.append({firstItem, {}});
    addTrimmedRows(items, rows, textColumn);
    return items;
}

LookupItems cxComboItems(const QString& table, const QString& textColumn, const QString& order,
                         const QString& blankFlag, const QString& firstItem) {
    const auto rows = tableRows(table, {}, order);
    LookupItems items;
    if (!firstItem.isEmpty())
        items.append({firstItem, {}});
    if (toBool(blankFlag))
        items.append(LookupItem{});
    addTrimmedRows(items, rows, textColumn);
    return items;
}

LookupItems keyedComboItems(const QString& table, const QString& textColumn,
                            const QString& keyColumn, const QString& order,
                            const QString& allItemText) {
    // The where text is empty, so the whole table is read and the all item comes first whenever
    // allItemText is given.
    return keyedComboWhereAllFirstItems(table, textColumn, keyColumn, order, {}, allItemText);
}

LookupItems keyedComboWhereItems(const QString& table, const QString& textColumn,
                                 const QString& keyColumn, const QString& order,
                                 const QString& where, const QString& allItemText,
                                 const QVariantList& binds) {
    const auto rows = tableRows(table, where, order, binds);
    LookupItems items;
    addRows(items, rows, textColumn, keyColumn);
    // With an empty where the list already covers the whole table, so no all item is added even
    // when allItemText is given.
    if (!where.isEmpty() && !allItemText.isEmpty())
        items.append({allItemText, kAllItemsKey});
    return items;
}

LookupItems keyedComboWhereAllFirstItems(const QString& table, const QString& textColumn,
                                         const QString& keyColumn, const QString& order,
                                         const QString& where, const QString& allItemText,
                                         const QVariantList& binds) {
    const auto rows = tableRows(table, where, order, binds);
    LookupItems items;
    if (!allItemText.isEmpty())
        items.append({allItemText, kAllItemsKey});
    addRows(items, rows, textColumn, keyColumn);
    return items;
}

// Read through kCatalogConnection rather than the default connection; sets with a nonzero
// zt_forbid are left out.
LookupItems accountSetItems(const QString& table, const QString& textColumn,
                            const QString& keyColumn, const QString& orderColumn) {
    // A flag is 1 when set, so the default set comes first in descending order.
    const auto rows = selectRecords(QStringLiteral("select * from ") + table +
                                        QStringLiteral(" where zt_forbid=0 order by "
                                                       "zt_default desc,") +
                                        orderColumn,
                                    {}, kCatalogConnection);
    LookupItems items;
    addRows(items, rows, textColumn, keyColumn);
    return items;
}

LookupItems settleModeItems(const QString& kind) {
    // The item keyed "1" always comes first; any kind other than "cg" or "xs" gets that item
    // alone.
    LookupItems items{{QStringLiteral("按实付款结算"), QStringLiteral("1")}};
    if (kind == QLatin1String("cg"))
        items.append({QStringLiteral("余款记入应付帐"), QStringLiteral("2")});
    else if (kind == QLatin1String("xs"))
        items.append({QStringLiteral("余款记入应收帐"), QStringLiteral("2")});
    return items;
}

// The fallback statement drops only the default mark. A table with no enabled row marked default
// still yields its lowest-id enabled row, while disabled rows are passed over by both statements.
QString defaultSupplierSn() {
    return firstValue({
        "select ghs_sn from jxc_ghsxx where ghs_default<>0 and ghs_forbid=0 order by id limit 1",
        "select ghs_sn from jxc_ghsxx where ghs_forbid=0 order by id limit 1",
    });
}

QString defaultSupplierName() {
    return firstValue({
        "select ghs_name from jxc_ghsxx where ghs_default<>0 and ghs_forbid=0 order by id limit 1",
        "select ghs_name from jxc_ghsxx where ghs_forbid=0 order by id limit 1",
    });
}

QString defaultCustomerSn() {
    return firstValue({
        "select kh_sn from jxc_khxx where kh_default<>0 and kh_forbid=0 order by id limit 1",
        "select kh_sn from jxc_khxx where kh_forbid=0 order by id limit 1",
    });
}

QString defaultCustomerName() {
    return firstValue({
        "select kh_name from jxc_khxx where kh_default<>0 and kh_forbid=0 order by id limit 1",
        "select kh_name from jxc_khxx where kh_forbid=0 order by id limit 1",
    });
}

QString defaultEmployeeSn() {
    // Prefers the lowest-id user whose name is empty or null; without one, the lowest-id user of
    // all.
    return firstValue({
        "select u_sn from jxc_user where u_name='' or u_name is null order by id limit 1",
        "select u_sn from jxc_user order by id limit 1",
    });
}

QString defaultEmployeeName() {
    // No fallback here. This is the lowest-id user's name, which may belong to a different row
    // than the one defaultEmployeeSn picks.
    return getScalar(QStringLiteral("select u_name from jxc_user order by id limit 1"));
}

QString defaultWarehouseName() {
    // Unlike suppliers and customers, warehouses are read without a forbid filter.
    return firstValue({
        "select ck_name from jxc_ckxx where ck_default<>0 order by id limit 1",
        "select ck_name from jxc_ckxx order by id limit 1",
    });
}

bool rowExists(const QString& table, const QString& column, const QString& condition,
               const QVariantList& binds) {
    QString sql = QStringLiteral("select ") + column + QStringLiteral(" from ") + table;
    if (!condition.isEmpty())
        sql += QLatin1Char(' ') + condition;
    // Only the first value is tested, so a matching row whose column gives empty text counts as no
    // row.
    return !getScalar(sql + QStringLiteral(" limit 1"), binds).isEmpty();
}

QString importFieldOf(const QString& caption, const QString& table) {
    // Table and caption are bound as values; the result is empty when no mapping row exists.
    return getScalar(QStringLiteral("select i_fieldid from jxc_import where i_tablename=? and "
                                    "i_fieldname=?"),
                     {table, caption});
}

void clearTempLines() {
    // Mostly there is none: asked first, so that opening a picker waits on no other
    // program's write.
    if (getScalar(QStringLiteral("select 1 from jxc_tempspxf where a_name=? limit 1"),
                  {operatorName})
            .isEmpty())
        return;
    execSql(QStringLiteral("delete from jxc_tempspxf where a_name=?"), {operatorName});
}

void ensureZone(const QString& name) {
    if (name.isEmpty())
        return;
    // The existence check, the new serial from newSn and the insert share one transaction; commit
    // is reached only when all of them succeed.
    Transaction tx;
    if (getScalar(QStringLiteral("select z_name from jxc_zone where z_name=?"), {name}).isEmpty())
        execSql(QStringLiteral("insert into jxc_zone (z_sn,z_name,z_jm,z_default) values "
                               "(?,?,?,0)"),
                {newSn(QStringLiteral("jxc_zone"), QStringLiteral("z_sn")), name,
                 pinyinInitials(name)});
    tx.commit();
}
