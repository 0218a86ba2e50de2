#pragma once

#include "admin/RecordListDialog.h"

#include <QPointer>

class QMenu;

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
};

extern QPointer<TF_Ztgl> F_Ztgl;
