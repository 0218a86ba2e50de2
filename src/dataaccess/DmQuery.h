#pragma once

#include "platform/grid/PagedQueryModel.h"

#include <QVariantList>
#include <exception>
#include <functional>

// One of the data module's named queries: a statement with bound values that a window
// sets, opens and shows in a grid. It holds no statement open on its connection: a short
// result is read whole when it opens, a long one a page at a time as a view scrolls, with
// its count, footer, filters and sort done in SQL (see PagedQueryModel).
class DmQuery : public PagedQueryModel {
    Q_OBJECT
public:
    DmQuery(const QString& name, const QString& connection, QObject* parent = nullptr);

    const QString& name() const { return m_name; }

    // Closes the query and replaces its statement.
    void setSqlText(const QString& sql, const QVariantList& binds = {});
    const QString& sqlText() const { return statement(); }
    const QVariantList& bindValues() const { return statementBinds(); }

    // Runs the statement; a failure raises DbError and leaves the query closed.
    void open();
    // Replaces the statement and runs it under these limits, counted and totalled by
    // `countingSql` when one is given (see PagedQueryModel).
    void open(const QString& sql, const QVariantList& binds, const Limits& limits,
              const QString& countingSql = {}, const QVariantList& countingBinds = {});
    // The same after `read`, run in a thread of its own where the query is on a database file
    // or server: there the working connection's statements run on a read-only connection of that
    // thread (AsideReadConnection), so that a long reading does not hold the window's thread; the
    // grid shows the query counting meanwhile. `then` runs in the query's thread once `read` is
    // done, given what it threw (null when nothing), before the statement runs, and answers whether
    // it runs (the query is left empty otherwise). The statement runs when the query is asked for
    // its rows' count or totals, or when the event loop delivers the reading, whichever comes
    // first.
    void openAfterReading(std::function<void()> read, std::function<bool(std::exception_ptr)> then,
                          const QString& sql, const QVariantList& binds, const Limits& limits,
                          const QString& countingSql = {}, const QVariantList& countingBinds = {});
    // Runs the statement again, keeping it.
    void requery() { open(); }

    // Rows of the result (under the grid's filters while it is paged), once counted.
    int recordCount() {
        waitForCount();
        return rowCount();
    }
    using PagedQueryModel::value;
    QVariant value(int row, const QString& field) const;
    QString text(int row, const QString& field) const;
    double number(int row, const QString& field) const;

protected:
    bool readRest(QSqlQuery& q, qint64 most, const QList<int>& columns,
                  RestTotals& totals) override;

private:
    QString m_name;
};
