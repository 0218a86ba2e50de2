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
#include "platform/DialogKit.h"
#include "platform/Prompt.h"
#include "platform/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TF_Ztgl* F_Ztgl = nullptr;

TF_Ztgl::TF_Ztgl(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_Ztgl"), QStringLiteral("帐套管理"));
    F_Ztgl = this;
    resize(552, 280);

    btn_Add = namedButton(this, QStringLiteral("btn_Add"), QStringLiteral("增加"));
    btn_Modi = namedButton(this, QStringLiteral("btn_Modi"), QStringLiteral("修改"));
    btn_Backup = namedButton(this, QStringLiteral("btn_Backup"), QStringLiteral("备份恢复"));
    btn_Dele = namedButton(this, QStringLiteral("btn_Dele"), QStringLiteral("删除"));
    btn_Exit = namedButton(this, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
    backupMenu = new QMenu(this);
    backupMenu->addAction(QStringLiteral("备份帐套数据到文件(&Y)"), this, &TF_Ztgl::btnBackUpClick);
    backupMenu->addAction(QStringLiteral("从帐套备份文件恢复数据(&Z)"), this,
                          &TF_Ztgl::btnRestoreClick);
    btn_Backup->setMenu(backupMenu);
    auto* buttons = buttonRow({btn_Add, btn_Modi, btn_Backup, btn_Dele}, {btn_Exit});

    cxGrid = new DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    GridColumn name{QStringLiteral("zt_name"), QStringLiteral("帐套名称"), 170};
    name.footer = {SummaryKind::Count, QStringLiteral("合计:"), {}};
    GridColumn isDefault{QStringLiteral("zt_default"), QStringLiteral("默认帐套"), 70};
    isDefault.checkBox = true;
    isDefault.alignment = Qt::AlignCenter;
    GridColumn forbid{QStringLiteral("zt_forbid"), QStringLiteral("是否禁用"), 70};
    forbid.visible = false;
    forbid.checkBox = true;
    cxGrid->setColumns({{QStringLiteral("zt_sn"), QStringLiteral("编号"), 80},
                        name,
                        isDefault,
                        {QStringLiteral("zt_note"), QStringLiteral("备注"), 170},
                        forbid});
    cxGrid->setFooterVisible(true);
    cxGrid->setModel(&F_DataModule->QueryXtzt());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(cxGrid, 1);

    connect(btn_Add, &QPushButton::clicked, this, &TF_Ztgl::btn_AddClick);
    connect(btn_Modi, &QPushButton::clicked, this, &TF_Ztgl::btn_ModiClick);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_Ztgl::btn_DeleClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxGrid, &DataGrid::rowDoubleClicked, this, &TF_Ztgl::btn_ModiClick);
}

void TF_Ztgl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Ztgl::FormActivate() {
    connectCatalog();
    reopen();
}

void TF_Ztgl::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TF_Ztgl::FormClose() {
    F_DataModule->QueryXtzt().close();
    disconnectCatalog();
    // Whatever happened meanwhile, the program goes on working on the set logged in.
    if (!dbFileName.isEmpty() && currentDatabaseFile() != dbFileName)
        connectDatabase(dbFileName);
}

void TF_Ztgl::reopen() {
    DmQuery& q = F_DataModule->QueryXtzt();
    q.setSqlText(QStringLiteral("select * from jxc_xtzt order by id"));
    q.open();
    cxGrid->fetchAll();
    if (cxGrid->currentRow() < 0 && cxGrid->rowCount() > 0)
        cxGrid->setCurrentRow(cxGrid->sourceRow(0));
}

qint64 TF_Ztgl::focusedId() const {
    return cxGrid->currentValue(QStringLiteral("id")).toLongLong();
}

void TF_Ztgl::btn_AddClick() {
    if (!m_add)
        m_add = new TF_Ztgl_Add(this);
    if (m_add->exec() == QDialog::Accepted)
        reopen();
}

void TF_Ztgl::btn_ModiClick() {
    const qint64 id = focusedId();
    if (id == 0)
        return;
    if (!m_modi)
        m_modi = new TF_Ztgl_Modi(this);
    if (m_modi->editAccountSet(id)) {
        reopen();
        cxGrid->locate(QStringLiteral("id"), id);
    }
}

void TF_Ztgl::btn_DeleClick() {
    const qint64 id = focusedId();
    if (id != 0 && deleteAccountSet(id, appPrompt()))
        reopen();
}

void TF_Ztgl::btnBackUpClick() {
    const qint64 id = focusedId();
    if (id == 0)
        return;
    if (!m_backup)
        m_backup = new TF_Ztgl_BackUp(this);
    m_backup->runFor(id);
}

void TF_Ztgl::btnRestoreClick() {
    const qint64 id = focusedId();
    if (id == 0 || !mayRestoreAccountSet(id, appPrompt()))
        return;
    if (!m_restore)
        m_restore = new TF_Ztgl_Restore(this);
    m_restore->runFor(id);
}
