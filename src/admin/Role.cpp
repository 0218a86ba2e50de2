#include "admin/Role.h"

#include "admin/RoleLogic.h"
#include "admin/Role_Add.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DmQuery.h"
#include "platform/DialogKit.h"
#include "platform/Prompt.h"
#include "platform/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TF_Role* F_Role = nullptr;

namespace {

DmQuery& roleQuery() {
    return F_DataModule->query(QStringLiteral("Q_Role"));
}

} // namespace

TF_Role::TF_Role(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_Role"), QStringLiteral("角色管理"));
    F_Role = this;
    resize(460, 380);

    btn_Add = namedButton(this, QStringLiteral("btn_Add"), QStringLiteral("增加"));
    btn_Modi = namedButton(this, QStringLiteral("btn_Modi"), QStringLiteral("修改"));
    btn_Dele = namedButton(this, QStringLiteral("btn_Dele"), QStringLiteral("删除"));
    btn_Exit = namedButton(this, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
    auto* buttons = buttonRow({btn_Add, btn_Modi, btn_Dele}, {btn_Exit});

    cxGrid = new DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    GridColumn sn{QStringLiteral("r_sn"), QStringLiteral("角色编号"), 120};
    sn.footer = {SummaryKind::Count, QStringLiteral("记录数："), {}};
    cxGrid->setColumns({sn, {QStringLiteral("r_name"), QStringLiteral("角色名称"), 260}});
    cxGrid->setFooterVisible(true);
    cxGrid->setModel(&roleQuery());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(cxGrid, 1);

    connect(btn_Add, &QPushButton::clicked, this, &TF_Role::btn_AddClick);
    connect(btn_Modi, &QPushButton::clicked, this, &TF_Role::btn_ModiClick);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_Role::btn_DeleClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxGrid, &DataGrid::rowDoubleClicked, this, &TF_Role::btn_ModiClick);
}

void TF_Role::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Role::FormActivate() {
    reopen();
}

void TF_Role::done(int result) {
    roleQuery().close();
    QDialog::done(result);
}

void TF_Role::reopen() {
    roleQuery().open();
    cxGrid->fetchAll();
    if (cxGrid->currentRow() < 0 && cxGrid->rowCount() > 0)
        cxGrid->setCurrentRow(cxGrid->sourceRow(0));
}

TF_Role_Add* TF_Role::editor() {
    if (!m_editor)
        m_editor = new TF_Role_Add(this);
    return m_editor;
}

void TF_Role::btn_AddClick() {
    if (editor()->editRole(QStringLiteral("add")))
        reopen();
}

void TF_Role::btn_ModiClick() {
    const qint64 id = cxGrid->currentValue(QStringLiteral("id")).toLongLong();
    if (id == 0 ||
        !mayModifyRole(cxGrid->currentValue(QStringLiteral("r_sn")).toString(), appPrompt()))
        return;
    if (editor()->editRole(QStringLiteral("modi"), id)) {
        reopen();
        cxGrid->locate(QStringLiteral("id"), id);
    }
}

void TF_Role::btn_DeleClick() {
    const qint64 id = cxGrid->currentValue(QStringLiteral("id")).toLongLong();
    if (id != 0 && deleteRole(id, appPrompt()))
        reopen();
}
