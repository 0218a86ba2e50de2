#pragma once

#include "production/DeptWindow.h"

#include <QPointer>

// TF_Bmly "部门领用": department requisitions (LY) on the document frame. The entry tab takes
// goods out of one warehouse for one department at their cost there (barcode field, goods
// picker TF_Bmly_Add, line dialog TF_Bmly_Sele, kit requisition "材料套料领用(F3)"); the
// pending tab audits (bmly::checkDj) and re-heads through TF_ModiDateLy; the query tab shows
// 单据表, 汇总表 per goods and department, 明细表 of the 'ly' ledger rows, and un-audits; the
// fourth tab "综合查询" lists every audited line with what was returned and consumed.
class TF_Bmly : public DeptWindow {
    Q_OBJECT
public:
    explicit TF_Bmly(QWidget* parent = nullptr);

    void btnSearch4Click() override;
    // "查看单据" of the fourth tab: the preview of the current row's requisition.
    void btn_ChaKan4Click();
    // "打印" of the fourth tab: the list bmlyzhb with its period.
    void btn_Prin4Click();

    QPushButton* btn_ChaKan4;
    QPushButton* btn_Prin4;

protected:
    QString showPicker(const DocTarget& target) override;
    LineDialog* lineDialog() override;
    QString showKitIssue(const DocTarget& target) override;
    void showAuditDialog(const PendingDoc& doc) override;
};

extern QPointer<TF_Bmly> F_Bmly;
