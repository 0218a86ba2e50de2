/*
 * The account-set list window: a RecordListDialog over the data module's set query, with a menu
 * button for backup and restore. Add, modify and delete are routed to the Ztgl_Add and Ztgl_Modi
 * dialogs and to ZtglLogic. FormActivate connects the catalogue and loads every jxc_xtzt row with
 * a derived storage-place column. FormClose disconnects the catalogue and reconnects the logged-in
 * set's file if the working connection has moved to another file.
 */
#include "admin/Ztgl.h"

#include "admin/ZtglLogic.h"
#include "admin/Ztgl_Add.h"
#include "admin/Ztgl_BackUp.h"
#include "admin/Ztgl_Modi.h"
#include "admin/Ztgl_Restore.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DmQuery.h"
#include "engine/Globals.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QMenu>
#include <QPushButton>

QPointer<TF_Ztgl> F_Ztgl;

TF_Ztgl::TF_Ztgl(QWidget* parent)
    : RecordListDialog(QStringLiteral("F_Ztgl"), QStringLiteral("帐套管理"), parent) {
    resize(552, 280);

    btn_Backup = namedButton(this, QStringLiteral("btn_Backup"), QStringLiteral("备份恢复"));
    backupMenu = new QMenu(this);
    backupMenu->addAction(QStringLiteral("备份帐套数据到文件(&Y)"), this,
                          commandSlot(this, &TF_Ztgl::btnBackUpClick));
    backupMenu->addAction(QStringLiteral("从帐套备份文件恢复数据(&Z)"), this,
                          commandSlot(this, &TF_Ztgl::btnRestoreClick));
    btn_Backup->setMenu(backupMenu);

    // The name column's footer counts the rows under the 合计 label.
    GridColumn name{QStringLiteral("zt_name"), QStringLiteral("帐套名称"), 140};
    name.footer = {SummaryKind::Count, QStringLiteral("合计:"), {}};
    GridColumn isDefault{QStringLiteral("zt_default"), QStringLiteral("默认帐套"), 70};
    isDefault.checkBox = true;
    isDefault.alignment = Qt::AlignCenter;
    // zt_forbid is loaded with the rows but hidden; it is set up as a checkbox column.
    GridColumn forbid{QStringLiteral("zt_forbid"), QStringLiteral("是否禁用"), 70};
    forbid.visible = false;
    forbid.checkBox = true;
    buildList(F_DataModule->QueryXtzt(),
              {{QStringLiteral("zt_sn"), QStringLiteral("编号"), 80},
               name,
               isDefault,
               {QStringLiteral("zt_note"), QStringLiteral("备注"), 110},
               {QStringLiteral("zt_place"), QStringLiteral("数据存放"), 100},
               forbid},
              nullptr, {btn_Backup});
}

void TF_Ztgl::FormActivate() {
    connectCatalog();
    // zt_place is computed in SQL: rows of kind 'pgsql' read as the database server, and every
    // other kind reads as this computer.
    m_query->setSqlText(QStringLiteral("select *,case when zt_dbkind='pgsql' then '数据库服务器' "
                                       "else '本机' end as zt_place from jxc_xtzt order by id"));
    reopen();
}

void TF_Ztgl::FormClose() {
    RecordListDialog::FormClose();
    disconnectCatalog();
    // Whatever happened meanwhile, the program goes on working on the set logged in.
    if (!dbFileName.isEmpty() && currentDatabaseFile() != dbFileName)
        connectDatabase(dbFileName);
}

void TF_Ztgl::btn_AddClick() {
    if (windowOnce(F_Ztgl_Add, this).exec() == QDialog::Accepted)
        reopen();
}

void TF_Ztgl::btn_ModiClick() {
    modifyFocused([this](qint64 id) { return windowOnce(F_Ztgl_Modi, this).editAccountSet(id); });
}

void TF_Ztgl::btn_DeleClick() {
    deleteFocused(deleteAccountSet);
}

void TF_Ztgl::btnBackUpClick() {
    const qint64 id = focusedId();
    // A zero id opens nothing.
    if (id == 0)
        return;
    windowOnce(F_Ztgl_BackUp, this).runFor(id);
}

void TF_Ztgl::btnRestoreClick() {
    const qint64 id = focusedId();
    // mayRestoreAccountSet refuses the set logged in, with its notice, before the restore window
    // is opened.
    if (id == 0 || !mayRestoreAccountSet(id, appPrompt()))
        return;
    windowOnce(F_Ztgl_Restore, this).runFor(id);
    // A restore closes every query of the data module, the list of sets among them.
    reopen();
    // Finds the restored set again in the reopened list by its id, so the focus returns to the
    // same row.
    cxGrid->locate(QStringLiteral("id"), id);
}
