#pragma once

#include "purchasing/PurchaseWindow.h"

class QComboBox;
class NumberEdit;
class TF_Cgjh_Add;
class TF_Cgjh_Sele;
class TF_Cgjh_Import;
class TF_ModiDateJh;

// TF_Cgjh "采购入库": purchase receipts on the document frame. The entry tab adds the amount
// due (tyfje, from the lines), the amount paid (tsfje) and the settlement mode (comJsfs);
// the pending tab audits through TF_Cgjh_Check, the header edit is TF_ModiDateJh, the import
// TF_Cgjh_Import.
class TF_Cgjh : public PurchaseWindow {
    Q_OBJECT
public:
    explicit TF_Cgjh(QWidget* parent = nullptr);

    void updateBottomJe() override;

    NumberEdit* tyfje;
    NumberEdit* tsfje;
    QComboBox* comJsfs;

protected:
    void resetEntryFields() override;
    SaveInput saveInput() const override;
    QHash<QString, QString> unsavedPrintVariables() const override;
    QString showPicker(const DocTarget& target) override;
    LineDialog* lineDialog() override;
    void showImport() override;
    void showAuditDialog(const PendingDoc& doc) override;
    void choosePrintStyle() override;
};

extern QPointer<TF_Cgjh> F_Cgjh;
