#pragma once

#include <QString>

struct sqlite3;

// A read-only connection of the calling thread (a thread of the program's own, not the window's)
// to the working database file, standing in for the working connection in that thread while it
// lives: the routines of DataAccess.h, DirectStatement::cached and ReadSnapshot run their
// statements on it there, so that a report's long reading runs unchanged outside the window's
// thread. Made in the thread that uses it; interrupt() may be called from any thread. Raises
// DbError when the file cannot be opened. Only reads: a write on it fails.
class AsideReadConnection {
public:
    AsideReadConnection(const QString& path, int cacheKb);
    ~AsideReadConnection();
    AsideReadConnection(const AsideReadConnection&) = delete;
    AsideReadConnection& operator=(const AsideReadConnection&) = delete;

    // Makes a statement running on it stop with an error as soon as it can.
    void interrupt();

private:
    QString m_name;
    sqlite3* m_handle = nullptr;
};
// The connection the calling thread's statements on `connection` run on: the thread's aside
// reading connection for the working connection where one stands in, else `connection`.
const QString& threadConnection(const QString& connection);
