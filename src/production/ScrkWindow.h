#pragma once

#include "documents/DocumentWindow.h"

#include <QPointer>

class NumberEdit;

// The captions, grids and list templates of the production receipt window (rework false)
// and of the rework window.
DocWindowSpec productionWindowSpec(bool rework);

// What the production receipt window TF_Scrk and the rework window TF_Sctk share on the
// document frame: the producing department as the party (comDept on the entry tab, with
// "添加新部门..." opening TF_Dept; comDeptcx filtering the query tab), the document's cost
// total tsfje, the lists of jxc_scrkd/jxc_scrksp by their statements, the goods picker
// TF_Scrk_Add and the line dialog TF_Scrk_Sele, the audit from the pending list's menu and
// the header of the unsaved document's print.
class ScrkWindow : public DocumentWindow {
    Q_OBJECT
public:
    ScrkWindow(const DocKind& kind, const DocWindowSpec& windowSpec, QWidget* parent);

    void updateBottomJe() override;
    // The department list: its "添加新部门..." item opens the departments.
    void comDeptPropertiesChange(int index);
    // The department chosen for the query, '' for "所有部门".
    QString queryDepartment() const;

    QComboBox* comDept;
    QComboBox* comDeptcx;
    NumberEdit* tsfje;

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
    void showAuditDialog(const PendingDoc& doc) override;
    void showHeaderEdit(const PendingDoc& doc) override;
    // The department and goods of the 汇总表 row.
    QString summaryRowTitle() const override;

private:
    void fillDepartments();
    bool rework() const;
};
