#include "admin/RestoreLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DatabaseFiles.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Schema.h"
#include "dataaccess/ServerBackup.h"
#include "dataaccess/SessionLock.h"
#include "engine/Backup.h"
#include "engine/Globals.h"
#include "engine/SchemaUpgrade.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kNotOurs = QStringLiteral("所选文件不是本系统的数据库备份文件，不能恢复！\r\n\r\n");
const QString kFailed = QStringLiteral("恢复失败，帐套数据没有改变！\r\n\r\n");

// True, after the notice, while a session other than this program's is logged in on the set:
// what it saved since the backup would vanish under it without a word.
bool usedByOthers(const RestoreRequest& request, Prompt& prompt) {
    if (!accountSetInUse(request.dbFile, &currentSession()))
        return false;
    prompt.inform(QStringLiteral("帐套“%1”正在被其他操作员使用，不能恢复！\r\n\r\n"
                                 "请等他们退出本系统后再试。")
                      .arg(request.setName));
    return true;
}

void backOnLoggedInSet() {
    if (!dbFileName.isEmpty() && currentDatabaseFile() != dbFileName) {
        try {
            connectDatabase(dbFileName);
        } catch (...) {
            // The error shows at the next use of the connection.
        }
    }
}

// The refusal of a backup whose data lacks tables or columns every version had (empty when
// nothing is missing).
QString missingRefusal(const QStringList& missing) {
    if (missing.isEmpty())
        return {};
    const int shown = 6;
    QString list = missing.mid(0, shown).join(QStringLiteral("、"));
    if (missing.size() > shown)
        list += QStringLiteral(" 等 %1 项").arg(missing.size());
    return kNotOurs + QStringLiteral("缺少数据表或数据列：") + list;
}

QString newerVersionRefusal(const QString& stamp) {
    return QStringLiteral("所选备份文件由较新版本的本系统建立（数据版本 %1），"
                          "本系统不能恢复！\r\n\r\n请先升级本系统。")
        .arg(stamp);
}

// The upgrade and the registry check run on the copy through the working connection, which
// is put back afterwards. Empty when the copy holds every table and column, else the refusal.
QString upgradeAndCheck(const QString& copy) {
    F_DataModule->closeAllQueries();
    QStringList missing;
    try {
        openDatabaseFile(kWorkConnection, copy, true,
                         {QStringLiteral("jxc_xtcs"), QStringLiteral("jxc_admin")});
        upgradeDatabase();
        missing = missingSchemaObjects(kWorkConnection);
        execSql(QStringLiteral("pragma wal_checkpoint(truncate)"));
        execSql(QStringLiteral("pragma journal_mode=delete"));
        closeDatabase();
    } catch (const DbError& e) {
        closeDatabase();
        return kNotOurs + e.message();
    }
    return missingRefusal(missing);
}

// The chosen file as a checked, up-to-date copy at `copy`; empty, or the refusal.
QString prepareCopy(const QString& file, const QString& copy, const QString& target) {
    if (!QFileInfo::exists(file))
        return QStringLiteral("所选的备份文件不存在，不能恢复！\r\n\r\n") +
               QDir::toNativeSeparators(file);
    if (isServerDump(file))
        return QStringLiteral("所选文件是数据库服务器上帐套的备份文件，不能恢复到本机的帐套！");
    QString stamp;
    QString why;
    if (!readBackupStamp(file, &stamp, &why))
        return kNotOurs + why;
    if (stamp > kSchemaStamp)
        return newerVersionRefusal(stamp);
    if (!copyChosenFile(file, copy, databasePageSize(target), &why))
        return kFailed + why;
    return upgradeAndCheck(copy);
}

QString keptCopyPath(const QString& setName) {
    return QDir(dataDir()).filePath(
        backupFileName(setName + QStringLiteral("(恢复前)"), QDateTime::currentDateTime()));
}

// The restored server set brought up to date through the working connection, as a login does,
// and checked as a file's copy is: empty when it is a set of this system with every table and
// column, else the refusal (the whole message). The working connection is left on the set.
QString upgradeRestoredSet(const QString& dbFile) {
    QStringList missing;
    try {
        connectDatabase(dbFile);
        const QString stamp = getScalar(QStringLiteral("select cs_employdate from jxc_xtcs"));
        if (stamp > kSchemaStamp)
            return newerVersionRefusal(stamp);
        upgradeDatabase();
        missing = missingSchemaObjects(kWorkConnection);
    } catch (const DbError& e) {
        return kFailed + e.message();
    }
    return missingRefusal(missing);
}

// A set on a database server: its present data is dumped beside the program, then the dump
// replaces it in one transaction of the server, and the restored set is upgraded and checked.
// A set that does not pass gets its present data back from the dump just made.
bool restoreServerSet(const RestoreRequest& request, const QString& file, Prompt& prompt,
                      QString* keptCopy, const CopyProgress& progress) {
    const ServerTarget target = serverTarget(request.dbFile);
    QString why;
    if (!isServerDump(file)) {
        QString stamp;
        prompt.warn(readBackupStamp(file, &stamp, &why)
                        ? QStringLiteral("所选文件是本机帐套的备份文件，不能恢复到数据库服务器上"
                                         "的帐套！")
                        : kNotOurs + why);
        return false;
    }
    if (!checkServerDump(file, &why)) {
        prompt.warn(kNotOurs + why);
        return false;
    }
    // Asked again after the question: somebody may have logged in while it was open.
    if (!prompt.ask(request.question) || usedByOthers(request, prompt))
        return false;
    if (progress.started)
        progress.started();
    const QString kept = keptCopyPath(request.setName);
    // The restore drops every table, type and function of the set and makes them again: what
    // the working connection prepared on the old ones would fail from then on. It is closed
    // while the server's tools run and opened afresh afterwards.
    const auto replaceWith = [&](const QString& dump, QString* error) {
        F_DataModule->closeAllQueries();
        if (currentDatabaseFile() == request.dbFile)
            closeDatabase();
        return restoreServerDatabase(target, dump, error);
    };
    QString refusal;         // what the operator is told when the restore did not happen
    bool keptNeeded = false; // the set could not be given its data back from the kept dump
    if (!dumpServerDatabase(target, kept, &why)) {
        refusal = kFailed + QStringLiteral("恢复前的数据无法保存：") + why;
    } else if (!replaceWith(file, &why)) {
        refusal = kFailed + why;
    } else if (refusal = upgradeRestoredSet(request.dbFile); !refusal.isEmpty()) {
        QString back;
        if (!replaceWith(kept, &back)) {
            keptNeeded = true;
            refusal += QStringLiteral("\r\n\r\n帐套的数据无法还原为恢复前的数据：") + back +
                       QStringLiteral("\r\n\r\n恢复前的数据保存在：") +
                       QDir::toNativeSeparators(kept);
        }
    }
    backOnLoggedInSet();
    if (progress.finished)
        progress.finished(refusal.isEmpty());
    if (refusal.isEmpty()) {
        *keptCopy = kept;
        return true;
    }
    if (!keptNeeded)
        QFile::remove(kept);
    prompt.warn(refusal);
    return false;
}

} // namespace

BackOnLoggedInSet::~BackOnLoggedInSet() {
    backOnLoggedInSet();
}

bool restoreSetFromFile(const RestoreRequest& request, Prompt& prompt, QString* keptCopy,
                        const CopyProgress& progress) {
    keptCopy->clear();
    const QString file = request.file.trimmed();
    if (file.isEmpty()) {
        prompt.inform(QStringLiteral("恢复路径必须填写！"));
        return false;
    }
    if (usedByOthers(request, prompt))
        return false;
    if (isServerKey(request.dbFile))
        return restoreServerSet(request, file, prompt, keptCopy, progress);
    const bool loggedIn = request.dbFile == dbFileName;
    const QString target = databasePath(request.dbFile);
    const QString copy = target + QStringLiteral(".restore");
    removeDatabaseFiles(copy);
    const QString problem = prepareCopy(file, copy, target);
    backOnLoggedInSet();
    if (!problem.isEmpty()) {
        removeDatabaseFiles(copy);
        prompt.warn(problem);
        return false;
    }
    if (!prompt.ask(request.question) || usedByOthers(request, prompt)) {
        removeDatabaseFiles(copy);
        return false;
    }

    if (progress.started)
        progress.started();
    QString why;
    bool done = true;
    const bool hadData = QFileInfo::exists(target);
    if (hadData) {
        const QString kept = keptCopyPath(request.setName);
        done = copyDatabaseFile(target, kept, &why);
        if (done)
            *keptCopy = kept;
        else
            why = QStringLiteral("恢复前的数据无法保存：") + why;
    }
    if (done) {
        if (loggedIn) {
            F_DataModule->closeAllQueries();
            done = restoreWorkingDatabase(copy, &why);
        } else {
            done = hadData ? restoreDatabaseFile(copy, target, &why)
                           : copyDatabaseFile(copy, target, &why);
        }
    }
    removeDatabaseFiles(copy);
    if (progress.finished)
        progress.finished(done);
    if (!done) {
        if (!keptCopy->isEmpty())
            QFile::remove(*keptCopy);
        keptCopy->clear();
        prompt.warn(kFailed + why);
        return false;
    }
    return true;
}

QString restoredNotice(const QString& keptCopy) {
    if (keptCopy.isEmpty())
        return QStringLiteral("恢复完成！");
    return QStringLiteral("恢复完成！\r\n\r\n恢复前的数据已保存在：") +
           QDir::toNativeSeparators(keptCopy);
}
