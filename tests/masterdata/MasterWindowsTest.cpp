/*
 * Drives the master-data windows through their user paths against the account set that
 * AccountSetTest prepares. The windows covered are customer quotes, the warehouse list and its
 * edit dialog, the employee list with the handler picker, and the colour and department code
 * lists. Each test shows a window and registers a whenModal handler ahead of the command whose
 * dialog it answers. It then runs that command and checks grid rows, current-row values, stored
 * values and the texts the fixture's prompt recorded. Several steps depend on the rows earlier
 * steps left, so their order within a test matters.
 */
#include "support/AccountSetFixture.h"

#include "PartnerWindowSupport.h"
#include "dataaccess/DataAccess.h"
#include "masterdata/codelists/CodeList.h"
#include "masterdata/employees/HandlerCombo.h"
#include "masterdata/employees/User.h"
#include "masterdata/employees/User2.h"
#include "masterdata/employees/UserEdit.h"
#include "masterdata/employees/UserLogic.h"
#include "masterdata/partners/Khbj.h"
#include "masterdata/partners/Khbj_Sele.h"
#include "masterdata/shared/MasterListFrame.h"
#include "masterdata/shared/MasterSearchDialog.h"
#include "masterdata/warehouses/Ckgl.h"
#include "masterdata/warehouses/CkglEdit.h"
#include "platform/widgets/grid/DataGrid.h"

#include "platform/widgets/NumberEdit.h"
#include "support/widgets/Keyboard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using MasterWindowsTest = AccountSetTest;

// One goods row is enough: the goods panel lists it, and its g_jj of 4.5 becomes the price the add
// dialog opens with.
TEST_F(MasterWindowsTest, QuoteWindowAddsModifiesAndDeletesQuotes) {
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jj,g_sj,g_jy,dw_name,g_kc) values "
                           "('G1','螺丝',4.5,9,0,'个',12)"));
    TF_Khbj window;
    // The window title is built from the customer name given here, not from the number.
    window.setCustomer(QStringLiteral("100001"), QStringLiteral("普通客户"));
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("客户报价--普通客户"));
    EXPECT_FALSE(window.RzPanel_Goods->isVisible());
    // Adding first shows the goods panel; the quote dialog opens only from btnOK2Click below.
    window.command(QStringLiteral("btn_Add"));
    ASSERT_TRUE(window.RzPanel_Goods->isVisible());
    ASSERT_EQ(window.cxGridGoods->rowCount(), 1); // neither disabled goods nor the discount item

    // The first OK with a price of 0 is refused and the dialog stays open. Its notice is the only
    // prompt text checked afterwards, so the second OK at 7 must save without any further prompt.
    whenModal<TF_Khbj_Sele>([](TF_Khbj_Sele* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("添加报价"));
        EXPECT_EQ(d->gname->text(), QStringLiteral("螺丝"));
        EXPECT_DOUBLE_EQ(d->tbj->value(), 4.5);
        typeInto(d->tbj, QStringLiteral("0"));
        d->btnOKClick(); // refused, the dialog stays
        EXPECT_TRUE(d->isVisible());
        typeInto(d->tbj, QStringLiteral("7"));
        typeInto(d->tnote, QStringLiteral("长期"));
        d->btnOKClick();
    });
    // Takes the selected goods row into the add dialog that the handler above answers.
    window.btnOK2Click();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("商品价格必须大于0，重新输入！")});
    ASSERT_EQ(window.frame->cxGrid->rowCount(), 1);
    // The saved quote becomes the current row of the quote grid, so its kb_dj can be read straight
    // away.
    EXPECT_EQ(window.frame->currentValue(QStringLiteral("kb_dj")).toDouble(), 7);

    whenModal<TF_Khbj_Sele>([](TF_Khbj_Sele* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改报价"));
        EXPECT_DOUBLE_EQ(d->tbj->value(), 7);
        EXPECT_EQ(d->tnote->text(), QStringLiteral("长期"));
        typeInto(d->tbj, QStringLiteral("6.5"));
        d->btnOKClick();
    });
    // The edit dialog opens with the current quote's price and note, and the change is checked in
    // jxc_khbj rather than in the grid.
    window.btn_ModiClick();
    EXPECT_EQ(getScalar(QStringLiteral("select kb_dj from jxc_khbj")), QStringLiteral("6.5"));

    // The last prompt is the confirmation question, and the row count drops to 0, so the scripted
    // prompt let the delete go ahead.
    window.btn_DeleClick();
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定要删除当前客户报价吗！"));
    EXPECT_EQ(window.frame->cxGrid->rowCount(), 0);
}

// Walks one warehouse through add, quick search, advanced search, modify and delete, starting from
// the single seeded warehouse.
TEST_F(MasterWindowsTest, WarehouseListWalksAddSearchModifyAndDelete) {
    TF_Ckgl list;
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("仓库管理"));
    ASSERT_EQ(list.frame->cxGrid->rowCount(), 1);

    whenModal<TF_CkglEdit>([](TF_CkglEdit* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("增加仓库"));
        // On add the tree's top node asks for operators; on modify it asks for the manager
        // instead, as checked further down.
        EXPECT_EQ(d->chkTree->topLevelItem(0)->text(0), QStringLiteral("选择操作员"));
        typeInto(d->tname, QStringLiteral("原料库"));
        // Saving with no operator ticked is refused. Its notice is the only prompt text expected
        // after the add.
        d->saveValue(); // no operator ticked: refused
        // The first operator node stands for admin, so the saved operator list reads "admin," with
        // a trailing comma.
        d->operatorNodes().value(0)->setCheckState(0, Qt::Checked);
        tick(d->chkDefault, true);
        d->saveValue();
    });
    list.command(QStringLiteral("btnAdd"));
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("必须选择操作员！")});
    ASSERT_EQ(list.frame->cxGrid->rowCount(), 2);
    EXPECT_EQ(list.frame->currentValue(QStringLiteral("ck_aname")).toString(),
              QStringLiteral("admin,"));

    // The quick key matches only the new warehouse, which leaves one row.
    typeInto(list.frame->tkey, QStringLiteral("YLK"));
    list.command(QStringLiteral("btnSearch2"));
    EXPECT_EQ(list.frame->cxGrid->rowCount(), 1);

    // An advanced search on one criterion matches both warehouses. It also clears the quick key,
    // so the key no longer narrows the list.
    whenModal<MasterSearchDialog>([](MasterSearchDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("仓库查找"));
        d->setCriterion(0, QStringLiteral("库"));
        d->accept();
    });
    list.command(QStringLiteral("btnSearch"));
    EXPECT_EQ(list.frame->cxGrid->rowCount(), 2);
    EXPECT_TRUE(list.frame->tkey->text().isEmpty());
    // The newest first after an advanced search.
    EXPECT_EQ(list.frame->currentValue(QStringLiteral("ck_name")).toString(),
              QStringLiteral("原料库"));

    // Modify reopens with the operator that was ticked at the add, then renames the warehouse.
    whenModal<TF_CkglEdit>([](TF_CkglEdit* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改仓库"));
        EXPECT_EQ(d->chkTree->topLevelItem(0)->text(0), QStringLiteral("选择负责人"));
        EXPECT_EQ(d->operatorNodes().value(0)->checkState(0), Qt::Checked);
        typeInto(d->tname, QStringLiteral("原材料库"));
        d->saveValue();
    });
    list.command(QStringLiteral("btnModi"));
    EXPECT_EQ(list.frame->currentValue(QStringLiteral("ck_name")).toString(),
              QStringLiteral("原材料库"));

    // Deleting asks first; afterwards only the seeded warehouse is left.
    list.command(QStringLiteral("btnDele"));
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定要删除该仓库信息吗！"));
    EXPECT_EQ(list.frame->cxGrid->rowCount(), 1);
}

// 增加仓库 opens with its fields empty but for the manager, which keeps what was typed at
// the previous add, as its Part has it.
TEST_F(MasterWindowsTest, WarehouseAddKeepsOnlyTheManagerOfThePreviousAdd) {
    TF_Ckgl list;
    list.show();
    QStringList opened;
    // Each call records the name, manager and phone the dialog opened with (joined by '|'), then
    // fills all three and saves with F5. Example: the second open reads "|张三|", because only the
    // first add's manager carried over.
    const auto add = [&](const QString& name, const QString& manager) {
        whenModal<TF_CkglEdit>([&](TF_CkglEdit* d) {
            opened << d->tname->text() + QLatin1Char('|') + d->tfzr->text() + QLatin1Char('|') +
                          d->ttele->text();
            typeInto(d->tname, name);
            typeInto(d->tfzr, manager);
            typeInto(d->ttele, QStringLiteral("8801"));
            d->operatorNodes().value(0)->setCheckState(0, Qt::Checked);
            // Saving by key rather than by button call, so the keyboard shortcut is covered too.
            press(Qt::Key_F5);
        });
        list.command(QStringLiteral("btnAdd"));
    };
    add(QStringLiteral("原料库"), QStringLiteral("张三"));
    add(QStringLiteral("成品库"), QStringLiteral("李四"));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("||"), QStringLiteral("|张三|")}));
    // Ordered by id, the seeded warehouse comes first and the two adds follow in order.
    EXPECT_EQ(rowTexts(QStringLiteral("select ck_name,ck_fzr from jxc_ckxx order by id")),
              (QStringList{QStringLiteral("主仓库 仓库管理员"), QStringLiteral("原料库 张三"),
                           QStringLiteral("成品库 李四")}));
}

// Adds an employee, disables and re-enables it, picks it in the handler picker, then deletes it
// from the list.
TEST_F(MasterWindowsTest, EmployeeListAndHandlerPicker) {
    TF_User list;
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("员工信息"));
    whenModal<TF_UserEdit>([](TF_UserEdit* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("增加员工"));
        // A new employee starts with all three department boxes ticked. The test unticks two,
        // leaving only chkKc.
        EXPECT_TRUE(d->chkCg->isChecked() && d->chkXs->isChecked() && d->chkKc->isChecked());
        typeInto(d->tname, QStringLiteral("仓管员"));
        tick(d->chkCg, false);
        tick(d->chkXs, false);
        typeInto(d->ttc, QStringLiteral("2.5"));
        d->btnOKClick();
    });
    list.command(QStringLiteral("btn_Add"));
    // Two rows now: the seeded employee and the new one, which is the current row.
    ASSERT_EQ(list.frame->cxGrid->rowCount(), 2);
    EXPECT_EQ(list.frame->currentValue(QStringLiteral("u_name")).toString(),
              QStringLiteral("仓管员"));

    // Disabled: still listed, no longer offered.
    list.frame->menuItem(QStringLiteral("btnRJy"))->setChecked(true);
    // With the menu item checked, the command disables the current employee; the row count shows
    // it is still listed.
    list.command(QStringLiteral("btnRJy"));
    EXPECT_EQ(list.frame->cxGrid->rowCount(), 2);
    // Re-enabled before the picker opens, so the picker can offer the employee.
    list.frame->menuItem(QStringLiteral("btnRJy"))->setChecked(false);
    list.command(QStringLiteral("btnRJy"));

    TF_User2 picker;
    picker.setCaller(QStringLiteral("kcpd"));
    picker.show();
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("选择经办人"));
    EXPECT_TRUE(picker.btnAdd->isVisible()); // the administrator's role holds qtcz 4
    // The typed key narrows the picker's grid to the new employee alone.
    typeInto(picker.tkey, QStringLiteral("cgy"));
    ASSERT_EQ(picker.cxGrid->rowCount(), 1);
    picker.btnOKClick();
    EXPECT_EQ(picker.chosenName(), QStringLiteral("仓管员"));
    QComboBox handlers;
    // The kcpd caller's list contains the employee, since chkKc stayed ticked, so the chosen name
    // is selected.
    ASSERT_TRUE(refillHandlerCombo(handlers, picker.caller(), picker.chosenName()));
    EXPECT_EQ(handlers.currentText(), QStringLiteral("仓管员"));
    QComboBox salesHandlers;
    // The employee was saved without chkXs, so the xs list does not offer it and nothing is
    // selected (index -1).
    refillHandlerCombo(salesHandlers, QStringLiteral("xs"), picker.chosenName());
    EXPECT_EQ(salesHandlers.currentIndex(), -1);

    // The picker and the list share their query: the list reloads when shown again.
    list.FormActivate();
    list.frame->cxGrid->locate(QStringLiteral("u_name"), QStringLiteral("仓管员"));
    list.command(QStringLiteral("btn_Dele"));
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定要删除当前员工吗！"));
    EXPECT_EQ(list.frame->cxGrid->rowCount(), 1);
}

TEST_F(MasterWindowsTest, HandlerPickerOffersNoEditingWithoutTheDepartmentRight) {
    // Sets the fourth character of the admin role's qtcz to 0, the right the picker's add and
    // modify buttons depend on.
    execSql(QStringLiteral("update jxc_role set qtcz='1110111111111111111' where r_sn='100001'"));
    TF_User2 picker;
    picker.setCaller(QStringLiteral("xs"));
    picker.show();
    EXPECT_TRUE(picker.btnAdd->isHidden());
    EXPECT_TRUE(picker.btnModi->isHidden());
    // Without that right the add call creates no dialog, so F_User_Add stays null.
    picker.btnAddClick(); // F8 does nothing: no add dialog comes up
    EXPECT_TRUE(F_User_Add.isNull());
}

// Opened with a caller, the colour list hands a picked name back to that caller.
TEST_F(MasterWindowsTest, ColourListAsPickerHandsTheNewColourBack) {
    TF_Color list;
    list.setCaller(QStringLiteral("spxxgl_add"));
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("颜色管理"));
    whenModal<TF_CodeListAdd>([](TF_CodeListAdd* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("颜色"));
        // An empty name is refused with the single notice checked after the add.
        d->btnSaveClick(); // empty: refused
        typeInto(d->tname, QStringLiteral("墨绿"));
        d->btnSaveClick();
    });
    list.btnAddClick();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("颜色名称必须填写！")});
    // With a caller set, a successful add counts as a pick of the new colour.
    EXPECT_TRUE(list.pickMade());
    EXPECT_EQ(list.pickedName(), QStringLiteral("墨绿"));
    // 退出 keeps what was handed back; 确定 hands the current row.
    list.frame->cxGrid->locate(QStringLiteral("color_name"), QStringLiteral("红色"));
    // OK replaces the earlier pick with the located row.
    list.btnOKClick();
    EXPECT_EQ(list.pickedName(), QStringLiteral("红色"));
}

// Starts from five seeded departments, then adds, renames and deletes one.
TEST_F(MasterWindowsTest, DepartmentListAddsRenamesAndDeletes) {
    TF_Dept list;
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("部门管理"));
    ASSERT_EQ(list.frame->cxGrid->rowCount(), 5);
    whenModal<TF_CodeListAdd>([](TF_CodeListAdd* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("部门信息"));
        typeInto(d->tname, QStringLiteral("质检部"));
        d->btnSaveClick();
    });
    list.btnAddClick();
    ASSERT_EQ(list.frame->cxGrid->rowCount(), 6);
    EXPECT_EQ(list.frame->currentValue(QStringLiteral("de_name")).toString(),
              QStringLiteral("质检部"));
    whenModal<TF_CodeListAdd>([](TF_CodeListAdd* d) {
        EXPECT_EQ(d->tname->text(), QStringLiteral("质检部"));
        typeInto(d->tname, QStringLiteral("品管部"));
        d->btnSaveClick();
    });
    list.btn_ModiClick();
    EXPECT_EQ(list.frame->currentValue(QStringLiteral("de_name")).toString(),
              QStringLiteral("品管部"));
    // The rename keeps the number the add gave the department.
    EXPECT_EQ(list.frame->currentValue(QStringLiteral("de_sn")).toString(),
              QStringLiteral("100006"));
    list.btnDeleClick();
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定要删除该部门信息吗！"));
    EXPECT_EQ(list.frame->cxGrid->rowCount(), 5);
    EXPECT_FALSE(list.pickMade()); // deleting a department hands nothing back
}

} // namespace
