/*
 * Builds the supplier and customer list windows on MasterListWindow, with listSpec and searchSpec
 * describing the toolbar, columns, context menu and search dialog for each kind. Toolbar and menu
 * names arrive in command. It dispatches them to the searches, the edit dialogs, delete, the
 * forbid flag, the short code, print, export, import and, for customers, quotes. Most actions end
 * in reopen, which reloads statement() and moves back to the partner that was current, by number.
 * The advanced search keeps six criteria in the order searchSpec asks for them, and filterData
 * maps them by index onto columns.
 */
#include "masterdata/partners/PartnerList.h"

#include "dataaccess/DataAccess.h"
#include "engine/DisplayFormats.h"
#include "engine/widgets/FieldFormats.h"
#include "masterdata/partners/Ghsgl_Jm.h"
#include "masterdata/partners/Khbj.h"
#include "masterdata/partners/PartnerEdit.h"
#include "masterdata/partners/PartnerLogic.h"
#include "masterdata/shared/MasterListFrame.h"
#include "masterdata/shared/MasterListSearch.h"
#include "masterdata/shared/MasterSearchDialog.h"
#include "platform/Prompt.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QAction>
#include <QLineEdit>

// Guarded pointers to the two list windows, which windowOnce creates and reuses.
QPointer<TF_Ghsgl> F_Ghsgl;
QPointer<TF_Khgl> F_Khgl;

namespace {

MasterListSpec listSpec(PartyKind kind) {
    const bool supplier = kind == PartyKind::Supplier;
    const QString p = supplier ? QStringLiteral("ghs_") : QStringLiteral("kh_");
    MasterListSpec s;
    // Both kinds start with add, modify and delete and end with exit. The buttons in between
    // differ in order, and only customers get btnBj for quotes.
    s.toolbar = {{QStringLiteral("btn_Add"), QStringLiteral("增加")},
                 {QStringLiteral("btn_Modi"), QStringLiteral("修改")},
                 {QStringLiteral("btn_Dele"), QStringLiteral("删除")}};
    if (supplier)
        s.toolbar += {{QStringLiteral("btn_Search"), QStringLiteral("查找")},
                      {QStringLiteral("btn_Prin"), QStringLiteral("打印")},
                      {QStringLiteral("btn_Import"), QStringLiteral("导入")},
                      {QStringLiteral("btn_Export"), QStringLiteral("导出")}};
    else
        s.toolbar += {{QStringLiteral("btn_Prin"), QStringLiteral("打印")},
                      {QStringLiteral("btn_Search"), QStringLiteral("查找")},
                      {QStringLiteral("btn_Export"), QStringLiteral("导出")},
                      {QStringLiteral("btnBj"), QStringLiteral("报价")},
                      {QStringLiteral("btn_Import"), QStringLiteral("导入")}};
    s.toolbar.append({QStringLiteral("btn_Exit"), QStringLiteral("退出")});
    s.searchLabel = supplier ? QStringLiteral("请输入供货商的相关信息进行查询：")
                             : QStringLiteral("请输入客户的相关信息进行查询：");
    s.searchNote = supplier ? QStringLiteral("(被“禁用”的供货商，做采购操作时将不再显示)")
                            : QStringLiteral("(被“禁用”的客户，做销售操作时将不再显示)");
    s.gridName = supplier ? QStringLiteral("F_Ghsgl") : QStringLiteral("F_Khgl");

    GridColumn sn = listColumn(p + QStringLiteral("sn"), QStringLiteral("编号"), 70);
    // The footer shows the label 记录数 under the number column and the row count under the name
    // column.
    sn.footer = {SummaryKind::Text, QStringLiteral("记录数"), {}};
    GridColumn name =
        listColumn(p + QStringLiteral("name"),
                   supplier ? QStringLiteral("供货商名称") : QStringLiteral("客户名称"), 160);
    name.footer = {SummaryKind::Count, {}, {}};
    GridColumn balance =
        listColumn(p + QStringLiteral("lwje"),
                   supplier ? QStringLiteral("我方应付金额") : QStringLiteral("我方应收金额"), 100);
    // Column names are the table's columns with the kind's prefix. The type column reads gt_name
    // for suppliers and, for customers, the ktname alias from statement().
    s.columns = {
        sn,
        name,
        listColumn(p + QStringLiteral("lxr"), QStringLiteral("联系人"), 70),
        listColumn(p + QStringLiteral("tele"), QStringLiteral("联系电话"), 100),
        listColumn(supplier ? QStringLiteral("gt_name") : QStringLiteral("ktname"),
                   supplier ? QStringLiteral("供货商类型") : QStringLiteral("客户类型"), 80),
        listColumn(QStringLiteral("z_name"), QStringLiteral("所属地区"), 80),
        balance,
        listColumn(p + QStringLiteral("address"), QStringLiteral("联系地址"), 160),
        listColumn(p + QStringLiteral("default"),
                   supplier ? QStringLiteral("默认供货商") : QStringLiteral("默认客户"), 70, true),
        listColumn(p + QStringLiteral("forbid"), QStringLiteral("禁用"), 40, true),
        listColumn(p + QStringLiteral("jm"), QStringLiteral("简码"), 70),
        listColumn(p + QStringLiteral("note"), QStringLiteral("备注"), 140)};
    s.menu = {{QStringLiteral("btnRAdd"), QStringLiteral("增加(&S)")},
              {QStringLiteral("btnRModi"), QStringLiteral("修改(&T)")},
              {QStringLiteral("btnRDel"), QStringLiteral("删除(&U)")},
              {QStringLiteral("btnRForbid"), QStringLiteral("禁用(&V)")},
              {QStringLiteral("btnRJm"), QStringLiteral("修改简码(&W)")},
              {QStringLiteral("btnRSearch"), QStringLiteral("查找(&X)")},
              {QStringLiteral("btnRAll"), QStringLiteral("全部(&Y)")},
              {QStringLiteral("btnRPrin"), QStringLiteral("打印(&Z)")}};
    // Names the menu item that the constructor pairs with the forbid column through
    // toggleShowsFlag.
    s.toggleItem = QStringLiteral("btnRForbid");
    return s;
}

SearchDialogSpec searchSpec(PartyKind kind) {
    const bool supplier = kind == PartyKind::Supplier;
    SearchDialogSpec s;
    s.windowName = supplier ? QStringLiteral("F_Ghsgl_Search") : QStringLiteral("F_Khgl_Search");
    s.caption = supplier ? QStringLiteral("供货商查找") : QStringLiteral("客户查找");
    // The six criteria are in the order filterData reads them by index: name, contact, phone and
    // address, then the type and region combos, which list the given column of the given table.
    // Customer text boxes have t-prefixed names, while supplier ones are named after the columns.
    s.criteria = {
        {supplier ? QStringLiteral("ghs_name") : QStringLiteral("tname"),
         supplier ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称："),
         64,
         {},
         {}},
        {supplier ? QStringLiteral("ghs_lxr") : QStringLiteral("tlxr"),
         QStringLiteral("联系人："),
         16,
         {},
         {}},
        {supplier ? QStringLiteral("ghs_tele") : QStringLiteral("ttele"),
         QStringLiteral("联系电话："),
         32,
         {},
         {}},
        {supplier ? QStringLiteral("ghs_address") : QStringLiteral("taddress"),
         QStringLiteral("联系地址："),
         64,
         {},
         {}},
        {QStringLiteral("comType"),
         supplier ? QStringLiteral("供货商类型：") : QStringLiteral("客户类型："), 0,
         supplier ? QStringLiteral("jxc_ghstype") : QStringLiteral("jxc_khtype"),
         supplier ? QStringLiteral("gt_name") : QStringLiteral("kt_name")},
        {QStringLiteral("comZone"), QStringLiteral("所属地区："), 0, QStringLiteral("jxc_zone"),
         QStringLiteral("z_name")},
    };
    return s;
}

} // namespace

std::function<void(PartyKind, QWidget*)>& TF_PartnerList::importOpener() {
    // A single hook serves both kinds; while it is unset, the import command only reloads the
    // list.
    static std::function<void(PartyKind, QWidget*)> opener;
    return opener;
}

TF_PartnerList::TF_PartnerList(PartyKind kind, QWidget* parent)
    : MasterListWindow(listSpec(kind),
                       kind == PartyKind::Supplier ? QStringLiteral("Q_Ghsxx")
                                                   : QStringLiteral("Q_Khxx"),
                       QStringLiteral("btn_Modi"), parent),
      m_kind(kind),
      m_p(kind == PartyKind::Supplier ? QStringLiteral("ghs_") : QStringLiteral("kh_")) {
    setObjectName(kind == PartyKind::Supplier ? QStringLiteral("F_Ghsgl")
                                              : QStringLiteral("F_Khgl"));
    setWindowTitle(kind == PartyKind::Supplier ? QStringLiteral("供货商信息")
                                               : QStringLiteral("客户信息"));
    resize(980, 560);
    // Six empty criteria, one per search field in searchSpec order.
    criteria = QStringList(6, QString());
    toggleShowsFlag(m_p + QStringLiteral("forbid"));
}

QString TF_PartnerList::statement() const {
    // Customers are listed through an inner join, so only those whose kt_sn matches a type row
    // appear, with the type name given as ktname.
    return m_kind == PartyKind::Supplier
               ? QStringLiteral("select * from jxc_ghsxx order by id")
               : QStringLiteral(
                     "select a.*,b.kt_name as ktname from jxc_khxx a join jxc_khtype b on "
                     "a.kt_sn=b.kt_sn order by a.id");
}

void TF_PartnerList::FormActivate() {
    // The balance column gets the amount format before the list is loaded.
    setAmountColumnFormat(*frame->cxGrid, m_p + QStringLiteral("lwje"));
    reopen();
}

void TF_PartnerList::reopen() {
    // The current number is taken before the reload replaces the rows; an empty number, when no
    // row was current, skips the locate.
    const QString sn = currentSn();
    openList(statement());
    if (!sn.isEmpty())
        frame->cxGrid->locate(m_p + QStringLiteral("sn"), sn);
}

QString TF_PartnerList::currentSn() const {
    return variantText(frame->currentValue(m_p + QStringLiteral("sn")));
}

qint64 TF_PartnerList::currentId() const {
    return frame->currentValue(QStringLiteral("id")).toLongLong();
}

void TF_PartnerList::command(const QString& name) {
    // btnSearch2 runs the quick search on the key box.
    if (name == u"btnSearch2")
        searchKeys();
    else if (name == u"btn_Add" || name == u"btnRAdd")
        addRecord();
    else if (name == u"btn_Modi" || name == u"btnRModi")
        modifyRecord();
    else if (name == u"btn_Dele" || name == u"btnRDel")
        deleteRecord();
    else if (name == u"btn_Search" || name == u"btnRSearch")
        advancedSearch();
    else if (name == u"btnRAll") {
        // Clearing the key before the quick search shows every row again.
        frame->tkey->clear();
        searchKeys();
    } else if (name == u"btnRForbid")
        toggleForbid();
    else if (name == u"btnRJm")
        editShortCode();
    else if (name == u"btn_Prin" || name == u"btnRPrin")
        frame->printList(m_kind == PartyKind::Supplier ? QStringLiteral("ghsxx")
                                                       : QStringLiteral("khxx"),
                         windowTitle(), appPrompt());
    else if (name == u"btn_Export") {
        if (frame->hasRows())
            frame->exportList(appPrompt());
    } else if (name == u"btn_Import") {
        // The list is reloaded even when no hook is set or the import was cancelled.
        if (importOpener())
            importOpener()(m_kind, this);
        reopen();
    } else if (name == u"btnBj")
        showQuotes();
    else if (name == u"btn_Exit")
        reject();
}

void TF_PartnerList::searchKeys() {
    // The key box text is searched in the number, name, short code, contact, phone and address
    // columns.
    frame->applyQuickSearch({m_p + QStringLiteral("sn"), m_p + QStringLiteral("name"),
                             m_p + QStringLiteral("jm"), m_p + QStringLiteral("lxr"),
                             m_p + QStringLiteral("tele"), m_p + QStringLiteral("address")});
}

void TF_PartnerList::filterData() {
    // When every criterion is empty, the advanced search becomes a quick search with an empty key,
    // which shows all rows.
    if (!anyCriterion(criteria)) {
        frame->tkey->clear();
        searchKeys();
        return;
    }
    const QString type =
        m_kind == PartyKind::Supplier ? QStringLiteral("gt_name") : QStringLiteral("kt_name");
    frame->setFilter(advancedSearchFilter(
        {{m_p + QStringLiteral("name"), criteria.value(0)},
         {m_p + QStringLiteral("lxr"), criteria.value(1)},
         {m_p + QStringLiteral("tele"), criteria.value(2)},
         {m_p + QStringLiteral("address"), criteria.value(3), StoredForm::Full},
         {type, criteria.value(4)},
         {QStringLiteral("z_name"), criteria.value(5)}}));
}

void TF_PartnerList::advancedSearch() {
    // A cancelled dialog gives no value and leaves the criteria and filter as they were.
    const std::optional<QStringList> given = askCriteria(searchSpec(m_kind));
    if (!given)
        return;
    criteria = *given;
    filterData();
}

void TF_PartnerList::addRecord() {
    TF_PartnerEdit* dialog = nullptr;
    if (m_kind == PartyKind::Supplier) {
        dialog = &windowOnce(F_Ghsgl_Add, this);
    } else {
        dialog = &windowOnce(F_Khgl_Add, this);
    }
    // The reused dialog clears its saved number on each showing, so after a cancel savedSn is
    // empty and the reload does not move to a row.
    dialog->exec();
    const QString sn = dialog->savedSn();
    openList(statement());
    if (!sn.isEmpty())
        frame->cxGrid->locate(m_p + QStringLiteral("sn"), sn);
}

void TF_PartnerList::modifyRecord() {
    if (!frame->hasCurrentRow())
        return;
    TF_PartnerEdit* dialog = nullptr;
    if (m_kind == PartyKind::Supplier) {
        dialog = &windowOnce(F_Ghsgl_Modi, this);
    } else {
        dialog = &windowOnce(F_Khgl_Modi, this);
    }
    // Must come before exec, because the dialog reads the partner when it is shown.
    dialog->setPartner(currentSn());
    dialog->exec();
    reopen();
}

void TF_PartnerList::deleteRecord() {
    if (!frame->hasCurrentRow())
        return;
    // The list is reloaded only when the delete went through.
    if (deletePartner(m_kind, currentSn(), appPrompt()))
        reopen();
}

void TF_PartnerList::toggleForbid() {
    if (!frame->hasCurrentRow())
        return;
    // Sends the state the forbid menu item holds when the command arrives, for the id of the
    // current row.
    setPartnerForbid(m_kind, currentId(),
                     frame->menuItem(QStringLiteral("btnRForbid"))->isChecked());
    reopen();
}

void TF_PartnerList::editShortCode() {
    if (!frame->hasCurrentRow())
        return;
    // One short-code window serves both suppliers and customers; it is given the row's name and
    // current code.
    auto& dialog = windowOnce(F_Ghsgl_Jm, this);
    dialog.setParty(variantText(frame->currentValue(m_p + QStringLiteral("name"))),
                    variantText(frame->currentValue(m_p + QStringLiteral("jm"))));
    // Nothing is stored unless the window is accepted.
    if (dialog.exec() != QDialog::Accepted)
        return;
    setPartnerShortCode(m_kind, currentId(), dialog.code());
    reopen();
}

void TF_PartnerList::showQuotes() {
    // btnBj exists only on the customer toolbar, which is why kh_name is read directly.
    if (!frame->hasRows() || !frame->hasCurrentRow())
        return;
    auto& dialog = windowOnce(F_Khbj, this);
    dialog.setCustomer(currentSn(), variantText(frame->currentValue(QStringLiteral("kh_name"))));
    dialog.exec();
}
