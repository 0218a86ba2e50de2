#pragma once

#include <QDialog>
#include <QPointer>

class DataGrid;
class DmQuery;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The two code-table windows the partner dialogs open ("基本资料设置"): supplier types and
// regions. A grid over the table, 添加 / 修改 opening the edit panel, 删除 and 退出.
class TF_TypeZone : public QDialog {
    Q_OBJECT
public:
    enum class Table { SupplierType, Zone };
    TF_TypeZone(Table table, QWidget* parent);

    void FormActivate();
    void btnAddClick();
    void btnModiClick();
    void btnOKClick();
    void btnExit2Click();
    void btnDeleClick();
    void btnExitClick();
    void tKeyChange();
    // On: browsing (the panel hidden, 添加 and 修改 enabled); off: editing.
    void setBtnStatus(bool on);
    QString editMode() const { return m_mode; }

    DataGrid* cxGrid;
    QLineEdit* tKey = nullptr; // regions only
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDele;
    QPushButton* btnExit;
    QFrame* RzPanel_Operate;
    QLineEdit* tname;
    QCheckBox* chkDefault;
    QPushButton* btnOK;
    QPushButton* btnExit2;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    // Called by 退出 before the window closes.
    virtual void handBack() {}

    DmQuery& query() const;
    QString currentSn() const;
    QString currentName() const;

private:
    void reopen(const QString& focusSn);

    Table m_table;
    QString m_mode;
};

// Supplier types. Opened by the supplier dialogs with their caller tag; 退出 hands the focused
// type back to them (Esc hands nothing back).
class TF_Ghsgl_Type : public TF_TypeZone {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Type(QWidget* parent = nullptr) : TF_TypeZone(Table::SupplierType, parent) {}

    void setCaller(const QString& tag) {
        m_caller = tag;
        m_handedBack = false;
    }
    bool handedBack() const { return m_handedBack; }
    // The type handed back; empty when the table has no row.
    QString chosenType() const { return m_chosen; }

protected:
    void handBack() override;

private:
    QString m_caller;
    QString m_chosen;
    bool m_handedBack = false;
};

// Regions. Hands nothing back: the dialog that opened it reloads its region panel.
class TF_Zone : public TF_TypeZone {
    Q_OBJECT
public:
    explicit TF_Zone(QWidget* parent = nullptr) : TF_TypeZone(Table::Zone, parent) {}
};

extern QPointer<TF_Ghsgl_Type> F_Ghsgl_Type;
extern QPointer<TF_Zone> F_Zone;
