/*
 * The employee list window, a MasterListWindow built from employeeSpec with a toolbar, a context
 * menu with a checkable btnRJy toggle, and seven grid columns. command() maps each toolbar and
 * menu name to an action. The add and edit dialogs, the delete and the toggle all end by reopening
 * the list, which locates an employee again by serial. Searching works either through the quick
 * key box over five columns, or through the search dialog's four criteria, kept in criteria and
 * applied by filterData.
 */
#include "masterdata/employees/User.h"

#include "dataaccess/DataAccess.h"
#include "masterdata/employees/UserEdit.h"
#include "masterdata/employees/UserLogic.h"
#include "masterdata/shared/MasterListFrame.h"
#include "masterdata/shared/MasterListSearch.h"
#include "masterdata/shared/MasterSearchDialog.h"
#include "platform/Prompt.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QAction>
#include <QLineEdit>

// One global pointer to the window. The QPointer becomes null once the window is destroyed.
QPointer<TF_User> F_User;

namespace {

MasterListSpec employeeSpec() {
    MasterListSpec s;
    s.toolbar = {{QStringLiteral("btn_Add"), QStringLiteral("增加")},
                 {QStringLiteral("btn_Modi"), QStringLiteral("修改")},
                 {QStringLiteral("btn_Dele"), QStringLiteral("删除")},
                 {QStringLiteral("btn_Exit"), QStringLiteral("退出")},
                 {QStringLiteral("btn_Prin"), QStringLiteral("打印")},
                 {QStringLiteral("btn_Search"), QStringLiteral("查找")},
                 {QStringLiteral("btn_All"), QStringLiteral("全部")}};
    s.searchLabel = QStringLiteral("请输入员工的相关信息进行查询：");
    s.gridName = QStringLiteral("F_User");
    GridColumn name = listColumn(QStringLiteral("u_name"), QStringLiteral("员工姓名"), 100);
    // The name column's footer counts the rows shown.
    name.footer = {SummaryKind::Count, QStringLiteral("合计人数："), {}};
    GridColumn rate = listColumn(QStringLiteral("u_tc"), QStringLiteral("提成比例"), 70);
    rate.format = QStringLiteral("0.00%;-0.00%");
    s.columns = {name,
                 listColumn(QStringLiteral("u_duty"), QStringLiteral("所任职务"), 90),
                 rate,
                 listColumn(QStringLiteral("u_tele"), QStringLiteral("联系电话"), 110),
                 listColumn(QStringLiteral("u_address"), QStringLiteral("联系地址"), 180),
                 listColumn(QStringLiteral("u_jy"), QStringLiteral("禁用"), 40, true),
                 listColumn(QStringLiteral("u_note"), QStringLiteral("备注"), 160)};
    s.menu = {{QStringLiteral("btnRAdd"), QStringLiteral("增加(&T)")},
              {QStringLiteral("btnRModi"), QStringLiteral("修改(&U)")},
              {QStringLiteral("btnRDel"), QStringLiteral("删除(&V)")},
              {QStringLiteral("btnRJy"), QStringLiteral("禁用(&W)")},
              {QStringLiteral("btnRSearch"), QStringLiteral("查找(&X)")},
              {QStringLiteral("btnRAll"), QStringLiteral("全部(&Y)")},
              {QStringLiteral("btnRPrin"), QStringLiteral("打印(&Z)")}};
    // Marks btnRJy as the menu's toggle item. The constructor ties it to the u_jy column through
    // toggleShowsFlag.
    s.toggleItem = QStringLiteral("btnRJy");
    return s;
}

SearchDialogSpec searchSpec() {
    SearchDialogSpec s;
    s.windowName = QStringLiteral("F_User_Search");
    s.caption = QStringLiteral("员工查询");
    // This order fixes the indexes filterData reads: 0 name, 1 duty, 2 phone, 3 address.
    s.criteria = {{QStringLiteral("tname"), QStringLiteral("员工姓名："), 64, {}, {}},
                  {QStringLiteral("tduty"), QStringLiteral("所任职务："), 16, {}, {}},
                  {QStringLiteral("ttele"), QStringLiteral("联系电话："), 32, {}, {}},
                  {QStringLiteral("taddress"), QStringLiteral("联系地址："), 64, {}, {}}};
    return s;
}

} // namespace

TF_User::TF_User(QWidget* parent)
    : MasterListWindow(employeeSpec(), QStringLiteral("Q_User"), QStringLiteral("btn_Modi"),
                       parent) {
    setObjectName(QStringLiteral("F_User"));
    setWindowTitle(QStringLiteral("员工信息"));
    resize(860, 500);
    // Four empty criteria, one per search field, so criteria.value(0) to value(3) exist before the
    // first search.
    criteria = QStringList(4, QString());
    toggleShowsFlag(QStringLiteral("u_jy"));
}

void TF_User::FormActivate() {
    reopen(QString());
}

QString TF_User::currentSn() const {
    return variantText(frame->currentValue(QStringLiteral("u_sn")));
}

void TF_User::reopen(const QString& focusSn) {
    // An empty focus serial falls back to the current employee, read before the list is rebuilt,
    // so the cursor returns to the same row after an edit or toggle.
    const QString sn = focusSn.isEmpty() ? currentSn() : focusSn;
    openList(employeeListSql());
    // No locate is attempted when there is no serial, such as when the list had no current row.
    if (!sn.isEmpty())
        frame->cxGrid->locate(QStringLiteral("u_sn"), sn);
}

void TF_User::searchKeys() {
    frame->applyQuickSearch({QStringLiteral("u_name"), QStringLiteral("u_jm"),
                             QStringLiteral("u_duty"), QStringLiteral("u_tele"),
                             QStringLiteral("u_address")});
}

void TF_User::filterData() {
    // With every criterion empty, the advanced filter gives way to the quick search with an
    // emptied key box.
    if (!anyCriterion(criteria)) {
        frame->tkey->clear();
        searchKeys();
        return;
    }
    // A row shows when any criterion given matches.
    frame->setFilter(advancedSearchFilter({{QStringLiteral("u_name"), criteria.value(0)},
                                           {QStringLiteral("u_jm"), criteria.value(0).toUpper()},
                                           {QStringLiteral("u_duty"), criteria.value(1)},
                                           {QStringLiteral("u_tele"), criteria.value(2)},
                                           {QStringLiteral("u_address"), criteria.value(3)}},
                                          GridFilter::Match::Any));
}

void TF_User::command(const QString& name) {
    // btnSearch2 reruns the quick search with the key box as it stands, whereas 全部 clears the box
    // first.
    if (name == u"btnSearch2") {
        searchKeys();
    } else if (name == u"btn_All" || name == u"btnRAll") {
        frame->tkey->clear();
        searchKeys();
    } else if (name == u"btn_Add" || name == u"btnRAdd") {
        auto& dialog = windowOnce(F_User_Add, this);
        // After an add, the list reopens on the new employee's serial returned by the dialog.
        if (dialog.exec() == QDialog::Accepted)
            reopen(dialog.savedSn());
    } else if (name == u"btn_Modi" || name == u"btnRModi") {
        if (!frame->hasCurrentRow())
            return;
        auto& dialog = windowOnce(F_User_Modi, this);
        // The edit dialog is given the row's id, not its u_sn.
        dialog.setEmployee(frame->currentValue(QStringLiteral("id")).toLongLong());
        if (dialog.exec() == QDialog::Accepted)
            reopen(QString());
    } else if (name == u"btn_Dele" || name == u"btnRDel") {
        // deleteEmployee uses the prompt for its messages. The list reopens only when it returns
        // true.
        if (frame->hasCurrentRow() && deleteEmployee(currentSn(), appPrompt()))
            reopen(QString());
    } else if (name == u"btn_Search" || name == u"btnRSearch") {
        // A cancelled search dialog yields no value and leaves both criteria and filter as they
        // were.
        if (const std::optional<QStringList> given = askCriteria(searchSpec())) {
            criteria = *given;
            filterData();
        }
    } else if (name == u"btnRJy") {
        if (!frame->hasCurrentRow())
            return;
        // The menu item's checked state is passed as the new disabled flag, and the reopen below
        // refreshes the grid.
        setEmployeeDisabled(frame->currentValue(QStringLiteral("id")).toLongLong(),
                            frame->menuItem(QStringLiteral("btnRJy"))->isChecked());
        reopen(QString());
    } else if (name == u"btn_Prin" || name == u"btnRPrin") {
        // Printing uses the ygxxb layout with the window title as its heading.
        frame->printList(QStringLiteral("ygxxb"), windowTitle(), appPrompt());
        // The list shows every employee after printing.
        frame->cxGrid->clearFilters();
    } else if (name == u"btn_Exit") {
        // Only the toolbar's 退出 closes the window, because the menu has no exit item.
        reject();
    }
}
