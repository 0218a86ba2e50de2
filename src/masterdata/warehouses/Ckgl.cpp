/*
 * The warehouse list window builds its grid, toolbar and menu from a MasterListSpec. It runs the
 * quick search of the key box and the advanced search of a criteria dialog as bound statements
 * from CkglLogic. It also opens the add and modify dialogs and, after an accepted save, requeries
 * and moves to the saved warehouse. Commands arrive by name at command, which dispatches on them.
 */
#include "masterdata/warehouses/Ckgl.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "masterdata/shared/MasterListFrame.h"
#include "masterdata/shared/MasterSearchDialog.h"
#include "masterdata/warehouses/CkglEdit.h"
#include "masterdata/warehouses/CkglLogic.h"
#include "platform/Prompt.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QLineEdit>

// The list window; as a QPointer it reads null once the window is destroyed.
QPointer<TF_Ckgl> F_Ckgl;

namespace {

MasterListSpec warehouseSpec() {
    MasterListSpec s;
    s.toolbar = {{QStringLiteral("btnAdd"), QStringLiteral("增加")},
                 {QStringLiteral("btnModi"), QStringLiteral("修改")},
                 {QStringLiteral("btnDele"), QStringLiteral("删除")},
                 {QStringLiteral("btnSearch"), QStringLiteral("查找")},
                 {QStringLiteral("btnPrin"), QStringLiteral("打印")},
                 {QStringLiteral("btnExit"), QStringLiteral("退出")}};
    s.searchLabel = QStringLiteral("请输入仓库的相关信息进行查询：");
    s.gridName = QStringLiteral("F_Ckgl");
    GridColumn name = listColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 120);
    name.footer = {SummaryKind::Count, QStringLiteral("合计:"), {}};
    s.columns = {name,
                 listColumn(QStringLiteral("ck_fzr"), QStringLiteral("负责人"), 80),
                 listColumn(QStringLiteral("ck_aname"), QStringLiteral("操作员"), 120),
                 listColumn(QStringLiteral("ck_tele"), QStringLiteral("联系电话"), 100),
                 listColumn(QStringLiteral("ck_address"), QStringLiteral("仓库地址"), 150),
                 listColumn(QStringLiteral("ck_default"), QStringLiteral("默认仓库"), 60, true),
                 listColumn(QStringLiteral("ck_pos"), QStringLiteral("默认POS仓库"), 80, true),
                 listColumn(QStringLiteral("ck_sn"), QStringLiteral("仓库编号"), 70),
                 listColumn(QStringLiteral("ck_note"), QStringLiteral("备注"), 140)};
    // Most menu names are toolbar names with an R added, and command handles each such pair alike.
    s.menu = {{QStringLiteral("btnRAdd"), QStringLiteral("增加(&T)")},
              {QStringLiteral("btnRModi"), QStringLiteral("修改(&V)")},
              {QStringLiteral("btnRDel"), QStringLiteral("删除(&W)")},
              {QStringLiteral("btnRSearch"), QStringLiteral("查找(&X)")},
              {QStringLiteral("btnRAll"), QStringLiteral("全部(&Y)")},
              {QStringLiteral("btnRPrin"), QStringLiteral("打印(&Z)")}};
    return s;
}

SearchDialogSpec searchSpec() {
    SearchDialogSpec s;
    s.windowName = QStringLiteral("F_Ckgl_Search");
    s.caption = QStringLiteral("仓库查找");
    // command reads the answers back by index, so this order must stay name, manager, telephone,
    // address, as in WarehouseCriteria.
    s.criteria = {{QStringLiteral("tname"), QStringLiteral("仓库名称："), 32, {}, {}},
                  {QStringLiteral("tfzr"), QStringLiteral("负  责  人："), 16, {}, {}},
                  {QStringLiteral("ttele"), QStringLiteral("联系电话："), 32, {}, {}},
                  {QStringLiteral("taddress"), QStringLiteral("仓库地址："), 32, {}, {}}};
    s.okCaption = QStringLiteral("查询(F5)");
    s.cancelCaption = QStringLiteral("退出(Esc)");
    // The dialog keeps the last criteria between searches.
    s.keepTexts = true;
    return s;
}

} // namespace

TF_Ckgl::TF_Ckgl(QWidget* parent)
    : MasterListWindow(warehouseSpec(), QStringLiteral("Q_Ckxx"), QStringLiteral("btnModi"),
                       parent) {
    setObjectName(QStringLiteral("F_Ckgl"));
    setWindowTitle(QStringLiteral("仓库管理"));
    resize(900, 500);
}

// Clearing the key and searching loads every warehouse, because warehouseQuickSearch adds no test
// for an empty key.
void TF_Ckgl::FormActivate() {
    frame->tkey->clear();
    search2Value();
}

QString TF_Ckgl::currentSn() const {
    return variantText(frame->currentValue(QStringLiteral("ck_sn")));
}

void TF_Ckgl::search2Value() {
    const SqlText s = warehouseQuickSearch(frame->tkey->text());
    openList(s.sql, s.binds);
}

// Reruns the open statement and rebinds the grid, then moves to focusSn; an empty sn, as after a
// delete, skips the move.
void TF_Ckgl::requery(const QString& focusSn) {
    query().requery();
    frame->setModel(&query());
    if (!focusSn.isEmpty())
        frame->cxGrid->locate(QStringLiteral("ck_sn"), focusSn);
}

void TF_Ckgl::command(const QString& name) {
    if (name == u"btnSearch2") {
        search2Value();
    } else if (name == u"btnRAll") {
        frame->tkey->clear();
        search2Value();
    } else if (name == u"btnAdd" || name == u"btnRAdd") {
        // savedSn is read only after Accepted, so the list moves to the warehouse that was just
        // saved.
        auto& dialog = windowOnce(F_Ckgl_Add, this);
        if (dialog.exec() == QDialog::Accepted)
            requery(dialog.savedSn());
    } else if (name == u"btnModi" || name == u"btnRModi") {
        if (!frame->hasCurrentRow())
            return;
        // The sn is set before exec so that FormActivate, run on show, loads that warehouse;
        // without a current row currentSn would have nothing to read.
        auto& dialog = windowOnce(F_Ckgl_Modi, this);
        dialog.setWarehouse(currentSn());
        if (dialog.exec() == QDialog::Accepted)
            requery(dialog.savedSn());
    } else if (name == u"btnDele" || name == u"btnRDel") {
        // Because of &&, deleteWarehouse runs only with a current row; a refused or declined
        // delete returns false and leaves the list as it is.
        if (frame->hasCurrentRow() && deleteWarehouse(currentSn(), appPrompt()))
            requery(QString());
    } else if (name == u"btnSearch" || name == u"btnRSearch") {
        // A cancelled dialog gives no value and keeps the list; value(i) rather than at(i) turns a
        // missing answer into an empty criterion.
        if (const std::optional<QStringList> c = askCriteria(searchSpec())) {
            const SqlText s =
                warehouseAdvancedSearch({c->value(0), c->value(1), c->value(2), c->value(3)});
            openList(s.sql, s.binds);
        }
        // The key is cleared in either case, so the box does not suggest a quick search that the
        // list no longer shows.
        frame->tkey->clear();
    } else if (name == u"btnPrin" || name == u"btnRPrin") {
        frame->printList(QStringLiteral("ckxxb"), windowTitle(), appPrompt());
    } else if (name == u"btnExit") {
        reject();
    }
}
