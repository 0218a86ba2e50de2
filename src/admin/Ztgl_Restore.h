/*
 * Declares the restore window, which supplies the backup-file chooser and the OK action of
 * AccountSetFileDialog.
 */
#pragma once

#include "admin/AccountSetFileDialog.h"

#include <QPointer>

// 从备份文件恢复帐套数据.
class TF_Ztgl_Restore : public AccountSetFileDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Restore(QWidget* parent = nullptr);

    void btnBackClick() override;
    bool btnOKClick() override;
};

extern QPointer<TF_Ztgl_Restore> F_Ztgl_Restore;
