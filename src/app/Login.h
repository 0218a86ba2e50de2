#pragma once

#include <QDialog>
#include <QPointer>

struct ServerTarget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Prompt;

// The login: chooses the account set and the operator, checks the password and fills the
// login context. Opened by the main window at start-up and by its switch of operator
// (dialogMode "hb"); created once and kept.
class TF_Login : public QDialog {
    Q_OBJECT
public:
    explicit TF_Login(Prompt& prompt, QWidget* parent = nullptr);

    // "1" after an accepted login, and after Cancel during a switch of operator. When it is
    // not "1" once the window has closed, the program ends.
    QString loginAccepted() const { return m_loginAccepted; }
    // True when the parameters told the program to end during the login.
    bool endRequested() const { return m_endRequested; }

    void FormActivate();
    void setAdminValue();
    void setPwd();
    void btnOKClick();
    void btnCancelClick();

    QComboBox* comZt;
    QComboBox* comAdmin;
    QLineEdit* tpwd;
    QLabel* lMsg;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Asks the password of a server set's database user; false when none was given.
    bool askServerPassword(const ServerTarget& target);

    Prompt& m_prompt;
    QString m_loginAccepted;
    QString m_loginLoading = QStringLiteral("0");
    bool m_connected = false;
    QString m_connectError; // why the chosen set's database cannot be opened
    bool m_endRequested = false;
};

extern QPointer<TF_Login> F_Login;
