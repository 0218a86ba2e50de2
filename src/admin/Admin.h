#pragma once

#include "admin/AdminLogic.h"

#include <QDialog>

class DataGrid;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class TF_Admin_Add;
class TF_Admin_Modi;

// 操作员设置: the operators with search, add, modify, delete, copy and paste.
class TF_Admin : public QDialog {
    Q_OBJECT
public:
    explicit TF_Admin(QWidget* parent = nullptr);

    void FormActivate();
    void btnSearch2Click();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void copyClick();
    void pasteClick();

    QLineEdit* tkey;
    QPushButton* btnSearch2;
    QPushButton* btn_Add;
    QPushButton* btn_Modi;
    QPushButton* btn_Dele;
    QPushButton* btn_Exit;
    DataGrid* cxGrid;
    QMenu* popMenu;
    QAction* actPaste;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void reopen();
    qint64 focusedId() const;

    TF_Admin_Add* m_add = nullptr;
    TF_Admin_Modi* m_modi = nullptr;
    OperatorCopy m_copy;
    bool m_copied = false;
};

extern TF_Admin* F_Admin;
