#include "dataaccess/BackgroundWork.h"

#include "dataaccess/CachePolicy.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlDatabase>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The work of each file runs while its generation is the one it was posted in; stop(path)
// starts a new one.
struct Item {
    QString path;
    quint64 generation = 0;
    BackgroundWork::Task task; // empty: close the thread's connection to the file
    Clock::time_point due;
};

// The generation of the task the thread runs now.
thread_local quint64 t_generation = 0;

// The thread's connection to a file, as stop() reaches it from the window's thread.
struct Handle {
    sqlite3* db = nullptr;
    // Set by stop(): every statement on the connection from then on ends as interrupted,
    // also one that starts after stop()'s interrupt, which reaches only the statement
    // running at that moment.
    std::atomic<bool> stopped = false;
};

// Asked by SQLite every few hundred steps of a statement: non-zero interrupts it.
int stopRequested(void* handle) {
    return static_cast<Handle*>(handle)->stopped.load(std::memory_order_relaxed) ? 1 : 0;
}
constexpr int kStepsBetweenAsks = 200;

class Worker {
public:
    static Worker& instance() {
        static Worker worker;
        return worker;
    }

    void post(const QString& path, BackgroundWork::Task task, int ms) {
        {
            const std::lock_guard lock(m_mutex);
            startThread();
            m_items.push_back({path, m_generations.value(path), std::move(task),
                               Clock::now() + std::chrono::milliseconds(ms)});
        }
        m_wake.notify_all();
    }

    bool busy() {
        const std::lock_guard lock(m_mutex);
        return m_running || !m_items.empty();
    }

    void waitIdle() {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_running && m_items.empty(); });
    }

    bool stopping(const QString& path) {
        const std::lock_guard lock(m_mutex);
        return m_generations.value(path) != t_generation;
    }

    void stop(const QString& path) {
        std::unique_lock lock(m_mutex);
        if (!m_thread.joinable())
            return;
        const quint64 generation = ++m_generations[path];
        // The file's tasks are dropped at once: each is told so (see post()).
        for (Item& i : m_items)
            if (i.path == path)
                i.due = Clock::now();
        // The task running on the file ends with the statement under way: what it runs next
        // is interrupted too.
        if (const std::shared_ptr<Handle> handle = m_handles.value(path)) {
            handle->stopped = true;
            if (m_running && m_runningPath == path)
                sqlite3_interrupt(handle->db);
        }
        // The thread closes its connection to the file next, then the caller goes on.
        m_items.push_front({path, generation, {}, Clock::now()});
        m_wake.notify_all();
        m_idle.wait(lock, [&] {
            return !(m_running && m_runningPath == path) &&
                   std::none_of(m_items.cbegin(), m_items.cend(),
                                [&](const Item& i) { return i.path == path && !i.task; });
        });
    }

    // Closes every connection and ends the thread (the application ends).
    void shutdown() {
        QStringList paths;
        {
            const std::lock_guard lock(m_mutex);
            paths = m_handles.keys();
        }
        for (const QString& path : paths)
            stop(path);
        endThread();
    }

    // At an exit that skips the application's end (std::exit): the thread ends, its
    // connections left to the exit.
    ~Worker() { endThread(); }

private:
    Worker() = default;

    void endThread() {
        {
            const std::lock_guard lock(m_mutex);
            m_quit = true;
            m_items.clear();
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void startThread() {
        if (m_thread.joinable())
            return;
        m_quit = false;
        m_thread = std::thread([this] { run(); });
        if (QCoreApplication::instance())
            qAddPostRoutine([] { instance().shutdown(); });
    }

    void run() {
        // The operator's own thread comes first: this work uses the time it leaves. At the
        // lowest priority it takes a slice from a busy window thread rarely (at 10 it took one
        // in ten, and the caches the search had filled with it).
        setpriority(PRIO_PROCESS, id_t(gettid()), 19);
        std::unique_lock lock(m_mutex);
        while (true) {
            if (m_quit)
                break;
            const auto next =
                std::min_element(m_items.begin(), m_items.end(),
                                 [](const Item& a, const Item& b) { return a.due < b.due; });
            if (next == m_items.end()) {
                m_wake.wait(lock);
                continue;
            }
            if (next->due > Clock::now()) {
                m_wake.wait_until(lock, next->due);
                continue;
            }
            Item item = std::move(*next);
            m_items.erase(next);
            const bool dropped = item.generation != m_generations.value(item.path);
            if (dropped && !item.task) {
                m_idle.notify_all();
                continue;
            }
            m_running = true;
            m_runningPath = item.path;
            lock.unlock();
            if (item.task)
                runTask(item, dropped);
            else
                closeConnection(item.path);
            lock.lock();
            m_running = false;
            m_runningPath.clear();
            m_idle.notify_all();
        }
        lock.unlock();
        for (const QString& path : m_connections.keys())
            closeConnection(path);
    }

    // A task stop() dropped is given no connection.
    void runTask(const Item& item, bool dropped) {
        const QString connection = dropped ? QString() : openConnection(item.path);
        t_generation = item.generation;
        try {
            item.task(connection);
        } catch (const DbError&) {
            // Written to the error log where it arose; the next occasion tries again.
        } catch (const std::exception& e) {
            qWarning("BackgroundWork: %s", e.what());
        }
        t_generation = 0;
        if (!connection.isEmpty())
            CachePolicy::releasePages(QSqlDatabase::database(connection, false));
        // What the task's statements allocated goes back to the system rather than staying with
        // this thread's own heap, which the window's thread never reuses.
        malloc_trim(0);
    }

    // In the thread.
    QString openConnection(const QString& path) {
        if (const auto it = m_connections.constFind(path); it != m_connections.constEnd())
            return *it;
        const QString name = QStringLiteral("jxc-background-%1").arg(++m_opened);
        auto handle = std::make_shared<Handle>();
        try {
            handle->db = openThreadConnection(name, path, CachePurpose::BackgroundThread);
        } catch (const DbError&) {
            return {};
        }
        if (handle->db)
            sqlite3_progress_handler(handle->db, kStepsBetweenAsks, stopRequested, handle.get());
        m_connections.insert(path, name);
        const std::lock_guard lock(m_mutex);
        m_handles.insert(path, handle);
        return name;
    }

    void closeConnection(const QString& path) {
        const QString name = m_connections.take(path);
        std::shared_ptr<Handle> handle; // its progress handler's, until the connection is closed
        {
            const std::lock_guard lock(m_mutex);
            handle = m_handles.take(path);
        }
        if (name.isEmpty())
            return;
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Item> m_items;
    QHash<QString, quint64> m_generations;
    QHash<QString, std::shared_ptr<Handle>> m_handles; // the thread's connections, for stop()
    bool m_running = false;
    QString m_runningPath;
    bool m_quit = false;
    std::thread m_thread;
    // The thread's own:
    QHash<QString, QString> m_connections; // path -> connection name
    int m_opened = 0;
};

} // namespace

namespace BackgroundWork {

void post(const QString& path, Task task) {
    Worker::instance().post(path, std::move(task), 0);
}

void postLater(const QString& path, int ms, Task task) {
    Worker::instance().post(path, std::move(task), ms);
}

bool busy() {
    return Worker::instance().busy();
}

void waitIdle() {
    Worker::instance().waitIdle();
}

bool stopping(const QString& path) {
    return Worker::instance().stopping(path);
}

void stop(const QString& path) {
    Worker::instance().stop(path);
}

} // namespace BackgroundWork
