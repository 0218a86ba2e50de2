#include "engine/OperationLog.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"

QString logTimeText(const QDateTime& when) {
    if (when.time().msecsSinceStartOfDay() == 0)
        return when.toString(QStringLiteral("yyyy-MM-dd"));
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void writeLog(const QString& note) {
    execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values (?,?,?)"),
            {logTimeText(QDateTime::currentDateTime()), operatorName, note});
}
