/*
 * Lists the roles of the data module's Q_Role query in a grid with a record count under the number
 * column. Add opens the role editor in add mode and reopens the list only when the editor saved.
 * Modify first refuses the built-in administrator role, then edits the focused row by its id.
 * Delete hands the focused id to deleteRole.
 */
#include "admin/Role.h"

#include "admin/RoleLogic.h"
#include "admin/Role_Add.h"
#include "dataaccess/DataModule.h"
#include "platform/Prompt.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"

QPointer<TF_Role> F_Role;

TF_Role::TF_Role(QWidget* parent)
    : RecordListDialog(QStringLiteral("F_Role"), QStringLiteral("角色管理"), parent) {
    resize(460, 380);

    GridColumn sn{QStringLiteral("r_sn"), QStringLiteral("角色编号"), 120};
    sn.footer = {SummaryKind::Count, QStringLiteral("记录数："), {}};
    buildList(F_DataModule->query(QStringLiteral("Q_Role")),
              {sn, {QStringLiteral("r_name"), QStringLiteral("角色名称"), 260}});
}

// The editor is obtained through windowOnce with this list as its parent.
TF_Role_Add* TF_Role::editor() {
    return &windowOnce(F_Role_Add, this);
}

void TF_Role::btn_AddClick() {
    if (editor()->editRole(QStringLiteral("add")))
        reopen();
}

void TF_Role::btn_ModiClick() {
    modifyFocused([this](qint64 id) {
        // The focused row's r_sn is checked before the editor opens, so the administrator role
        // never reaches it; the lambda is true only when the editor saved.
        return mayModifyRole(cxGrid->currentValue(QStringLiteral("r_sn")).toString(),
                             appPrompt()) &&
               editor()->editRole(QStringLiteral("modi"), id);
    });
}

void TF_Role::btn_DeleClick() {
    deleteFocused(deleteRole);
}
