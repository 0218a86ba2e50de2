#pragma once

#include "admin/AdminLogic.h"
#include "admin/RecordListDialog.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class TF_Admin_Add;
class TF_Admin_Modi;

// 操作员设置: the operators with search, add, modify, delete, copy and paste.
class TF_Admin : public RecordListDialog {
    Q_OBJECT
public:
    explicit TF_Admin(QWidget* parent = nullptr);

    void FormActivate() override;
    void btnSearch2Click();
    void btn_AddClick() override;
    void btn_ModiClick() override;
    void btn_DeleClick() override;
    void copyClick();
    void pasteClick();

    QLineEdit* tkey;
    QPushButton* btnSearch2;
    QMenu* popMenu;
    QAction* actPaste;

private:
    TF_Admin_Add* m_add = nullptr;
    TF_Admin_Modi* m_modi = nullptr;
    OperatorCopy m_copy;
    bool m_copied = false;
};

extern TF_Admin* F_Admin;
