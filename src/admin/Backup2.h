/*
 * Declares the guide's one-page backup dialog, with its widgets as public members, and F_Backup2,
 * the QPointer through which it is kept.
 */
#pragma once

#include <QDialog>
#include <QPointer>

class BackupNotePanel;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// 备份当前数据库: the guide's backup, with the folder and the exit backup.
class TF_Backup2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Backup2(QWidget* parent = nullptr);

    void FormActivate();
    bool btnOKClick();

    QLineEdit* tPath;
    QPushButton* btnBack;
    QProgressBar* progressBar;
    QCheckBox* chkExit;
    BackupNotePanel* RzPanel_Msg;
    QPushButton* btnOK;
    QPushButton* btnExit;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
};

extern QPointer<TF_Backup2> F_Backup2;
