/*
 * Keeps the bill-of-materials lines in jxc_plxx, each tying an owner key (g_sn) to a component
 * (pl_gsn) with a quantity and the operator who wrote it. ownerCondition turns a BomOwner into a
 * where clause, adding the operator name for staged owners. Queries, counts, refusals, adopt and
 * discard go through it, so they all see the same lines. Additions pass bomRefusal, which blocks
 * the owner itself, duplicates, and cycles found by walking the bills below the component.
 */
#include "masterdata/bom/BillOfMaterials.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QSet>
#include <QSqlRecord>

namespace {

// The where clause that picks the owner's lines.
QString ownerCondition(const BomOwner& owner, QVariantList& binds, const QString& alias = {}) {
    // Binds are appended, not replaced, so callers can put their own values first; the order must
    // match the ? marks in the text built around this clause.
    binds.append(owner.key);
    QString sql = alias + QStringLiteral("g_sn=?");
    if (owner.staged) {
        sql += QStringLiteral(" and ") + alias + QStringLiteral("a_name=?");
        binds.append(operatorName);
    }
    return sql;
}

QStringList componentsOf(const QString& goodsSn) {
    QStringList out;
    for (const QSqlRecord& r :
         selectRecords(QStringLiteral("select pl_gsn from jxc_plxx where g_sn=?"), {goodsSn}))
        out.append(variantText(r.value(0)));
    return out;
}

// True when the owner appears in the component's bill or anywhere below it.
bool leadsTo(const QString& component, const QString& owner) {
    QSet<QString> seen;
    QStringList queue{component};
    while (!queue.isEmpty()) {
        const QString sn = queue.takeFirst();
        // Numbers are compared case-insensitively, and each is expanded once, so a bill that
        // already loops cannot make the walk run forever.
        if (seen.contains(sn.toUpper()))
            continue;
        seen.insert(sn.toUpper());
        for (const QString& c : componentsOf(sn)) {
            // Example: owner A, component B whose bill holds C, and C's bill holds A. B expands to
            // C, C yields A, and the add is refused.
            if (c.compare(owner, Qt::CaseInsensitive) == 0)
                return true;
            queue.append(c);
        }
    }
    return false;
}

} // namespace

QString bomLinesSql(const BomOwner& owner, QVariantList& binds) {
    binds.clear();
    // Joins each line to its component's goods record for name, unit and model, ordered by line id
    // so insertion order is kept.
    return QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name from jxc_plxx a,jxc_goods b "
                          "where a.pl_gsn=b.g_sn and ") +
           ownerCondition(owner, binds, QStringLiteral("a.")) + QStringLiteral(" order by a.id");
}

QString bomCandidatesSql(const BomOwner& owner, QVariantList& binds) {
    binds.clear();
    binds.append(owner.key);
    // The owner's number is bound first for g_sn<>?, then ownerCondition appends its values for
    // the subquery, matching the order of the ? marks.
    return QStringLiteral("select * from jxc_goods where g_sn<>'00000000' and g_jy=0 and g_sn<>? "
                          "and g_sn not in (select pl_gsn from jxc_plxx where ") +
           ownerCondition(owner, binds) + QStringLiteral(") order by g_sn");
}

QString bomSourcesSql(const BomOwner& owner, QVariantList& binds) {
    // The owner is bound only to leave its own goods out; staging does not change which sources
    // are listed.
    binds = {owner.key};
    return QStringLiteral("select * from jxc_goods where g_sn<>'00000000' and g_jy=0 and "
                          "g_tssp<>0 and g_sn<>? order by g_sn");
}

int bomLineCount(const BomOwner& owner) {
    QVariantList binds;
    const QString where = ownerCondition(owner, binds);
    return getScalar(QStringLiteral("select count(*) from jxc_plxx where ") + where, binds).toInt();
}

QString bomRefusal(const BomOwner& owner, const QString& component) {
    if (component.compare(owner.key, Qt::CaseInsensitive) == 0)
        return QStringLiteral("该配料信息不能加入！");
    QVariantList binds{component};
    const QString where = ownerCondition(owner, binds);
    // The component is bound before the owner's values because pl_gsn=? comes first in the text.
    if (!getScalar(QStringLiteral("select pl_gsn from jxc_plxx where pl_gsn=? and ") + where +
                       QStringLiteral(" limit 1"),
                   binds)
             .isEmpty())
        return QStringLiteral("配料信息已存在，不能加入！");
    // Staged lines belong to goods without a number: nothing can lead back to them.
    if (!owner.staged && leadsTo(component, owner.key))
        return QStringLiteral("该配料信息不能加入！");
    return {};
}

bool addBomLine(const BomOwner& owner, const QString& component, double quantity, Prompt& prompt) {
    // Rounding comes before the check, so 0.0004 with qtyDecimals 3 becomes 0 and is refused.
    quantity = roundTo(quantity, qtyDecimals);
    if (quantity <= 0) {
        prompt.inform(QStringLiteral("配料数量必须大于0，重新输入！"));
        return false;
    }
    const QString refusal = bomRefusal(owner, component);
    if (!refusal.isEmpty()) {
        prompt.inform(refusal);
        return false;
    }
    execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,a_name) values (?,?,?,?)"),
            {owner.key, component, quantity, operatorName});
    return true;
}

bool modifyBomLine(qint64 lineId, double quantity, Prompt& prompt) {
    quantity = roundTo(quantity, qtyDecimals);
    if (quantity <= 0) {
        prompt.inform(QStringLiteral("配料数量必须大于0，重新输入！"));
        return false;
    }
    // Only the quantity changes; the component is not checked against the bill again.
    execSql(QStringLiteral("update jxc_plxx set pl_sl=? where id=?"), {quantity, lineId});
    return true;
}

void deleteBomLine(qint64 lineId) {
    execSql(QStringLiteral("delete from jxc_plxx where id=?"), {lineId});
}

int copyBom(const BomOwner& owner, const QString& sourceSn) {
    Transaction tx;
    int added = 0;
    for (const QSqlRecord& r : selectRecords(
             QStringLiteral("select pl_gsn,pl_sl,pl_note from jxc_plxx where g_sn=? order by id"),
             {sourceSn})) {
        const QString component = variantText(r.value(0));
        // Refused components are skipped silently; the return value counts only the rows inserted.
        if (!bomRefusal(owner, component).isEmpty())
            continue;
        execSql(QStringLiteral(
                    "insert into jxc_plxx (g_sn,pl_gsn,pl_sl,pl_note,a_name) values (?,?,?,?,?)"),
                {owner.key, component, r.value(1), r.value(2), operatorName});
        ++added;
    }
    tx.commit();
    return added;
}

void adoptStagedBom(const BomOwner& staged, const QString& goodsSn) {
    // goodsSn is bound first for set g_sn=?, then the staged key and operator follow for the where
    // clause.
    QVariantList binds{goodsSn};
    const QString where = ownerCondition(staged, binds);
    execSql(QStringLiteral("update jxc_plxx set g_sn=? where ") + where, binds);
}

void discardStagedBom(const BomOwner& staged) {
    QVariantList binds;
    const QString where = ownerCondition(staged, binds);
    execSql(QStringLiteral("delete from jxc_plxx where ") + where, binds);
}
