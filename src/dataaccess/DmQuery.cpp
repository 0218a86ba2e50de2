#include "dataaccess/DmQuery.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

DmQuery::DmQuery(const QString& name, const QString& connection, QObject* parent)
    : QSqlQueryModel(parent), m_name(name), m_connection(connection) {
    setObjectName(name);
}

void DmQuery::setSqlText(const QString& sql, const QVariantList& binds) {
    close();
    m_sql = sql;
    m_binds = binds;
}

void DmQuery::open() {
    QSqlQuery q = prepareQuery(m_connection, m_sql, m_binds);
    if (!q.exec()) {
        const DbError error = statementError(q.lastError(), m_sql);
        close();
        throw error;
    }
    setQuery(std::move(q));
    m_open = true;
}

void DmQuery::close() {
    if (m_open)
        clear();
    m_open = false;
}

int DmQuery::recordCount() {
    while (canFetchMore())
        fetchMore();
    return rowCount();
}

int DmQuery::fieldIndex(const QString& field) const {
    return record().indexOf(field);
}

QVariant DmQuery::value(int row, const QString& field) const {
    const int col = fieldIndex(field);
    if (col < 0)
        throw DbError(QStringLiteral("查询 %1 中没有字段 %2").arg(m_name, field));
    return record(row).value(col);
}

QString DmQuery::text(int row, const QString& field) const {
    return variantText(value(row, field));
}

double DmQuery::number(int row, const QString& field) const {
    return value(row, field).toDouble();
}
