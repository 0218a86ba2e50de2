#pragma once

#include "accounts/RegistrationDialog.h"
#include "accounts/RegistrationWindow.h"

// TF_Yfkfk_Sele: the add/modify dialog of the payments to suppliers (FK).
class TF_Yfkfk_Sele : public RegistrationDialog {
public:
    explicit TF_Yfkfk_Sele(QWidget* parent = nullptr) : RegistrationDialog(paymentKind(), parent) {}
};

// TF_Yfkfk "付款登记": the list window of the payments to suppliers (FK).
class TF_Yfkfk : public RegistrationWindow {
public:
    explicit TF_Yfkfk(QWidget* parent = nullptr)
        : RegistrationWindow(paymentKind(), parent,
                             [](QWidget* owner) { return new TF_Yfkfk_Sele(owner); }) {}
};
