#pragma once

#include <QString>
#include <atomic>
#include <functional>

struct ConnectionSettings;
struct sqlite3;

// A read-only connection of the calling thread (a thread of the program's own, not the window's)
// to the working database (a file, or a server database with the working connection's login and
// the program's session settings), standing in for the working connection in that thread while it
// lives: the routines of DataAccess.h, DirectStatement::cached and ReadSnapshot run their
// statements on it there, so that a report's long reading runs unchanged outside the window's
// thread. Made in the thread that uses it; interrupt() may be called from any thread. Raises
// DbError when the database cannot be opened. Only reads: a write on it fails.
class AsideReadConnection {
public:
    // `source`: the settings of the working connection, taken in its thread. A file's connection
    // keeps the cache of a reading aside (CachePolicy.h).
    explicit AsideReadConnection(const ConnectionSettings& source);
    ~AsideReadConnection();
    AsideReadConnection(const AsideReadConnection&) = delete;
    AsideReadConnection& operator=(const AsideReadConnection&) = delete;

    // Makes a statement running on it stop with an error as soon as it can, and every statement
    // after it fail.
    void interrupt();

private:
    QString m_name;
    sqlite3* m_handle = nullptr;
    std::function<void()> m_cancel; // a server's
    std::atomic<bool> m_stopped = false;
};
// The connection the calling thread's statements on `connection` run on: the thread's aside
// reading connection for the working connection where one stands in, else `connection`.
const QString& threadConnection(const QString& connection);
// Whether `connection` is the calling thread's aside reading connection.
bool isAsideConnection(const QString& connection);
// Raises DbError when `connection` is the calling thread's aside reading connection and that was
// interrupted: a reading stopped between two statements goes no further.
void checkAsideGoesOn(const QString& connection);
