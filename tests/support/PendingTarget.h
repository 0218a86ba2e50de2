#pragma once

#include "dataaccess/DataAccess.h"
#include "documents/DocKind.h"

// The pending document of a number as the pending tab hands it to its commands: its pending
// header row and its number.
inline DocTarget pendingTargetOf(const DocKind& kind, const QString& number) {
    DocTarget t;
    t.pending = true;
    t.number = number;
    t.headerId = getScalar(QStringLiteral("select min(id) from %1 where gl_djh=? and %2=0")
                               .arg(kind.headerTable, kind.statusColumn),
                           {number})
                     .toLongLong();
    return t;
}

// The operator's unsaved document of a number (and date) as the entry tab hands it on.
inline DocTarget entryTargetOf(const QString& number, const QString& date = {}) {
    DocTarget t;
    t.number = number;
    t.date = date;
    return t;
}
