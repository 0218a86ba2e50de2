/*
 * Formats log time stamps and appends rows to jxc_log, either at once through execSql or later
 * through KeptWrites.
 */
#include "engine/OperationLog.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/KeptWrites.h"
#include "engine/Globals.h"
#include "platform/Clock.h"

QString logTimeText(const QDateTime& when) {
    // Only zero milliseconds since the day's start gives the date alone; one millisecond later
    // still gives the full form ending "00:00:00".
    if (when.time().msecsSinceStartOfDay() == 0)
        return when.toString(QStringLiteral("yyyy-MM-dd"));
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {
const QString kInsertLog =
    QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values (?,?,?)");
}

void writeLog(const QString& note) {
    execSql(kInsertLog, {logTimeText(Clock::now()), operatorName, note});
}

void writeLogWhenFree(const QString& note) {
    // A row only appended: no later write supersedes it.
    KeptWrites::write({}, {{kInsertLog, {logTimeText(Clock::now()), operatorName, note}}});
}
