#pragma once

#include "masterdata/partners/OpeningBalance.h"

#include <QDialog>
#include <QPointer>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;

// The record dialog of a supplier or a customer, to add one or to modify one. The four windows
// (TF_Ghsgl_Add, TF_Ghsgl_Modi, TF_Khgl_Add, TF_Khgl_Modi) share its layout: name, type or
// price level with its window, region with the region panel, contact data, the opening balance
// and the two flags. The record is read when the dialog is opened, not again when the type,
// level or region window it opened closes.
class TF_PartnerEdit : public QDialog {
    Q_OBJECT
public:
    TF_PartnerEdit(PartyKind kind, bool modify, QWidget* parent);

    // Modify: the partner the dialog edits, by number; set before showing.
    void setPartner(const QString& sn) { m_sn = sn; }
    // The number of the partner saved last by this run; empty when nothing was saved.
    QString savedSn() const { return m_savedSn; }
    bool amountEditable() const { return m_amountEditable; }

    void FormActivate();
    void saveValue();
    void btnCancelClick();
    void btnTypeClick();
    void btnZoneClick();
    void btnZOKClick();
    void btnZExitClick();
    void btnZAddClick();
    void tZonePropertiesChange();

    QLineEdit* tname;
    QComboBox* comType;
    QToolButton* btnType;
    QLineEdit* tZone;
    QToolButton* btnZone;
    QLineEdit* ttele;
    QLineEdit* tlxr;
    QDoubleSpinBox* tlwje;
    QCheckBox* chkDefault;
    QCheckBox* chkForbid;
    QLineEdit* taddress;
    QTextEdit* tnote;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QFrame* cxPanelZone;
    DataGrid* cxGridZone;
    QPushButton* btnZAdd;
    QPushButton* btnZOK;
    QPushButton* btnZExit;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void fillTypes();
    QString callerTag() const;

    PartyKind m_kind;
    bool m_modify;
    QString m_sn;
    qint64 m_id = 0;
    QString m_storedLevel; // modify: the customer's level when the dialog opened
    QString m_savedSn;
    bool m_amountEditable = true;
};

class TF_Ghsgl_Add : public TF_PartnerEdit {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Add(QWidget* parent = nullptr)
        : TF_PartnerEdit(PartyKind::Supplier, false, parent) {}
};
class TF_Ghsgl_Modi : public TF_PartnerEdit {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Modi(QWidget* parent = nullptr)
        : TF_PartnerEdit(PartyKind::Supplier, true, parent) {}
};
class TF_Khgl_Add : public TF_PartnerEdit {
    Q_OBJECT
public:
    explicit TF_Khgl_Add(QWidget* parent = nullptr)
        : TF_PartnerEdit(PartyKind::Customer, false, parent) {}
};
class TF_Khgl_Modi : public TF_PartnerEdit {
    Q_OBJECT
public:
    explicit TF_Khgl_Modi(QWidget* parent = nullptr)
        : TF_PartnerEdit(PartyKind::Customer, true, parent) {}
};

extern QPointer<TF_Ghsgl_Add> F_Ghsgl_Add;
extern QPointer<TF_Ghsgl_Modi> F_Ghsgl_Modi;
extern QPointer<TF_Khgl_Add> F_Khgl_Add;
extern QPointer<TF_Khgl_Modi> F_Khgl_Modi;
