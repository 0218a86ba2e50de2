#pragma once

#include <QDialog>
#include <QPointer>

class DataGrid;
class QLineEdit;
class QPushButton;
class QToolButton;

// The handler picker ("选择经办人"): the enabled employees, searchable as the key is typed. A
// document window sets its caller tag ("jh", "xs", "kcdb", ...), shows the picker and, after an
// accepted run, refills its handler list with refillHandlerCombo (HandlerCombo.h) and the chosen
// name. Roles with the right to keep departments and employees may add and modify employees here.
class TF_User2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_User2(QWidget* parent = nullptr);

    void setCaller(const QString& tag) { m_caller = tag; }
    QString caller() const { return m_caller; }
    // The employee chosen by the last accepted run.
    QString chosenName() const { return m_name; }
    QString chosenSn() const { return m_sn; }

    void FormActivate();
    void searchKeys();
    void btnAddClick();
    void btnModiClick();
    void btnOKClick();

    QLineEdit* tkey;
    QToolButton* btnSearch;
    DataGrid* cxGrid;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnAdd;
    QPushButton* btnModi;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void reopen(const QString& focusSn);

    QString m_caller;
    QString m_name;
    QString m_sn;
};

extern QPointer<TF_User2> F_User2;
