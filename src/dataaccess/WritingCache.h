#pragma once

#include <optional>

class QString;

// Gives the working connection on a file the larger page cache of a write transaction, or back
// the reading one (which drops the pages beyond it); does nothing on other connections.
void setWritingCache(const QString& connection, bool writing);

// Gives the working connection on a file the cache long work writes with for its reads too while
// a long work's scope lives (`on`, the pages the searches before it left given back), or the
// reading one again; outside a transaction only (a transaction sets its own back as it ends).
// Only in the window's thread.
void setLongWorkCache(bool on);

// The working connection on a file with a page cache of `kb` kilobytes while it lives, and the
// cache it had again after; nothing on a server. SQLite sorts in as much memory as the cache may
// hold, beside the pages the cache holds: long work that sorts (an index made, the month-end
// build inside a settlement or a recompute) keeps its peak lower so, and so does a search that
// reads most of its pages once (kSeekingCacheKb below). Only in the window's thread.
class SmallerCache {
public:
    explicit SmallerCache(int kb);
    ~SmallerCache();
    SmallerCache(const SmallerCache&) = delete;
    SmallerCache& operator=(const SmallerCache&) = delete;

private:
    std::optional<int> m_previous; // the pragma's value before, where it was changed
};

// The cache of a search that seeks the last ledger row of every goods item and warehouse (the
// stock query, the stock check), under a SmallerCache: it reads most of its pages once, which a
// small cache reads faster than the reading one does, and holds less.
inline constexpr int kSeekingCacheKb = 2048;
