/*
 * Drives the account-set manager window end to end: adding a set, marking it default, restoring it
 * from a backup and refusing its deletion. Each modal dialog is answered by a handler queued
 * through whenModal before the button that opens it is clicked. Throughout, the catalog connection
 * is open only while the window is, and the working database file never changes.
 */
#include "support/AccountSetFixture.h"

#include "AdminWindowSupport.h"
#include "admin/Ztgl.h"
#include "admin/ZtglLogic.h"
#include "admin/Ztgl_Add.h"
#include "admin/Ztgl_Modi.h"
#include "admin/Ztgl_Restore.h"
#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "platform/widgets/grid/DataGrid.h"

#include "support/widgets/Keyboard.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTemporaryDir>

using AccountSetWindowsTest = AccountSetTest;

TEST_F(AccountSetWindowsTest, SetsAreAddedAndMarkedWhileTheWorkingConnectionStays) {
    TF_Ztgl window;
    window.show();
    EXPECT_TRUE(QSqlDatabase::database(kCatalogConnection, false).isOpen());
    EXPECT_EQ(window.cxGrid->rowCount(), 1);

    // The handler is queued before the click that opens the dialog, so it is in place when the
    // dialog appears.
    whenModal("F_Ztgl_Add", [](QDialog* d) {
        auto* add = static_cast<TF_Ztgl_Add*>(d);
        typeInto(add->tname, "分店");
        typeInto(add->tnote, "城东");
        add->btnOK->click();
    });
    window.btn_AddClick();
    EXPECT_EQ(window.cxGrid->rowCount(), 2);
    // The new set takes the number after the fixture's 100001 and gets its own database file, yet
    // the working connection stays on the fixture's file.
    EXPECT_TRUE(QFileInfo::exists(dataFile("data/jxc_100002.db")));
    EXPECT_EQ(currentDatabaseFile(), dbFileName);

    ASSERT_TRUE(window.cxGrid->locate("zt_sn", "100002"));
    whenModal("F_Ztgl_Modi", [](QDialog* d) {
        auto* modi = static_cast<TF_Ztgl_Modi*>(d);
        EXPECT_EQ(modi->tname->text(), QStringLiteral("分店"));
        EXPECT_FALSE(modi->chkDefault->isChecked());
        tick(modi->chkDefault, true);
        modi->btnOK->click();
    });
    window.btn_ModiClick();
    EXPECT_EQ(window.cxGrid->currentValue("zt_default").toInt(), 1);
    // Marking 100002 default clears the flag on 100001 in the catalog, so only one set at a time
    // is default.
    EXPECT_EQ(getCatalogScalar("select zt_default from jxc_xtzt where zt_sn='100001'"),
              QStringLiteral("0"));

    // Restored from a backup, the set is still listed, the list still on it.
    QTemporaryDir folder;
    const QDateTime when(QDate(2019, 3, 5), QTime(14, 7, 9));
    ASSERT_TRUE(backUpAccountSet(window.cxGrid->currentValue("id").toLongLong(), folder.path(),
                                 prompt, when));
    // The backup file is named from the set's name followed by the two-digit year, month, day,
    // hour, minute and second of the time passed in, joined by underscores.
    const QString backup = folder.filePath(QStringLiteral("分店19_03_05_14_07_09.DAT"));
    // Yes answers the confirmations the restore asks for.
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    whenModal("F_Ztgl_Restore", [&backup](QDialog* d) {
        auto* restore = static_cast<TF_Ztgl_Restore*>(d);
        // The backup is chosen in the file dialog of the ... button: its name typed, Enter.
        whenModal([&backup](QWidget*) {
            type(backup);
            press(Qt::Key_Return);
        });
        restore->btnBack->click();
        EXPECT_EQ(restore->tPath->text(), backup);
        restore->btnOK->click();
    });
    window.btnRestoreClick();
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("恢复完成！")))
        << prompt.last().toStdString();
    EXPECT_EQ(window.cxGrid->rowCount(), 2);
    EXPECT_EQ(window.cxGrid->currentValue("zt_sn").toString(), QStringLiteral("100002"));

    // The current row is the set marked default above, so deletion stops at that check.
    window.btn_DeleClick();
    EXPECT_EQ(prompt.last(), QStringLiteral("默认帐套不能删除！"));

    window.reject();
    EXPECT_FALSE(QSqlDatabase::database(kCatalogConnection, false).isOpen());
    EXPECT_EQ(currentDatabaseFile(), dbFileName);
    EXPECT_EQ(getScalar("select a_name from jxc_admin"), QStringLiteral("admin"));
}
