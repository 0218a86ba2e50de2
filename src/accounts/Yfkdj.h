#pragma once

#include "accounts/RegistrationDialog.h"
#include "accounts/RegistrationWindow.h"

// TF_Yfkdj_Sele: the add/modify dialog of the payables to suppliers (YF).
class TF_Yfkdj_Sele : public RegistrationDialog {
public:
    explicit TF_Yfkdj_Sele(QWidget* parent = nullptr) : RegistrationDialog(payableKind(), parent) {}
};

// TF_Yfkdj "应付款登记": the list window of the payables to suppliers (YF).
class TF_Yfkdj : public RegistrationWindow {
public:
    explicit TF_Yfkdj(QWidget* parent = nullptr)
        : RegistrationWindow(payableKind(), parent,
                             [](QWidget* owner) { return new TF_Yfkdj_Sele(owner); }) {}
};
