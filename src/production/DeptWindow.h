#pragma once

#include "documents/DocumentWindow.h"
#include "production/DeptQueries.h"

class QComboBox;
class DateEdit;
class NumberEdit;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// What the requisition (TF_Bmly) and department-return (TF_Bmth) windows share on the
// document frame: the department of the entry tab (comDept, with "添加新部门..."), the
// document's total (tsfje), the department filter of the query tab and a fourth tab (cxTab4)
// with its period, department, key, grid and commands, which each window fills with its own
// list.
class DeptWindow : public DocumentWindow {
    Q_OBJECT
public:
    DeptWindow(const DocKind& kind, const DocWindowSpec& windowSpec, const DocGridSpec& tab4Grid,
               const QString& tab4Caption, QWidget* parent);

    // The fourth tab's query (F2 on it).
    virtual void btnSearch4Click() = 0;
    // "导出" of the fourth tab.
    void btn_Export4Click();
    void comDeptPropertiesChange(int index);

    QComboBox* comDept;
    NumberEdit* tsfje;
    QComboBox* comDept3; // the query tab's department
    QWidget* cxTab4;
    DateEdit* tdate41;
    DateEdit* tdate42;
    QToolButton* btnMenu4;
    QComboBox* comDept4;
    QLineEdit* tkey4;
    QPushButton* btnSearch4;
    DataGrid* tab4Grid;
    QPushButton* btn_Export4;
    QPushButton* btn_Exit4;
    // Where a window adds the commands of its fourth tab, and its detail grid.
    QHBoxLayout* tab4Buttons;
    QVBoxLayout* tab4Body;

    void updateBottomJe() override;
    void cxPageChange(int index) override;

protected:
    void afterActivate() override;
    SaveInput saveInput() const override;
    QHash<QString, QString> unsavedPrintVariables() const override;
    QString pendingSql(QVariantList& binds) const override;
    QString querySql(DocView view, QVariantList& binds) const override;
    QString queryDocLinesSql() const override;
    QString querySummaryLinesSql(const QString& goods, QVariantList& binds) const override;
    void showHeaderEdit(const PendingDoc& doc) override;
    void keyPressEvent(QKeyEvent* event) override;

    // The period, key and department of the query tab and of the fourth tab.
    DeptQueryFilter queryFilter() const;
    DeptQueryFilter tab4Filter() const;
    bool deptReturn() const;

private:
    void fillDepartments();
    void takeDepartment();
};
