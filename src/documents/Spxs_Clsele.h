#pragma once

#include "documents/Spxs_ClseleLogic.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class DataGrid;
class NumberEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// TF_Spxs_Clsele "商品套料选择": the kit chooser of the sales window ("材料套料出库(F3)") and
// of the requisition window ("材料套料领用(F3)"). It lists the kits with their total stock,
// searchable as the key is typed, and the components of the kit chosen; the operator picks a
// kit and types the sets (出库套数, 1 by default). The caller tag (kKitCallerSale,
// kKitCallerRequisition) chooses between the preset sales price and the cost column.
class TF_Spxs_Clsele : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Clsele(QWidget* parent = nullptr);

    // Shows the chooser for the caller and answers the confirmed choice; nothing when the
    // operator cancelled.
    std::optional<KitChoice> choose(const QString& caller);

    // Activation for the caller: labels cleared, sets 1, the columns of the caller, the kit
    // list with its first kit chosen.
    void FormActivate(const QString& caller);
    void tkeyChange();
    // A kit row became the current one: its number and name in the labels, its components.
    void cxGridViewCellClick();
    // "确定(F5)": false while the chooser stays open.
    bool btnOKClick();
    void btnCancelClick();

    QString caller() const { return m_caller; }
    // The confirmed choice of the last run; nothing after a cancel.
    std::optional<KitChoice> choice() const { return m_choice; }

    QLineEdit* tkey;
    DataGrid* cxGridView;   // the kits
    DataGrid* cxGridViewPl; // the components of the kit chosen
    QLabel* gsn;
    QLabel* gname;
    NumberEdit* tsl;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void done(int result) override;

private:
    void showComponents(const QString& kit);

    QString m_caller;
    std::optional<KitChoice> m_choice;
};

extern QPointer<TF_Spxs_Clsele> F_Spxs_Clsele;
