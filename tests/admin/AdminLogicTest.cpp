/*
 * Exercises the operator rules on the jxc_admin table through addOperator, modifyOperator,
 * deleteOperator, the copy and paste pair, changePassword and unlockScreen. Each of these reports
 * its refusals through the fixture's prompt. The fixture already holds the built-in admin
 * operator, so row counts and new numbers begin after it.
 */
#include "support/AccountSetFixture.h"

#include "admin/AdminLogic.h"
#include "admin/PasswordLogic.h"
#include "dataaccess/DataAccess.h"

namespace {

class AdminLogicTest : public AccountSetTest {
protected:
    // Builds input for role 100001, with the password typed the same in both fields and a zero
    // zreoje.
    OperatorInput input(const QString& name, const QString& pwd = {}) {
        return {name, QStringLiteral("100001"), pwd, pwd, 0};
    }
    // Gives 0 when no operator has the name, which the deletion test relies on.
    qint64 idOf(const QString& name) {
        return getScalar("select id from jxc_admin where a_name=?", {name}).toLongLong();
    }
    QString storedPassword(const QString& name) {
        return getScalar("select a_pwd from jxc_admin where a_name=?", {name});
    }
};

} // namespace

TEST_F(AdminLogicTest, NewOperatorGetsTheNextNumberAndAHashedPassword) {
    OperatorInput in = input(QStringLiteral(" 张三 "), QStringLiteral("a!b"));
    in.zreoje = 1.005;
    ASSERT_TRUE(addOperator(in, prompt));
    // The name was stored trimmed, which is why the lookup without spaces finds it.
    const auto row = selectRecords("select * from jxc_admin where a_name='张三'").first();
    EXPECT_EQ(row.value("a_sn").toString(), QStringLiteral("100002"));
    EXPECT_EQ(row.value("r_sn").toString(), QStringLiteral("100001"));
    // zreoje is kept to two decimals: 1.005 is stored as 1.01.
    EXPECT_DOUBLE_EQ(row.value("a_zreoje").toDouble(), 1.01);
    const QString stored = row.value("a_pwd").toString();
    // The stored value holds neither the password nor its form with full-width punctuation.
    EXPECT_FALSE(stored.contains(QStringLiteral("a!b")));
    EXPECT_FALSE(stored.contains(QStringLiteral("a！b")));
    // Typed as it was set, the password is accepted everywhere it is checked.
    EXPECT_TRUE(operatorPasswordMatches("张三", "a!b"));
    // Surrounding spaces are ignored when the password is checked.
    EXPECT_TRUE(operatorPasswordMatches("张三", " a!b "));
    EXPECT_FALSE(operatorPasswordMatches("张三", "ab"));
}

TEST_F(AdminLogicTest, RefusalsStoreNothing) {
    ASSERT_TRUE(addOperator(input("张三"), prompt));
    struct Case {
        OperatorInput in;
        const char* notice;
    };
    const Case cases[] = {
        {input("  "), "用户名称必须填写！"},
        {{"李四", "100001", "x", "y", 0}, "两次密码输入不一致！"},
        {input(" 张三"), "用户名称不能重复！"},
    };
    // The prompt is cleared before each refusal, so its last notice is the one for this case.
    for (const Case& c : cases) {
        prompt.clear();
        EXPECT_FALSE(addOperator(c.in, prompt));
        EXPECT_EQ(prompt.last(), QString::fromUtf8(c.notice));
    }
    // Only admin and the first 张三 remain, since none of the refused inputs wrote a row.
    EXPECT_EQ(getScalar("select count(*) from jxc_admin"), QStringLiteral("2"));
    prompt.clear();
    EXPECT_FALSE(modifyOperator(idOf("张三"), input("admin"), prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("用户名称不能重复！"));
}

TEST_F(AdminLogicTest, ModifyingWithEmptyPasswordsKeepsTheStoredOne) {
    ASSERT_TRUE(addOperator(input("张三", "old"), prompt));
    const QString before = storedPassword("张三");
    // A blank password trims to empty, which modifyOperator treats as keeping the current one.
    ASSERT_TRUE(modifyOperator(idOf("张三"), input("张三", " "), prompt));
    EXPECT_EQ(storedPassword("张三"), before);
    ASSERT_TRUE(modifyOperator(idOf("张三"), input("张三", "new"), prompt));
    EXPECT_TRUE(operatorPasswordMatches("张三", "new"));
    EXPECT_FALSE(operatorPasswordMatches("张三", "old"));
}

TEST_F(AdminLogicTest, BuiltInAdministratorKeepsHisRole) {
    execSql("insert into jxc_role (r_sn,r_name) values ('100002','营业员')");
    OperatorInput in = input("admin");
    in.roleSn = QStringLiteral("100002");
    // The change succeeds, but the role of admin stays 100001.
    ASSERT_TRUE(modifyOperator(idOf("admin"), in, prompt));
    EXPECT_EQ(getScalar("select r_sn from jxc_admin where a_name='admin'"),
              QStringLiteral("100001"));
}

TEST_F(AdminLogicTest, RenameIsCarriedIntoWarehouseBindingsEntryByEntry) {
    ASSERT_TRUE(addOperator(input("张三"), prompt));
    execSql(
        "insert into jxc_ckxx (ck_sn,ck_name,ck_aname) values ('100002','二号库','张三,王五,')");
    execSql("insert into jxc_ckxx (ck_sn,ck_name,ck_aname) values ('100003','三号库','张三丰,')");
    // ck_aname holds comma-terminated names. Only whole entries equal to the old name change, so
    // 张三丰 stays and the fixture's admin row is untouched.
    ASSERT_TRUE(modifyOperator(idOf("张三"), input("李四"), prompt));
    EXPECT_EQ(columnTexts("select ck_aname from jxc_ckxx order by ck_sn"),
              (QStringList{"admin,", "李四,王五,", "张三丰,"}));
    // The match ignores case: Tom and tom both become Ann, while Tommy does not.
    EXPECT_EQ(renameInOperatorList("Tom,tom,Tommy,", "TOM", "Ann"),
              QStringLiteral("Ann,Ann,Tommy,"));
}

TEST_F(AdminLogicTest, DeletionIsRefusedForTheAdministratorAndOperatorsWithDocuments) {
    ASSERT_TRUE(addOperator(input("张三"), prompt));
    ASSERT_TRUE(addOperator(input("李四"), prompt));
    execSql("insert into jxc_lsxsd (a_name) values ('李四')");

    EXPECT_FALSE(deleteOperator(idOf("admin"), prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("内置系统管理员不能删除！"));
    EXPECT_FALSE(deleteOperator(idOf("李四"), prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("该操作员已发生过业务，不能删除！"));

    prompt.clear();
    // The first confirmation is declined and leaves the operator in place; the second is accepted
    // and deletes it.
    prompt.script({Prompt::Answer::No, Prompt::Answer::Yes});
    EXPECT_FALSE(deleteOperator(idOf("张三"), prompt));
    EXPECT_TRUE(deleteOperator(idOf("张三"), prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定要删除当前操作员吗！"));
    EXPECT_EQ(idOf("张三"), 0);
}

TEST_F(AdminLogicTest, PastedCopyCarriesRolePasswordAndTheNewNumber) {
    for (const char* name : {"甲", "乙", "丙", "丁", "张三"})
        ASSERT_TRUE(addOperator(input(QString::fromUtf8(name), "pw"), prompt));
    const OperatorCopy copy = copyOperator(idOf("张三"));
    EXPECT_EQ(copy.name, QStringLiteral("复制 张三"));
    // Six operators existed, so the paste takes 100007 and appends it to the copied name to keep
    // names distinct.
    EXPECT_EQ(pasteOperator(copy), QStringLiteral("复制 张三100007"));
    EXPECT_EQ(getScalar("select a_sn from jxc_admin where a_name='复制 张三100007'"),
              QStringLiteral("100007"));
    EXPECT_TRUE(operatorPasswordMatches("复制 张三100007", "pw"));
}

TEST_F(AdminLogicTest, PasswordChangeChecksRepetitionAndCurrentPassword) {
    ASSERT_TRUE(addOperator(input("张三", "old"), prompt));
    EXPECT_FALSE(changePassword("张三", "old", "new", "neu", prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("两次密码输入不一致，不能修改密码！"));
    EXPECT_FALSE(changePassword("张三", "wrong", "new", "new", prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("当前密码错误，不能修改密码！"));
    EXPECT_TRUE(operatorPasswordMatches("张三", "old"));

    // The confirmation is compared after trimming, so " new " matches.
    EXPECT_TRUE(changePassword("张三", "old", "new", " new ", prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("密码修改成功！"));
    EXPECT_TRUE(operatorPasswordMatches("张三", "new"));
    // An empty new password is allowed.
    EXPECT_TRUE(changePassword("张三", "new", "", "", prompt));
    EXPECT_TRUE(operatorPasswordMatches("张三", ""));
    // An empty password is stored as nothing rather than as a hashed value.
    EXPECT_EQ(storedPassword("张三"), QString());
}

TEST_F(AdminLogicTest, ScreenUnlocksOnlyWithTheOperatorsPassword) {
    ASSERT_TRUE(addOperator(input("张三", "a!b"), prompt));
    EXPECT_FALSE(unlockScreen("张三", "ab", prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("用户密码错误，请重新输入！"));
    EXPECT_TRUE(unlockScreen("张三", "a!b", prompt));
    // An unknown operator cannot unlock, even with an empty password.
    EXPECT_FALSE(unlockScreen("nobody", "", prompt));
}
