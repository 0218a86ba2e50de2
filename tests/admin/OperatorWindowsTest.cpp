/*
 * Drives the operator list, the role editor, the password change and the screen lock on the
 * fixture set, which starts with the admin operator and one role. Dialogs that a list window opens
 * modally are handled by whenModal callbacks, registered before the click and picked by object
 * name; each fills in and accepts or rejects its dialog. Results are read back from the list grid,
 * the prompt and the tables.
 */
#include "support/AccountSetFixture.h"

#include "AdminWindowSupport.h"
#include "admin/Admin.h"
#include "admin/Admin_Add.h"
#include "admin/Admin_Modi.h"
#include "admin/PasswordLogic.h"
#include "admin/PwdModi.h"
#include "admin/Role.h"
#include "admin/Role_Add.h"
#include "admin/Xtsd.h"
#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Passwords.h"
#include "platform/widgets/grid/DataGrid.h"

#include "support/widgets/Keyboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using OperatorWindowsTest = AccountSetTest;

TEST_F(OperatorWindowsTest, OperatorListAddsModifiesCopiesSearchesAndDeletes) {
    TF_Admin window;
    window.show();
    // The fixture set holds only the admin operator.
    EXPECT_EQ(window.cxGrid->rowCount(), 1);

    // Registered before btn_AddClick, because the add dialog runs modally inside that call.
    whenModal("F_Admin_Add", [](QDialog* d) {
        auto* add = static_cast<TF_Admin_Add*>(d);
        EXPECT_EQ(add->comRole->currentText(), QStringLiteral("系统管理员"));
        typeInto(add->tname, "张三");
        typeInto(add->tpwd, "pw");
        typeInto(add->tpwd1, "pw");
        add->btnOK->click();
    });
    window.btn_AddClick();
    EXPECT_EQ(window.cxGrid->rowCount(), 2);
    // The password is checked through operatorPasswordMatches, which compares against the stored
    // value instead of reading a column as text.
    EXPECT_TRUE(operatorPasswordMatches("张三", "pw"));

    ASSERT_TRUE(window.cxGrid->locate("a_name", "张三"));
    whenModal("F_Admin_Modi", [](QDialog* d) {
        auto* modi = static_cast<TF_Admin_Modi*>(d);
        EXPECT_EQ(modi->tname->text(), QStringLiteral("张三"));
        // The modify dialog shows the password blank; saving it blank keeps the old password, as
        // the check after the save shows.
        EXPECT_TRUE(modi->tpwd->text().isEmpty());
        EXPECT_TRUE(modi->comRole->isEnabled());
        typeInto(modi->tname, "李四");
        modi->btnOK->click();
    });
    window.btn_ModiClick();
    EXPECT_EQ(window.cxGrid->currentValue("a_name").toString(), QStringLiteral("李四"));
    EXPECT_TRUE(operatorPasswordMatches("李四", "pw"));

    // Paste adds a copy of the current row named with the 复制 prefix, the source name and the next
    // serial, here 100003.
    window.copyClick();
    window.pasteClick();
    EXPECT_EQ(window.cxGrid->rowCount(), 3);
    EXPECT_EQ(window.cxGrid->currentValue("a_name").toString(), QStringLiteral("复制 李四100003"));

    typeInto(window.tkey, "李四");
    window.btnSearch2Click();
    // The key filters the grid to the original row and its copy, two of the three; an empty key
    // shows all rows again.
    EXPECT_EQ(window.cxGrid->rowCount(), 2);
    window.tkey->clear();
    window.btnSearch2Click();
    EXPECT_EQ(window.cxGrid->rowCount(), 3);

    ASSERT_TRUE(window.cxGrid->locate("a_name", "李四"));
    prompt.script({Prompt::Answer::Yes});
    window.btn_DeleClick();
    EXPECT_EQ(window.cxGrid->rowCount(), 2);

    ASSERT_TRUE(window.cxGrid->locate("a_name", "admin"));
    // The built-in admin opens with the role combo disabled; the dialog is rejected so nothing is
    // saved.
    whenModal("F_Admin_Modi", [](QDialog* d) {
        // The built-in administrator's role cannot be changed.
        EXPECT_FALSE(static_cast<TF_Admin_Modi*>(d)->comRole->isEnabled());
        d->reject();
    });
    window.btn_ModiClick();
}

TEST_F(OperatorWindowsTest, RoleEditorTicksAndStoresTheRights) {
    TF_Role window;
    window.show();
    EXPECT_EQ(window.cxGrid->rowCount(), 1);

    whenModal("F_Role_Add", [](QDialog* d) {
        auto* editor = static_cast<TF_Role_Add*>(d);
        // Six groups, one per rights column; each ticked child sets the character at its index in
        // that group's 0/1 string.
        ASSERT_EQ(editor->chkTree->topLevelItemCount(), 6);
        EXPECT_EQ(editor->chkTree->topLevelItem(0)->text(0), QStringLiteral("入库管理"));
        typeInto(editor->tname, "采购员");
        editor->chkTree->topLevelItem(0)->child(1)->setCheckState(0, Qt::Checked);
        editor->chkTree->topLevelItem(5)->child(16)->setCheckState(0, Qt::Checked);
        editor->btnOK->click();
    });
    window.btn_AddClick();
    EXPECT_EQ(window.cxGrid->rowCount(), 2);
    // Child 1 of group 0 gives '1' at index 1 of cggl; child 16 of group 5 gives '1' at the end of
    // the 17-character qtcz.
    EXPECT_EQ(getScalar("select cggl from jxc_role where r_name='采购员'"),
              QStringLiteral("01000000000000000"));
    EXPECT_EQ(getScalar("select qtcz from jxc_role where r_name='采购员'"),
              QStringLiteral("00000000000000001"));

    ASSERT_TRUE(window.cxGrid->locate("r_name", "采购员"));
    whenModal("F_Role_Add", [](QDialog* d) {
        auto* editor = static_cast<TF_Role_Add*>(d);
        EXPECT_EQ(editor->tname->text(), QStringLiteral("采购员"));
        const QTreeWidgetItem* group = editor->chkTree->topLevelItem(0);
        const QTreeWidgetItem* unticked = group ? group->child(0) : nullptr;
        const QTreeWidgetItem* ticked = group ? group->child(1) : nullptr;
        ASSERT_TRUE(unticked && ticked);
        EXPECT_EQ(ticked->checkState(0), Qt::Checked);
        EXPECT_EQ(unticked->checkState(0), Qt::Unchecked);
        // Ticking the select-all box fills every group, so xsgl becomes 18 ones.
        editor->chkSele->click(); // all
        editor->btnOK->click();
    });
    window.btn_ModiClick();
    EXPECT_EQ(getScalar("select xsgl from jxc_role where r_name='采购员'"), QString(18, '1'));

    // Role 100001 is the built-in administrator role, which the editor refuses to open.
    ASSERT_TRUE(window.cxGrid->locate("r_sn", "100001"));
    window.btn_ModiClick();
    EXPECT_EQ(prompt.last(), QStringLiteral("系统管理员不能修改！"));
}

TEST_F(OperatorWindowsTest, PasswordChangeAndScreenLock) {
    TF_PwdModi change;
    change.show();
    EXPECT_EQ(change.aname->text(), QStringLiteral("admin"));
    // The fixture admin's password is empty, so an empty old password is accepted.
    typeInto(change.tOldPwd, "");
    typeInto(change.tnewpwd, "s3cret");
    typeInto(change.tnewpwd2, "s3cret");
    change.btnOK->click();
    EXPECT_EQ(prompt.last(), QStringLiteral("密码修改成功！"));
    EXPECT_FALSE(change.isVisible());

    TF_Xtsd lock;
    lock.show();
    EXPECT_EQ(lock.lAdmin->text(), QStringLiteral("admin"));
    // Neither reject nor close hides the lock; only the right password does.
    lock.reject();
    EXPECT_TRUE(lock.isVisible());
    lock.close();
    EXPECT_TRUE(lock.isVisible());
    typeInto(lock.tpwd, "wrong");
    lock.btnOK->click();
    EXPECT_EQ(prompt.last(), QStringLiteral("用户密码错误，请重新输入！"));
    // A wrong password clears the field for the next try and leaves the lock up.
    EXPECT_TRUE(lock.tpwd->text().isEmpty());
    EXPECT_TRUE(lock.isVisible());
    typeInto(lock.tpwd, "s3cret");
    lock.btnOK->click();
    EXPECT_FALSE(lock.isVisible());
}

// Enter in the lock's password field checks the password once: a wrong one is refused with
// one notice and the screen stays locked, also for an operator whose password is empty.
TEST_F(OperatorWindowsTest, ScreenLockChecksAPasswordTypedWithEnterOnce) {
    // Adds a second operator with a hashed password, so the lock is tried with both an empty and a
    // non-empty password.
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values "
                           "('100002','张三','100001',?,0)"),
            {hashPassword(QStringLiteral("s3cret"))});
    struct Case {
        const char* operatorName;
        const char* password;
    };
    // The lock reads the global operatorName, so each case sets it and the end of the test
    // restores the logged-in name.
    const QString logged = operatorName;
    for (const Case& c : {Case{"admin", ""}, Case{"张三", "s3cret"}}) {
        operatorName = QString::fromUtf8(c.operatorName);
        prompt.clear();
        TF_Xtsd lock;
        lock.show();
        activate(&lock);
        ASSERT_EQ(focused(), lock.tpwd) << c.operatorName;
        type(QStringLiteral("wrong"));
        press(Qt::Key_Return);
        // Exactly one notice per wrong Enter; a second one would mean the password was checked
        // twice.
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("用户密码错误，请重新输入！")})
            << c.operatorName;
        EXPECT_TRUE(lock.isVisible()) << c.operatorName;
        EXPECT_TRUE(lock.tpwd->text().isEmpty());
        EXPECT_EQ(focused(), lock.tpwd);
        type(QString::fromUtf8(c.password));
        press(Qt::Key_Return);
        EXPECT_FALSE(lock.isVisible()) << c.operatorName;
        // The right password closes the lock without adding a notice.
        EXPECT_EQ(prompt.texts().size(), 1) << c.operatorName;
    }
    operatorName = logged;
}
