#pragma once

#include "admin/RecordListDialog.h"

#include <QPointer>

class TF_Role_Add;

// 角色管理: the roles, with add, modify and delete.
class TF_Role : public RecordListDialog {
    Q_OBJECT
public:
    explicit TF_Role(QWidget* parent = nullptr);

    void btn_AddClick() override;
    void btn_ModiClick() override;
    void btn_DeleClick() override;

private:
    TF_Role_Add* editor();
};

extern QPointer<TF_Role> F_Role;
