#include "dataaccess/IdleCheckpoint.h"

#include "dataaccess/BackgroundWork.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Transaction.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// A log this long is folded back without waiting for an idle moment.
constexpr qint64 kLongLogBytes = qint64(16) * 1024 * 1024;

QSet<QString>& pending() {
    static QSet<QString> connections;
    return connections;
}

QTimer* timer() {
    static QPointer<QTimer> t;
    if (!t && QCoreApplication::instance()) {
        t = new QTimer(QCoreApplication::instance());
        t->setSingleShot(true);
        t->setInterval(IdleCheckpoint::kIdleMs);
        QObject::connect(t, &QTimer::timeout, [] { IdleCheckpoint::startPending(); });
    }
    return t;
}

// Counts the checkpoints handed to the background thread until each is done.
struct Latch {
    std::mutex mutex;
    std::condition_variable done;
    int left = 0;

    void countDown() {
        {
            const std::lock_guard lock(mutex);
            --left;
        }
        done.notify_all();
    }
    // Until each is done, or dropped by the background thread as its file closed.
    void wait() {
        std::unique_lock lock(mutex);
        while (!done.wait_for(lock, std::chrono::milliseconds(20), [this] { return left <= 0; })) {
            lock.unlock();
            const bool idle = !BackgroundWork::busy();
            lock.lock();
            if (idle)
                return;
        }
    }
};

// Every checkpoint handed to the background thread and not done yet (shared with the tasks,
// which may outlive the statics at exit).
const std::shared_ptr<Latch>& handed() {
    static const auto latch = std::make_shared<Latch>();
    return latch;
}

// Hands the checkpoint of every connection that committed since the last one to the
// background thread, except a connection with a transaction still open (a command waiting on
// a dialog between its statements), which waits for the next idle moment.
void hand() {
    const std::shared_ptr<Latch>& latch = handed();
    const QSet<QString> connections = pending();
    for (const QString& connection : connections) {
        if (Transaction::active(connection))
            continue;
        pending().remove(connection);
        const QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (!db.isOpen() || db.driverName() != QLatin1String("QSQLITE"))
            continue; // a server folds its own log back
        {
            const std::lock_guard lock(latch->mutex);
            ++latch->left;
        }
        const QString path = db.databaseName();
        BackgroundWork::post(path, [latch, path](const QString& own) {
            try {
                if (!BackgroundWork::stopping(path))
                    checkpointDatabase(own);
            } catch (const DbError&) {
                // Another session is checkpointing, or the file went away: the next commit
                // schedules another try.
            }
            latch->countDown();
        });
    }
    if (!pending().isEmpty())
        if (QTimer* t = timer())
            t->start();
}

} // namespace

namespace IdleCheckpoint {

void noteCommit(const QString& connection) {
    // The checkpoints are handed over from the application's thread, which reaches only the
    // connections it owns: a commit on a connection of another thread is left to SQLite's own
    // checkpoint.
    if (const QCoreApplication* app = QCoreApplication::instance();
        app && QThread::currentThread() != app->thread())
        return;
    pending().insert(connection);
    // After a long writer (a settlement, a recompute, an import) the log is folded back at
    // once: a commit on a log past 10,000 pages folds it back itself, inside the operator's
    // wait, unless a checkpoint already runs.
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (db.driverName() == QLatin1String("QSQLITE") && logFileBytes(db) > kLongLogBytes) {
        startPending();
        return;
    }
    if (QTimer* t = timer())
        t->start(); // restarted by every commit: runs once the commits stop
}

void startPending() {
    hand();
}

void runPending() {
    hand();
    handed()->wait(); // and those handed before, still running
}

bool isPending() {
    return !pending().isEmpty();
}

} // namespace IdleCheckpoint
