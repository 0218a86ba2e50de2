/*
 * Holds the rules and SQL behind the employee dialogs, all working on jxc_user. Adding and
 * modifying both pass through checkedName, which refuses a blank or duplicate name. They also use
 * values, which builds the eleven shared bind values in column order. Adding then draws a new
 * number and inserts under one transaction, while modifying updates by id. Deleting refuses the
 * built-in number and an employee in use before asking. handlerFilter turns a caller tag into a
 * where-clause through the document kinds table.
 */
#include "masterdata/employees/UserLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/DocumentKinds.h"
#include "engine/Numbering.h"
#include "engine/TextUtils.h"
#include "engine/UnusedDelete.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

namespace {

// The row with exceptId is left out of the check. Adding passes -1, so no row is excluded;
// modifying passes the employee's own id, so keeping the same name is accepted.
bool nameTaken(const QString& name, qint64 exceptId) {
    return !getScalar(QStringLiteral("select u_name from jxc_user where u_name=? and id<>?"),
                      {name, exceptId})
                .isEmpty();
}

// Refuses an empty or taken name; the stored name otherwise.
QString checkedName(const EmployeeFields& f, qint64 exceptId, Prompt& prompt) {
    // A name of only spaces counts as empty.
    if (f.name.trimmed().isEmpty()) {
        prompt.inform(QStringLiteral("员工姓名必须填写！"));
        return {};
    }
    // The duplicate check uses the trimmed, sanitized form, which is the same text that is stored.
    const QString name = sanitizeTextLight(f.name.trimmed());
    if (nameTaken(name, exceptId)) {
        prompt.inform(QStringLiteral("员工姓名不能重复！"));
        return {};
    }
    return name;
}

// The order must match the placeholders of both the insert and the update. The short code u_jm is
// built from the pinyin initials of the trimmed name, before sanitizing, and every text is trimmed
// and then sanitized. The four flags are stored as 0 or 1.
QVariantList values(const QString& name, const EmployeeFields& f) {
    return {name,
            sanitizeTextLight(pinyinInitials(f.name.trimmed())),
            sanitizeTextLight(f.duty.trimmed()),
            roundTo(f.rate, 2),
            sanitizeTextLight(f.tele.trimmed()),
            sanitizeTextLight(f.address.trimmed()),
            sanitizeTextLight(f.note.trimmed()),
            int(f.purchasing),
            int(f.sales),
            int(f.stock),
            int(f.disabled)};
}

} // namespace

QString employeeListSql() {
    return QStringLiteral("select * from jxc_user where u_name<>'' order by id");
}

QString handlerPickerSql() {
    return QStringLiteral("select * from jxc_user where u_jy=0 order by id");
}

QString addEmployee(const EmployeeFields& fields, Prompt& prompt) {
    const QString name = checkedName(fields, -1, prompt);
    if (name.isEmpty())
        return {};
    // Drawing the number and inserting run under one Transaction, which is committed only after
    // the insert.
    Transaction tx;
    const QString sn = newSn(QStringLiteral("jxc_user"), QStringLiteral("u_sn"));
    // The eleven values plus the new number fill the twelve placeholders. u_cgpl and u_xspl start
    // at 0, and the warehouse columns get fixed literals.
    execSql(QStringLiteral("insert into jxc_user (u_name,u_jm,u_duty,u_tc,u_tele,u_address,u_note,"
                           "u_cg,u_xs,u_kc,u_jy,u_sn,u_cgpl,u_xspl,ck_sn,ck_name) values "
                           "(?,?,?,?,?,?,?,?,?,?,?,?,0,0,'-1','所有仓库')"),
            values(name, fields) + QVariantList{sn});
    tx.commit();
    return sn;
}

bool modifyEmployee(qint64 id, const EmployeeFields& fields, Prompt& prompt) {
    const QString name = checkedName(fields, id, prompt);
    if (name.isEmpty())
        return false;
    // The id, appended last, binds the where-clause. u_sn and the warehouse columns are not
    // touched, and u_cgpl and u_xspl are set back to 0.
    execSql(QStringLiteral("update jxc_user set u_name=?,u_jm=?,u_duty=?,u_tc=?,u_tele=?,"
                           "u_address=?,u_note=?,u_cg=?,u_xs=?,u_kc=?,u_jy=?,u_cgpl=0,u_xspl=0 "
                           "where id=?"),
            values(name, fields) + QVariantList{id});
    return true;
}

bool deleteEmployee(const QString& sn, Prompt& prompt) {
    // This number is refused before any lookup or question.
    if (sn == u"100001") {
        prompt.inform(QStringLiteral("系统内置员工，不能删除！"));
        return false;
    }
    // deleteUnlessInUse receives the in-use test, the notice shown when it holds, the confirmation
    // question and the delete itself as a lambda. Its result is this function's result.
    return deleteUnlessInUse(
        {.inUse = namedBy(NamedRow::Employee, sn),
         .inUseNotice = QStringLiteral("该员工已发生过业务，不能删除！"),
         .question = QStringLiteral("您确定要删除当前员工吗！"),
         .remove = [&] { execSql(QStringLiteral("delete from jxc_user where u_sn=?"), {sn}); }},
        prompt);
}

void setEmployeeDisabled(qint64 id, bool disabled) {
    execSql(QStringLiteral("update jxc_user set u_jy=? where id=?"), {int(disabled), id});
}

// The first document kind whose handlerTag equals the caller's tag decides, and its handlerFlag
// names the column. For example, a kind with handlerFlag u_xs yields "where u_jy=0 and u_xs<>0". A
// tag that matches no kind gives an empty string.
QString handlerFilter(const QString& callerTag) {
    for (const DocumentKind& k : documentKinds())
        if (k.handlerTag == callerTag)
            return QStringLiteral("where u_jy=0 and %1<>0").arg(k.handlerFlag);
    return QString();
}
