#include "dataaccess/IdleCheckpoint.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Transaction.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace {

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
        QObject::connect(t, &QTimer::timeout, [] { IdleCheckpoint::runPending(); });
    }
    return t;
}

} // namespace

namespace IdleCheckpoint {

void noteCommit(const QString& connection) {
    pending().insert(connection);
    if (QTimer* t = timer())
        t->start(); // restarted by every commit: runs once the commits stop
}

void runPending() {
    const QSet<QString> connections = pending();
    for (const QString& connection : connections) {
        // A transaction still open (a command waiting on a dialog between its statements)
        // waits for the next idle moment.
        if (Transaction::active(connection))
            continue;
        pending().remove(connection);
        try {
            checkpointDatabase(connection);
        } catch (const DbError&) {
            // Another session is checkpointing, or the file went away: the next commit
            // schedules another try.
        }
    }
    if (!pending().isEmpty())
        if (QTimer* t = timer())
            t->start();
}

bool isPending() {
    return !pending().isEmpty();
}

} // namespace IdleCheckpoint
