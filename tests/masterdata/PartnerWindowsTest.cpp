/*
 * Drives the supplier and customer windows through their dialogs against an account-set database,
 * and checks both what the widgets show and what is written to the tables. Every modal step is
 * scheduled with whenModal before the command that opens it, because exec() blocks until the
 * dialog closes. A dialog opened from inside another schedules its own step from within the outer
 * action. Row counts and serials rest on the fixture's data: one supplier already exists, so a
 * newly added partner gets serial 100002.
 */
#include "support/AccountSetFixture.h"

#include "PartnerWindowSupport.h"
#include "dataaccess/DataAccess.h"
#include "masterdata/partners/Ghsgl_Jm.h"
#include "masterdata/partners/Khbj.h"
#include "masterdata/partners/Khgl_Type.h"
#include "masterdata/partners/PartnerEdit.h"
#include "masterdata/partners/PartnerList.h"
#include "masterdata/partners/TypeZoneWindow.h"
#include "masterdata/shared/MasterListFrame.h"
#include "masterdata/shared/MasterSearchDialog.h"
#include "platform/widgets/grid/DataGrid.h"

#include "support/widgets/Keyboard.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

using PartnerWindowsTest = AccountSetTest;

TEST_F(PartnerWindowsTest, SupplierListWalksAddModifySearchFlagsShortCodeAndDelete) {
    TF_Ghsgl list;
    list.show();
    DataGrid* grid = list.frame->cxGrid;
    EXPECT_EQ(list.windowTitle(), QStringLiteral("供货商信息"));
    // The fixture's account set already holds one supplier, so the added one makes two rows and
    // takes serial 100002, as the later queries expect.
    ASSERT_EQ(grid->rowCount(), 1);

    // Scheduled before btn_Add, since the command blocks in exec() until the dialog is saved or
    // rejected; saveValue stores the supplier with an opening amount of 100.
    whenModal<TF_PartnerEdit>([](TF_PartnerEdit* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("添加供货商"));
        EXPECT_FALSE(d->tlwje->isReadOnly());
        typeInto(d->tname, QStringLiteral("华为技术"));
        typeInto(d->tZone, QStringLiteral("华南"));
        typeInto(d->tlwje, QStringLiteral("100"));
        d->saveValue();
    });
    list.command(QStringLiteral("btn_Add"));
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->currentValue(QStringLiteral("ghs_name")).toString(),
              QStringLiteral("华为技术"));
    // The opening amount typed in the dialog shows up in the list's ghs_lwje column.
    EXPECT_EQ(grid->currentValue(QStringLiteral("ghs_lwje")).toDouble(), 100);

    whenModal<TF_PartnerEdit>([](TF_PartnerEdit* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改供货商"));
        EXPECT_EQ(d->tname->text(), QStringLiteral("华为技术"));
        EXPECT_FALSE(d->tlwje->isReadOnly()); // the opening entry is still the newest row
        typeInto(d->tlwje, QStringLiteral("150"));
        d->saveValue();
    });
    list.command(QStringLiteral("btn_Modi"));
    // Raising the amount in the modify dialog rewrites the supplier's opening entry in jxc_ysyfk
    // from 100 to 150.
    EXPECT_EQ(getScalar(QStringLiteral(
                  "select k_yfje from jxc_ysyfk where k_type='ghs' and k_ghskh='100002'")),
              QStringLiteral("150"));

    // Pasted text loses the filtered characters as typed text does.
    typeInto(list.frame->tkey, QStringLiteral("华'为%"));
    // The quote and the percent sign are dropped, leaving the two characters that the key search
    // then matches.
    EXPECT_EQ(list.frame->tkey->text(), QStringLiteral("华为"));
    list.command(QStringLiteral("btnSearch2"));
    // btnSearch2 filters by the key down to the one matching supplier; btnRAll clears the filter
    // and both rows return.
    EXPECT_EQ(grid->rowCount(), 1);
    list.command(QStringLiteral("btnRAll"));
    EXPECT_EQ(grid->rowCount(), 2);

    whenModal<MasterSearchDialog>([](MasterSearchDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("供货商查找"));
        // Criterion index 5 carries the region here, and the list keeps the accepted criteria so
        // they can be read back at the same index.
        d->setCriterion(5, QStringLiteral("华南"));
        d->accept();
    });
    list.command(QStringLiteral("btn_Search"));
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(list.criteria.value(5), QStringLiteral("华南"));

    // The checked state is set before the command runs, and the command stores it as ghs_forbid 1
    // for the current supplier.
    list.frame->menuItem(QStringLiteral("btnRForbid"))->setChecked(true);
    list.command(QStringLiteral("btnRForbid"));
    EXPECT_EQ(getScalar(QStringLiteral("select ghs_forbid from jxc_ghsxx where ghs_sn='100002'")),
              QStringLiteral("1"));

    whenModal<TF_Ghsgl_Jm>([](TF_Ghsgl_Jm* d) {
        EXPECT_EQ(d->lName->text(), QStringLiteral("华为技术"));
        // From hw'1 the stored short code is HW1: the quote is gone and the letters are
        // upper-cased.
        typeInto(d->tjm, QStringLiteral("hw'1"));
        d->btnSaveClick();
    });
    list.command(QStringLiteral("btnRJm"));
    EXPECT_EQ(getScalar(QStringLiteral("select ghs_jm from jxc_ghsxx where ghs_sn='100002'")),
              QStringLiteral("HW1"));

    // The prompt's default answer confirms the deletion; both the supplier and its opening entry
    // go, leaving the fixture's supplier and no jxc_ysyfk rows.
    list.command(QStringLiteral("btn_Dele"));
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定要删除当前供货商吗！"));
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_ghsxx")), QStringLiteral("1"));
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_ysyfk")), QStringLiteral("0"));
}

TEST_F(PartnerWindowsTest, SupplierDialogKeepsTypedTextsAcrossTheTypeWindowAndRegionPanel) {
    // The add dialog is used on its own, without the list, so saveValue writes a new supplier
    // under whatever tname holds.
    TF_Ghsgl_Add dialog;
    dialog.show();
    typeInto(dialog.tname, QStringLiteral("已输入"));
    // The type window adds a new type, confirms it, and on exit the add dialog's type combo takes
    // the focused row.
    whenModal<TF_Ghsgl_Type>([](TF_Ghsgl_Type* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("基本资料设置"));
        w->btnAddClick();
        typeInto(w->tname, QStringLiteral("D级供货商"));
        w->btnOKClick();
        w->btnExitClick(); // hands the focused (new) type back
    });
    dialog.btnTypeClick();
    EXPECT_EQ(dialog.comType->currentText(), QStringLiteral("D级供货商"));
    // Opening the type window must not reset fields already typed into the add dialog.
    EXPECT_EQ(dialog.tname->text(), QStringLiteral("已输入"));

    // The region panel is inline, not modal, so no whenModal is needed: locating a row and
    // pressing OK hides the panel and copies z_name into tZone.
    dialog.btnZoneClick();
    EXPECT_TRUE(dialog.cxPanelZone->isVisible());
    dialog.cxGridZone->locate(QStringLiteral("z_name"), QStringLiteral("地市区域"));
    dialog.btnZOKClick();
    EXPECT_FALSE(dialog.cxPanelZone->isVisible());
    EXPECT_EQ(dialog.tZone->text(), QStringLiteral("地市区域"));
    dialog.saveValue();
    // Both picks reach the stored supplier row, as gt_name and z_name.
    EXPECT_EQ(getScalar(QStringLiteral(
                  "select gt_name||'/'||z_name from jxc_ghsxx where ghs_name='已输入'")),
              QStringLiteral("D级供货商/地市区域"));
}

TEST_F(PartnerWindowsTest, CustomerDialogsLevelsAndQuotesWindow) {
    TF_Khgl list;
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("客户信息"));
    // The built-in customer keeps its level.
    whenModal<TF_PartnerEdit>([](TF_PartnerEdit* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改客户"));
        // btn_Modi opens on the current row, the built-in customer, where the level combo is
        // locked and the amount is read-only because there is no opening entry.
        EXPECT_FALSE(d->comType->isEnabled());
        EXPECT_TRUE(d->tlwje->isReadOnly()); // no opening entry
        EXPECT_EQ(d->comType->currentText(), QStringLiteral("零售客户"));
    });
    list.command(QStringLiteral("btn_Modi"));

    // Adding with a level chosen in the level window.
    whenModal<TF_PartnerEdit>([](TF_PartnerEdit* d) {
        // A new customer starts on the same default level as the built-in one.
        EXPECT_EQ(d->comType->currentText(), QStringLiteral("零售客户"));
        typeInto(d->tname, QStringLiteral("批发商"));
        // Scheduled inside the outer action, because btnTypeClick runs its own exec() nested in
        // the edit dialog's; choosing kt_sn 1002 puts that level's name into the combo.
        whenModal<TF_Khgl_Type>([](TF_Khgl_Type* w) {
            w->cxGrid->locate(QStringLiteral("kt_sn"), QStringLiteral("1002"));
            w->btnOKClick();
        });
        d->btnTypeClick();
        EXPECT_EQ(d->comType->currentText(), QStringLiteral("二级"));
        d->saveValue();
        // savedSn reports the serial assigned on save; the quotes window below opens for this same
        // customer.
        EXPECT_EQ(d->savedSn(), QStringLiteral("100002"));
    });
    list.command(QStringLiteral("btn_Add"));
    // The level is stored on the customer row as both its number and its name.
    EXPECT_EQ(getScalar(QStringLiteral("select kt_sn||kt_name from jxc_khxx where kh_sn='100002'")),
              QStringLiteral("1002二级"));

    whenModal<TF_Khbj>([](TF_Khbj* w) {
        // btnBj opens the quotes window for the current customer, shown in the title and held as
        // customerSn.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("客户报价--批发商"));
        EXPECT_EQ(w->customerSn(), QStringLiteral("100002"));
    });
    list.command(QStringLiteral("btnBj"));
}

// The customer's note holds 200 characters: what is typed beyond them is dropped, also in
// the middle of the text, and the note is saved whole.
TEST_F(PartnerWindowsTest, CustomerNoteTakesTwoHundredCharacters) {
    TF_PartnerEdit dialog(PartyKind::Customer, false, nullptr);
    dialog.show();
    activate(&dialog);
    typeInto(dialog.tname, QStringLiteral("长备注客户"));
    // Focus comes from a real click on the viewport, so the typed keys pass through the note's own
    // input handling, where the limit applies.
    QTest::mouseClick(dialog.tnote->viewport(), Qt::LeftButton);
    ASSERT_EQ(focused(), dialog.tnote);
    type(QString(190, u'a'));
    // 190 a plus a 12-character text: only the first 10 characters fit, so the last two are
    // dropped.
    type(QStringLiteral("备注到此为止还差十二个字"));
    EXPECT_EQ(dialog.tnote->toPlainText(),
              QString(190, u'a') + QStringLiteral("备注到此为止还差十二"));
    // Ctrl+Home moves to the start, and both inserted characters are dropped there too, so the
    // length stays 200 and the text still starts with a.
    press(Qt::Key_Home, Qt::ControlModifier);
    type(QStringLiteral("bc"));
    EXPECT_EQ(dialog.tnote->toPlainText().size(), 200);
    EXPECT_TRUE(dialog.tnote->toPlainText().startsWith(u'a'));
    // F5 saves the dialog, and the stored note equals the 200 characters shown.
    press(Qt::Key_F5);
    EXPECT_EQ(getScalar(QStringLiteral("select kh_note from jxc_khxx where kh_name='长备注客户'")),
              QString(190, u'a') + QStringLiteral("备注到此为止还差十二"));
}

TEST_F(PartnerWindowsTest, LevelWindowRenamesALevelForEveryCustomer) {
    // A customer on level 1001 is inserted directly, so the rename is checked on a row the window
    // never touched.
    execSql(QStringLiteral(
        "insert into jxc_khxx (kh_sn,kh_name,kt_sn,kt_name) values ('100002','甲','1001','一级')"));
    TF_Khgl_Type window;
    window.show();
    window.cxGrid->locate(QStringLiteral("kt_sn"), QStringLiteral("1001"));
    whenModal<TF_Khgl_Type_Sele>([](TF_Khgl_Type_Sele* d) {
        EXPECT_EQ(d->tname->text(), QStringLiteral("一级"));
        typeInto(d->tname, QStringLiteral("黄金"));
        d->btnSaveClick();
    });
    // btnModiClick opens the name dialog for the located level; saving changes the grid and also
    // the kt_name copied onto the customer row.
    window.btnModiClick();
    EXPECT_EQ(window.cxGrid->currentValue(QStringLiteral("kt_name")).toString(),
              QStringLiteral("黄金"));
    EXPECT_EQ(getScalar(QStringLiteral("select kt_name from jxc_khxx where kh_sn='100002'")),
              QStringLiteral("黄金"));
}

TEST_F(PartnerWindowsTest, RegionWindowAddsFiltersAndRefusesARegionInUse) {
    // A customer row that references 省会地区 puts that region in use.
    execSql(QStringLiteral(
        "insert into jxc_khxx (kh_sn,kh_name,z_name) values ('100002','甲','省会地区')"));
    TF_Zone window;
    window.show();
    // The fixture provides three regions.
    ASSERT_EQ(window.cxGrid->rowCount(), 3);
    window.btnAddClick();
    EXPECT_TRUE(window.RzPanel_Operate->isVisible());
    // While the operate panel is open, adding again is disabled; OK saves the region and hides the
    // panel.
    EXPECT_FALSE(window.btnAdd->isEnabled());
    typeInto(window.tname, QStringLiteral("西北地区"));
    window.btnOKClick();
    EXPECT_FALSE(window.RzPanel_Operate->isVisible());
    EXPECT_EQ(window.cxGrid->rowCount(), 4);
    // The key xb leaves one row, the newly added region; clearing the key brings back all four.
    typeInto(window.tKey, QStringLiteral("xb"));
    EXPECT_EQ(window.cxGrid->rowCount(), 1);
    window.tKey->clear();
    window.cxGrid->locate(QStringLiteral("z_name"), QStringLiteral("省会地区"));
    // Deleting the region in use is refused with a notice, and the grid keeps its four rows.
    window.btnDeleClick();
    EXPECT_EQ(prompt.last(), QStringLiteral("该地区供货商在使用，不能删除！"));
    EXPECT_EQ(window.cxGrid->rowCount(), 4);
}

} // namespace
