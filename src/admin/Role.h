#pragma once

#include <QDialog>

class DataGrid;
class QPushButton;
class TF_Role_Add;

// 角色管理: the roles, with add, modify and delete.
class TF_Role : public QDialog {
    Q_OBJECT
public:
    explicit TF_Role(QWidget* parent = nullptr);

    void FormActivate();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();

    QPushButton* btn_Add;
    QPushButton* btn_Modi;
    QPushButton* btn_Dele;
    QPushButton* btn_Exit;
    DataGrid* cxGrid;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void reopen();
    TF_Role_Add* editor();

    TF_Role_Add* m_editor = nullptr;
};

extern TF_Role* F_Role;
