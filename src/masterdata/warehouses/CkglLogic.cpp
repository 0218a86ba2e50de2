/*
 * Builds the warehouse search statements with each typed text bound as a parameter, and holds the
 * save and delete logic for jxc_ckxx. Each warehouse stores its operators as two parallel
 * comma-terminated lists: the names in ck_aname and their a_sn numbers in ck_asn. Saving happens
 * inside one Transaction, so the flag resets, the row write and a rename carried into
 * jxc_goodslist are committed together.
 */
#include "masterdata/warehouses/CkglLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Numbering.h"
#include "engine/TextUtils.h"
#include "engine/UnusedDelete.h"
#include "masterdata/shared/MasterListSearch.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

namespace {

QString likeTest(const QString& column) {
    // Only the column and kLikeEscape go into the SQL; the pattern itself is bound separately
    // through likeContains.
    return column + kLikeEscape;
}

} // namespace

SqlText warehouseQuickSearch(const QString& key) {
    SqlText out;
    out.sql = QStringLiteral("select * from jxc_ckxx where 1=1 ");
    // Example: the key " ab " trims to "ab", and each of the five columns gets its own test and
    // its own bind of likeContains("ab"), so the binds line up in order with the placeholders.
    const QString text = key.trimmed();
    if (!text.isEmpty()) {
        QStringList tests;
        for (const char* column : {"ck_name", "ck_jm", "ck_fzr", "ck_tele", "ck_address"}) {
            tests.append(likeTest(QLatin1String(column)));
            out.binds.append(likeContains(text));
        }
        out.sql += QStringLiteral("and (") + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    out.sql += QStringLiteral(" order by id");
    return out;
}

SqlText warehouseAdvancedSearch(const WarehouseCriteria& criteria) {
    SqlText out;
    out.sql = QStringLiteral("select * from jxc_ckxx where 1=1 ");
    const QString name = criteria.name.trimmed();
    if (!name.isEmpty()) {
        // The name criterion tests both ck_name and ck_jm, so it binds the same text twice.
        out.sql += QStringLiteral(" and (") + likeTest(QStringLiteral("ck_name")) +
                   QStringLiteral(" or ") + likeTest(QStringLiteral("ck_jm")) +
                   QStringLiteral(") ");
        out.binds << likeContains(name) << likeContains(name);
    }
    const std::pair<QString, QString> others[] = {{QStringLiteral("ck_fzr"), criteria.manager},
                                                  {QStringLiteral("ck_tele"), criteria.tele},
                                                  {QStringLiteral("ck_address"), criteria.address}};
    // Each other criterion adds an AND test only when it is non-empty after trimming; with every
    // criterion empty, the statement lists all warehouses, newest first.
    for (const auto& [column, typed] : others) {
        const QString text = typed.trimmed();
        if (text.isEmpty())
            continue;
        out.sql += QStringLiteral(" and ") + likeTest(column) + QLatin1Char(' ');
        out.binds << likeContains(text);
    }
    out.sql += QStringLiteral(" order by id desc");
    return out;
}

QStringList warehouseOperatorNames() {
    QStringList names;
    for (const QSqlRecord& r :
         selectRecords(QStringLiteral("select a_name from jxc_admin order by r_sn")))
        names.append(variantText(r.value(0)));
    return names;
}

QList<bool> tickedOperators(const QStringList& treeNames, const QString& storedNames) {
    // Example: stored "b,d," with tree a,b,c,d gives false, true (cursor moves to d), false, true.
    const QStringList wanted = storedNames.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<bool> ticked;
    qsizetype cursor = 0;
    for (const QString& name : treeNames) {
        const bool hit = cursor < wanted.size() && name == wanted.at(cursor);
        if (hit)
            ++cursor;
        ticked.append(hit);
    }
    return ticked;
}

QString saveWarehouse(const QString& sn, const WarehouseFields& fields, Prompt& prompt) {
    const bool modify = !sn.isEmpty();
    const QString name = fields.name.trimmed();
    if (name.isEmpty()) {
        prompt.inform(QStringLiteral("仓库名称必须填写！"));
        return {};
    }
    QString names, numbers;
    // Each operator adds a trailing comma to both lists, so a and b give "a,b,", and each number
    // is looked up by name.
    for (const QString& op : fields.operators) {
        names += op + QLatin1Char(',');
        numbers += getScalar(QStringLiteral("select a_sn from jxc_admin where a_name=?"), {op}) +
                   QLatin1Char(',');
    }
    // This refusal returns before the Transaction starts, so no row is changed.
    if (fields.operators.isEmpty()) {
        prompt.inform(modify ? QStringLiteral("必须选择负责人！")
                             : QStringLiteral("必须选择操作员！"));
        return {};
    }

    Transaction tx;
    // The flag is cleared on every row before this row's values are written, so the saved
    // warehouse ends up carrying it.
    if (fields.isDefault)
        execSql(QStringLiteral("update jxc_ckxx set ck_default=0"));
    if (fields.isPos)
        execSql(QStringLiteral("update jxc_ckxx set ck_pos=0"));
    // These ten values follow the column order of both the insert and the update; the sn is
    // appended last, for ck_sn or for the where clause.
    const QVariantList values{name,
                              fields.manager.trimmed(),
                              names,
                              numbers,
                              fields.tele.trimmed(),
                              fields.address.trimmed(),
                              fields.note.trimmed(),
                              pinyinInitials(name),
                              int(fields.isDefault),
                              int(fields.isPos)};
    QString number = sn;
    if (!modify) {
        number = newSn(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"));
        execSql(QStringLiteral("insert into jxc_ckxx (ck_name,ck_fzr,ck_aname,ck_asn,ck_tele,"
                               "ck_address,ck_note,ck_jm,ck_default,ck_pos,ck_sn) values "
                               "(?,?,?,?,?,?,?,?,?,?,?)"),
                values + QVariantList{number});
    } else {
        // The old name is read before the update so a rename can be carried to this warehouse's
        // jxc_goodslist rows under the old name.
        const QString oldName =
            getScalar(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {sn});
        execSql(QStringLiteral("update jxc_ckxx set ck_name=?,ck_fzr=?,ck_aname=?,ck_asn=?,"
                               "ck_tele=?,ck_address=?,ck_note=?,ck_jm=?,ck_default=?,ck_pos=? "
                               "where ck_sn=?"),
                values + QVariantList{sn});
        if (name != oldName)
            execSql(
                QStringLiteral("update jxc_goodslist set ck_name=? where ck_name=? and ck_sn=?"),
                {name, oldName, sn});
    }
    tx.commit();
    return number;
}

bool deleteWarehouse(const QString& sn, Prompt& prompt) {
    // Hands the in-use test, the built-in check on "100001", the notices, the question and the
    // delete statement to deleteUnlessInUse, and returns its result.
    return deleteUnlessInUse(
        {.inUse = namedBy(NamedRow::Warehouse, sn),
         .inUseNotice = QStringLiteral("该仓库中有商品，或已发生过业务，不能删除！"),
         .builtIn = sn == u"100001",
         .builtInNotice = QStringLiteral("该该仓库为系统内置仓库，不能删除！"),
         .question = QStringLiteral("您确定要删除该仓库信息吗！"),
         .remove = [&] { execSql(QStringLiteral("delete from jxc_ckxx where ck_sn=?"), {sn}); }},
        prompt);
}
