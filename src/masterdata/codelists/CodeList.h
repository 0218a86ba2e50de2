#pragma once

#include "masterdata/codelists/CodeListLogic.h"
#include "masterdata/shared/MasterListWindow.h"
#include "masterdata/shared/NameEditDialog.h"

#include <QPointer>

class TF_CodeListAdd;

// A code list window (colours, units, shelves, departments): maintenance and picker at once.
// The window that opens it as a picker sets its caller tag; afterwards it reads pickedName()
// and, when pickMade(), refills its own list with refillCodeListCombo.
class TF_CodeList : public MasterListWindow {
    Q_OBJECT
public:
    TF_CodeList(CodeListKind kind, QWidget* parent);

    // Set before showing; empty for plain maintenance. Clears the pick of the last run.
    void setCaller(const QString& tag);
    QString caller() const { return m_caller; }
    // True when this run chose a name (确定, a double click), or changed the list under the
    // caller (a delete; a new colour), so that the caller's list must follow.
    bool pickMade() const { return m_pickMade; }
    QString pickedName() const { return m_picked; }

    void FormActivate() override;
    // The tool bar: btnAdd, btn_Modi, btnDele, btnOK and btnExit.
    void command(const QString& name) override;
    void btnAddClick();
    void btn_ModiClick(); // departments
    void btnDeleClick();
    void btnOKClick();
    void btnExitClick();

private:
    void reopen();
    void pickCurrent();
    TF_CodeListAdd& addDialog();
    QString currentSn() const;
    QString currentName() const;

    CodeListKind m_kind;
    QString m_caller;
    QString m_picked;
    bool m_pickMade = false;
    QPointer<TF_CodeListAdd> m_add;
};

// The add dialog of a code list (departments: add or rename).
class TF_CodeListAdd : public NameEditDialog {
    Q_OBJECT
public:
    TF_CodeListAdd(CodeListKind kind, QWidget* parent);

    // Departments: "add" or "modi" with the department to rename.
    void setMode(const QString& mode, const QString& sn = {}, const QString& name = {});
    // The serial of the entry added or renamed by the last accepted run.
    QString savedSn() const { return m_saved; }

    void FormActivate();
    void btnSaveClick() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CodeListKind m_kind;
    QString m_mode = QStringLiteral("add");
    QString m_sn;
    QString m_name;
    QString m_saved;
};

class TF_Color : public TF_CodeList {
    Q_OBJECT
public:
    explicit TF_Color(QWidget* parent = nullptr) : TF_CodeList(CodeListKind::Colour, parent) {}
};
class TF_Dwgl : public TF_CodeList {
    Q_OBJECT
public:
    explicit TF_Dwgl(QWidget* parent = nullptr) : TF_CodeList(CodeListKind::Unit, parent) {}
};
class TF_HJxx : public TF_CodeList {
    Q_OBJECT
public:
    explicit TF_HJxx(QWidget* parent = nullptr) : TF_CodeList(CodeListKind::Shelf, parent) {}
};
class TF_Dept : public TF_CodeList {
    Q_OBJECT
public:
    explicit TF_Dept(QWidget* parent = nullptr) : TF_CodeList(CodeListKind::Department, parent) {}
};

extern QPointer<TF_Color> F_Color;
extern QPointer<TF_Dwgl> F_Dwgl;
extern QPointer<TF_HJxx> F_HJxx;
extern QPointer<TF_Dept> F_Dept;
