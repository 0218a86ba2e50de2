#pragma once

#include <QDialog>

class DataGrid;
class QMenu;
class QPushButton;
class TF_Ztgl_Add;
class TF_Ztgl_BackUp;
class TF_Ztgl_Modi;
class TF_Ztgl_Restore;

// 帐套管理: the account sets of the catalogue. While it is open the catalogue is connected;
// the working connection stays on the set logged in.
class TF_Ztgl : public QDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl(QWidget* parent = nullptr);

    void FormActivate();
    void FormClose();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btnBackUpClick();
    void btnRestoreClick();

    QPushButton* btn_Add;
    QPushButton* btn_Modi;
    QPushButton* btn_Backup;
    QPushButton* btn_Dele;
    QPushButton* btn_Exit;
    QMenu* backupMenu;
    DataGrid* cxGrid;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void reopen();
    qint64 focusedId() const;

    TF_Ztgl_Add* m_add = nullptr;
    TF_Ztgl_Modi* m_modi = nullptr;
    TF_Ztgl_BackUp* m_backup = nullptr;
    TF_Ztgl_Restore* m_restore = nullptr;
};

extern TF_Ztgl* F_Ztgl;
