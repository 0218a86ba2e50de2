#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

class MasterListFrame;
class MasterSearchDialog;

// The employee list ("员工信息"): every named employee, disabled ones included, with the quick
// and advanced searches, the record dialogs, delete, the disable toggle and print.
class TF_User : public QDialog {
    Q_OBJECT
public:
    explicit TF_User(QWidget* parent = nullptr);

    void FormActivate();
    void searchKeys();
    void filterData();
    void command(const QString& name);

    MasterListFrame* frame;
    // The advanced criteria: name, post, telephone, address.
    QStringList criteria;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void reopen(const QString& focusSn);
    QString currentSn() const;

    MasterSearchDialog* m_search = nullptr;
};

extern QPointer<TF_User> F_User;
