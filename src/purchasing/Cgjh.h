#pragma once

#include "documents/DocumentWindow.h"

#include <QPointer>

class QComboBox;
class QDoubleSpinBox;
class TF_Cgjh_Add;
class TF_Cgjh_Sele;
class TF_Cgjh_Import;
class TF_ModiDateJh;

// TF_Cgjh "采购入库": purchase receipts on the document frame. The entry tab adds the amount
// due (tyfje, from the lines), the amount paid (tsfje) and the settlement mode (comJsfs);
// the pending tab audits through TF_Cgjh_Check, the header edit is TF_ModiDateJh, the import
// TF_Cgjh_Import.
class TF_Cgjh : public DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Cgjh(QWidget* parent = nullptr);

    void updateBottomJe() override;

    // The number label and the supplier field under their names in this window.
    QLabel*& jsn;
    QLineEdit*& tghs;
    QDoubleSpinBox* tyfje;
    QDoubleSpinBox* tsfje;
    QComboBox* comJsfs;

protected:
    void resetEntryFields() override;
    SaveInput saveInput() const override;
    QHash<QString, QString> unsavedPrintVariables() const override;
    QString pendingSql(QVariantList& binds) const override;
    QString querySql(DocView view, QVariantList& binds) const override;
    QString queryDocLinesSql() const override;
    QString querySummaryLinesSql(const QString& goods, QVariantList& binds) const override;
    QString showPicker(const DocTarget& target) override;
    LineDialog* lineDialog() override;
    void showImport() override;
    void showAuditDialog(const PendingDoc& doc) override;
    void showHeaderEdit(const PendingDoc& doc) override;
    void choosePrintStyle() override;
};

extern QPointer<TF_Cgjh> F_Cgjh;
