/*
 * Stores operators in jxc_admin: it checks input, adds, edits, deletes, copies and pastes them.
 * Add and modify first check the typed input. Then, inside one transaction, they refuse a name
 * that another row holds and write the row. Add and paste draw the next a_sn through takeSn. An
 * early return leaves the transaction uncommitted.
 */
#include "admin/AdminLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Numbering.h"
#include "engine/Passwords.h"
#include "engine/TextUtils.h"
#include "engine/UnusedDelete.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

namespace {

// The checks both dialogs make before the name test.
bool inputAccepted(const OperatorInput& input, Prompt& prompt) {
    if (input.name.trimmed().isEmpty()) {
        prompt.inform(QStringLiteral("用户名称必须填写！"));
        return false;
    }
    // The two passwords are compared after trimming, so entries that differ only in outer spaces
    // count as equal.
    if (input.password.trimmed() != input.password2.trimmed()) {
        prompt.inform(QStringLiteral("两次密码输入不一致！"));
        return false;
    }
    return true;
}

// exceptId leaves out the row being edited; add passes -1 so that every row counts. An empty
// scalar means no match.
bool nameTaken(const QString& mapped, qint64 exceptId, Prompt& prompt) {
    const bool taken =
        !getScalar(QStringLiteral("select a_name from jxc_admin where a_name=? and id<>?"),
                   {mapped, exceptId})
             .isEmpty();
    if (taken)
        prompt.inform(QStringLiteral("用户名称不能重复！"));
    return taken;
}

} // namespace

QString storedPasswordOf(const QString& typed) {
    // A password that normalizes to empty is stored as empty text, not as the hash of an empty
    // value.
    return normalizePassword(typed).isEmpty() ? QString() : hashPassword(typed);
}

bool addOperator(const OperatorInput& input, Prompt& prompt) {
    if (!inputAccepted(input, prompt))
        return false;
    const QString name = sanitizeTextLight(input.name.trimmed());
    // The name test runs after the transaction opens, together with the insert it guards.
    Transaction tx;
    if (nameTaken(name, -1, prompt))
        return false;
    takeSn(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"), [&](const QString& sn) {
        execSql(
            QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values "
                           "(?,?,?,?,?)"),
            {sn, name, input.roleSn, roundTo(input.zreoje, 2), storedPasswordOf(input.password)});
    });
    tx.commit();
    return true;
}

bool modifyOperator(qint64 id, const OperatorInput& input, Prompt& prompt) {
    if (!inputAccepted(input, prompt))
        return false;
    const QString name = sanitizeTextLight(input.name.trimmed());
    Transaction tx;
    if (nameTaken(name, id, prompt))
        return false;
    const auto rows =
        selectRecords(QStringLiteral("select a_sn,a_name,r_sn from jxc_admin where id=?"), {id});
    if (rows.isEmpty())
        return false;
    const QString aSn = variantText(rows.first().value(QStringLiteral("a_sn")));
    const QString oldName = variantText(rows.first().value(QStringLiteral("a_name")));
    const QString roleSn = aSn == QLatin1String("100001")
                               ? variantText(rows.first().value(QStringLiteral("r_sn")))
                               : input.roleSn;
    execSql(QStringLiteral("update jxc_admin set a_name=?,r_sn=?,a_zreoje=? where id=?"),
            {name, roleSn, roundTo(input.zreoje, 2), id});
    // An empty password leaves a_pwd untouched; unlike add, modify never clears it.
    if (!normalizePassword(input.password).isEmpty())
        execSql(QStringLiteral("update jxc_admin set a_pwd=? where id=?"),
                {hashPassword(input.password), id});
    if (name != oldName) {
        // The LIKE pattern '%old,%' also catches entries that merely end in the old name, for
        // example '李张三,' when the old name is '张三'. renameInOperatorList then replaces only whole
        // entries, and rows it leaves unchanged are not rewritten.
        const auto bound = selectRecords(
            QStringLiteral("select id,ck_aname from jxc_ckxx where ck_aname") + kLikeEscape,
            {QStringLiteral("%") + likeEscaped(oldName) + QStringLiteral(",%")});
        for (const QSqlRecord& row : bound) {
            const QString list = variantText(row.value(QStringLiteral("ck_aname")));
            const QString renamed = renameInOperatorList(list, oldName, name);
            if (renamed != list)
                execSql(QStringLiteral("update jxc_ckxx set ck_aname=? where id=?"),
                        {renamed, row.value(QStringLiteral("id"))});
        }
    }
    tx.commit();
    return true;
}

bool deleteOperator(qint64 id, Prompt& prompt) {
    // An unknown id gives an empty number, and nothing is deleted.
    const QString aSn = getScalar(QStringLiteral("select a_sn from jxc_admin where id=?"), {id});
    if (aSn.isEmpty())
        return false;
    // The delete is refused when namedBy finds the operator's number in use or the operator is the
    // built-in administrator 100001. Otherwise the row is removed by a_sn after the question.
    return deleteUnlessInUse(
        {.inUse = namedBy(NamedRow::Operator, aSn),
         .inUseNotice = QStringLiteral("该操作员已发生过业务，不能删除！"),
         .builtIn = aSn == QLatin1String("100001"),
         .builtInNotice = QStringLiteral("内置系统管理员不能删除！"),
         .question = QStringLiteral("您确定要删除当前操作员吗！"),
         .remove = [&] { execSql(QStringLiteral("delete from jxc_admin where a_sn=?"), {aSn}); }},
        prompt);
}

OperatorCopy copyOperator(qint64 id) {
    OperatorCopy copy;
    const auto rows = selectRecords(
        QStringLiteral("select a_name,r_sn,a_pwd,a_zreoje from jxc_admin where id=?"), {id});
    // An unknown id gives an empty copy with a zero amount.
    if (rows.isEmpty())
        return copy;
    const QSqlRecord& row = rows.first();
    copy.name = QStringLiteral("复制 ") + variantText(row.value(QStringLiteral("a_name")));
    copy.roleSn = variantText(row.value(QStringLiteral("r_sn")));
    // The stored hash is copied as it is, so the pasted operator keeps the same password.
    copy.storedPassword = variantText(row.value(QStringLiteral("a_pwd")));
    copy.zreoje = row.value(QStringLiteral("a_zreoje")).toDouble();
    return copy;
}

QString pasteOperator(const OperatorCopy& copy) {
    QString name;
    takeSn(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"), [&](const QString& sn) {
        // The new number is appended to the name: '复制 张三' with number 100007 becomes '复制
        // 张三100007'.
        name = copy.name + sn;
        execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values "
                               "(?,?,?,?,?)"),
                {sn, name, copy.roleSn, copy.storedPassword, copy.zreoje});
    });
    return name;
}

QString renameInOperatorList(const QString& list, const QString& oldName, const QString& newName) {
    // Example: the list '张三,王五,' with old name '张三' and new name '李四' splits into '张三', '王五' and
    // '', and joins back as '李四,王五,'.
    QStringList entries = list.split(QLatin1Char(','));
    // The last entry is the empty text after the closing comma.
    for (int i = 0; i + 1 < entries.size(); ++i)
        if (entries.at(i).compare(oldName, Qt::CaseInsensitive) == 0)
            entries[i] = newName;
    return entries.join(QLatin1Char(','));
}
