/*
 * Checks the data folder at start-up, asks the operator before making a folder or database that is
 * absent, clears what killed restores and backups left, then builds any missing built-in database,
 * opens the catalogue once and starts the data module. Every refusal or error ends start-up with
 * false, and every message to the operator closes with kEnding.
 */
#include "app/Startup.h"

#include "admin/RestoreLogic.h"
#include "dataaccess/AccountSetFiles.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "dataaccess/UnfinishedCopy.h"
#include "platform/Prompt.h"

#include <QDir>

namespace {

const QString kEnding = QStringLiteral("\r\n\r\n系统将退出！");

// Labels a missing file for the question: the catalogue file gets the catalogue tag, and any other
// name gets the default set's tag.
QString describe(const QString& file) {
    return file == kCatalogDbFile ? file + QStringLiteral("（帐套目录）")
                                  : file + QStringLiteral("（默认帐套的数据）");
}

} // namespace

QString startupErrorText(const DbError& error) {
    // A NotOurs error whose message names the built-in set's file is shown as a fixed "format not
    // recognised" text; any other error shows its own message.
    if (error.kind() == DbError::Kind::NotOurs &&
        error.message().contains(kBuiltInDbFile, Qt::CaseInsensitive))
        return QStringLiteral("数据库格式不可识别！") + kEnding;
    return error.message() + kEnding;
}

bool openDataAtStartup(TF_DataModule& module, Prompt& prompt) {
    const DataFolderState state = inspectDataFolder();
    const QString folder = QDir::toNativeSeparators(state.folder);
    if (!state.fault.isEmpty()) {
        prompt.warn(state.fault + kEnding);
        return false;
    }
    // folderMissing is set only when JXC_HOME names a folder that does not exist; answering No
    // ends start-up with nothing made.
    if (state.folderMissing &&
        !prompt.ask(
            QStringLiteral("数据文件夹“%1”不存在。\r\n\r\n如果数据保存在移动硬盘或网络磁盘上，"
                           "请选择“否”退出，连接后再启动本系统；\r\n选择“是”将在该位置"
                           "建立新的空帐套。")
                .arg(folder)))
        return false;
    if (!state.missing.isEmpty()) {
        QStringList files;
        for (const QString& f : state.missing)
            files << describe(f);
        if (!prompt.ask(QStringLiteral("数据文件夹“%1”中缺少数据库文件：\r\n%2\r\n\r\n"
                                       "如果数据文件夹所在的磁盘没有连接，请选择“否”退出，"
                                       "连接后再启动本系统；\r\n选择“是”将建立新的空数据库。")
                            .arg(folder, files.join(QStringLiteral("\r\n")))))
            return false;
    }
    // A restore or a backup killed part way left its copies; nothing else would ever remove
    // them.
    removeRestoreLeftoversAtStart(prompt);
    removeUnfinishedCopies();
    try {
        ensureBuiltInDatabases();
        // Connecting and at once disconnecting checks that the catalogue opens, so a bad catalogue
        // ends start-up here.
        connectCatalog();
        disconnectCatalog();
        module.DataModuleCreate();
    } catch (const DbError& e) {
        // Also runs when the throw came after connectCatalog, so no catalogue connection stays
        // open.
        disconnectCatalog();
        prompt.warn(startupErrorText(e));
        return false;
    }
    return true;
}
