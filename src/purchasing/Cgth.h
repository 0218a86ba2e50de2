#pragma once

#include "purchasing/PurchaseWindow.h"

class NumberEdit;
class QLabel;

// TF_Cgth "采购退货": purchase returns on the document frame. The entry tab adds the amount
// due from the lines (yfje) and the amount received (tsfje), the rest always booked to
// payables; a whole receipt handed over in returnSourceDocNo is copied when the window is
// shown. The pending tab audits through TF_Cgth_Check, the header edit is TF_ModiDateJh.
class TF_Cgth : public PurchaseWindow {
    Q_OBJECT
public:
    explicit TF_Cgth(QWidget* parent = nullptr);

    void updateBottomJe() override;
    // "添加商品(F2)": the picker, once a supplier is named.
    void btnAddOldClick() override;
    // "删除": the line goes, and the amount received follows the new total.
    void btnDelClick() override;
    // The copy of the receipt named by returnSourceDocNo (activation); the hand-off is
    // cleared whatever the outcome.
    void copyReturnSource();

    QLabel* yfje;
    QLabel* lFlag;
    NumberEdit* tsfje;

protected:
    void resetEntryFields() override;
    void afterActivate() override;
    SaveInput saveInput() const override;
    QHash<QString, QString> unsavedPrintVariables() const override;
    // The details view ends on the last day itself.
    QString querySql(DocView view, QVariantList& binds) const override;
    QString showPicker(const DocTarget& target) override;
    LineDialog* lineDialog() override;
    void showAuditDialog(const PendingDoc& doc) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void lockParty(bool locked);
};

extern QPointer<TF_Cgth> F_Cgth;
