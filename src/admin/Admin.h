/*
 * Declares the operator list window and its global guarded pointer; the copy state lives only in
 * this window.
 */
#pragma once

#include "admin/AdminLogic.h"
#include "admin/RecordListDialog.h"

#include <QPointer>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;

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
    OperatorCopy m_copy;
    // Set by a copy made with a focused row and cleared by FormActivate; both pasting and the
    // paste item depend on it.
    bool m_copied = false;
};

extern QPointer<TF_Admin> F_Admin;
