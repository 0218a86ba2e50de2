#pragma once

#include "production/ScrkWindow.h"

#include <QPointer>

// TF_Sctk "次品返工": rework documents (ST) on the document frame. Defective goods that
// production receipts brought into a warehouse go back to a department at the unit cost of
// their lines; the audit (checkSctkDj) refuses a document the warehouse cannot cover unless
// negative stock is allowed, then asks. No barcode entry; F2 opens the goods picker on every
// tab. Shares its tables, queries, picker and line dialog with TF_Scrk.
class TF_Sctk : public ScrkWindow {
    Q_OBJECT
public:
    explicit TF_Sctk(QWidget* parent = nullptr);
};

extern QPointer<TF_Sctk> F_Sctk;
