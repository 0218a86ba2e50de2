#pragma once

#include "admin/OperatorDialog.h"

#include <QPointer>

// 修改操作员: edits the operator the list has focused.
class TF_Admin_Modi : public OperatorDialog {
    Q_OBJECT
public:
    explicit TF_Admin_Modi(QWidget* parent = nullptr);

    // Loads the operator row id into the form (the window's activation).
    void FormActivate(qint64 id);
    bool saveValue() override;
    // Shows the dialog modally on the operator row id; true when saved.
    bool editOperator(qint64 id);

private:
    qint64 m_id = 0;
};

extern QPointer<TF_Admin_Modi> F_Admin_Modi;
