#pragma once

#include "documents/HeaderEditDialog.h"

#include <QPointer>

// TF_ModiDateLy "修改开单日期": the header edit of a pending requisition or department return
// (caller "bmly") or production receipt or rework (caller "scrk"): date (a new date gives
// the next number of that date, every line follows), department, warehouse, handler and
// note. The kind comes from the number's first two characters (ModiDateLyLogic); a
// department return keeps its warehouse and department.
class TF_ModiDateLy : public HeaderEditDialog {
    Q_OBJECT
public:
    explicit TF_ModiDateLy(QWidget* parent = nullptr);

    // Call before exec(): the caller's tag and the pending document chosen. False (and
    // nothing shown) for a number of another kind.
    bool FormActivate(const QString& caller, const PendingDoc& doc);
    QString caller() const { return m_caller; }

private:
    QString m_caller;
};

extern QPointer<TF_ModiDateLy> F_ModiDateLy;
