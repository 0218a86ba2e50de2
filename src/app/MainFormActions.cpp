#include "app/MainFormActions.h"

#include "dataaccess/DbError.h"
#include "dataaccess/KeptWrites.h"
#include "dataaccess/ProductInfo.h"
#include "dataaccess/WorkMeter.h"
#include "engine/Backup.h"
#include "engine/Globals.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "engine/widgets/WorkProgress.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <limits>

namespace {

// A backup quicker than this shows no progress window.
constexpr int kBackupShownAfterMs = 300;

} // namespace

bool confirmExit(Prompt& prompt) {
    if (!prompt.ask(QStringLiteral("是否要退出系统？")))
        return false;
    try {
        writeLog(QStringLiteral("退出系统"));
    } catch (const DbError& e) {
        // The program ends all the same; kept with what waits for another program's lock.
        if (e.kind() == DbError::Kind::Busy)
            writeLogWhenFree(QStringLiteral("退出系统"));
    } catch (...) {
        // The program ends all the same.
    }
    // What waited for another program's lock (the login's row) goes with it, the lock being
    // free a moment ago; what still waits is named in the error log.
    KeptWrites::flushAtExit();
    if (toBool(backupOnExit))
        runBackup(prompt);
    return true;
}

void runBackup(Prompt& prompt) {
    BackupOutcome outcome;
    {
        // Long work: the window paints and a progress window follows the copy (shown unless
        // the copy ends first).
        WorkMeter meter;
        WorkProgress shown(QApplication::activeWindow(), QStringLiteral("数据备份"),
                           QStringLiteral("正在备份帐套数据，请稍候…"), {}, kBackupShownAfterMs);
        shown.setObjectName(QStringLiteral("BackupProgress"));
        shown.follow(&meter);
        try {
            outcome = backupToConfiguredFolder(accountSetName, Clock::now(), &meter);
        } catch (const DbError& e) {
            outcome.result = BackupOutcome::Failed;
            outcome.error = e.message();
        }
    }
    if (outcome.result == BackupOutcome::Failed)
        prompt.warn(QStringLiteral("数据库备份失败！\r\n\r\n") + outcome.error);
}

int backupIntervalMs(int hours) {
    if (hours <= 0)
        return 0;
    constexpr qint64 msPerHour = 3600 * 1000;
    return static_cast<int>(std::min<qint64>(hours * msPerHour, std::numeric_limits<int>::max()));
}

bool startupWindowWanted(const QString& parameter) {
    return toBool(parameter, WhenEmpty::On);
}

QString mainWindowTitle() {
    return brandWord + QStringLiteral("进销存管理系统 [") + companyShortName +
           QStringLiteral("] ") + versionText;
}
