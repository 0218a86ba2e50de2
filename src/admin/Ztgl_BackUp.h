/*
 * Declares the backup window, which fills in the folder chooser and OK action of
 * AccountSetFileDialog.
 */
#pragma once

#include "admin/AccountSetFileDialog.h"

#include <QPointer>

// 帐套数据备份到文件.
class TF_Ztgl_BackUp : public AccountSetFileDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_BackUp(QWidget* parent = nullptr);

    void btnBackClick() override;
    bool btnOKClick() override;
};

extern QPointer<TF_Ztgl_BackUp> F_Ztgl_BackUp;
