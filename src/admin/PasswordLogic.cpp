/*
 * Checks an operator's typed password against jxc_admin and builds the password change and the
 * screen unlock on that check. Refusals and success are reported through the Prompt passed in.
 */
#include "admin/PasswordLogic.h"

#include "admin/AdminLogic.h"
#include "dataaccess/DataAccess.h"
#include "engine/Passwords.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

bool operatorPasswordMatches(const QString& operatorName, const QString& typed) {
    const auto rows = selectRecords(
        QStringLiteral("select a_pwd from jxc_admin where a_name=? order by id"), {operatorName});
    return !rows.isEmpty() &&
           passwordMatches(variantText(rows.first().value(QStringLiteral("a_pwd"))), typed);
}

bool changePassword(const QString& operatorName, const QString& current, const QString& newPassword,
                    const QString& repeated, Prompt& prompt) {
    // The comparison ignores surrounding spaces, but the untrimmed new password is what gets
    // stored.
    if (newPassword.trimmed() != repeated.trimmed()) {
        prompt.inform(QStringLiteral("两次密码输入不一致，不能修改密码！"));
        return false;
    }
    if (!operatorPasswordMatches(operatorName, current)) {
        prompt.inform(QStringLiteral("当前密码错误，不能修改密码！"));
        return false;
    }
    // Stores storedPasswordOf's form of the new password, under which passwordMatches checks it
    // later.
    execSql(QStringLiteral("update jxc_admin set a_pwd=? where a_name=?"),
            {storedPasswordOf(newPassword), operatorName});
    prompt.inform(QStringLiteral("密码修改成功！"));
    return true;
}

bool unlockScreen(const QString& operatorName, const QString& typed, Prompt& prompt) {
    // A match returns with no message; only a failure informs the operator.
    if (operatorPasswordMatches(operatorName, typed))
        return true;
    prompt.inform(QStringLiteral("用户密码错误，请重新输入！"));
    return false;
}
