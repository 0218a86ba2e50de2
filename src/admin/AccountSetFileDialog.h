#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The frame the backup and restore dialogs of an account set share: group "帐套信息" with
// the set's name and note, the read-only path with its browse button, the progress bar,
// OK (F5) and exit (Esc).
class AccountSetFileDialog : public QDialog {
    Q_OBJECT
public:
    AccountSetFileDialog(const QString& objectName, const QString& caption,
                         const QString& progressCaption, QWidget* parent);

    // Shows the dialog modally for the set row id; true when the work was done.
    bool runFor(qint64 id);
    void FormActivate(qint64 id);
    virtual void btnBackClick() = 0;
    virtual bool btnOKClick() = 0;

    QLabel* ztname;
    QLabel* ztnote;
    QLineEdit* tPath;
    QPushButton* btnBack;
    QProgressBar* progressBar;
    QPushButton* btnOK;
    QPushButton* btnExit;

protected:
    qint64 m_id = 0;
};
