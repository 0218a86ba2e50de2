#pragma once

#include "admin/RecordListDialog.h"

class QMenu;
class TF_Ztgl_Add;
class TF_Ztgl_BackUp;
class TF_Ztgl_Modi;
class TF_Ztgl_Restore;

// 帐套管理: the account sets of the catalogue. While it is open the catalogue is connected;
// the working connection stays on the set logged in.
class TF_Ztgl : public RecordListDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl(QWidget* parent = nullptr);

    void FormActivate() override;
    void FormClose() override;
    void btn_AddClick() override;
    void btn_ModiClick() override;
    void btn_DeleClick() override;
    void btnBackUpClick();
    void btnRestoreClick();

    QPushButton* btn_Backup;
    QMenu* backupMenu;

private:
    TF_Ztgl_Add* m_add = nullptr;
    TF_Ztgl_Modi* m_modi = nullptr;
    TF_Ztgl_BackUp* m_backup = nullptr;
    TF_Ztgl_Restore* m_restore = nullptr;
};

extern TF_Ztgl* F_Ztgl;
