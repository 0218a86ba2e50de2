/*
 * Reads a role's right text from one jxc_role column and tests one 1-based character in it.
 * hasRight reads the current role's row (roleSn), and hasRightOf reaches the role through the
 * named operator's jxc_admin row. Both pass the column through rightColumn, so only the listed
 * names are formatted into the statement, and any other name raises DbError before a query runs.
 */
#include "engine/Rights.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"

namespace {

// The column name goes into the statement, so only the right columns are accepted.
const QString& rightColumn(const QString& column) {
    static const QStringList columns{
        QStringLiteral("cggl"), QStringLiteral("xsgl"), QStringLiteral("kcgl"),
        QStringLiteral("tjgl"), QStringLiteral("wlzk"), QStringLiteral("qtcz"),
        QStringLiteral("rcgl"),
    };
    if (!columns.contains(column))
        throw DbError(QStringLiteral("没有权限列 %1").arg(column));
    return column;
}

} // namespace

bool rightAt(const QString& rights, int position) {
    // Position 1 is the first character. With rights "0101", position 2 gives true, while position
    // 5 and position 0 give false. An empty text, which is what getScalar returns when no row is
    // found, is false at every position.
    return position >= 1 && position <= rights.size() &&
           rights.at(position - 1) == QLatin1Char('1');
}

bool hasRight(const QString& column, int position) {
    return rightAt(
        getScalar(QStringLiteral("select %1 from jxc_role where r_sn=?").arg(rightColumn(column)),
                  {roleSn}),
        position);
}

bool hasRightOf(const QString& column, int position, const QString& name) {
    return rightAt(getScalar(QStringLiteral("select a.%1 from jxc_role a join jxc_admin b on "
                                            "a.r_sn=b.r_sn where b.a_name=?")
                                 .arg(rightColumn(column)),
                             {name}),
                   position);
}

bool warehousesBound() {
    return toBool(paraWarehouseBinding) && roleSn != kAdministratorsRole;
}
