/*
 * Tests the small admin dialogs on a prepared account set: the grid layout hint, the tip window,
 * the skin chooser, the print style chooser, the help window and the skins loaded from a folder of
 * style sheets. A modal dialog is driven by registering a callback with whenModal under the
 * dialog's object name before the call that opens it. Results are then read back from the set's
 * database with getScalar, or from the globals the dialogs write.
 */
#include "support/AccountSetFixture.h"

#include "AdminWindowSupport.h"
#include "admin/About.h"
#include "admin/GridMsg.h"
#include "admin/Mryt.h"
#include "admin/PrinSele.h"
#include "admin/ProgramSkin.h"
#include "admin/Rjbz.h"
#include "admin/Skin.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/ProductInfo.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/widgets/GridLayouts.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>

using SmallDialogsWindowTest = AccountSetTest;
using SkinWindowTest = AccountSetTest;

TEST_F(SmallDialogsWindowTest, GridHintTurnsLayoutEditingOnOnlyWhenConfirmed) {
    // Starts non-empty so the reject case shows that showGridLayoutHintDialog clears the value
    // rather than leaving it.
    layoutEditing = QStringLiteral("stale");
    whenModal("F_GridMsg", [](QDialog* d) { d->reject(); });
    EXPECT_FALSE(showGridLayoutHintDialog());
    EXPECT_TRUE(layoutEditing.isEmpty());
    whenModal("F_GridMsg", [](QDialog* d) { static_cast<TF_GridMsg*>(d)->btnOK->click(); });
    EXPECT_TRUE(showGridLayoutHintDialog());
    EXPECT_EQ(layoutEditing, QStringLiteral("1"));

    // The grid-layout routines show it once installed.
    installGridLayoutHint();
    // Once installGridLayoutHint has run, showGridLayoutHint(grid) shows the same dialog. A reject
    // leaves auto column width on, and a confirm turns it off.
    DataGrid grid;
    grid.setAutoColumnWidth(true);
    whenModal("F_GridMsg", [](QDialog* d) { d->reject(); });
    showGridLayoutHint(grid);
    EXPECT_TRUE(grid.autoColumnWidth());
    whenModal("F_GridMsg", [](QDialog* d) { static_cast<TF_GridMsg*>(d)->btnOK->click(); });
    showGridLayoutHint(grid);
    EXPECT_FALSE(grid.autoColumnWidth());
    // Uninstalls the hint, then destroys the global dialog. The check afterwards expects the
    // global pointer to read null once the dialog is gone.
    setGridLayoutHint(nullptr);
    delete F_GridMsg;
    EXPECT_EQ(F_GridMsg, nullptr);
}

TEST_F(SmallDialogsWindowTest, TipWindowShowsATipAndStoresShowAtStartUp) {
    // The parameters are loaded first so the window's checkbox shows the stored show-at-startup
    // flag.
    loadParameters();
    TF_Mryt window;
    window.show();
    EXPECT_TRUE(window.chkDisp->isChecked());
    EXPECT_FALSE(window.lMsg->text().isEmpty());
    const qint64 first = window.currentTip();
    // Next moves to a different tip, and previous returns to the first one.
    window.btnNextClick();
    EXPECT_NE(window.currentTip(), first);
    window.btnPrevClick();
    EXPECT_EQ(window.currentTip(), first);
    // Unchecking and then rejecting is what stores cs_mryt as "0".
    window.chkDisp->setChecked(false);
    window.reject();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(getScalar("select cs_mryt from jxc_xtcs"), QStringLiteral("0"));
}

TEST_F(SmallDialogsWindowTest, SkinChooserGivesTheOperatorARow) {
    operatorName = QStringLiteral("张三");
    // Showing the window is enough to create the operator's skin row, with "iMaginary" as its
    // skin.
    TF_Skin window;
    window.show();
    EXPECT_EQ(getScalar("select skin_name from jxc_skin where a_name='张三'"),
              QStringLiteral("iMaginary"));
    window.btnOK->click();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SmallDialogsWindowTest, PrintStyleChooserOffersOnlyWhatThePriceRightAllows) {
    TF_PrinSele window;
    canSeePurchasePrice = true;
    tplPurchase = QStringLiteral("cgjh2.fr3");
    // Because tplPurchase is cgjh2.fr3, the second choice starts checked. Clicking the first
    // choice writes cgjh.fr3 back into the global.
    window.FormActivate("cgjh");
    EXPECT_EQ(window.rPrin1->text(), QStringLiteral("采购进货单"));
    EXPECT_TRUE(window.rPrin2->isChecked());
    window.rPrin1->click();
    EXPECT_EQ(tplPurchase, QStringLiteral("cgjh.fr3"));

    canSeeSalesPrice = false;
    tplSales = QStringLiteral("spxs.fr3");
    // With the sales price hidden, the first choice is disabled. The template is switched to
    // spxs4.fr3 even though spxs.fr3 was set.
    window.FormActivate("spxs");
    EXPECT_EQ(window.rPrin2->text(), QStringLiteral("销售单(不含售价)"));
    EXPECT_FALSE(window.rPrin1->isEnabled());
    EXPECT_TRUE(window.rPrin2->isChecked());
    EXPECT_EQ(tplSales, QStringLiteral("spxs4.fr3"));
    // canSeeSalesPrice is a global, so it is put back for later tests.
    canSeeSalesPrice = true;
}

TEST_F(SmallDialogsWindowTest, HelpWindowShowsTheHelpPageAndOpensTipAndAbout) {
    TF_Rjbz window;
    window.show();
    EXPECT_EQ(window.cxPage->currentIndex(), 0);
    EXPECT_FALSE(window.cxPage->isTabVisible(1));
    EXPECT_TRUE(window.Web1->source().toLocalFile().endsWith("/readme.htm"));

    // The About callback checks the home link itself and then accepts the dialog. The tip window
    // is closed with its exit button, and its global pointer stays set afterwards.
    whenModal("F_About", [](QDialog* d) {
        EXPECT_TRUE(static_cast<TF_About*>(d)->homeUrl->text().contains(makerWebAddress));
        d->accept();
    });
    window.btn_AboutClick();
    whenModal("F_Mryt", [](QDialog* d) { static_cast<TF_Mryt*>(d)->btnExit->click(); });
    window.btn_MrytClick();
    EXPECT_NE(F_Mryt, nullptr);
}

TEST_F(SkinWindowTest, SkinsAreTheStyleSheetsOfTheFolder) {
    QTemporaryDir dir;
    for (const char* name : {"Zeta", "iMaginary", "Blue"}) {
        QFile f(dir.filePath(QString::fromLatin1(name) + ".qss"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each sheet's trailing comment carries its skin name, so the applied sheet can be
        // recognised in qApp->styleSheet().
        f.write(QByteArray("QWidget { color: #123456; } /* ") + name + " */");
    }
    // The list holds only the base names, and the order Blue, iMaginary, Zeta shows that sorting
    // ignores case.
    EXPECT_EQ(availableSkins(dir.path()), (QStringList{"Blue", "iMaginary", "Zeta"}));
    ASSERT_TRUE(applySkin("Blue", nullptr, dir.path()));
    EXPECT_TRUE(qApp->styleSheet().contains("Blue"));
    QString error;
    // A skin with no file fails, names the missing .qss in the error text and keeps the sheet
    // already applied.
    EXPECT_FALSE(applySkin("Lilian", &error, dir.path()));
    EXPECT_TRUE(error.contains("Lilian.qss"));
    EXPECT_TRUE(qApp->styleSheet().contains("Blue"));
    // Cleared so that the application style sheet does not carry into later tests.
    qApp->setStyleSheet({});
}
