/*
 * Declares the add-operator dialog and the global QPointer through which it is kept.
 */
#pragma once

#include "admin/OperatorDialog.h"

#include <QPointer>

// 增加操作员.
class TF_Admin_Add : public OperatorDialog {
    Q_OBJECT
public:
    explicit TF_Admin_Add(QWidget* parent = nullptr);

    void FormActivate();
    bool saveValue() override;

protected:
    void showEvent(QShowEvent* event) override;
};

extern QPointer<TF_Admin_Add> F_Admin_Add;
