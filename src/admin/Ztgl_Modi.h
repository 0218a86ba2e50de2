#pragma once

#include "admin/AccountSetDialog.h"

#include <QPointer>

class QCheckBox;

// 修改帐套: name, note and the default mark of the set the list has focused.
class TF_Ztgl_Modi : public AccountSetDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Modi(QWidget* parent = nullptr);

    // Shows the dialog modally on the set row id; true when saved.
    bool editAccountSet(qint64 id);
    void FormActivate(qint64 id);
    bool saveValue() override;

    QCheckBox* chkDefault;

private:
    qint64 m_id = 0;
};

extern QPointer<TF_Ztgl_Modi> F_Ztgl_Modi;
