/*
 * Drives the import windows as a user would: the goods wizard through its four pages, the supplier
 * and customer wizards, the bill-of-materials import, and the hooks that open them. Each test
 * shows a window and opens a generated workbook on it. It moves through the pages by calling the
 * click handlers directly, then checks widget state, the final message on the test prompt and the
 * rows written. Windows still open at the end are closed with reject().
 */
#include "ImportTestSupport.h"

#include "PartnerWindowSupport.h"
#include "dataaccess/DataAccess.h"
#include "masterdata/classes/ClassTreeView.h"
#include "masterdata/goods/GoodsWindowHooks.h"
#include "masterdata/imports/Ghsgl_Import.h"
#include "masterdata/imports/ImportWizardHooks.h"
#include "masterdata/imports/ImportWizardModels.h"
#include "masterdata/imports/Khgl_Import.h"
#include "masterdata/imports/Spxxgl_Import.h"
#include "masterdata/imports/Spxxgl_PlImport.h"
#include "masterdata/imports/Spxxgl_PlImportLogic.h"
#include "masterdata/partners/PartnerList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

using ImportWindowsTest = ImportTest;

TEST_F(ImportWindowsTest, GoodsWizardWalksItsPages) {
    TF_Spxxgl_Import w;
    w.show();
    EXPECT_EQ(w.windowTitle(), u("导入商品信息"));
    EXPECT_EQ(w.pages->currentWidget(), w.RzPanel1);
    EXPECT_EQ(w.comCk->currentText(), u("主仓库"));

    // Page 1 holds the warehouse choice, which defaults to 主仓库; Start moves on to the class page.
    w.btnStartClick();
    EXPECT_EQ(w.pages->currentWidget(), w.RzPanel2);
    EXPECT_EQ(w.leibie->text(), u("默认类别")); // the first class without children
    ASSERT_TRUE(w.btnNext2->isEnabled());
    // Choosing the root disables Next, and choosing the second node enables it again.
    w.DBTreeView->selectRoot();
    w.DBTreeViewClick();
    EXPECT_FALSE(w.btnNext2->isEnabled());
    w.DBTreeView->selectNth(1);
    w.DBTreeViewClick();
    w.btnNext2Click();
    EXPECT_EQ(w.pages->currentWidget(), w.RzPanel3);
    EXPECT_FALSE(w.btnNext3->isEnabled());

    // Page 3 can't be left before a workbook is open; its mapping grid then has one row per sheet
    // column, 3 here.
    ASSERT_TRUE(w.openWorkbook(workbook({u("商品名称"), u("产地X"), u("期初库存")},
                                        {{u("甲"), u("x"), 2}, {u("乙"), u("y"), 3}})));
    EXPECT_EQ(w.lblTitle3->text(), u("请选择要导入的字段（共3个字段）"));
    EXPECT_EQ(w.cxGrid->model()->rowCount(), 3);
    EXPECT_EQ(w.cxGrid->model()->index(0, ImportMappingModel::FieldColumn).data().toString(),
              u("商品名称"));
    // The field cell of the second column, 产地X, is not editable.
    EXPECT_EQ(w.cxGrid->model()->index(1, ImportMappingModel::FieldColumn).flags() &
                  Qt::ItemIsEditable,
              Qt::NoItemFlags);
    ASSERT_TRUE(w.btnNext3->isEnabled());
    w.btnNext3Click();
    EXPECT_EQ(w.pages->currentWidget(), w.RzPanel4);
    EXPECT_EQ(w.lblTitle4->text(), u("选择要导入的 商品资料（共2条记录）"));
    // Column 3 shows the code each good will get, starting at 20000001, in front of its name.
    EXPECT_EQ(w.cxGrid4->model()->index(0, 3).data().toString(), u("[20000001]甲"));

    w.btnImportClick();
    EXPECT_EQ(w.lastOutcome(), ImportOutcome::Done);
    EXPECT_EQ(prompt.last(), u("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入2条\r\n\r\n失败0条\r\n\r\n"
                               "取消导入0条"));
    // After the import, column 4 holds each row's message.
    EXPECT_EQ(w.cxGrid4->model()->index(1, 4).data().toString(), u("导入成功"));
    // 期初库存 is written as stock in jxc_kcsp, one row per good.
    EXPECT_EQ(columnTexts(u("select g_sn||'|'||kc_sl from jxc_kcsp order by id")),
              (QStringList{u("20000001|2.0"), u("20000002|3.0")}));
    w.reject();
}

// The import's last message comes once its progress window is gone, so that it can be
// answered (a message under a window that is still open could not be).
TEST_F(ImportWindowsTest, TheEndIsToldAfterTheProgressWindowCloses) {
    // Watch answers every prompt itself and records, for each message, whether any progress dialog
    // was still a child of the wizard.
    struct Watch : Prompt {
        QWidget* wizard = nullptr;
        QStringList texts;
        bool progressOpen = false;
        void inform(const QString& text) override { note(text); }
        void warn(const QString& text) override { note(text); }
        bool ask(const QString&) override { return true; }
        Answer askYesNoCancel(const QString&) override { return Answer::Yes; }
        void note(const QString& text) {
            texts << text;
            progressOpen = progressOpen || !wizard->findChildren<QProgressDialog*>().isEmpty();
        }
    } watch;
    TF_Spxxgl_Import w;
    watch.wizard = &w;
    w.show();
    w.btnStartClick();
    // Next is taken with the preselected class.
    w.btnNext2Click();
    ASSERT_TRUE(w.openWorkbook(workbook({u("商品名称")}, {{u("甲")}, {u("乙")}})));
    w.btnNext3Click();
    // Only the import reports to Watch; the test prompt is put back right after it.
    setAppPrompt(&watch);
    w.btnImportClick();
    setAppPrompt(&prompt);
    EXPECT_EQ(w.lastOutcome(), ImportOutcome::Done);
    // Exactly one message, the summary, and no progress dialog was open while it was shown.
    ASSERT_EQ(watch.texts.size(), 1);
    EXPECT_TRUE(watch.texts.first().startsWith(u("导入完毕")));
    EXPECT_FALSE(watch.progressOpen);
    w.reject();
}

TEST_F(ImportWindowsTest, SupplierWizardNeedsEveryRowTicked) {
    TF_Ghsgl_Import w;
    w.show();
    EXPECT_EQ(w.windowTitle(), u("导入供货商信息"));
    // This wizard opens on the workbook page and offers no way back.
    EXPECT_EQ(w.pages->currentWidget(), w.RzPanel3);
    EXPECT_FALSE(w.btnPrev3->isVisible());
    ASSERT_TRUE(w.openWorkbook(workbook({u("供货商名称"), u("期初应付")}, {{u("甲厂"), 10}})));
    w.btnNext3Click();
    EXPECT_EQ(w.lblTitle4->text(), u("选择要导入的 供货商资料（共1条记录）"));
    // Clearing the tick disables Import, and ticking it again enables Import.
    w.chkAll->setChecked(false);
    w.chkAllClick();
    EXPECT_FALSE(w.btnImport->isEnabled());
    w.chkAll->setChecked(true);
    w.chkAllClick();
    ASSERT_TRUE(w.btnImport->isEnabled());
    w.btnImportClick();
    // The payable comes from the 期初应付 column.
    EXPECT_EQ(getScalar(u("select ghs_lwje from jxc_ghsxx where ghs_name='甲厂'")), u("10"));
    w.reject();

    TF_Khgl_Import customers;
    customers.show();
    EXPECT_EQ(customers.windowTitle(), u("导入客户数据"));
    customers.reject();
}

TEST_F(ImportWindowsTest, BomWizardClosesAfterTheImport) {
    // Only the goods C1 exists, so the second row's C9 has to fail.
    execSql(u("insert into jxc_goods (g_sn,g_name,gc_sn,gc_cid,g_jy) values "
              "('C1','配件','1000',2,0)"));
    TF_Spxxgl_PlImport w;
    w.setOwner(BomOwner::goods(u("P1")));
    w.show();
    EXPECT_EQ(w.windowTitle(), u("配料信息导入"));
    EXPECT_EQ(w.lblTitle3->text(), u("第一步：准备导入数据"));
    EXPECT_FALSE(w.chkAll->isVisible());
    ASSERT_TRUE(w.openWorkbook(workbook({u("商品编号"), u("数量")}, {{u("C1"), 2}, {u("C9"), 1}})));
    EXPECT_EQ(w.lblTitle3->text(), u("第一步：准备导入数据"));
    // Columns by position: no sheet or column choice, the rows checked as the file opens.
    EXPECT_FALSE(w.comSheet->isVisible());
    EXPECT_FALSE(w.cxGrid->isVisible());
    EXPECT_EQ(w.cxGrid4->model()->rowCount(), 2);
    w.btnNext3Click();
    // After Next, column 7 carries each row's check message, and C9 is marked as a missing good
    // before the import runs.
    EXPECT_EQ(w.cxGrid4->model()->headerData(7, Qt::Horizontal).toString(), u("提示信息"));
    EXPECT_EQ(w.cxGrid4->model()->index(1, 7).data().toString(), u("商品不存在"));
    w.btnImportClick();
    // This summary has no cancelled count; the window then closes itself as accepted.
    EXPECT_EQ(prompt.last(), u("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入1条\r\n\r\n失败1条"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Only C1 is stored under owner P1, with quantity 2.
    EXPECT_EQ(getScalar(u("select pl_gsn||'|'||pl_sl from jxc_plxx where g_sn='P1'")), u("C1|2.0"));
}

TEST_F(ImportWindowsTest, HooksOpenTheWindows) {
    // The hooks and the opener are global, so they are saved here and restored at the end.
    const GoodsWindowHooks savedHooks = goodsWindowHooks();
    const auto savedOpener = TF_PartnerList::importOpener();
    installImportWindows();
    ASSERT_TRUE(goodsWindowHooks().openGoodsImport);
    ASSERT_TRUE(goodsWindowHooks().openBarcodeLabels);
    ASSERT_TRUE(goodsWindowHooks().openBomImport);
    ASSERT_TRUE(TF_PartnerList::importOpener());
    QWidget opener;
    // whenModal handles the next modal dialog of that type; the staged owner key must reach the
    // window unchanged.
    whenModal<TF_Spxxgl_PlImport>([](TF_Spxxgl_PlImport* d) {
        EXPECT_EQ(d->bom().owner().key, u("-1admin"));
        d->reject();
    });
    goodsWindowHooks().openBomImport(&opener, BomOwner::stagedFor(u("-1admin")));
    whenModal<TF_Khgl_Import>([](TF_Khgl_Import* d) { d->reject(); });
    TF_PartnerList::importOpener()(PartyKind::Customer, &opener);
    // Opening the customer window leaves the global F_Khgl_Import set.
    EXPECT_TRUE(F_Khgl_Import);
    goodsWindowHooks() = savedHooks;
    TF_PartnerList::importOpener() = savedOpener;
}

} // namespace
