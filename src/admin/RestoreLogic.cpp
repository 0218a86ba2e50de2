#include "admin/RestoreLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DatabaseFiles.h"
#include "dataaccess/DbError.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/RestoreLeftovers.h"
#include "dataaccess/Schema.h"
#include "dataaccess/ServerBackup.h"
#include "dataaccess/SessionLock.h"
#include "dataaccess/SetIdentity.h"
#include "dataaccess/Transaction.h"
#include "dataaccess/WorkMeter.h"
#include "engine/Backup.h"
#include "engine/Globals.h"
#include "engine/SchemaUpgrade.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlRecord>
#include <optional>

namespace {

const QString kNotOurs = QStringLiteral("所选文件不是本系统的数据库备份文件，不能恢复！\r\n\r\n");
const QString kFailed = QStringLiteral("恢复失败，帐套数据没有改变！\r\n\r\n");
const QString kDamaged = QStringLiteral("所选备份文件已损坏，不能恢复！\r\n\r\n");

// The set a backup file was made of, by the name backups give their files ("<set><yy_MM_dd_hh_
// mm_ss>.DAT"; the copies kept before a restore or a settlement carry their mark after the set's
// name); empty for a file named otherwise.
QString setOfBackupName(const QString& file) {
    static const QRegularExpression name(
        QStringLiteral("^(.+?)(?:\\((?:恢复前|数据结算)\\))?\\d{2}(?:_\\d{2}){5}\\.DAT$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = name.match(QFileInfo(file).fileName());
    return m.hasMatch() ? m.captured(1) : QString();
}

// The identity and company name of the set's present data: a file set's from its file, a
// server set's through a connection of its own (empty when the server cannot be reached: the
// restore's later steps then say why).
SetMarks marksOfSet(const QString& dbFile) {
    if (!isServerKey(dbFile))
        return readSetMarks(databasePath(dbFile), false);
    const QString connection = QStringLiteral("jxc_restore_target");
    SetMarks marks;
    try {
        openServerDatabase(connection, serverTarget(dbFile));
        marks.identity = readSetIdentity(connection);
        const QList<QSqlRecord> rows = selectRecords(
            QStringLiteral("select c_name from jxc_company order by id limit 1"), {}, connection);
        if (!rows.isEmpty())
            marks.company = variantText(rows.first().value(0)).trimmed();
    } catch (const DbError&) {
        // Told by the dump of the present data, which needs the same connection.
    }
    closeConnection(connection);
    return marks;
}

// What the restored data hold as the set's identity: the set's own (a set with none, of an
// older version or without data, gets one of its own), with a new stamp, since they are not
// the data the set held.
SetIdentity restoredIdentity(const SetIdentity& own) {
    return {own.isEmpty() ? newSetIdentity().id : own.id, newSetStamp()};
}

// Asked when the backup was made of another set than the one it is to replace: told by the
// set's identity the backup holds, whatever the file is named; a backup or a set of an older
// version, without one, by the set its file's name carries or the company name it holds. True
// to go on.
bool restoreFromAnotherSet(const RestoreRequest& request, const QString& file,
                           const SetMarks& backup, const SetMarks& own, Prompt& prompt) {
    const QString fromSet = setOfBackupName(file);
    const QString company = backup.company.isEmpty()
                                ? QString()
                                : QStringLiteral("（公司名称：%1）").arg(backup.company);
    const auto namedSet = [&] {
        return prompt.ask(QStringLiteral("所选备份文件是帐套“%1”%2的备份，不是帐套“%3”的备份。"
                                         "\r\n\r\n恢复后帐套“%3”现有的数据将被帐套“%1”的数据替换，"
                                         "确实要恢复吗？")
                              .arg(fromSet, company, request.setName));
    };
    const bool namedAfterOther = !fromSet.isEmpty() && fromSet != request.setName;
    if (!backup.identity.isEmpty() && !own.identity.isEmpty()) {
        if (backup.identity.id == own.identity.id)
            return true;
        if (namedAfterOther)
            return namedSet();
        // Renamed, or named as the set itself (every server set made on one server is
        // "默认帐套").
        return prompt.ask(QStringLiteral("所选备份文件是其他帐套%1的备份，不是帐套“%2”的备份。"
                                         "\r\n\r\n恢复后帐套“%2”现有的数据将被其他帐套的数据"
                                         "替换，确实要恢复吗？")
                              .arg(company, request.setName));
    }
    if (namedAfterOther)
        return namedSet();
    if (backup.company.isEmpty() || own.company.isEmpty() || backup.company == own.company)
        return true;
    return prompt.ask(QStringLiteral("所选备份文件中的公司名称为“%1”，帐套“%2”的公司名称为“%3”，"
                                     "该文件可能是其他帐套的备份。\r\n\r\n确实要用它恢复帐套"
                                     "“%2”吗？")
                          .arg(backup.company, request.setName, own.company));
}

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

// The restored data, open on the working connection, become the set's as `identity` says.
void giveIdentity(const SetIdentity& identity) {
    Transaction tx;
    writeSetIdentity(identity);
    tx.commit();
}

// The upgrade and the registry check run on the copy through the working connection, which
// is put back afterwards; the copy is given the set's identity. Empty when the copy holds every
// table and column, else the refusal.
QString upgradeAndCheck(const QString& copy, const SetIdentity& identity) {
    F_DataModule->closeAllQueries();
    QStringList missing;
    try {
        openDatabaseFile(kWorkConnection, copy, true,
                         {QStringLiteral("jxc_xtcs"), QStringLiteral("jxc_admin")});
        upgradeDatabase();
        giveIdentity(identity);
        missing = missingSchemaObjects(kWorkConnection);
        // Each waits for the disk: aside during long work.
        LongWork::execAside(kWorkConnection, QStringLiteral("pragma wal_checkpoint(truncate)"));
        LongWork::execAside(kWorkConnection, QStringLiteral("pragma journal_mode=delete"));
        closeDatabase();
    } catch (const DbError& e) {
        closeDatabase();
        return (e.kind() == DbError::Kind::Corrupt ? kDamaged : kNotOurs) + e.message();
    }
    return missingRefusal(missing);
}

// The chosen file as a checked, up-to-date copy at `copy` holding `identity`, answered in *made;
// empty, or the refusal.
QString prepareCopy(const QString& file, const QString& copy, const QString& target,
                    const SetIdentity& identity, WorkMeter* meter,
                    std::optional<RestoreCopy>* made) {
    if (!QFileInfo::exists(file))
        return QStringLiteral("所选的备份文件不存在，不能恢复！\r\n\r\n") +
               QDir::toNativeSeparators(file);
    if (isServerDump(file))
        return QStringLiteral("所选文件是数据库服务器上帐套的备份文件，不能恢复到本机的帐套！");
    QString stamp;
    QString why;
    bool damaged = false;
    // The check reads the file about as long as the copy takes to write it.
    stageMeter(meter, 0, 15);
    if (!readBackupStamp(file, &stamp, &why, &damaged, meter))
        return (damaged ? kDamaged : kNotOurs) + why;
    if (stamp > kSchemaStamp)
        return newerVersionRefusal(stamp);
    stageMeter(meter, 15, 35);
    *made = copyChosenFile(file, copy, databasePageSize(target), &why, meter);
    if (!*made)
        return kFailed + why;
    stageMeter(meter, 35, 40);
    return upgradeAndCheck(copy, identity);
}

QString keptCopyPath(const QString& setName) {
    return QDir(dataDir()).filePath(
        backupFileName(setName + QStringLiteral("(恢复前)"), Clock::now()));
}

// The restored server set brought up to date through the working connection, as a login does,
// and checked as a file's copy is, and given the set's identity: empty when it is a set of this
// system with every table and column, else the refusal (the whole message). The working
// connection is left on the set.
QString upgradeRestoredSet(const QString& dbFile, const SetIdentity& identity) {
    QStringList missing;
    try {
        connectDatabase(dbFile);
        const QString stamp = getScalar(QStringLiteral("select cs_employdate from jxc_xtcs"));
        if (stamp > kSchemaStamp)
            return newerVersionRefusal(stamp);
        upgradeDatabase();
        giveIdentity(identity);
        missing = missingSchemaObjects(kWorkConnection);
    } catch (const DbError& e) {
        return kFailed + e.message();
    }
    return missingRefusal(missing);
}

// Replaces the server set's data by the dump's (restoreServerDatabase, `identity` written with
// them) while the set's write lock is held on the working connection, taken as every write
// takes it (the wait shown in the window, which the operator may stop): the server's tools then
// wait for no other program's write, and none writes between the two. With `keepInto`, the
// present data are dumped there first, under the same lock. Empty on success, else the reason
// (*damaged: a dump the tool could not read whole). The working connection is closed
// afterwards: the restore drops every table, type and function of the set and makes them
// again, and what the connection prepared on the old ones would fail from then on.
QString replaceServerData(const QString& dbFile, const QString& dump, const SetIdentity& identity,
                          const QString& keepInto, RestoreUnderWay* underWay, bool* damaged,
                          WorkMeter* meter = nullptr) {
    const ServerTarget target = serverTarget(dbFile);
    QString why;
    *damaged = false;
    F_DataModule->closeAllQueries();
    try {
        if (currentDatabaseFile() != dbFile)
            connectDatabase(dbFile);
        // Nothing is written on the connection: its transaction holds the lock, and gives it
        // back as it rolls back.
        const Transaction lock;
        stageMeter(meter, 10, 40);
        if (!keepInto.isEmpty() && !dumpServerDatabase(target, keepInto, &why, meter)) {
            why = QStringLiteral("恢复前的数据无法保存：") + why;
        } else {
            stageMeter(meter, 40, 95);
            if (restoreServerDatabase(target, dump, identity, &why, damaged, meter) && underWay)
                underWay->replaced();
        }
    } catch (const DbError& e) {
        why = e.message();
    }
    closeDatabase();
    return why;
}

// A set on a database server: with the set's write lock, its present data is dumped beside the
// program and the dump replaces it in one transaction of the server, which gives the restored
// data their new stamp; then the restored set is upgraded and checked. A set that does not pass
// gets its present data back from the dump just made.
bool restoreServerSet(const RestoreRequest& request, const QString& file, Prompt& prompt,
                      RestoreUnderWay& underWay, QString* keptCopy, const CopyProgress& progress) {
    QString why;
    if (!isServerDump(file)) {
        QString stamp;
        prompt.warn(readBackupStamp(file, &stamp, &why)
                        ? QStringLiteral("所选文件是本机帐套的备份文件，不能恢复到数据库服务器上"
                                         "的帐套！")
                        : kNotOurs + why);
        return false;
    }
    bool damaged = false;
    stageMeter(progress.meter, 0, 10);
    if (!checkServerDump(file, &why, &damaged)) {
        if (progress.finished)
            progress.finished(false);
        prompt.warn((damaged ? kDamaged : kNotOurs) + why);
        return false;
    }
    const SetMarks own = marksOfSet(request.dbFile);
    // Asked again after the question: somebody may have logged in while it was open.
    if (!restoreFromAnotherSet(request, file, readServerDumpMarks(file), own, prompt) ||
        !prompt.ask(request.question) || usedByOthers(request, prompt))
        return false;
    if (progress.started)
        progress.started();
    const QString kept = keptCopyPath(request.setName);
    const SetIdentity identity = restoredIdentity(own.identity);
    underWay.keeping({request.setName, kept, file, QString(), identity.stamp});
    QString refusal;         // what the operator is told when the restore did not happen
    bool keptNeeded = false; // the set could not be given its data back from the kept dump
    why = replaceServerData(request.dbFile, file, identity, kept, &underWay, &damaged,
                            progress.meter);
    if (!why.isEmpty()) {
        refusal = (damaged ? kDamaged : kFailed) + why;
    } else {
        stageMeter(progress.meter, 95, 100);
        refusal = upgradeRestoredSet(request.dbFile, identity);
    }
    if (why.isEmpty() && !refusal.isEmpty()) {
        const QString back = replaceServerData(request.dbFile, kept, {}, {}, nullptr, &damaged);
        if (!back.isEmpty()) {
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

// The checked copy written into the set's file through the working connection, as one write
// that waits for another program's write lock as every write does (restoreWorkingDatabase);
// with the lock held, before anything is written, `keep` keeps the present data. The working
// connection ends on the set logged in.
bool writeIntoSet(const QString& dbFile, RestoreCopy copy, QString* why,
                  const std::function<QString()>& keep, WorkMeter* meter) {
    F_DataModule->closeAllQueries();
    bool done = false;
    try {
        if (currentDatabaseFile() != dbFile)
            connectDatabase(dbFile);
        done = restoreWorkingDatabase(
            std::move(copy), why,
            [&] {
                stageMeter(meter, 40, 65);
                const QString refused = keep();
                stageMeter(meter, 65, 100);
                return refused;
            },
            meter);
    } catch (const DbError& e) {
        *why = e.message();
    }
    if (dbFile != dbFileName)
        closeDatabase();
    backOnLoggedInSet();
    return done;
}

// A set in a file of the data folder.
bool restoreFileSet(const RestoreRequest& request, const QString& file, Prompt& prompt,
                    RestoreUnderWay& underWay, QString* keptCopy, const CopyProgress& progress) {
    const QString target = databasePath(request.dbFile);
    const QString copy = target + QStringLiteral(".restore");
    removeDatabaseFiles(copy);
    const SetMarks own = readSetMarks(target, false);
    const SetIdentity identity = restoredIdentity(own.identity);
    std::optional<RestoreCopy> checked;
    const QString problem = prepareCopy(file, copy, target, identity, progress.meter, &checked);
    backOnLoggedInSet();
    if (!problem.isEmpty()) {
        removeDatabaseFiles(copy);
        if (progress.finished)
            progress.finished(false);
        prompt.warn(problem);
        return false;
    }
    if (!restoreFromAnotherSet(request, file, readSetMarks(file, true), own, prompt) ||
        !prompt.ask(request.question) || usedByOthers(request, prompt)) {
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
        underWay.keeping({request.setName, kept, file, target, identity.stamp});
        // Kept while the restore holds the set's write lock: no other program's write comes
        // between the copy and the data replacing them.
        done = writeIntoSet(
            request.dbFile, std::move(*checked), &why,
            [&] {
                QString failed;
                if (!copyDatabaseFile(target, kept, &failed, progress.meter))
                    return QStringLiteral("恢复前的数据无法保存：") + failed;
                *keptCopy = kept;
                return QString();
            },
            progress.meter);
    } else if (!QFile::rename(copy, target)) {
        // A set without a file yet: the checked copy, complete, becomes its file.
        done = false;
        why = QStringLiteral("文件无法替换");
    }
    if (done)
        underWay.replaced();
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

// "恢复完成！" with where the replaced data was kept.
QString restoredNotice(const QString& keptCopy) {
    if (keptCopy.isEmpty())
        return QStringLiteral("恢复完成！");
    return QStringLiteral("恢复完成！\r\n\r\n恢复前的数据已保存在：") +
           QDir::toNativeSeparators(keptCopy);
}

} // namespace

BackOnLoggedInSet::~BackOnLoggedInSet() {
    backOnLoggedInSet();
}

bool restoreSetFromFile(const RestoreRequest& request, Prompt& prompt,
                        const CopyProgress& progress) {
    const QString file = request.file.trimmed();
    if (file.isEmpty()) {
        prompt.inform(QStringLiteral("恢复路径必须填写！"));
        return false;
    }
    if (usedByOthers(request, prompt))
        return false;
    removeRestoreLeftovers();
    // Held until the operator has been told that the restore ended: a restore killed before
    // leaves its note, and the next start tells what the set holds.
    RestoreUnderWay underWay;
    QString kept;
    const bool restored = isServerKey(request.dbFile)
                              ? restoreServerSet(request, file, prompt, underWay, &kept, progress)
                              : restoreFileSet(request, file, prompt, underWay, &kept, progress);
    if (!restored)
        return false;
    if (request.replaced)
        request.replaced();
    prompt.inform(restoredNotice(kept));
    return true;
}

void removeRestoreLeftoversAtStart(Prompt& prompt) {
    QStringList told;
    for (const KeptByKilledRestore& kept : removeLeftoversAtStart()) {
        const QString holds = kept.replaced ? QStringLiteral("帐套现有的数据是备份文件中的数据：%1")
                                                  .arg(QDir::toNativeSeparators(kept.backup))
                                            : QStringLiteral("帐套的数据没有改变。");
        told << QStringLiteral("上次恢复帐套“%1”的数据时，恢复没有正常结束。\r\n\r\n%2"
                               "\r\n\r\n帐套恢复前的数据已保存在：%3")
                    .arg(kept.setName, holds, QDir::toNativeSeparators(kept.path));
    }
    if (!told.isEmpty())
        prompt.inform(told.join(QStringLiteral("\r\n\r\n")));
}
