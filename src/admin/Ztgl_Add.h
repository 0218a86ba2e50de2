#pragma once

#include "admin/AccountSetDialog.h"

// 建立新帐套.
class TF_Ztgl_Add : public AccountSetDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Add(QWidget* parent = nullptr);

    void FormActivate();
    bool saveValue() override;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TF_Ztgl_Add* F_Ztgl_Add;
