#include "dataaccess/LongWork.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/SqlDialect.h"
#include "platform/grid/PagedQueryModel.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// How much less the thread of runAside's work gets the processor than the window's.
constexpr int kAsideNice = 5;

// The virtual machine steps of a statement between two looks at the clock.
constexpr int kStepsBetweenLooks = 1000;

// The scope's thread: a beat from another thread (runAside's, a reading aside's) does nothing. The
// others look only at it, never at what the scope's thread alone keeps below.
std::atomic<std::thread::id> g_beatThread;
LongWork::Beat g_beat;
QElapsedTimer g_sinceBeat;
bool g_beating = false;

bool beatsHere() {
    return g_beatThread.load() == std::this_thread::get_id() && g_beat;
}

void beatIfDue(bool insideStatement) {
    if (!beatsHere() || g_beating)
        return;
    if (g_sinceBeat.isValid() && g_sinceBeat.elapsed() < LongWork::kBeatMs)
        return;
    g_beating = true;
    try {
        g_beat(insideStatement);
    } catch (...) {
        // a beat only shows; the work goes on
    }
    g_beating = false;
    g_sinceBeat.start();
}

int statementBeat(void*) {
    beatIfDue(true);
    return 0;
}

void setStatementBeat(bool on) {
    if (sqlite3* const db = sqliteHandle(QSqlDatabase::database(kWorkConnection, false)))
        sqlite3_progress_handler(db, on ? kStepsBetweenLooks : 0, on ? statementBeat : nullptr,
                                 nullptr);
}

} // namespace

namespace LongWork {

Scope::Scope(Beat beat) : m_previous(std::move(g_beat)), m_previousThread(g_beatThread.load()) {
    g_beat = std::move(beat);
    g_beatThread = std::this_thread::get_id();
    g_sinceBeat.start();
    setStatementBeat(true);
    if (!m_previous)
        m_cache.emplace(CachePurpose::LongWork);
}

Scope::~Scope() {
    g_beat = std::move(m_previous);
    g_beatThread = m_previousThread;
    setStatementBeat(bool(g_beat));
    if (!g_beat) {
        m_cache.reset();
        // What the threads aside handed back meanwhile waited for the work to end.
        PagedQueryModel::handBackDeferred();
    }
}

void beat() {
    beatIfDue(false);
}

void beatWhileWaiting() {
    beatIfDue(true);
}

bool running() {
    return bool(g_beat);
}

bool answering() {
    return g_beating;
}

void connectionOpened(const QString& connection) {
    if (connection == kWorkConnection && beatsHere())
        setStatementBeat(true);
}

void runAside(const std::function<void()>& work) {
    if (!beatsHere() || g_beating) {
        work();
        return;
    }
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr thrown;
    std::thread aside([&] {
        // The window's thread first where both want the processor: it wakes only to beat.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kAsideNice);
        try {
            work();
        } catch (...) {
            thrown = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        done = true;
        ended.notify_one();
    });
    for (;;) {
        {
            std::unique_lock lock(mutex);
            if (ended.wait_for(lock, std::chrono::milliseconds(kBeatMs / 4), [&] { return done; }))
                break;
        }
        beatIfDue(true);
    }
    aside.join();
    if (thrown)
        std::rethrow_exception(thrown);
}

void execAside(const QString& connection, const QString& sql) {
    sqlite3* const handle =
        onServer(connection) ? nullptr : sqliteHandle(QSqlDatabase::database(connection, false));
    if (!handle || !beatsHere()) {
        execSqlOn(connection, sql);
        return;
    }
    const QByteArray text = sql.toUtf8();
    int rc = SQLITE_OK;
    QString said;
    runAside([&] {
        rc = sqlite3_exec(handle, text.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            said = QString::fromUtf8(sqlite3_errmsg(handle));
    });
    if (rc != SQLITE_OK)
        throw statementError(QSqlError(QStringLiteral("Unable to execute statement"), said,
                                       QSqlError::StatementError, QString::number(rc)),
                             sql);
}

} // namespace LongWork
