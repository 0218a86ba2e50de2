#pragma once

#include <QSqlQueryModel>
#include <QVariantList>

// One of the data module's named queries: a statement with bound values that a window
// sets, opens and shows in a grid. Rows are fetched lazily as a view scrolls;
// recordCount() fetches the rest.
class DmQuery : public QSqlQueryModel {
    Q_OBJECT
public:
    DmQuery(const QString& name, const QString& connection, QObject* parent = nullptr);

    const QString& name() const { return m_name; }
    const QString& connectionName() const { return m_connection; }

    // Closes the query and replaces its statement.
    void setSqlText(const QString& sql, const QVariantList& binds = {});
    const QString& sqlText() const { return m_sql; }
    const QVariantList& bindValues() const { return m_binds; }

    // Runs the statement; a failure raises DbError and leaves the query closed.
    void open();
    void close();
    bool isOpen() const { return m_open; }
    // Runs the statement again, keeping it.
    void requery() { open(); }

    int recordCount();
    int fieldIndex(const QString& field) const;
    QVariant value(int row, const QString& field) const;
    QString text(int row, const QString& field) const;
    double number(int row, const QString& field) const;

private:
    QString m_name;
    QString m_connection;
    QString m_sql;
    QVariantList m_binds;
    bool m_open = false;
};
