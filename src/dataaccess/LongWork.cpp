#include "dataaccess/LongWork.h"

#include "dataaccess/DataAccess.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <sqlite3.h>

namespace {

// The virtual machine steps of a statement between two looks at the clock.
constexpr int kStepsBetweenLooks = 1000;

LongWork::Beat g_beat;
QElapsedTimer g_sinceBeat;
bool g_beating = false;

void beatIfDue(bool insideStatement) {
    if (!g_beat || g_beating)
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

Scope::Scope(Beat beat) : m_previous(std::move(g_beat)) {
    g_beat = std::move(beat);
    g_sinceBeat.start();
    setStatementBeat(true);
}

Scope::~Scope() {
    g_beat = std::move(m_previous);
    setStatementBeat(bool(g_beat));
}

void beat() {
    beatIfDue(false);
}

bool running() {
    return bool(g_beat);
}

} // namespace LongWork
