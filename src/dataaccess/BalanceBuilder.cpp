#include "dataaccess/BalanceBuilder.h"

#include "dataaccess/BackgroundWork.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/MonthBalancesBuild.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDate>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <optional>

using namespace MonthBalancesBuild;

namespace {

// Milliseconds after the last commit that changed the ledger before a build starts.
constexpr int kAfterCommitMs = 500;
// Steps that failed because another connection wrote meanwhile are made again after a while,
// longer each time. A step never takes the write lock before it writes: an operator's save would
// wait for it.
constexpr int kFirstRetryMs = 100;
constexpr int kLongestRetryMs = 3000;

struct BuildState {
    std::mutex mutex;
    std::condition_variable idle;
    bool running = false; // a step runs or waits in the background
    bool again = false;   // asked to start while running: look again at the end
    QString path;         // the file of the latest start
    QDate today;
    std::function<void(MonthBalances::BuildPoint)> hook;
};

BuildState& state() {
    static BuildState s;
    return s;
}

// In the background thread: calls the tests' hook, if any.
void reach(MonthBalances::BuildPoint point) {
    std::function<void(MonthBalances::BuildPoint)> hook;
    {
        const std::lock_guard lock(state().mutex);
        hook = state().hook;
    }
    if (hook)
        hook(point);
}

// The next month to build: the two the window's own periods carry from (the last two that
// ended), then the figures after every row, then the others from the ledger's first month on,
// each from the month before. None when everything is complete or the ledger is empty. In the
// background thread.
struct Plan {
    QDate start; // the month's first day; kLatest for the figures after every row
    From from = From::Previous;
    QString previous; // the kept month it is carried from ("" for none)
};

std::optional<Plan> nextPlan(Runner& db, const QDate& today) {
    const QString firstRow = firstRowDate(db);
    if (firstRow.isEmpty())
        return std::nullopt;
    const QStringList kept = keptMonths(db);
    const QSet<QString> complete(kept.cbegin(), kept.cend());
    const QDate first =
        firstOfMonth(QDate::fromString(firstRow.left(10), QStringLiteral("yyyy-MM-dd")));
    const QDate lastMonth = firstOfMonth(today).addMonths(-1);
    const auto has = [&](const QDate& month) { return complete.contains(monthKey(month)); };
    // The two months the period menu's 本月 and 上月 carry from: the earlier from the ledger
    // unless the month before it is kept, the later from it.
    for (const QDate& month : {lastMonth.addMonths(-1), lastMonth}) {
        if (month < first || has(month))
            continue;
        const QDate previous = month.addMonths(-1);
        if (previous < first)
            return Plan{month, From::Previous, {}};
        if (has(previous))
            return Plan{month, From::Previous, monthKey(previous)};
        return Plan{month, From::Ledger, {}};
    }
    if (!complete.contains(kLatestKey))
        return Plan{kLatest, From::Previous, monthKey(lastMonth)};
    for (QDate month = first; month < lastMonth; month = month.addMonths(1))
        if (!has(month))
            return Plan{month, From::Previous,
                        month == first ? QString() : monthKey(month.addMonths(-1))};
    return std::nullopt;
}

// One step in the caller's transaction: the walked pairs sought again, or one month built.
// Answers whether there may be more to do. In the background thread.
bool work(Runner& db, const QDate& today) {
    if (repairWalkedPairs(db, [] { reach(MonthBalances::BuildPoint::Made); }))
        return true;
    const std::optional<Plan> plan = nextPlan(db, today);
    if (!plan)
        return false;
    const QString scratch = scratchTable(db);
    if (plan->start == kLatest)
        buildLatest(db, scratch, monthStart(plan->previous));
    else
        buildMonth(db, scratch, plan->start, plan->from, plan->previous);
    reach(MonthBalances::BuildPoint::Made);
    keepMonth(db, monthKey(plan->start), scratch);
    return true;
}

// Hands the next step to the background thread; from the window's thread (a start) or the
// background thread (after a step).
void postStep(const QString& path, const QDate& today, int attempt, int delayMs = 0);

// After a step: the next one, or the end of the build (unless asked to start again meanwhile).
// In the background thread.
void continueOrFinish(const QString& path, bool more) {
    BuildState& s = state();
    std::unique_lock lock(s.mutex);
    if (s.again || (more && s.path == path)) {
        s.again = false;
        const QString next = s.path;
        const QDate today = s.today;
        lock.unlock();
        postStep(next, today, 0);
        return;
    }
    s.running = false;
    s.idle.notify_all();
}

// Ends the step's transaction when one is still open: an interrupted write (the file closing)
// has rolled it back already. A rollback that fails too is left to the connection's close. In
// the background thread.
void rollback(const QString& connection) {
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    sqlite3* const handle = sqliteHandle(db);
    if (!handle || sqlite3_get_autocommit(handle) != 0)
        return;
    QSqlQuery(db).exec(QStringLiteral("rollback"));
}

// In the background thread, on its connection to `path` (empty: the file closed and the step
// was dropped).
void step(const QString& connection, const QString& path, const QDate& today, int attempt) {
    if (connection.isEmpty() || BackgroundWork::stopping(path)) {
        continueOrFinish(path, false);
        return;
    }
    // Once the file closes no statement starts: the one under way is interrupted.
    Runner db(connection, [path] { return BackgroundWork::stopping(path); });
    bool more = false;
    try {
        // Read in one snapshot, written at the end: a write fails when another connection
        // committed since the snapshot was taken.
        db.exec(QStringLiteral("begin"));
        more = work(db, today);
        db.exec(QStringLiteral("commit"));
    } catch (const DbError& e) {
        rollback(connection);
        if (e.kind() == DbError::Kind::Busy && !BackgroundWork::stopping(path)) {
            postStep(path, today, attempt + 1,
                     std::min(kLongestRetryMs, kFirstRetryMs << std::min(attempt, 5)));
            return;
        }
        // Failed (and written to the error log), or stopped: the next change or login starts
        // again.
        continueOrFinish(path, false);
        return;
    }
    reach(MonthBalances::BuildPoint::Written);
    if (BackgroundWork::stopping(path)) { // the file closes: no checkpoint to start now
        continueOrFinish(path, false);
        return;
    }
    try {
        // What the step wrote is folded back into the file here, not by the next commit of the
        // window's thread.
        checkpointDatabase(connection);
    } catch (const DbError&) {
        // The idle checkpoint does it later.
    }
    continueOrFinish(path, more);
}

void postStep(const QString& path, const QDate& today, int attempt, int delayMs) {
    BackgroundWork::postLater(path, delayMs, [path, today, attempt](const QString& connection) {
        step(connection, path, today, attempt);
    });
}

// In the window's thread, whose event loop runs it.
QTimer* afterCommitTimer() {
    static QPointer<QTimer> t;
    if (!t && QCoreApplication::instance()) {
        t = new QTimer(QCoreApplication::instance());
        t->setSingleShot(true);
        t->setInterval(kAfterCommitMs);
        QObject::connect(t, &QTimer::timeout, [] {
            if (QSqlDatabase::database(kWorkConnection, false).isOpen())
                MonthBalances::startBuilding();
        });
    }
    return t;
}

} // namespace

namespace MonthBalances {

void startBuilding() {
    if (!kept())
        return;
    const QString path = QSqlDatabase::database(kWorkConnection, false).databaseName();
    const QDate today = Clock::today();
    BuildState& s = state();
    {
        const std::lock_guard lock(s.mutex);
        s.path = path;
        s.today = today;
        if (s.running) {
            s.again = true;
            return;
        }
        s.running = true;
    }
    postStep(path, today, 0);
}

void buildAfterCommit() {
    if (!takeChanged())
        return;
    if (QTimer* t = afterCommitTimer())
        t->start(); // restarted by every such commit
}

void stopBuilding() {
    if (QTimer* t = afterCommitTimer())
        t->stop();
}

bool isBuilding() {
    const std::lock_guard lock(state().mutex);
    return state().running;
}

void waitUntilBuilt() {
    BuildState& s = state();
    std::unique_lock lock(s.mutex);
    s.idle.wait(lock, [&s] { return !s.running; });
}

void setBuildHook(std::function<void(BuildPoint)> hook) {
    const std::lock_guard lock(state().mutex);
    state().hook = std::move(hook);
}

} // namespace MonthBalances
