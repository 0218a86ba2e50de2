/*
 * Rules for account sets, which are kept as rows of the catalogue's jxc_xtzt table, each pointing
 * at a local database file or a server key. Creation, editing and deletion write the catalogue
 * inside a Transaction on kCatalogConnection. The edit and delete paths call setDefaultZT before
 * committing, so the built-in set takes the default mark when none is left. A failed check tells
 * the user through the Prompt and returns an empty number or false without writing. Backup and
 * restore read the row through setRow and hand the file work to backupDatabase,
 * copyAccountSetDatabase or restoreSetFromFile.
 */
#include "admin/ZtglLogic.h"

#include "dataaccess/AccountSetFiles.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DatabaseFiles.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ServerDatabase.h"
#include "dataaccess/Transaction.h"
#include "engine/Backup.h"
#include "engine/Globals.h"
#include "engine/Numbering.h"
#include "engine/TextUtils.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>

namespace {

// The catalogue fields the routines here need from one jxc_xtzt row.
struct SetRow {
    QString sn;
    QString name;
    QString note;
    bool isDefault = false;
    QString dbName;
};

SetRow setRow(qint64 id) {
    SetRow r;
    const auto rows = selectRecords(
        QStringLiteral(
            "select zt_sn,zt_name,zt_note,zt_default,zt_dbname from jxc_xtzt where id=?"),
        {id}, kCatalogConnection);
    // An unknown id yields an all-empty row; callers take an empty sn or dbName to mean there is
    // no such set.
    if (rows.isEmpty())
        return r;
    const QSqlRecord& row = rows.first();
    r.sn = variantText(row.value(QStringLiteral("zt_sn")));
    r.name = variantText(row.value(QStringLiteral("zt_name")));
    r.note = variantText(row.value(QStringLiteral("zt_note")));
    // zt_default is read as an integer, and any non-zero value counts as the default.
    r.isDefault = row.value(QStringLiteral("zt_default")).toInt() != 0;
    r.dbName = variantText(row.value(QStringLiteral("zt_dbname")));
    return r;
}

} // namespace

QString accountSetFileName(const QString& sn) {
    // For example, number 100001 gives jxc_100001.db.
    return QStringLiteral("jxc_") + sn + QStringLiteral(".db");
}

QString createAccountSet(const QString& name, const QString& note, Prompt& prompt) {
    // Names of only whitespace are refused the same as empty ones; the stored name and note are
    // trimmed and passed through sanitizeText.
    if (name.trimmed().isEmpty()) {
        prompt.inform(QStringLiteral("帐套名称必须填写！"));
        return {};
    }
    const BackOnLoggedInSet back;
    Transaction tx(kCatalogConnection);
    const QString sn = newCatalogSn(QStringLiteral("jxc_xtzt"), QStringLiteral("zt_sn"));
    const QString fileName = accountSetFileName(sn);
    execSqlOn(kCatalogConnection,
              QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,"
                             "zt_dbname,zt_dbpwd) values (?,?,0,0,?,?,'')"),
              {sn, sanitizeText(name.trimmed()), sanitizeText(note.trimmed()), fileName});
    // No set of the catalogue owns a file under the new number: a leftover of a deleted
    // set is replaced, as a new set starts empty.
    removeDatabaseFiles(databasePath(fileName));
    // The database is built before the commit, so commit is reached only after the file has been
    // created.
    createAccountSetDatabase(fileName);
    tx.commit();
    return sn;
}

QString createServerAccountSet(const QString& name, const QString& note, const ServerTarget& server,
                               const QString& password, Prompt& prompt) {
    if (name.trimmed().isEmpty()) {
        prompt.inform(QStringLiteral("帐套名称必须填写！"));
        return {};
    }
    // checkServerTarget returns a reason text, and any non-empty text stops creation before the
    // server database is inspected.
    if (const QString fault = checkServerTarget(server); !fault.isEmpty()) {
        prompt.inform(fault);
        return {};
    }
    // An empty password leaves the password source as it is; a typed one is remembered before the
    // server is first reached.
    if (!password.isEmpty())
        rememberServerPassword(server, password);
    const BackOnLoggedInSet back;
    try {
        // Three outcomes: foreign tables refuse, an existing set of this program is reused after a
        // yes, and an empty database gets the tables. Only the last writes to the server.
        switch (inspectServerDatabase(server)) {
        case ServerDatabaseContent::Foreign:
            prompt.warn(QStringLiteral("%1 中已有其他程序的数据表，不能建立帐套！\r\n\r\n"
                                       "请使用一个空的数据库。")
                            .arg(serverDescription(server)));
            return {};
        case ServerDatabaseContent::Ours:
            if (!prompt.ask(QStringLiteral("%1 中已有本系统的帐套数据（可能由其他电脑建立），"
                                           "\r\n\r\n是否在本机直接使用这些数据？")
                                .arg(serverDescription(server))))
                return {};
            break;
        case ServerDatabaseContent::Empty:
            createServerSetTables(server);
            break;
        }
    } catch (const DbError& e) {
        prompt.warn(e.message());
        return {};
    }
    // The catalogue transaction opens only after the server side is ready. The row stores
    // serverKey(server) in zt_dbname with kind 'pgsql', which the list shows as the server place.
    Transaction tx(kCatalogConnection);
    const QString sn = newCatalogSn(QStringLiteral("jxc_xtzt"), QStringLiteral("zt_sn"));
    execSqlOn(kCatalogConnection,
              QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,"
                             "zt_dbname,zt_dbpwd,zt_dbkind) values (?,?,0,0,?,?,'','pgsql')"),
              {sn, sanitizeText(name.trimmed()), sanitizeText(note.trimmed()), serverKey(server)});
    tx.commit();
    return sn;
}

bool modifyAccountSet(qint64 id, const QString& name, const QString& note, bool isDefault,
                      Prompt& prompt) {
    if (name.trimmed().isEmpty()) {
        prompt.inform(QStringLiteral("帐套名称必须填写！"));
        return false;
    }
    Transaction tx(kCatalogConnection);
    execSqlOn(kCatalogConnection,
              QStringLiteral("update jxc_xtzt set zt_name=?,zt_note=?,zt_default=? where id=?"),
              {sanitizeText(name.trimmed()), sanitizeText(note.trimmed()), isDefault ? 1 : 0, id});
    // With the mark ticked, every other row is cleared after the update, leaving exactly this row
    // as the default.
    if (isDefault)
        execSqlOn(kCatalogConnection,
                  QStringLiteral("update jxc_xtzt set zt_default=0 where id<>?"), {id});
    // Runs inside the same transaction: unticking the only default hands the mark to set 100001
    // before the commit.
    setDefaultZT();
    tx.commit();
    return true;
}

void setDefaultZT() {
    // Any row with a non-zero zt_default ends the routine; only when none has the mark is set
    // 100001 given it, and nothing changes if that row does not exist.
    if (!getCatalogScalar(QStringLiteral("select zt_sn from jxc_xtzt where zt_default<>0"))
             .isEmpty())
        return;
    execSqlOn(kCatalogConnection,
              QStringLiteral("update jxc_xtzt set zt_default=1 where zt_sn='100001'"));
}

bool deleteAccountSet(qint64 id, Prompt& prompt) {
    const SetRow set = setRow(id);
    // An empty sn means the id matched no row, and nothing is told.
    if (set.sn.isEmpty())
        return false;
    if (set.isDefault) {
        prompt.inform(QStringLiteral("默认帐套不能删除！"));
        return false;
    }
    if (set.sn == QLatin1String("100001")) {
        prompt.inform(QStringLiteral("系统内置帐套不能删除！"));
        return false;
    }
    // The stored file name is compared with the file logged in, so the set in use cannot be
    // deleted here.
    if (set.dbName == dbFileName) {
        prompt.inform(QStringLiteral("该帐套为当前正在使用帐套，不能删除！"));
        return false;
    }
    // A set on a database server is shared by other computers: only this computer's entry
    // goes, its data stays on the server.
    const bool onServer = isServerKey(set.dbName);
    if (!prompt.ask(onServer ? QStringLiteral("删除后本机将不再列出该帐套，数据库服务器上的数据"
                                              "不会删除，\r\n\r\n确定要删除所选的帐套信息吗？")
                             : QStringLiteral("删除帐套后，该帐套所包含的数据也将一起被删除，"
                                              "\r\n\r\n确定要删除所选的帐套信息吗？")))
        return false;
    Transaction tx(kCatalogConnection);
    execSqlOn(kCatalogConnection, QStringLiteral("delete from jxc_xtzt where id=?"), {id});
    setDefaultZT();
    tx.commit();
    // Files are removed only after the catalogue commit. Server sets and rows with an empty file
    // name keep all their data.
    if (!set.dbName.isEmpty() && !onServer)
        removeDatabaseFiles(databasePath(set.dbName));
    return true;
}

bool backUpAccountSet(qint64 id, const QString& folder, Prompt& prompt, const QDateTime& now,
                      const CopyProgress& progress) {
    if (folder.trimmed().isEmpty()) {
        prompt.inform(QStringLiteral("备份路径必须填写！"));
        return false;
    }
    const SetRow set = setRow(id);
    if (set.sn.isEmpty())
        return false;
    // The backup lands in the trimmed folder under backupFileName(set name, now); for example,
    // with now taken from Clock::now() by default.
    const QString target = QDir(folder.trimmed()).filePath(backupFileName(set.name, now));
    QString error;
    // started and finished are optional callbacks, each checked before it is called; finished
    // receives the result whether the copy succeeded or not.
    if (progress.started)
        progress.started();
    // The set on the current connection goes through backupDatabase; any other set is copied from
    // its file by copyAccountSetDatabase.
    const bool written = set.dbName == currentDatabaseFile()
                             ? backupDatabase(target, &error, progress.meter)
                             : copyAccountSetDatabase(set.dbName, target, &error, progress.meter);
    if (progress.finished)
        progress.finished(written);
    if (!written) {
        prompt.warn(QStringLiteral("数据库备份失败！\r\n\r\n") + error);
        return false;
    }
    prompt.inform(QStringLiteral("备份完成！"));
    return true;
}

bool mayRestoreAccountSet(qint64 id, Prompt& prompt) {
    // An id with no row reads an empty dbName, which differs from a non-empty dbFileName and so
    // passes this check.
    if (setRow(id).dbName != dbFileName)
        return true;
    prompt.inform(QStringLiteral("该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n"
                                 "打开“备份恢复数据”窗口进行恢复操作！"));
    return false;
}

bool restoreAccountSet(qint64 id, const QString& file, Prompt& prompt,
                       const CopyProgress& progress) {
    if (file.trimmed().isEmpty()) {
        prompt.inform(QStringLiteral("恢复路径必须填写！"));
        return false;
    }
    // Checked again here so that any caller, not only the list window, is stopped on the set
    // logged in, with the notice.
    if (!mayRestoreAccountSet(id, prompt))
        return false;
    const SetRow set = setRow(id);
    // No row, or a row without a database name, ends with false and no message.
    if (set.dbName.isEmpty())
        return false;
    RestoreRequest request;
    request.file = file;
    request.dbFile = set.dbName;
    request.setName = set.name;
    // The question names the set and travels in the request together with the backup file and the
    // target database.
    request.question = QStringLiteral("恢复后，帐套“%1”的全部数据将被备份文件中的数据替换，"
                                      "\r\n\r\n确定要恢复吗？")
                           .arg(set.name);
    return restoreSetFromFile(request, prompt, progress);
}
