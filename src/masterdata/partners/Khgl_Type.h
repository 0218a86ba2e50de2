#pragma once

#include "masterdata/shared/NameEditDialog.h"

#include <QPointer>

class DataGrid;
class QPushButton;

// The customer price levels ("客户类型"): six fixed rows whose names may change. Opened by the
// customer dialogs with their caller tag; 确定 or a double click hands the focused level back.
class TF_Khgl_Type : public QDialog {
    Q_OBJECT
public:
    explicit TF_Khgl_Type(QWidget* parent = nullptr);

    void setCaller(const QString& tag) {
        m_caller = tag;
        m_handedBack = false;
    }
    bool handedBack() const { return m_handedBack; }
    QString chosenSn() const { return m_sn; }
    QString chosenName() const { return m_name; }

    void FormActivate();
    void btnModiClick();
    void btnOKClick();
    void btnExitClick();

    DataGrid* cxGrid;
    QPushButton* btnModi;
    QPushButton* btnOK;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_caller;
    QString m_sn;
    QString m_name;
    bool m_handedBack = false;
};

// Renames one price level.
class TF_Khgl_Type_Sele : public NameEditDialog {
    Q_OBJECT
public:
    explicit TF_Khgl_Type_Sele(QWidget* parent = nullptr);

    // The level to rename; its name is shown and remembered as the old name.
    void setLevel(const QString& sn, const QString& name);
    void btnSaveClick() override;

private:
    QString m_sn;
};

extern QPointer<TF_Khgl_Type> F_Khgl_Type;
extern QPointer<TF_Khgl_Type_Sele> F_Khgl_Type_Sele;
