#include "dataaccess/DmQuery.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"

DmQuery::DmQuery(const QString& name, const QString& connection, QObject* parent)
    : PagedQueryModel(connection, parent), m_name(name) {
    setObjectName(name);
}

void DmQuery::setSqlText(const QString& sql, const QVariantList& binds) {
    setStatement(sql, binds);
}

void DmQuery::open() {
    QString error;
    if (!run(&error)) {
        if (lastError().type() != QSqlError::NoError)
            throw statementError(lastError(), sqlText());
        throw DbError(error);
    }
}

QVariant DmQuery::value(int row, const QString& field) const {
    const int col = fieldIndex(field);
    if (col < 0)
        throw DbError(QStringLiteral("查询 %1 中没有字段 %2").arg(m_name, field));
    return value(row, col);
}

QString DmQuery::text(int row, const QString& field) const {
    return variantText(value(row, field));
}

double DmQuery::number(int row, const QString& field) const {
    return value(row, field).toDouble();
}
