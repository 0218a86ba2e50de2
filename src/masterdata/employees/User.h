#pragma once

#include "masterdata/shared/MasterListWindow.h"

#include <QPointer>
#include <QStringList>

// The employee list ("员工信息"): every named employee, disabled ones included, with the quick
// and advanced searches, the record dialogs, delete, the disable toggle and print.
class TF_User : public MasterListWindow {
    Q_OBJECT
public:
    explicit TF_User(QWidget* parent = nullptr);

    void FormActivate() override;
    void searchKeys();
    void filterData();
    void command(const QString& name) override;

    // The advanced criteria: name, post, telephone, address.
    QStringList criteria;

private:
    void reopen(const QString& focusSn);
    QString currentSn() const;
};

extern QPointer<TF_User> F_User;
