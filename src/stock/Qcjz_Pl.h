#pragma once

#include "platform/widgets/FieldDialog.h"

#include <QPointer>

class NumberEdit;
class QComboBox;
class QLabel;
class QPushButton;

// TF_Qcjz_Pl "批量建账": every goods item of the current class (or of the catalogue) that the
// warehouse holds no stock row of is set up with one quantity, at its preset purchase price.
class TF_Qcjz_Pl : public FieldDialog {
    Q_OBJECT
public:
    explicit TF_Qcjz_Pl(QWidget* parent = nullptr);

    // Call before exec(): the class of the goods chosen and the warehouse.
    void FormActivate(const QString& goods, const QString& warehouse, const QString& warehouseName);
    // "确定(F5)": answers how many goods were set up (the dialog closes).
    int btnOKClick();

    QLabel* gcname;
    QComboBox* comFw;
    QLabel* ckname;
    NumberEdit* tsl;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void okPressed() override;

private:
    QString m_class;
    QString m_warehouse;
};

extern QPointer<TF_Qcjz_Pl> F_Qcjz_Pl;
