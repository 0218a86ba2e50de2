#pragma once

#include "documents/HeaderEditDialog.h"

#include <QPointer>

// TF_ModiDateJh "修改开单日期": the header edit of a pending purchase receipt (caller "cgjh")
// or purchase return ("cgth").
class TF_ModiDateJh : public HeaderEditDialog {
    Q_OBJECT
public:
    explicit TF_ModiDateJh(QWidget* parent = nullptr);

    void FormActivate(const QString& caller, const PendingDoc& doc);
};

extern QPointer<TF_ModiDateJh> F_ModiDateJh;
