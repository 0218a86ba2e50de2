#pragma once

#include "accounts/AccountKinds.h"
#include "accounts/PartyPeriodWindow.h"

#include <QPointer>
#include <functional>

class DataGrid;
class DmQuery;
class QAction;
class QMenu;
class QPushButton;
class RegistrationDialog;
struct RegistrationFilter;

// The list window of one kind of entry (TF_Yskdj 应收款登记, TF_Yfkdj 应付款登记, TF_Ysksk 收款
// 登记, TF_Yfkfk 付款登记) over the shared query Q_Yskdj: the period, the date menu, the party
// with its picker and the 单据号/备注 key; add, modify, delete, audit one (right-click menu),
// audit all, un-audit, the voucher, the list's print and export. F2 queries, Esc closes (or
// hides the picker, whose focused party F5 takes).
class RegistrationWindow : public PartyPeriodWindow {
    Q_OBJECT
public:
    // makeDialog builds the window's add/modify dialog on first use.
    RegistrationWindow(const EntryKind& kind, QWidget* parent,
                       std::function<RegistrationDialog*(QWidget*)> makeDialog);

    const EntryKind& kind() const { return m_kind; }

    void FormActivate() override;
    void btnSearchClick() override;
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void checkClick(); // 审核(&Z) / 取消审核(&Z) on the focused row
    void btnCheckAllClick();
    void btnViewClick(); // 查看单据: the focused row's voucher
    void btnPrintClick();
    void btnExcelClick();

    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnCheckAll;
    QPushButton* btnView;
    QPushButton* btnPrint;
    QPushButton* btnExcel;
    QPushButton* btnClose;
    DataGrid* cxGrid;
    QMenu* PopupMenu1;
    QAction* itemAdd;
    QAction* itemModi;
    QAction* itemDel;
    QAction* itemCheck;

    RegistrationDialog* dialog();

protected:
    void done(int result) override;

private:
    DmQuery& list() const;
    // The period, party and key the list is asked for.
    RegistrationFilter listFilter() const;
    bool focusedRow() const;
    QString focusedText(const QString& field) const;
    void printVoucher(const QString& number);

    const EntryKind& m_kind;
    std::function<RegistrationDialog*(QWidget*)> m_makeDialog;
    QPointer<RegistrationDialog> m_dialog;
};
