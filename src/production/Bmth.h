#pragma once

#include "production/DeptWindow.h"

#include <QPointer>

class QLabel;

// TF_Bmth "部门退回": department returns (LT) on the document frame. Lines come only from
// open lines of audited requisitions of the return's warehouse and department (the return
// picker TF_Bmth_Add, the line dialog TF_Bmth_Sele, or "整单退回" of the fourth tab); while
// the return holds lines its warehouse and department stay. The fourth tab "待退回单据查询"
// lists audited requisitions with goods still out and their open lines, and offers
// "整单退回" and "取消退回".
class TF_Bmth : public DeptWindow {
    Q_OBJECT
public:
    explicit TF_Bmth(QWidget* parent = nullptr);

    void btnSearch4Click() override;
    // The open lines of the current requisition of the fourth tab.
    void setDjcx();
    // "整单退回": the open lines of the current requisition into the return under entry.
    void btn_Zdrk4Click();
    // "取消退回": what is open on the current requisition written off as consumed.
    void btn_QxckClick();

    DataGrid* cxGridCx2View; // their open lines
    QPushButton* btn_Zdrk4;
    QPushButton* btn_Qxck;

protected:
    QString showPicker(const DocTarget& target) override;
    LineDialog* lineDialog() override;
    void showAuditDialog(const PendingDoc& doc) override;
};

extern QPointer<TF_Bmth> F_Bmth;
