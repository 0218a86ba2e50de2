#pragma once

#include "accounts/RegistrationDialog.h"
#include "accounts/RegistrationWindow.h"

// TF_Ysksk_Sele: the add/modify dialog of the receipts from customers (SK).
class TF_Ysksk_Sele : public RegistrationDialog {
public:
    explicit TF_Ysksk_Sele(QWidget* parent = nullptr) : RegistrationDialog(receiptKind(), parent) {}
};

// TF_Ysksk "收款登记": the list window of the receipts from customers (SK).
class TF_Ysksk : public RegistrationWindow {
public:
    explicit TF_Ysksk(QWidget* parent = nullptr)
        : RegistrationWindow(receiptKind(), parent,
                             [](QWidget* owner) { return new TF_Ysksk_Sele(owner); }) {}
};
