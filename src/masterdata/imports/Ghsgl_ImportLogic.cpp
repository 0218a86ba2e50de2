/*
 * Imports suppliers or customers from sheet rows for the partner import wizard, one kind per
 * target. stageRow lists only the rows that have a name; beginImport then loads the existing
 * names, supplier types, regions and customer levels once, in folded form, and importRow checks
 * each row against those sets, inserts the partner, its opening entry and any new type or region,
 * and adds what it inserted back to the sets. beginImport has to run before the rows, since it
 * also fills the retail level, employee and date they use.
 */
#include "masterdata/imports/Ghsgl_ImportLogic.h"

#include "dataaccess/DataAccess.h"
#include "engine/Lookups.h"
#include "engine/Numbering.h"
#include "engine/TextUtils.h"
#include "platform/DateText.h"

#include <QDate>
#include <QSqlRecord>

namespace {

// Reads the first column of the query into a set of folded texts, so later lookups compare folded
// forms and duplicate values collapse into one.
QSet<QString> foldedColumn(const QString& sql) {
    QSet<QString> out;
    for (const QSqlRecord& r : selectRecords(sql))
        out.insert(foldedText(variantText(r.value(0))));
    return out;
}

// An optional text: trimmed and cut, or no value when its column is not mapped.
QVariant optionalText(const ImportRow& row, const QString& field, int width) {
    // An unmapped column gives a null string variant, which the insert binds as NULL; a mapped but
    // empty cell gives an empty text instead.
    if (!row.mapped(field))
        return QVariant(QMetaType(QMetaType::QString));
    return row.trimmed(field).left(width);
}

} // namespace

QString PartnerImportTarget::field(const char* suffix) const {
    // For example field("name") is ghs_name for suppliers and kh_name for customers.
    return (supplier() ? QStringLiteral("ghs_") : QStringLiteral("kh_")) +
           QString::fromLatin1(suffix);
}

QList<ImportField> PartnerImportTarget::fields() const {
    return catalogueFields(supplier() ? QStringLiteral("jxc_ghsxx") : QStringLiteral("jxc_khxx"));
}

QStringList PartnerImportTarget::previewCaptions() const {
    return {supplier() ? QStringLiteral("供货商名称") : QStringLiteral("客户名称")};
}

std::optional<StagedRow> PartnerImportTarget::stageRow(const ImportRow& row) {
    const QString name = row.text(field("name"));
    // Only an empty name leaves a row out here; every other check waits for importRow.
    if (name.isEmpty())
        return std::nullopt;
    StagedRow staged;
    staged.values = {name};
    staged.state = RowState::Pending;
    return staged;
}

void PartnerImportTarget::beginImport() {
    m_names = foldedColumn(supplier() ? QStringLiteral("select ghs_name from jxc_ghsxx")
                                      : QStringLiteral("select kh_name from jxc_khxx"));
    m_types = foldedColumn(QStringLiteral("select gt_name from jxc_ghstype"));
    m_zones = foldedColumn(QStringLiteral("select z_name from jxc_zone"));
    // Levels are read in id order and only the first of several equal folded names is kept, so the
    // earliest level wins.
    m_levels.clear();
    for (const QSqlRecord& r :
         selectRecords(QStringLiteral("select kt_sn,kt_name from jxc_khtype order by id"))) {
        const QString name = foldedText(variantText(r.value(1)));
        if (!m_levels.contains(name))
            m_levels.insert(name, variantText(r.value(0)));
    }
    // The name of level 1000, used for customers whose level column is unmapped or names no
    // existing level.
    m_retailLevel = getScalar(QStringLiteral("select kt_name from jxc_khtype where kt_sn='1000'"));
    m_employee = defaultEmployeeSn();
    m_today = todayText();
}

void PartnerImportTarget::importRow(const ImportRow& row, StagedRow& staged) {
    const auto fail = [&staged](const QString& text) {
        staged.state = RowState::Failed;
        staged.message = text;
    };
    const QString trimmedName = row.trimmed(field("name"));
    if (trimmedName.isEmpty())
        return fail(supplier() ? QStringLiteral("导入失败,供货商名称不能为空!")
                               : QStringLiteral("导入失败,客户名称不能为空!"));
    // The duplicate check uses the name cut to 64 characters, so two names that differ only after
    // the 64th character count as the same.
    const QString name = trimmedName.left(64);
    if (m_names.contains(foldedText(name)))
        return fail(supplier() ? QStringLiteral("导入失败,供货商已经存在!")
                               : QStringLiteral("导入失败,客户已经存在!"));
    // A blank opening cell counts as "0"; for example a cell of spaces becomes "0", passes as a
    // number and writes no ledger entry below.
    QString opening = row.text(field("lwje"));
    if (opening.trimmed().isEmpty())
        opening = QStringLiteral("0");
    double amount = 0;
    if (!cellNumberOf(opening, &amount))
        return fail(supplier() ? QStringLiteral("导入失败,期初应付不是数字!")
                               : QStringLiteral("导入失败,期初应收不是数字!"));

    const QString table = supplier() ? QStringLiteral("jxc_ghsxx") : QStringLiteral("jxc_khxx");
    const QString sn = newSn(table, field("sn"));
    // The seven columns both kinds share, in insert order; each insert appends its own values
    // after them.
    QVariantList values{sn,
                        name,
                        pinyinInitials(trimmedName).left(128),
                        optionalText(row, field("lxr"), 16),
                        optionalText(row, field("tele"), 32),
                        optionalText(row, field("address"), 64),
                        optionalText(row, field("note"), 200)};
    // The region, type and level columns keep unprefixed names for both kinds, unlike the fields
    // built by field().
    const QVariant zone = optionalText(row, QStringLiteral("z_name"), 16);
    if (supplier()) {
        const QVariant type = optionalText(row, QStringLiteral("gt_name"), 16);
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,"
                               "ghs_address,ghs_note,gt_name,z_name,ghs_default,ghs_forbid,"
                               "ghs_lwje) values (?,?,?,?,?,?,?,?,?,0,0,?)"),
                values + QVariantList{type, zone, amount});
        const QString typeName = type.toString();
        // A new supplier type is inserted once: adding it to m_types keeps later rows with the
        // same type from inserting it again.
        if (!typeName.isEmpty() && !m_types.contains(foldedText(typeName))) {
            execSql(
                QStringLiteral("insert into jxc_ghstype (gt_sn,gt_name,gt_default) values (?,?,0)"),
                {newSn(QStringLiteral("jxc_ghstype"), QStringLiteral("gt_sn")), typeName});
            m_types.insert(foldedText(typeName));
        }
    } else {
        // A mapped level is used only when its folded name matches an existing level, and the row
        // then keeps the sheet's spelling; an unknown level falls back to 1000 without failing the
        // row.
        QString levelSn = QStringLiteral("1000");
        QString levelName = m_retailLevel;
        if (row.mapped(QStringLiteral("kt_name"))) {
            const QString text = row.trimmed(QStringLiteral("kt_name")).left(16);
            const auto it = m_levels.constFind(foldedText(text));
            if (it != m_levels.constEnd()) {
                levelSn = it.value();
                levelName = text;
            }
        }
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,"
                               "kh_address,kh_note,kt_name,z_name,kh_default,kh_forbid,kh_lwje,"
                               "kt_sn) values (?,?,?,?,?,?,?,?,?,0,0,?,?)"),
                values + QVariantList{levelName, zone, amount, levelSn});
    }

    // The entry is skipped only when the cell text is exactly "0", including the blank default; a
    // cell of "0.00" still writes an entry of amount 0.
    if (opening != u"0") {
        OpeningBalance entry;
        entry.kind = m_kind;
        entry.party = sn;
        entry.amount = amount;
        entry.note = supplier() ? QStringLiteral("导入时应付款") : QStringLiteral("导入时应收款");
        entry.employeeSn = m_employee;
        entry.date = m_today;
        writeOpeningBalance(entry);
    }
    const QString zoneName = zone.toString();
    // Regions are added for both kinds, and only after the partner was inserted.
    if (!zoneName.isEmpty() && !m_zones.contains(foldedText(zoneName))) {
        ensureZone(zoneName);
        m_zones.insert(foldedText(zoneName));
    }
    // Recording the name makes a later row with the same folded name fail as already existing.
    m_names.insert(foldedText(name));
    staged.state = RowState::Imported;
    staged.message = QStringLiteral("导入成功");
}
