/*
 * Carries out the login window's database steps, without widgets: checking an operator's password,
 * claiming the one session an operator may hold on an account set, and completing the login. The
 * expected order is checkLogin, then claimSession, then completeLogin. completeLogin writes the
 * shared login context (operator, role, set, database file, local address) before the log row and
 * the parameters are handled.
 */
#include "app/LoginLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/SessionLock.h"
#include "engine/Globals.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/Passwords.h"
#include "engine/SchemaUpgrade.h"
#include "platform/Prompt.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSqlRecord>

namespace {

// Rows for one operator name, lowest id first. Callers use only the first row, so when a name
// appears twice the earlier-created row decides.
QList<QSqlRecord> operatorRows(const QString& name) {
    return selectRecords(QStringLiteral("select a_sn,a_name,r_sn,a_pwd from jxc_admin where "
                                        "a_name=? order by id"),
                         {name});
}

} // namespace

bool checkLogin(const QString& name, const QString& typedPassword) {
    if (name.isEmpty())
        return false;
    const auto rows = operatorRows(name);
    // False when no row matches. Only the first row's stored password is compared, through
    // passwordMatches.
    return !rows.isEmpty() &&
           passwordMatches(variantText(rows.first().value(QStringLiteral("a_pwd"))), typedPassword);
}

bool claimSession(const QString& name, const QString& setName, const QString& dbFile,
                  SessionLock* lock, Prompt& prompt) {
    // Logging in again as the same operator on the same set, for example after a switch of
    // operator back to oneself, needs no new lock.
    if (currentSession().holds(dbFile, name))
        return true;
    QString holder;
    // When acquire fails, holder receives a description of the session that holds the lock. An
    // empty holder drops the parenthesised part from the message below.
    if (lock->acquire(dbFile, name, &holder))
        return true;
    prompt.inform(QStringLiteral("操作员“%1”已经登录了帐套“%2”%3。\r\n\r\n同一操作员不能同时登录"
                                 "两次：请先在那里退出本系统，或用其他操作员登录。")
                      .arg(name, setName,
                           holder.isEmpty()
                               ? QString()
                               : QStringLiteral("（") + holder + QStringLiteral("）")));
    return false;
}

bool completeLogin(const QString& name, const QString& setName, const QString& dbFile,
                   Prompt& prompt) {
    const auto rows = operatorRows(name);
    if (rows.isEmpty())
        return false;
    const QSqlRecord& row = rows.first();
    // Every context global is set before the log row is written and the parameters are loaded.
    localIp = localIpAddress();
    operatorName = variantText(row.value(QStringLiteral("a_name")));
    operatorSn = variantText(row.value(QStringLiteral("a_sn")));
    roleSn = variantText(row.value(QStringLiteral("r_sn")));
    dbFileName = dbFile;
    accountSetName = setName;
    // While another program writes, the row waits for the lock, not the operator.
    writeLogWhenFree(QStringLiteral("登录系统"));
    // When the parameters end the program, the context has already been filled and the schema
    // upgrade is skipped.
    if (!loadParameters(prompt))
        return false;
    upgradeDatabase();
    return true;
}

QString localIpAddress() {
    const auto addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress& address : addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    return QStringLiteral("127.0.0.1");
}
