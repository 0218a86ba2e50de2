#pragma once

#include <QString>

class QSqlDatabase;
struct sqlite3;

// The page cache SQLite keeps for each connection to a database file: its size for what the
// connection does, and when its pages go back to the system. Nothing here applies on a server,
// which keeps its own cache.
//
// The working connection in the window's thread keeps the cache of the innermost CacheFor scope
// alive (long work holds one, LongWork::Scope); with none, that of a write transaction while one
// is open on it (Transaction), else the reading one. A thread's own connection (the background
// thread's, a reading aside's) keeps the cache it was opened with.
enum class CachePurpose {
    Reading,
    Writing,
    LongWork,
    Seeking,
    IndexSort,
    BuildInLongWork,
    BackgroundThread,
    ReadingAside,
};

// The page cache of `purpose`, in kilobytes.
constexpr int cacheKb(CachePurpose purpose) {
    switch (purpose) {
    case CachePurpose::Reading:
        // The working connection while it only reads: report searches over years of ledger rows
        // read each page about once, and a larger cache only held their pages (tens of MB) after
        // them.
        return 8192;
    case CachePurpose::Writing:
        // Inside a write transaction, rather than SQLite's 2 MB: a back-dated document re-costs
        // thousands of ledger rows scattered over the file, and each page fetched again costs a
        // system call. A report that writes only its scratch rows after reading years of the
        // ledger keeps the reading cache (Transaction::Cache::Reading).
        return 32768;
    case CachePurpose::LongWork:
        // Long work the operator starts (a settlement, a recompute, a stock tool), in its
        // transactions and between them: it writes through the whole ledger, page after page,
        // and would fill any cache. Half the reading cache also bounds what SQLite sorts in
        // memory before it sorts on disk (as much as the cache), so that the program stays within
        // its memory while the work runs (a recompute from the first day over a million ledger
        // rows: about 6 MB less at its highest, 7.5 s against 6.4 s).
        return cacheKb(CachePurpose::Reading) / 2;
    case CachePurpose::Seeking:
        // A search that seeks a ledger row of every goods item and warehouse on the working
        // connection (历史库存查询, the stock at the end of a day): it reads most of its pages
        // once, which a small cache reads faster than the reading one does, and holds less.
        return 2048;
    case CachePurpose::IndexSort:
        // A table's indexes made again (the settlement's ledger step): each is sorted in as much
        // memory as the cache may hold, so with a small cache the program's peak stays low, and
        // the sort takes no longer (the rows are read in one pass either way).
        return 4096;
    case CachePurpose::BuildInLongWork:
        // The month-end build inside long work (a settlement, a recompute), whose cache is full
        // of the pages it wrote: the months' sorts keep to a smaller one.
        return 2048;
    case CachePurpose::BackgroundThread:
        // The background thread's connection, and its scratch tables' temporary database: its
        // tasks read most pages once (a sort spills to a file past it), and come after the
        // operator's work, whose windows still hold their own.
        return 1024;
    case CachePurpose::ReadingAside:
        // A connection of a thread aside that counts a long list or reads a search's rows: it
        // reads its pages once, and a second count of a month finds them in the system's file
        // cache as fast as in its own (a larger one held memory through the day and counted no
        // faster).
        return 2048;
    }
    return 8192;
}

// Pages given back. Each release gives back every page of the connection's cache not in use
// (the written pages of an open transaction stay); where they came to more than a threshold,
// the memory freed among the program's own goes back to the system too (the heap trimmed
// aside while the window answers: the walk over it takes a while).
//
// A list in the window's thread that read a statement to its end on the working connection
// (its rows, a page, its count or a total), outside a transaction and long work, gives its
// pages back where they came to more than this (a stock query over every warehouse fills the
// cache with ledger pages the window hardly reads again); the next statement finds them in the
// system's file cache.
inline constexpr int kListPagesGivenBackKb = cacheKb(CachePurpose::Reading) / 4;
// As long work starts outside a transaction, the pages the window's searches left go back (the
// work fills the cache with pages of its own rather than holding both), trimmed past this.
inline constexpr int kLongWorkStartTrimKb = 1024;
// As a transaction of long work ends, the pages it wrote go back, trimmed past this: the
// window's next searches hardly read them again, and the month-end build its commit starts
// fills a cache of its own. After a document the trim would add tens of milliseconds to the
// operator's wait: its pages go back when that build ends (the background thread trims then).
inline constexpr int kLongWorkWriteTrimKb = cacheKb(CachePurpose::Reading) / 4;
// A list that closes gives back every page of its connection, and so does the thread that
// counts long lists aside after each count, and the background thread after each task
// (releasePages). A scope made during long work (a sort's) has the pages its smaller cache let go
// trimmed aside before the sorts take their own memory.

// The working connection keeps the cache of `purpose` while the scope lives, unless a scope made
// after it and still alive asks for another; when it ends, the cache of what is left (the
// innermost scope alive, else a write transaction's, else the reading one). Only in the window's
// thread (the application's), which a Debug build asserts.
class CacheFor {
public:
    explicit CacheFor(CachePurpose purpose);
    ~CacheFor();
    CacheFor(const CacheFor&) = delete;
    CacheFor& operator=(const CacheFor&) = delete;

    CachePurpose purpose() const { return m_purpose; }

private:
    CachePurpose m_purpose;
};

namespace CachePolicy {

// A connection just opened keeps the cache of `purpose`.
void setCache(sqlite3* handle, CachePurpose purpose);
// The working connection just opened keeps the cache in force; another connection the reading
// one.
void setOpenedCache(const QString& connection, sqlite3* handle);

// The outermost Transaction on `connection` begins a write that takes the writing cache, or
// ends (committed, rolled back or failed to begin). Only the window thread's working connection
// on a file heeds them.
void writingBegins(const QString& connection);
void transactionEnds(const QString& connection);

// Gives back every page of the connection's cache not in use; nothing on a server. In the
// connection's thread.
void releasePages(const QSqlDatabase& db);

} // namespace CachePolicy
