#include "platform/grid/PagedQueryModel.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QtDebug>

#include <condition_variable>
#include <deque>
#include <malloc.h>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

QString errorText(const QSqlError& e) {
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The statement without an order by at its end (an aggregate over it needs no order).
QString withoutTrailingOrder(const QString& sql) {
    const qsizetype order = sql.lastIndexOf(QStringLiteral(" order by "), -1, Qt::CaseInsensitive);
    if (order < 0 || order < sql.lastIndexOf(QLatin1Char(')')) ||
        sql.indexOf(QStringLiteral(" limit "), order, Qt::CaseInsensitive) >= 0)
        return sql;
    return sql.left(order);
}

// The names an outer select gives the columns of a subquery: a name met again gets ":1",
// ":2" ... (compared without case), as SQLite names them.
QStringList wrappedNames(const QSqlRecord& fields) {
    QStringList names;
    QSet<QString> used;
    for (int c = 0; c < fields.count(); ++c) {
        const QString name = fields.fieldName(c);
        QString candidate = name;
        for (int n = 1; used.contains(candidate.toLower()); ++n)
            candidate = name + QLatin1Char(':') + QString::number(n);
        used.insert(candidate.toLower());
        names << candidate;
    }
    return names;
}

// The LIKE pattern of a condition's text, with LIKE's own characters escaped by '\'.
QString likePattern(const GridCondition& condition) {
    QString text = condition.text;
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    switch (condition.test) {
    case GridCondition::Test::Contains:
        return QLatin1Char('%') + text + QLatin1Char('%');
    case GridCondition::Test::BeginsWith:
        return text + QLatin1Char('%');
    case GridCondition::Test::Equals:
        return text;
    }
    return text;
}

QString summaryKey(const QString& field, SummaryKind kind) {
    return QString::number(int(kind)) + QLatin1Char(':') + field.toLower();
}

PagedQueryModel::AsideSetup& asideSetup() {
    static PagedQueryModel::AsideSetup setup;
    return setup;
}

PagedQueryModel::AfterReading& afterReading() {
    static PagedQueryModel::AfterReading hook;
    return hook;
}

PagedQueryModel::ReleasePages& releasePages() {
    static PagedQueryModel::ReleasePages hook;
    return hook;
}

// The application's thread alone reaches the two below.
PagedQueryModel::HandBackGate& handBackGate() {
    static PagedQueryModel::HandBackGate gate;
    return gate;
}

// In the application's thread: whether it may take back now what a thread aside handed it.
bool mayHandBack() {
    return !handBackGate() || handBackGate()();
}

// What was handed back while the gate was shut, in the order it came.
std::vector<std::function<void()>>& deferredHandBacks() {
    static std::vector<std::function<void()>> waiting;
    return waiting;
}

// What the threads handed back and the application's thread has not taken yet, in the order it
// came; each with an event posted to take it. They pass through this mutex rather than in the
// event itself, so that what a thread wrote before it is seen after it by the same lock, where a
// thread checker sees it too (Qt's own lock it does not see).
std::mutex g_handedMutex;
std::deque<std::function<void()>> g_handed;

// In the application's thread: the first handed back runs, or, while the gate is shut, waits with
// those held back before it.
void takeHandBack() {
    std::function<void()> deliver;
    {
        const std::lock_guard lock(g_handedMutex);
        if (g_handed.empty())
            return;
        deliver = std::move(g_handed.front());
        g_handed.pop_front();
    }
    if (mayHandBack())
        deliver();
    else
        deferredHandBacks().push_back(std::move(deliver));
}

// Runs `deliver` in the application's thread once it handles its posted events and the gate lets
// it. May run on any thread.
void postHandBack(std::function<void()> deliver) {
    QCoreApplication* const app = QCoreApplication::instance();
    if (!app)
        return;
    {
        const std::lock_guard lock(g_handedMutex);
        g_handed.push_back(std::move(deliver));
    }
    QMetaObject::invokeMethod(
        app, [] { takeHandBack(); }, Qt::QueuedConnection);
}

} // namespace

// A count taken aside: what it runs, and what it answers once it is done.
struct PagedQueryModel::Aside {
    // Hands the count to its model, in the model's thread.
    std::function<void(const std::shared_ptr<Aside>&)> deliver;
    ConnectionSettings source;
    Shaped statement;
    QStringList keys;
    std::mutex mutex;                // guards the members below
    std::condition_variable doneSet; // done became true
    std::function<void()> interrupt; // while the statement runs
    bool cancelled = false;
    bool done = false;
    bool ok = false;
    int count = 0;
    QVariantList values;

    void cancel() {
        const std::lock_guard lock(mutex);
        cancelled = true;
        if (interrupt)
            interrupt();
    }
    void waitUntilDone() {
        std::unique_lock lock(mutex);
        doneSet.wait(lock, [this] { return done; });
    }
};

// A preparation under way: what it runs, and what it answers once it is done.
struct PagedQueryModel::Prepared {
    Preparation preparation;
    FirstRows first; // the preparing thread's while it runs, the model's once done
    // Hands the preparation to its model, in the model's thread.
    std::function<void(const std::shared_ptr<Prepared>&)> deliver;
    std::mutex mutex;                // guards the members below
    std::condition_variable doneSet; // done became true
    bool running = false;
    bool cancelled = false;
    bool done = false;
    std::exception_ptr error;

    void cancel() {
        const std::lock_guard lock(mutex);
        cancelled = true;
        if (running && preparation.interrupt)
            preparation.interrupt();
    }
    void waitUntilDone() {
        std::unique_lock lock(mutex);
        doneSet.wait(lock, [this] { return done; });
    }
};

namespace {

// A piece of work of a thread of the models' done: taken off the thread's list, what it allocated
// given back to the system (rather than kept with the thread's own heap, which the window's
// thread never reuses), marked done under its mutex (`mark` clears what it held meanwhile) and
// handed to its model in the application's thread.
template <typename Work>
void handBack(std::mutex& listMutex, std::vector<std::shared_ptr<Work>>& list,
              const std::shared_ptr<Work>& work, const std::function<void(Work&)>& mark) {
    {
        const std::lock_guard lock(listMutex);
        std::erase(list, work);
    }
    malloc_trim(0);
    {
        const std::lock_guard lock(work->mutex);
        mark(*work);
        work->done = true;
    }
    work->doneSet.notify_all();
    postHandBack([work] { work->deliver(work); });
}

} // namespace

namespace {

// A thread of the models' own that runs the tasks given to it one after the other; made by the
// first. A std::thread, joined as it ends: once end() returns, the thread is gone with everything
// it kept of its own (its thread-local objects, such as the data layer's statements of a reading
// connection), which a QThread's wait() does not wait for. Called from the application's thread.
class TaskThread {
public:
    // `niceness`: how much less than the window's thread it gets the processor.
    explicit TaskThread(int niceness) : m_niceness(niceness) {}
    ~TaskThread() { end(); }
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    // Runs `task` in the thread after those given before it; answers whether that started the
    // thread.
    bool post(std::function<void()> task) {
        bool started = false;
        {
            const std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
            if (!m_thread.joinable()) {
                m_ending = false;
                m_thread = std::thread([this] { run(); });
                started = true;
            }
        }
        m_wake.notify_one();
        return started;
    }

    // Runs `task` in the thread after those given before it and waits until it has run; nothing
    // where the thread does not run, or from the thread itself.
    void runAndWait(const std::function<void()>& task) {
        std::unique_lock lock(m_mutex);
        if (!m_thread.joinable() || std::this_thread::get_id() == m_thread.get_id())
            return;
        bool ran = false;
        m_tasks.push_back([&] {
            task();
            const std::lock_guard doneLock(m_mutex);
            ran = true;
            m_ran.notify_all();
        });
        m_wake.notify_one();
        m_ran.wait(lock, [&] { return ran; });
    }

    // Lets the thread run the tasks given, then ends it and waits until it has ended.
    void end() {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_thread.joinable() || std::this_thread::get_id() == m_thread.get_id())
                return;
            m_ending = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    void run() {
        if (m_niceness != 0)
            setpriority(PRIO_PROCESS, id_t(gettid()), m_niceness);
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_ending || !m_tasks.empty(); });
            if (m_tasks.empty())
                return;
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
        }
    }

    const int m_niceness;
    std::mutex m_mutex; // guards the members below
    std::condition_variable m_wake;
    std::condition_variable m_ran;
    std::deque<std::function<void()>> m_tasks;
    bool m_ending = false;
    std::thread m_thread;
};

// The thread that takes every count aside, one after the other, on a connection it keeps to
// the database it last counted on. Started on the first count; stopped when the application
// ends.
class AsideCounter {
public:
    using Aside = PagedQueryModel::Aside;

    static AsideCounter& instance() {
        static AsideCounter counter;
        return counter;
    }

    void submit(const std::shared_ptr<Aside>& aside) {
        {
            const std::lock_guard lock(m_mutex);
            m_pending.push_back(aside);
        }
        if (m_thread.post([this, aside] { count(aside); }))
            qAddPostRoutine([] { instance().end(); });
    }

    // Cancels every count not done and closes the thread's connection.
    void stop() {
        cancelPending();
        m_thread.runAndWait([this] { closeFile(); });
    }

    // Stops every count and ends the thread (the application ends).
    void end() {
        stop();
        m_thread.end();
    }

    // At an exit that skips the application's end (std::exit): the counts are stopped, and
    // the connection is left to the exit.
    ~AsideCounter() {
        cancelPending();
        m_thread.end();
    }

private:
    AsideCounter() = default;

    void cancelPending() {
        const std::lock_guard lock(m_mutex);
        for (const std::shared_ptr<Aside>& aside : m_pending)
            aside->cancel();
    }

    // In the thread.
    void count(const std::shared_ptr<Aside>& aside) {
        bool wanted = false;
        {
            const std::lock_guard lock(aside->mutex);
            wanted = !aside->cancelled;
        }
        if (wanted && openSource(aside->source)) {
            QSqlDatabase db = QSqlDatabase::database(kConnection, false);
            {
                const std::lock_guard lock(aside->mutex);
                wanted = !aside->cancelled;
                aside->interrupt = m_interrupt;
            }
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (wanted && q.prepare(aside->statement.sql)) {
                for (int i = 0; i < aside->statement.binds.size(); ++i)
                    q.bindValue(i, aside->statement.binds.at(i));
                if (q.exec() && q.next()) {
                    aside->count = q.value(0).toInt();
                    for (int i = 0; i < aside->keys.size(); ++i)
                        aside->values << q.value(i + 1);
                    aside->ok = true;
                }
            }
            q.finish();
            // The pages the count read go back with the rest of what it allocated: a count
            // reads its rows once, and the next one finds them in the system's file cache.
            if (releasePages())
                releasePages()(db);
        }
        handBack<Aside>(m_mutex, m_pending, aside, [](Aside& a) { a.interrupt = nullptr; });
    }

    bool openSource(const ConnectionSettings& source) {
        if (source == m_source && QSqlDatabase::database(kConnection, false).isOpen())
            return true;
        closeFile();
        QSqlDatabase db = source.add(kConnection);
        if (!db.open()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(kConnection);
            return false;
        }
        m_interrupt = asideSetup() ? asideSetup()(db) : nullptr;
        m_source = source;
        return true;
    }

    void closeFile() {
        if (!QSqlDatabase::contains(kConnection))
            return;
        QSqlDatabase::database(kConnection, false).close();
        QSqlDatabase::removeDatabase(kConnection);
        m_interrupt = nullptr;
        m_source = {};
    }

    inline static const QString kConnection = QStringLiteral("jxc-aside");
    std::mutex m_mutex; // guards m_pending
    std::vector<std::shared_ptr<Aside>> m_pending;
    // The thread's own:
    ConnectionSettings m_source;
    std::function<void()> m_interrupt;
    // The operator's own thread comes first: the counts mostly use the time it leaves. Last, so
    // that it ends before what it uses goes.
    TaskThread m_thread{10};
};

// The thread that runs the models' preparations, one after the other, at the operator's own
// priority (the operator waits for them). Started on the first; stopped when the application
// ends.
class Preparer {
public:
    using Prepared = PagedQueryModel::Prepared;

    static Preparer& instance() {
        static Preparer preparer;
        return preparer;
    }

    void submit(const std::shared_ptr<Prepared>& prepared);
    // Drops every preparation not done (interrupting the one running) and waits until the
    // thread has returned from them.
    void stop();
    // Stops and ends the thread (the application ends).
    void end() {
        stop();
        m_thread.end();
    }

    ~Preparer() {
        cancelPending();
        m_thread.end();
    }

private:
    Preparer() = default;
    void cancelPending();
    void run(const std::shared_ptr<Prepared>& prepared); // in the thread

    std::mutex m_mutex; // guards m_pending
    std::vector<std::shared_ptr<Prepared>> m_pending;
    TaskThread m_thread{0}; // last, so that it ends before what it uses goes
};

} // namespace

void Preparer::submit(const std::shared_ptr<Prepared>& prepared) {
    {
        const std::lock_guard lock(m_mutex);
        m_pending.push_back(prepared);
    }
    if (m_thread.post([this, prepared] { run(prepared); }))
        qAddPostRoutine([] { instance().end(); });
}

void Preparer::cancelPending() {
    const std::lock_guard lock(m_mutex);
    for (const std::shared_ptr<Prepared>& prepared : m_pending)
        prepared->cancel();
}

void Preparer::stop() {
    cancelPending();
    m_thread.runAndWait([] {});
}

void Preparer::run(const std::shared_ptr<Prepared>& prepared) {
    bool wanted = false;
    {
        const std::lock_guard lock(prepared->mutex);
        wanted = !prepared->cancelled;
        prepared->running = wanted;
    }
    if (wanted) {
        try {
            prepared->preparation.aside(prepared->first);
        } catch (...) {
            prepared->error = std::current_exception();
        }
    }
    handBack<Prepared>(m_mutex, m_pending, prepared, [](Prepared& p) { p.running = false; });
}

PagedQueryModel::PagedQueryModel(const QString& connection, QObject* parent)
    : QAbstractTableModel(parent), m_connection(connection) {}

PagedQueryModel::~PagedQueryModel() {
    cancelAside();
    cancelPrepared();
}

void PagedQueryModel::setAsideSetup(AsideSetup setup) {
    asideSetup() = std::move(setup);
}

void PagedQueryModel::setHandBackGate(HandBackGate gate) {
    handBackGate() = std::move(gate);
}

void PagedQueryModel::setAfterReading(AfterReading hook) {
    afterReading() = std::move(hook);
}

void PagedQueryModel::setReleasePages(ReleasePages hook) {
    releasePages() = std::move(hook);
}

void PagedQueryModel::readingDone() const {
    if (afterReading())
        afterReading()(m_connection);
}

void PagedQueryModel::handBackDeferred() {
    for (std::function<void()>& deliver : std::exchange(deferredHandBacks(), {}))
        postHandBack(std::move(deliver));
}

void PagedQueryModel::endThreadsAside() {
    Preparer::instance().end();
    AsideCounter::instance().end();
}

void PagedQueryModel::stopAsideCounts() {
    AsideCounter::instance().stop();
    Preparer::instance().stop();
}

void PagedQueryModel::setStatement(const QString& sql, const QVariantList& binds) {
    if (m_open)
        emptyModel();
    m_sql = sql;
    m_binds = binds;
    m_countingSql.clear();
    m_countingBinds.clear();
}

void PagedQueryModel::setCountingStatement(const QString& sql, const QVariantList& binds) {
    m_countingSql = sql;
    m_countingBinds = binds;
}

bool PagedQueryModel::exec(QSqlQuery& query, const Shaped& statement, QString* error) const {
    query.setForwardOnly(true);
    bool ok = query.prepare(statement.sql);
    if (ok) {
        for (int i = 0; i < statement.binds.size(); ++i)
            query.bindValue(i, statement.binds.at(i));
        ok = query.exec();
    }
    if (!ok) {
        m_lastError = query.lastError();
        if (error)
            *error = errorText(m_lastError);
    }
    return ok;
}

PagedQueryModel::Limits PagedQueryModel::Limits::inOwnOrder() {
    Limits limits;
    limits.wholeRows = limits.pageRows * limits.keptPages;
    limits.countedRows = kCountedWhileRead;
    return limits;
}

void PagedQueryModel::forget() {
    cancelPrepared();
    m_open = false;
    m_paged = false;
    m_whole.clear();
    m_fields.clear();
    m_wrappedNames.clear();
    resetPages();
}

bool PagedQueryModel::run(QString* error) {
    m_lastError = QSqlError();
    beginResetModel();
    forget();
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen()) {
        if (error)
            *error = QStringLiteral("数据库连接 %1 未打开").arg(m_connection);
        endResetModel();
        return false;
    }
    HeldRows rows;
    {
        QSqlQuery q(db);
        if (!exec(q, {m_sql, m_binds}, error)) {
            endResetModel();
            return false;
        }
        m_fields = q.record();
        rows = HeldRows(m_fields.count());
        const int whole = wholeRowLimit();
        while (rows.size() <= whole && q.next())
            rows.append(q);
        if (rows.size() > whole && m_limits.countedRows > 0 && m_filters.isEmpty() &&
            m_sortField.isEmpty())
            countRestOfPass(q, rows);
        q.finish();
    }
    readingDone();
    openOn(db, std::move(rows));
    endResetModel();
    return true;
}

void PagedQueryModel::openOn(const QSqlDatabase& db, HeldRows rows) {
    m_fields.clearValues();
    m_wrappedNames = wrappedNames(m_fields);
    m_open = true;
    m_asideSource = {};
    if (m_limits.countAside &&
        (db.driverName() == QLatin1String("QPSQL") ||
         (db.driverName() == QLatin1String("QSQLITE") && !db.databaseName().isEmpty() &&
          db.databaseName() != QLatin1String(":memory:"))))
        m_asideSource = ConnectionSettings::of(db);
    if (rows.size() <= wholeRowLimit()) {
        rows.squeeze();
        m_whole = std::move(rows);
    } else {
        m_paged = true;
        // The first rows read are the first pages, unless the grid filters or sorts.
        if (m_filters.isEmpty() && m_sortField.isEmpty())
            for (int page = 0;
                 page < m_limits.keptPages && (page + 1) * m_limits.pageRows <= rows.size();
                 ++page) {
                m_pages.insert(page, rows.slice(page * m_limits.pageRows, m_limits.pageRows));
                m_recent.append(page);
            }
    }
}

void PagedQueryModel::FirstRows::readOn(const QString& connection) {
    if (!m_wanted)
        return;
    QSqlQuery q(QSqlDatabase::database(connection, false));
    q.setForwardOnly(true);
    if (q.prepare(m_sql)) {
        for (int i = 0; i < m_binds.size(); ++i)
            q.bindValue(i, m_binds.at(i));
        if (q.exec()) {
            m_fields = q.record();
            m_rows = HeldRows(m_fields.count());
            const int whole = wholeRowLimit(m_limits, m_fields.count());
            while (m_rows.size() <= whole && q.next())
                m_rows.append(q);
            m_read = !q.lastError().isValid();
        }
    }
    q.finish();
}

// A long result met while reading the statement is counted and totalled on from the rows
// already read (see Limits::countedRows); past countedRows the rest is left to one aggregate
// statement.
void PagedQueryModel::countRestOfPass(QSqlQuery& q, const HeldRows& read) {
    QStringList keys;
    QList<int> columns;
    QList<bool> averages;
    for (const auto& [field, kind] : m_wanted) {
        const int column = m_fields.indexOf(field);
        const QString key = summaryKey(field, kind);
        if (column < 0 || (kind != SummaryKind::Sum && kind != SummaryKind::Average) ||
            keys.contains(key))
            continue;
        keys << key;
        columns << column;
        averages << (kind == SummaryKind::Average);
    }
    RestTotals totals;
    totals.sums.fill(0, columns.size());
    totals.values.fill(0, columns.size());
    for (int row = 0; row < read.size(); ++row)
        for (int i = 0; i < columns.size(); ++i)
            if (const QVariant v = read.value(row, columns.at(i)); !v.isNull()) {
                totals.sums[i] += v.toDouble();
                ++totals.values[i];
            }
    totals.rows = read.size();
    if (!readRest(q, m_limits.countedRows, columns, totals))
        return; // past countedRows, or stopped on an error: the aggregate statement counts it
    m_count = int(totals.rows);
    for (int i = 0; i < keys.size(); ++i) {
        if (!averages.at(i))
            m_summaries.insert(keys.at(i), totals.sums.at(i));
        else
            m_summaries.insert(keys.at(i), totals.values.at(i) == 0
                                               ? QVariant()
                                               : QVariant(totals.sums.at(i) / totals.values.at(i)));
    }
}

bool PagedQueryModel::readRest(QSqlQuery& q, qint64 most, const QList<int>& columns,
                               RestTotals& totals) {
    while (totals.rows < most) {
        if (!q.next())
            return !q.lastError().isValid();
        ++totals.rows;
        for (int i = 0; i < columns.size(); ++i)
            if (const QVariant v = q.value(columns.at(i)); !v.isNull()) {
                totals.sums[i] += v.toDouble();
                ++totals.values[i];
            }
    }
    return !q.next() && !q.lastError().isValid();
}

void PagedQueryModel::emptyModel() {
    beginResetModel();
    forget();
    endResetModel();
}

void PagedQueryModel::close() {
    if (!m_open)
        return;
    emptyModel();
    // The pages a search over years brought into the connection's cache are dropped too.
    if (releasePages())
        releasePages()(QSqlDatabase::database(m_connection, false));
    // A window closes its lists: the memory of their rows, freed among the program's other
    // allocations, goes back to the system rather than staying with the program all day.
    malloc_trim(0);
}

void PagedQueryModel::stopReading() {
    if (m_open)
        emptyModel();
}

void PagedQueryModel::resetPages() {
    cancelAside();
    m_count = -1;
    m_known = -1;
    m_summaries.clear();
    m_pages.clear();
    m_recent.clear();
}

int PagedQueryModel::wholeRowLimit() const {
    return wholeRowLimit(m_limits, m_fields.count());
}

int PagedQueryModel::wholeRowLimit(const Limits& limits, int columns) {
    int rows = limits.wholeCells / qMax(1, columns);
    if (limits.wholeRows > 0)
        rows = qMin(rows, limits.wholeRows);
    return qMax(limits.pageRows, rows);
}

int PagedQueryModel::heldRows() const {
    int held = int(m_whole.size());
    for (const HeldRows& page : std::as_const(m_pages))
        held += page.size();
    return held;
}

// ---- statements

QString PagedQueryModel::columnRef(const QString& field) const {
    const int c = m_fields.indexOf(field);
    return c < 0 ? QString() : QStringLiteral("q.") + quoted(m_wrappedNames.at(c));
}

PagedQueryModel::Shaped PagedQueryModel::shaped(const QString& columns, bool aggregate) const {
    // An aggregate needs neither the statement's order nor the grid's, and runs over the
    // counting statement where there is one.
    const bool counting = aggregate && !m_countingSql.isEmpty();
    const QString& sql = counting ? m_countingSql : m_sql;
    Shaped s{QStringLiteral("select ") + columns + QStringLiteral(" from (") +
                 (aggregate ? withoutTrailingOrder(sql) : sql) + QStringLiteral(") as q"),
             counting ? m_countingBinds : m_binds};
    QStringList groups;
    for (const GridFilter& filter : m_filters) {
        if (filter.isEmpty())
            continue;
        QStringList tests;
        for (const GridCondition& condition : filter.conditions) {
            const QString ref = columnRef(condition.field);
            if (ref.isEmpty()) {
                tests << QStringLiteral("0=1");
                continue;
            }
            tests << QStringLiteral("cast(%1 as text) like ? escape '\\'").arg(ref);
            s.binds << likePattern(condition);
        }
        groups << QLatin1Char('(') +
                      tests.join(filter.match == GridFilter::Match::Any ? QStringLiteral(" or ")
                                                                        : QStringLiteral(" and ")) +
                      QLatin1Char(')');
    }
    if (!groups.isEmpty())
        s.sql += QStringLiteral(" where ") + groups.join(QStringLiteral(" and "));
    if (const QString ref = columnRef(m_sortField); !ref.isEmpty() && !aggregate)
        s.sql += QStringLiteral(" order by ") + ref +
                 (m_sortOrder == Qt::DescendingOrder ? QStringLiteral(" desc") : QString());
    return s;
}

// ---- counts and totals

QString PagedQueryModel::countTerms(QStringList& keys) const {
    QStringList terms{QStringLiteral("count(*)")};
    for (const auto& [field, kind] : m_wanted) {
        const QString ref = columnRef(field);
        const QString key = summaryKey(field, kind);
        if (ref.isEmpty() || keys.contains(key))
            continue;
        if (kind == SummaryKind::Sum)
            terms << QStringLiteral("coalesce(sum(%1),0)").arg(ref);
        else if (kind == SummaryKind::Average)
            terms << QStringLiteral("avg(%1)").arg(ref);
        else
            continue;
        keys << key;
    }
    return terms.join(QLatin1Char(','));
}

void PagedQueryModel::countRows() const {
    QStringList keys;
    const Shaped s = shaped(countTerms(keys), true);
    m_count = 0;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    QString error;
    if (!exec(q, s, &error) || !q.next()) {
        qWarning("PagedQueryModel: %s", qPrintable(error));
        return;
    }
    m_count = q.value(0).toInt();
    for (int i = 0; i < keys.size(); ++i)
        m_summaries.insert(keys.at(i), q.value(i + 1));
    q.finish();
    readingDone();
}

bool PagedQueryModel::countsAside() const {
    return m_paged && !m_asideSource.isEmpty();
}

void PagedQueryModel::startAside() const {
    auto aside = std::make_shared<Aside>();
    aside->deliver =
        [model = QPointer(const_cast<PagedQueryModel*>(this))](const std::shared_ptr<Aside>& done) {
            if (model)
                model->takeAside(done);
        };
    aside->source = m_asideSource;
    aside->statement = shaped(countTerms(aside->keys), true);
    m_aside = aside;
    AsideCounter::instance().submit(aside);
}

void PagedQueryModel::runAfter(Preparation preparation) {
    beginResetModel();
    forget();
    // The statement's columns, without its rows, so that the grid shows its columns and its
    // footer's count "正在统计…" meanwhile.
    Shaped s = shaped();
    s.sql += QStringLiteral(" limit 0");
    {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        if (exec(q, s, nullptr))
            m_fields = q.record();
        q.finish();
    }
    m_fields.clearValues();
    m_wrappedNames = wrappedNames(m_fields);
    m_open = true;
    m_paged = true;
    auto prepared = std::make_shared<Prepared>();
    prepared->preparation = std::move(preparation);
    prepared->first.m_wanted = m_limits.firstRowsAside && m_limits.countedRows == 0;
    prepared->first.m_sql = m_sql;
    prepared->first.m_binds = m_binds;
    prepared->first.m_limits = m_limits;
    prepared->deliver = [model = QPointer(this)](const std::shared_ptr<Prepared>& done) {
        if (model)
            model->takePrepared(done);
    };
    m_prepared = prepared;
    endResetModel();
    Preparer::instance().submit(prepared);
}

void PagedQueryModel::cancelPrepared() {
    if (m_prepared)
        m_prepared->cancel();
    m_prepared.reset();
}

void PagedQueryModel::takePrepared(const std::shared_ptr<Prepared>& prepared) {
    if (prepared != m_prepared)
        return; // dropped, or taken already
    m_prepared.reset();
    bool runs = true;
    if (prepared->preparation.then) {
        try {
            runs = prepared->preparation.then(prepared->error);
        } catch (...) {
            emptyModel();
            throw;
        }
    }
    if (!runs) {
        emptyModel();
        emit counted();
        return;
    }
    QString error;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (FirstRows& first = prepared->first; first.m_read && db.isOpen()) {
        m_lastError = QSqlError();
        beginResetModel();
        forget();
        m_fields = first.m_fields;
        openOn(db, std::move(first.m_rows));
        endResetModel();
    } else if (!run(&error)) {
        qWarning("PagedQueryModel: %s", qPrintable(error));
    }
    emit counted();
}

void PagedQueryModel::cancelAside() const {
    if (m_aside)
        m_aside->cancel();
    m_aside.reset();
}

void PagedQueryModel::takeAside(const std::shared_ptr<Aside>& aside) {
    if (aside != m_aside)
        return; // run again, or closed, since it started
    m_aside.reset();
    if (aside->ok)
        applyCount(aside->count, aside->keys, aside->values);
    else if (!aside->cancelled) // the file would not open there
        countHere();
    // Stopped as the file closed: the next view that asks counts again.
}

void PagedQueryModel::countHere() {
    const int known = m_known;
    m_known = -1;
    countRows();
    const int count = m_count;
    m_count = -1;
    m_known = known;
    applyCount(count, {}, {});
}

// The count is in: the rows past those shown come (or those no longer there go), and the
// footer follows.
void PagedQueryModel::applyCount(int count, const QStringList& keys, const QVariantList& values) {
    for (int i = 0; i < keys.size() && i < values.size(); ++i)
        m_summaries.insert(keys.at(i), values.at(i));
    const int known = m_known;
    m_known = -1;
    if (known < 0 || known == count) {
        m_count = count; // no view has seen the rows shown until now differ
    } else if (count > known) {
        m_count = known;
        beginInsertRows({}, known, count - 1);
        m_count = count;
        endInsertRows();
    } else {
        m_count = known;
        beginRemoveRows({}, count, known - 1);
        m_count = count;
        endRemoveRows();
    }
    emit counted();
}

bool PagedQueryModel::waitForCount() {
    if (const std::shared_ptr<Prepared> prepared = m_prepared) {
        // Its follow-up is taken only when the gate lets it, as the event posted for it would be.
        if (!mayHandBack())
            return false;
        prepared->waitUntilDone();
        takePrepared(prepared);
    }
    if (!isPaged() || m_count >= 0)
        return true;
    if (const std::shared_ptr<Aside> aside = m_aside) {
        if (mayHandBack()) {
            aside->waitUntilDone();
            takeAside(aside);
            if (m_count >= 0)
                return true;
        } else {
            cancelAside(); // counted below, as the connection sees the rows now
        }
    }
    if (countsAside())
        countHere();
    else
        countRows();
    return true;
}

QVariant PagedQueryModel::summary(const QString& field, SummaryKind kind) {
    if (!m_open)
        return {};
    if (kind == SummaryKind::Count)
        return rowCount();
    if (kind != SummaryKind::Sum && kind != SummaryKind::Average)
        return {};
    const int column = m_fields.indexOf(field);
    if (column < 0)
        return {};
    if (!m_paged) {
        double sum = 0;
        int values = 0;
        for (int row = 0; row < m_whole.size(); ++row) {
            const QVariant v = m_whole.value(row, column);
            if (v.isNull())
                continue;
            sum += v.toDouble();
            ++values;
        }
        if (kind == SummaryKind::Sum)
            return sum;
        return values == 0 ? QVariant() : QVariant(sum / values);
    }
    if (!waitForCount()) // computes the wanted items with the count
        return {};
    const QString key = summaryKey(field, kind);
    if (const auto it = m_summaries.constFind(key); it != m_summaries.constEnd())
        return *it;
    const QString ref = columnRef(field);
    const QString term = kind == SummaryKind::Sum ? QStringLiteral("coalesce(sum(%1),0)").arg(ref)
                                                  : QStringLiteral("avg(%1)").arg(ref);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    QString error;
    QVariant value;
    if (exec(q, shaped(term, true), &error) && q.next())
        value = q.value(0);
    else
        qWarning("PagedQueryModel: %s", qPrintable(error));
    q.finish();
    readingDone();
    m_summaries.insert(key, value);
    return value;
}

void PagedQueryModel::setWantedSummaries(const QList<QPair<QString, SummaryKind>>& items) {
    m_wanted = items;
}

void PagedQueryModel::setGridFilters(const QList<GridFilter>& filters) {
    if (filters == m_filters)
        return;
    m_filters = filters;
    if (isPaged()) {
        beginResetModel();
        resetPages();
        endResetModel();
    }
}

void PagedQueryModel::setGridSort(const QString& field, Qt::SortOrder order) {
    if (field.compare(m_sortField, Qt::CaseInsensitive) == 0 &&
        (field.isEmpty() || order == m_sortOrder))
        return;
    m_sortField = field;
    m_sortOrder = order;
    if (isPaged()) {
        beginResetModel();
        resetPages();
        endResetModel();
    }
}

// ---- rows

void PagedQueryModel::loadPage(int page) const {
    Shaped s = shaped();
    s.sql += QStringLiteral(" limit ? offset ?");
    s.binds << m_limits.pageRows << qint64(page) * m_limits.pageRows;
    HeldRows rows(m_fields.count());
    {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        QString error;
        if (exec(q, s, &error)) {
            while (q.next())
                rows.append(q);
        } else {
            qWarning("PagedQueryModel: %s", qPrintable(error));
        }
        q.finish();
    }
    readingDone();
    rows.squeeze();
    m_pages.insert(page, std::move(rows));
    m_recent.removeAll(page);
    m_recent.append(page);
    while (m_recent.size() > m_limits.keptPages)
        m_pages.remove(m_recent.takeFirst());
}

const HeldRows& PagedQueryModel::pageOf(int row) const {
    const int page = row / m_limits.pageRows;
    auto it = m_pages.constFind(page);
    if (it == m_pages.constEnd()) {
        loadPage(page);
        it = m_pages.constFind(page);
    } else if (m_recent.last() != page) {
        m_recent.removeAll(page);
        m_recent.append(page);
    }
    return *it;
}

QVariant PagedQueryModel::value(int row, int column) const {
    if (!m_open || row < 0 || column < 0 || column >= m_fields.count())
        return {};
    if (!m_paged)
        return m_whole.value(row, column);
    if (row >= rowCount())
        return {};
    return pageOf(row).value(row % m_limits.pageRows, column);
}

QSqlRecord PagedQueryModel::record(int row) const {
    QSqlRecord r = m_fields;
    for (int c = 0; c < r.count(); ++c)
        r.setValue(c, value(row, c));
    return r;
}

int PagedQueryModel::findRow(const QString& field, const QVariant& value) {
    if (!waitForCount())
        return -1;
    const int column = m_fields.indexOf(field);
    if (!m_open || column < 0)
        return -1;
    const QString wanted = value.toString();
    const auto same = [&wanted](const QVariant& v) {
        return v.toString().compare(wanted, Qt::CaseInsensitive) == 0;
    };
    if (!m_paged) {
        for (int row = 0; row < m_whole.size(); ++row)
            if (same(m_whole.value(row, column)))
                return row;
        return -1;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    QString error;
    int found = -1;
    if (exec(q, shaped(columnRef(field)), &error)) {
        for (int row = 0; q.next(); ++row)
            if (same(q.value(0))) {
                found = row;
                break;
            }
    } else {
        qWarning("PagedQueryModel: %s", qPrintable(error));
    }
    q.finish();
    readingDone();
    return found;
}

bool PagedQueryModel::holdsRow(int row) const {
    if (!m_open || row < 0)
        return false;
    if (!m_paged)
        return row < m_whole.size();
    return m_pages.contains(row / m_limits.pageRows);
}

bool PagedQueryModel::forEachRow(const std::function<bool(const QVariantList&)>& visit) {
    if (m_prepared && !waitForCount())
        return false;
    if (!m_open)
        return false;
    if (!m_paged) {
        for (int row = 0; row < m_whole.size(); ++row)
            if (!visit(m_whole.row(row)))
                break;
        return true;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    QString error;
    if (!exec(q, shaped(), &error)) {
        qWarning("PagedQueryModel: %s", qPrintable(error));
        return false;
    }
    const int columns = m_fields.count();
    Row row;
    while (q.next()) {
        row.clear();
        for (int c = 0; c < columns; ++c)
            row.append(q.value(c));
        if (!visit(row))
            break;
    }
    q.finish();
    readingDone();
    return true;
}

// ---- model

int PagedQueryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_open || m_prepared)
        return 0;
    if (!m_paged)
        return int(m_whole.size());
    if (m_count >= 0)
        return m_count;
    if (!countsAside()) {
        countRows();
        return m_count;
    }
    // Counted aside: the first page until the count is in.
    if (m_known < 0) {
        m_known = pageOf(0).size();
    }
    if (!m_aside)
        startAside();
    return m_known;
}

int PagedQueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_fields.count();
}

QVariant PagedQueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return value(index.row(), index.column());
}

QVariant PagedQueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole) &&
        section >= 0 && section < m_fields.count())
        return m_fields.fieldName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
