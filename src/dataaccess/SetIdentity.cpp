/*
 * Reads and writes the single jxc_ztbs row that holds a set's identity and data stamp, each a
 * fresh UUID text without braces. writeSetIdentity runs the two statements setIdentityStatements
 * gives, first deleting every row and then inserting one, so the table ends with one row.
 */
#include "dataaccess/SetIdentity.h"

#include <QSqlRecord>
#include <QUuid>

namespace {

QString newToken() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

SetIdentity readSetIdentity(const QString& connection) {
    // A set whose table is missing yields an empty identity rather than an error.
    if (!tableExists(QStringLiteral("jxc_ztbs"), connection))
        return {};
    const QList<QSqlRecord> rows = selectRecords(
        QStringLiteral("select zt_bs,zt_hf from jxc_ztbs order by id limit 1"), {}, connection);
    if (rows.isEmpty())
        return {};
    return {variantText(rows.first().value(0)), variantText(rows.first().value(1))};
}

void makeSetIdentity() {
    writeSetIdentity(newSetIdentity());
}

void writeSetIdentity(const SetIdentity& identity, const QString& connection) {
    const QStringList statements = setIdentityStatements();
    execSqlOn(connection, statements.at(0));
    // The values are bound to the two ? placeholders in order: id, then stamp.
    execSqlOn(connection, statements.at(1), {identity.id, identity.stamp});
}

QStringList setIdentityStatements(const QString& id, const QString& stamp) {
    return {QStringLiteral("delete from jxc_ztbs"),
            QStringLiteral("insert into jxc_ztbs (zt_bs,zt_hf) values (%1,%2)").arg(id, stamp)};
}

QString newSetStamp() {
    return newToken();
}

SetIdentity newSetIdentity() {
    return {newToken(), newToken()};
}
