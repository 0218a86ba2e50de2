#include "dataaccess/CachePolicy.h"

#include "dataaccess/AsideReadConnection.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/LongWork.h"
#include "platform/grid/PagedQueryModel.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QThread>
#include <algorithm>
#include <malloc.h>
#include <sqlite3.h>
#include <vector>

namespace {

// What decides the working connection's cache, in the window's thread: the CacheFor scopes
// alive, the innermost last, and whether a write transaction is open.
std::vector<const CacheFor*>& scopes() {
    static std::vector<const CacheFor*> alive;
    return alive;
}
bool g_writing = false;

// The purpose whose cache the working connection keeps now.
CachePurpose workingPurpose() {
    if (!scopes().empty())
        return scopes().back()->purpose();
    return g_writing ? CachePurpose::Writing : CachePurpose::Reading;
}

sqlite3* workingHandle() {
    return sqliteHandle(QSqlDatabase::database(kWorkConnection, false));
}

// `schema`: "" for the database's own, "temp." for its temporary tables'.
void setCacheKb(sqlite3* h, const char* schema, int kb) {
    const QByteArray sql = QByteArray("pragma ") + schema + "cache_size=-" + QByteArray::number(kb);
    sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
}

// The working connection takes the cache in force.
void applyInForce() {
    if (sqlite3* const h = workingHandle())
        setCacheKb(h, "", cacheKb(workingPurpose()));
}

// The bytes of the connection's page cache in use.
int cacheUsed(sqlite3* h) {
    int used = 0;
    int highest = 0;
    sqlite3_db_status(h, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
    return used;
}

// Gives back every page of the connection's cache not in use, and, where they came to more than
// `worthTrimKb`, the memory freed among the program's own with them (aside, while the window
// answers).
void givePagesBack(sqlite3* h, int worthTrimKb) {
    const int used = cacheUsed(h);
    sqlite3_db_release_memory(h);
    if (used > worthTrimKb * 1024)
        LongWork::runAside([] { malloc_trim(0); });
}

// The window thread's working connection, where `connection` names it there.
bool isWorkingHere(const QString& connection) {
    return connection == kWorkConnection && threadConnection(connection) == connection;
}

// A list read a statement to its end (kListPagesGivenBackKb).
void givePagesRead(const QString& connection) {
    if (!isWorkingHere(connection) || LongWork::running())
        return;
    sqlite3* const h = workingHandle();
    if (h && sqlite3_get_autocommit(h) && cacheUsed(h) > kListPagesGivenBackKb * 1024)
        givePagesBack(h, 0);
}

// Stops a Debug build unless called in the window's thread (the application's): the scopes
// decide the cache of its working connection, and another thread's would change it under it.
void assertWindowThread() {
    Q_ASSERT_X(!QCoreApplication::instance() ||
                   QThread::currentThread() == QCoreApplication::instance()->thread(),
               "CacheFor", "a cache scope belongs to the window's thread");
}

[[maybe_unused]] const bool g_listsGiveBack =
    (PagedQueryModel::setAfterReading(givePagesRead),
     PagedQueryModel::setReleasePages(CachePolicy::releasePages), true);

} // namespace

CacheFor::CacheFor(CachePurpose purpose) : m_purpose(purpose) {
    assertWindowThread();
    scopes().push_back(this);
    applyInForce();
    sqlite3* const h = workingHandle();
    if (!h)
        return;
    if (purpose == CachePurpose::LongWork) {
        // Outside a transaction every page is clean and can go (kLongWorkStartTrimKb).
        if (sqlite3_get_autocommit(h))
            givePagesBack(h, kLongWorkStartTrimKb);
    } else if (LongWork::running()) {
        // The pages a smaller cache let go go back to the system before the sorts take their
        // own memory, rather than staying with the program beside it.
        LongWork::runAside([] { malloc_trim(0); });
    }
}

CacheFor::~CacheFor() {
    assertWindowThread();
    std::erase(scopes(), this);
    applyInForce();
}

namespace CachePolicy {

void setCache(sqlite3* handle, CachePurpose purpose) {
    if (!handle)
        return;
    setCacheKb(handle, "", cacheKb(purpose));
    if (purpose == CachePurpose::BackgroundThread)
        setCacheKb(handle, "temp.", cacheKb(purpose));
}

void setOpenedCache(const QString& connection, sqlite3* handle) {
    setCache(handle, isWorkingHere(connection) ? workingPurpose() : CachePurpose::Reading);
}

void writingBegins(const QString& connection) {
    if (!isWorkingHere(connection))
        return;
    g_writing = true;
    applyInForce();
}

void transactionEnds(const QString& connection) {
    if (!isWorkingHere(connection))
        return;
    g_writing = false;
    applyInForce();
    if (sqlite3* const h = workingHandle(); h && LongWork::running())
        givePagesBack(h, kLongWorkWriteTrimKb);
}

void releasePages(const QSqlDatabase& db) {
    if (sqlite3* const h = sqliteHandle(db))
        sqlite3_db_release_memory(h);
}

} // namespace CachePolicy
