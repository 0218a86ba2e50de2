#pragma once

#include "platform/widgets/FieldDialog.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The record dialog of a warehouse, to add one (TF_Ckgl_Add, "增加仓库") or to modify one
// (TF_Ckgl_Modi, "修改仓库"), with the tree of the operators bound to it.
class TF_CkglEdit : public FieldDialog {
    Q_OBJECT
public:
    TF_CkglEdit(bool modify, QWidget* parent);

    // Modify: the warehouse the dialog edits; set before showing.
    void setWarehouse(const QString& sn) { m_sn = sn; }
    QString savedSn() const { return m_saved; }

    void FormActivate();
    void saveValue();
    // The operator nodes: one per operator, in tree order.
    QList<QTreeWidgetItem*> operatorNodes() const;

    QLineEdit* tname;
    QLineEdit* tfzr;
    QTreeWidget* chkTree;
    QLineEdit* ttele;
    QLineEdit* taddress;
    QLineEdit* tnote;
    QCheckBox* chkDefault;
    QCheckBox* chkPos;
    QPushButton* btnOk;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;
    void okPressed() override;

private:
    void setTreeValue(const QString& storedNames);

    bool m_modify;
    QString m_sn;
    QString m_saved;
};

class TF_Ckgl_Add : public TF_CkglEdit {
    Q_OBJECT
public:
    explicit TF_Ckgl_Add(QWidget* parent = nullptr) : TF_CkglEdit(false, parent) {}
};
class TF_Ckgl_Modi : public TF_CkglEdit {
    Q_OBJECT
public:
    explicit TF_Ckgl_Modi(QWidget* parent = nullptr) : TF_CkglEdit(true, parent) {}
};

extern QPointer<TF_Ckgl_Add> F_Ckgl_Add;
extern QPointer<TF_Ckgl_Modi> F_Ckgl_Modi;
