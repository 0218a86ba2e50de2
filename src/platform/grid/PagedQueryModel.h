#pragma once

#include "platform/grid/ConnectionSettings.h"
#include "platform/grid/GridSource.h"
#include "platform/grid/HeldRows.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSqlError>
#include <QSqlRecord>

#include <exception>
#include <functional>
#include <memory>

class QSqlDatabase;
class QSqlQuery;

// A select statement shown in a grid without holding the database: every statement it runs
// is read and finished at once, so no read snapshot outlives the call (an open statement on
// a connection would keep an old snapshot and make that connection's next write fail once
// another connection has committed).
//
// A short result (up to wholeCells values, that is rows times columns, and at least a page)
// is read whole when the statement runs, in one pass. A longer one stays in the database: the model
// counts it (together with the footer items the grid wants) with one aggregate statement, or,
// up to Limits::countedRows and without the grid's filters or sort, as it first reads it; it reads
// the rows a view asks for a page at a time (limit/offset over the statement, filtered and sorted
// in SQL as the grid asks) and keeps only the last few pages.
//
// A result whose count costs far more than its first page (Limits::countAside) is counted on a
// connection of its own in another thread: the view shows the first page at once, and the
// other rows and the footer come when the count is in (rows inserted, then counted()).
class PagedQueryModel : public QAbstractTableModel, public GridSource {
    Q_OBJECT
public:
    struct Limits {
        int wholeCells = 200000;
        int pageRows = 200;
        int keptPages = 6;
        // The most rows of a long result counted and totalled while it is first read (0: none,
        // one aggregate statement counts it). Worth it for a statement that sorts or groups
        // every row before it hands out the first, where reading on costs little and a second
        // run costs all of it again; not for one an index counts without reading the rows.
        int countedRows = 0;
        // When set, the most rows read whole, whatever their width: for a statement whose
        // rows are each read from a database page of their own, where every row read beyond
        // those a view first shows costs a read.
        int wholeRows = 0;
        // A long result is counted and totalled aside (see above).
        bool countAside = false;
        // After a preparation (runAfter), the first rows are read in its thread as well, on its
        // connection: for a statement whose preparation's `then` changes none of the rows it
        // reads. Not for a result counted as it is first read (countedRows).
        bool firstRowsAside = false;

        // For a list whose rows are each read from a page of their own and whose count costs
        // far more than its first page: that page is shown at once, the rest counted aside.
        static Limits countedAside() {
            Limits limits;
            limits.wholeRows = limits.pageRows;
            limits.countAside = true;
            return limits;
        }
        // For a long list its statement hands out in its own order, without sorting or
        // grouping every row first (read through an index): its first pages are held, the
        // rest counted and totalled as first read and read again a page at a time as shown.
        static Limits inOwnOrder();
    };

    explicit PagedQueryModel(const QString& connection, QObject* parent = nullptr);
    ~PagedQueryModel() override;

    const QString& connectionName() const { return m_connection; }
    void setLimits(const Limits& limits) { m_limits = limits; }
    // Counts a long result as it is first read, up to this many rows (Limits::countedRows).
    static constexpr int kCountedWhileRead = 100000;
    void setCountedRows(int rows) { m_limits.countedRows = rows; }
    const Limits& limits() const { return m_limits; }

    // Closes the model and replaces its statement ("?" placeholders bound in order).
    void setStatement(const QString& sql, const QVariantList& binds = {});
    const QString& statement() const { return m_sql; }
    // A statement of the same rows and columns that the database counts and totals faster
    // than the one shown (say, by an index the shown order cannot use): the count and the
    // footer come from it. setStatement drops it.
    void setCountingStatement(const QString& sql, const QVariantList& binds = {});
    const QVariantList& statementBinds() const { return m_binds; }

    // Runs the statement. On failure the model stays closed and error holds the database's
    // text.
    bool run(QString* error = nullptr);
    // The database's error of the last failed statement (none after a run that worked).
    const QSqlError& lastError() const { return m_lastError; }
    // Empties the model as its window closes the list: the rows go, and the memory of a search
    // over years goes back to the system. A new statement empties it without that, so that the
    // next search finds the pages it reads in the connection's cache.
    void close();
    // Empties the model and ends its reading, keeping the connection's cache and the program's
    // memory as they are: for a list read again in a moment (a long operation that must have
    // no reader open while it writes, then shows the list anew).
    void stopReading();
    bool isOpen() const { return m_open; }

    // The result's fields (names and types, no values); empty while closed.
    const QSqlRecord& fields() const { return m_fields; }
    int fieldIndex(const QString& field) const { return m_fields.indexOf(field); }
    // A row's values as a record, and one value by column.
    QSqlRecord record(int row) const;
    QVariant value(int row, int column) const;
    // The rows held in memory now.
    int heldRows() const;
    // The most rows of the current result read whole.
    int wholeRowLimit() const;

    // The statement's fields and first rows, read in the preparing thread on its own
    // connection once the preparation is done, so that the model's thread does not take the
    // statement's first step (which may read far into the file before its first row).
    class FirstRows {
    public:
        // Reads them on `connection` (of the calling thread); a failure leaves them to the
        // model's own connection.
        void readOn(const QString& connection);

    private:
        friend class PagedQueryModel;
        QString m_sql;
        QVariantList m_binds;
        Limits m_limits;
        bool m_wanted = false; // Limits::firstRowsAside, and the statement not read on
        bool m_read = false;
        QSqlRecord m_fields;
        HeldRows m_rows;
    };

    // A long preparation of the statement's rows (say, the figures a report collects into a
    // scratch table), run in a thread of its own before the statement runs.
    struct Preparation {
        // In the preparing thread; what it throws is handed to `then`. Once its own work is
        // done it may read the statement's first rows on its connection (first.readOn).
        std::function<void(FirstRows& first)> aside;
        // In the model's thread once `aside` returned, given what it threw (null when nothing),
        // before the statement runs; answers whether it runs (the model is left empty
        // otherwise).
        std::function<bool(std::exception_ptr)> then;
        // Makes `aside` return as soon as it can; called from the model's thread.
        std::function<void()> interrupt;
    };
    // Opens the model on its statement after `preparation`: meanwhile it is open on no rows and
    // counting (isCounting(), the grid's footer "正在统计…"), and the window's thread is free;
    // once the preparation is in, the statement runs as run() runs it. waitForCount() waits for
    // both. A new statement, close() or a new preparation drops one under way.
    void runAfter(Preparation preparation);
    bool isPreparing() const { return m_prepared != nullptr; }

    // True while a long result is being counted aside, or prepared: rowCount() answers the
    // rows of the first page (none while prepared) until then.
    bool isCounting() const { return m_aside != nullptr || m_prepared != nullptr; }
    // Waits for the count being taken aside (or takes it here when there is none): rowCount()
    // then answers every row. It takes what a thread aside handed back only when the hand-back
    // gate lets it (see setHandBackGate): while the gate is shut, a count aside is dropped and
    // the rows are counted here, and a preparation's follow-up is left to run once the gate
    // opens; false then, and the model shows no rows, totals nor found rows until it has run.
    bool waitForCount();
    // Makes the connection of an aside count ready once it is open (the program's SQL
    // functions, its busy wait) and answers what interrupts a statement running on it; runs in
    // the counting thread. Set once at start-up.
    using AsideSetup = std::function<std::function<void()>(QSqlDatabase& db)>;
    static void setAsideSetup(AsideSetup setup);
    // Whether the application's thread may take back now what a thread aside handed it (a count,
    // a preparation and its `then`): not while its working connection is busy, as from inside a
    // statement or a long work's transaction, where the follow-up would run inside them. Set once
    // at start-up; none set, every hand-back runs when its event comes.
    using HandBackGate = std::function<bool()>;
    static void setHandBackGate(HandBackGate gate);
    // Called in the application's thread after each statement a model read to its end on its
    // connection (a search's rows, a page, a count, a total): the data layer gives back the
    // pages it left in the connection's cache where they are many. Set once at start-up; none
    // set, the pages stay until the list closes.
    using AfterReading = std::function<void(const QString& connection)>;
    static void setAfterReading(AfterReading afterReading);
    // Called after a list closes, in the application's thread with its connection, and after
    // each count aside, in the counting thread with that thread's own: the data layer gives back
    // every page the connection's cache holds and no statement uses (the next search reads them
    // again from the system's file cache). Set once at start-up; none set, they stay until the
    // connection closes.
    using ReleasePages = std::function<void(const QSqlDatabase& db)>;
    static void setReleasePages(ReleasePages release);
    // Posts again what the gate held back, to be taken when the application's thread next handles
    // its events (and the gate lets it); called when what shut the gate ends.
    static void handBackDeferred();
    // Stops every count taken aside, of any model, and waits until their connections are
    // closed (before the database is closed, replaced or restored).
    static void stopAsideCounts();
    // Stops them and ends the threads that take counts and preparations: once it returns, what
    // those threads kept of their own (their thread-local objects) is gone. At the application's
    // end, before the program's static objects go; a later count or preparation starts them
    // again.
    static void endThreadsAside();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    bool isPaged() const override { return m_open && m_paged; }
    void setGridFilters(const QList<GridFilter>& filters) override;
    void setGridSort(const QString& field, Qt::SortOrder order) override;
    void setWantedSummaries(const QList<QPair<QString, SummaryKind>>& items) override;
    QVariant summary(const QString& field, SummaryKind kind) override;
    int findRow(const QString& field, const QVariant& value) override;
    bool holdsRow(int row) const override;
    bool forEachRow(const std::function<bool(const QVariantList& values)>& visit) override;

    // A count taken aside (in the .cpp, with the thread that takes them).
    struct Aside;
    // A preparation under way (in the .cpp, with the thread that runs them).
    struct Prepared;

signals:
    // The count and totals taken aside are in.
    void counted();

protected:
    // The count and totals of a long result read on while it is first read.
    struct RestTotals {
        qint64 rows = 0;
        QList<double> sums;   // per column asked for, of the values that are not null
        QList<qint64> values; // per column asked for, how many were not null
    };
    // Reads the rest of q's rows up to `most` rows in all, adding to totals the given columns;
    // answers true when it read the last row. Reads through QSqlQuery; a model on a driver
    // that can step its statement more cheaply may do so.
    virtual bool readRest(QSqlQuery& q, qint64 most, const QList<int>& columns, RestTotals& totals);

private:
    using Row = QVariantList;
    struct Shaped {
        QString sql;
        QVariantList binds;
    };

    // A select of columns (or aggregate terms) over the statement as the subquery "q", with
    // the grid's filters and, unless for an aggregate, its sort.
    Shaped shaped(const QString& columns = QStringLiteral("*"), bool aggregate = false) const;
    QString columnRef(const QString& field) const;
    bool exec(QSqlQuery& query, const Shaped& statement, QString* error) const;
    // A statement of the model's read to its end and finished (see setAfterReading).
    void readingDone() const;
    // Drops the result (the caller resets the model around it).
    void forget();
    void emptyModel(); // the rows gone, the model reset
    void resetPages();
    void countRows() const;
    // The count and footer terms of the wanted items, and the keys of their values.
    QString countTerms(QStringList& keys) const;
    bool countsAside() const;
    void startAside() const;
    void cancelAside() const;
    void takeAside(const std::shared_ptr<Aside>& aside);
    void cancelPrepared();
    // The preparation is in: its `then`, and the statement run (or its first rows taken).
    void takePrepared(const std::shared_ptr<Prepared>& prepared);
    // Opens the model on the statement's fields (in m_fields) and first rows, read up to one
    // past those read whole, on the database of `db`; within a reset of the model.
    void openOn(const QSqlDatabase& db, HeldRows rows);
    static int wholeRowLimit(const Limits& limits, int columns);
    // Counts on the model's own connection and brings the rows shown up to the count.
    void countHere();
    void applyCount(int count, const QStringList& keys, const QVariantList& values);
    void countRestOfPass(QSqlQuery& q, const HeldRows& read);
    // The kept page that holds the row (read first where it is not kept).
    const HeldRows& pageOf(int row) const;
    void loadPage(int page) const;

    QString m_connection;
    Limits m_limits;
    ConnectionSettings m_asideSource; // the database a long result is counted aside on
    QString m_sql;
    QVariantList m_binds;
    QString m_countingSql;
    QVariantList m_countingBinds;
    bool m_open = false;
    bool m_paged = false;
    QSqlRecord m_fields;
    mutable QSqlError m_lastError;
    QStringList m_wrappedNames; // column names as an outer select sees them
    HeldRows m_whole;

    QList<GridFilter> m_filters;
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QList<QPair<QString, SummaryKind>> m_wanted;

    mutable int m_count = -1;                     // paged: -1 until counted
    mutable int m_known = -1;                     // counting aside: the rows shown until then
    mutable std::shared_ptr<Aside> m_aside;       // the count being taken aside
    std::shared_ptr<Prepared> m_prepared;         // the preparation under way
    mutable QHash<QString, QVariant> m_summaries; // "<kind>:<lower-case field>" -> value
    mutable QHash<int, HeldRows> m_pages;
    mutable QList<int> m_recent; // page numbers, most recent last
};
