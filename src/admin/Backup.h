#pragma once

#include <QDialog>
#include <QPointer>

class BackupNotePanel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

// 备份/恢复数据库: the automatic-backup settings with a backup now, and the restore of the
// set logged in from a backup file.
class TF_Backup : public QDialog {
    Q_OBJECT
public:
    explicit TF_Backup(QWidget* parent = nullptr);

    void FormActivate();
    // Backup or restore, by the page shown.
    bool btnOKClick();

    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    QLineEdit* tPath;
    QPushButton* btnBack;
    QProgressBar* progressBar;
    QCheckBox* chkAuto;
    QSpinBox* tsj;
    QComboBox* comDays;
    QCheckBox* chkExit;
    BackupNotePanel* RzPanel_Msg;
    QLineEdit* tPath1;
    QPushButton* btnRestore;
    QProgressBar* progressBar1;
    QPushButton* btnOK;
    QPushButton* btnExit;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildBackupPage();
    QWidget* buildRestorePage();
    QProgressBar* currentBar() const;
};

extern QPointer<TF_Backup> F_Backup;
