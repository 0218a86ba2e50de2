#pragma once

#include "documents/HeaderEditDialog.h"

#include <QPointer>

// TF_ModiDateXs "修改开单日期": the header edit of a pending sale (its date, customer,
// warehouse and handler); the customer-return window opens it for its returns.
class TF_ModiDateXs : public HeaderEditDialog {
    Q_OBJECT
public:
    explicit TF_ModiDateXs(QWidget* parent = nullptr);

    // The kind of the pending document (a sale, or a customer return) and the document.
    void FormActivate(const DocKind& kind, const PendingDoc& doc);
};

extern QPointer<TF_ModiDateXs> F_ModiDateXs;
