#pragma once

#include "accounts/RegistrationDialog.h"
#include "accounts/RegistrationWindow.h"

// TF_Yskdj_Sele: the add/modify dialog of the receivables of customers (YS).
class TF_Yskdj_Sele : public RegistrationDialog {
public:
    explicit TF_Yskdj_Sele(QWidget* parent = nullptr)
        : RegistrationDialog(receivableKind(), parent) {}
};

// TF_Yskdj "应收款登记": the list window of the receivables of customers (YS).
class TF_Yskdj : public RegistrationWindow {
public:
    explicit TF_Yskdj(QWidget* parent = nullptr)
        : RegistrationWindow(receivableKind(), parent,
                             [](QWidget* owner) { return new TF_Yskdj_Sele(owner); }) {}
};
