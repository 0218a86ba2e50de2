/*
 * Tests the role logic on the account-set fixture: six right groups give each role a column string
 * with one character per right, and saving a role writes "1" for each ticked right and "0"
 * elsewhere. The tests read those strings back as ticks and as an operator's rights, and they
 * check the rules on names, the built-in role and deletion. Notices go to the fixture's prompt,
 * which is cleared before its last text is read and given scripted answers where a question is
 * asked.
 */
#include "support/AccountSetFixture.h"

#include "AdminTestSupport.h"
#include "admin/RoleLogic.h"
#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Rights.h"

namespace {

using RoleLogicTest = AccountSetTest;

// A name with no row converts to 0, which the deletion test relies on.
qint64 roleId(const QString& name) {
    return getScalar("select id from jxc_role where r_name=?", {name}).toLongLong();
}

} // namespace

// The order and lengths fix every right's position: 17+18+13+8+11+17 gives 84 positions, and the
// rcgl column belongs to no group.
TEST(RightTree, GroupsHaveTheColumnsAndSizesTheRoleEditorWrites) {
    QStringList columns;
    QList<int> sizes;
    for (const RightGroup& g : rightGroups()) {
        columns.append(g.column);
        sizes.append(static_cast<int>(g.rights.size()));
    }
    EXPECT_EQ(columns, (QStringList{"cggl", "xsgl", "kcgl", "tjgl", "wlzk", "qtcz"}));
    EXPECT_EQ(sizes, (QList<int>{17, 18, 13, 8, 11, 17}));
}

// Each node alone: saved through the editor, it is a "1" at its position and nowhere else,
// hasRight finds exactly it, and the tree reads it back.
TEST_F(RoleLogicTest, EveryPositionOfEveryRightStringRoundTrips) {
    const auto& groups = rightGroups();
    execSql("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd) values ('100002','tester','','')");
    for (int g = 0; g < groups.size(); ++g) {
        for (int n = 0; n < groups.at(g).rights.size(); ++n) {
            SCOPED_TRACE(groups.at(g).rights.at(n).toStdString());
            const QString name = QStringLiteral("r%1_%2").arg(g).arg(n);
            // Names such as r2_12 are distinct, so the unique-name rule never refuses a save in
            // this loop.
            ASSERT_TRUE(saveRole(QStringLiteral("add"), 0, name, onlyTick(g, n), prompt));
            const qint64 id = roleId(name);
            const auto strings = roleRightStrings(id);
            for (int other = 0; other < groups.size(); ++other) {
                // For g=0 and n=1 this expects "01000000000000000" in cggl and only zeros of each
                // length in the other columns.
                QString expected(groups.at(other).rights.size(), QLatin1Char('0'));
                if (other == g)
                    expected[n] = QLatin1Char('1');
                EXPECT_EQ(strings.value(groups.at(other).column), expected);
            }
            EXPECT_EQ(strings.value("rcgl"), QString());
            EXPECT_EQ(ticksFromRightStrings(strings), onlyTick(g, n));

            // Giving tester this role's r_sn makes hasRightOf read this role's strings.
            execSql("update jxc_admin set r_sn=(select r_sn from jxc_role where id=?) where "
                    "a_name='tester'",
                    {id});
            // hasRightOf counts positions from 1, so position n+1 is the ticked node.
            EXPECT_TRUE(hasRightOf(groups.at(g).column, n + 1, "tester"));
            // This probes a neighbouring position: position 2 when n is 0, otherwise position n,
            // the one before the ticked node.
            EXPECT_FALSE(hasRightOf(groups.at(g).column, n == 0 ? 2 : n, "tester"));
        }
    }
}

TEST_F(RoleLogicTest, OnlyPurchaseAuditTickedGivesTheStringsOfTheExample) {
    RightTicks ticks = onlyTick(0, 1);
    ASSERT_TRUE(saveRole("add", 0, "审核员", ticks, prompt));
    const auto row = selectRecords("select * from jxc_role where r_name='审核员'").first();
    EXPECT_EQ(row.value("cggl").toString(), QStringLiteral("01000000000000000"));
    EXPECT_EQ(row.value("xsgl").toString(), QString(18, '0'));
    EXPECT_EQ(row.value("kcgl").toString(), QString(13, '0'));
    EXPECT_EQ(row.value("tjgl").toString(), QString(8, '0'));
    EXPECT_EQ(row.value("wlzk").toString(), QString(11, '0'));
    EXPECT_EQ(row.value("qtcz").toString(), QString(17, '0'));
    EXPECT_EQ(row.value("rcgl").toString(), QString());
    // The built-in role holds 100001, so the first role added here gets 100002.
    EXPECT_EQ(row.value("r_sn").toString(), QStringLiteral("100002"));
}

TEST_F(RoleLogicTest, ModifyingKeepsTheNumberAndRewritesTheStrings) {
    ASSERT_TRUE(saveRole("add", 0, "仓管", onlyTick(2, 0), prompt));
    const qint64 id = roleId("仓管");
    ASSERT_TRUE(saveRole("modi", id, "仓库主管", onlyTick(2, 12), prompt));
    // Modifying keeps r_sn, replaces the name and rewrites kcgl with only its 13th character set.
    EXPECT_EQ(getScalar("select r_sn from jxc_role where id=?", {id}), QStringLiteral("100002"));
    EXPECT_EQ(getScalar("select kcgl from jxc_role where id=?", {id}),
              QStringLiteral("0000000000001"));
    EXPECT_EQ(getScalar("select r_name from jxc_role where id=?", {id}),
              QStringLiteral("仓库主管"));
}

TEST_F(RoleLogicTest, NamesMustBeGivenAndUnique) {
    ASSERT_TRUE(saveRole("add", 0, "仓管", onlyTick(0, 0), prompt));
    ASSERT_TRUE(saveRole("add", 0, "会计", onlyTick(0, 0), prompt));
    struct Case {
        const char* mode;
        const char* name;
        const char* notice;
    };
    // A name of spaces counts as empty; renaming 会计 to 仓管 collides with the other role.
    const Case cases[] = {{"add", "  ", "角色名称必须填写！"},
                          {"add", "仓管", "角色名称已经存在，请重新输入！"},
                          {"modi", "仓管", "角色名称已经存在，请重新输入！"}};
    for (const Case& c : cases) {
        prompt.clear();
        EXPECT_FALSE(saveRole(c.mode, roleId("会计"), c.name, onlyTick(0, 0), prompt));
        EXPECT_EQ(prompt.last(), QString::fromUtf8(c.notice));
    }
    // The built-in role and the two added roles make 3, so no refused save wrote a row.
    EXPECT_EQ(getScalar("select count(*) from jxc_role"), QStringLiteral("3"));
    // Keeping a role's own name while modifying it is not a collision.
    EXPECT_TRUE(saveRole("modi", roleId("会计"), "会计", onlyTick(0, 1), prompt));
}

TEST_F(RoleLogicTest, BuiltInRoleAndRolesInUseAreProtected) {
    EXPECT_FALSE(mayModifyRole("100001", prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("系统管理员不能修改！"));
    EXPECT_TRUE(mayModifyRole("100002", prompt));

    prompt.clear();
    // The in-use check comes before the built-in check, so the built-in role's refusal only shows
    // once no operator uses it.
    EXPECT_FALSE(deleteRole(roleId("系统管理员"), prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("该角色已在使用，不能删除！"));
    execSql("delete from jxc_admin");
    EXPECT_FALSE(deleteRole(roleId("系统管理员"), prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("系统管理员不能删除！"));

    ASSERT_TRUE(saveRole("add", 0, "临时", onlyTick(0, 0), prompt));
    prompt.clear();
    // Answers are used in order: No cancels the first delete, and Yes confirms the second.
    prompt.script({Prompt::Answer::No, Prompt::Answer::Yes});
    EXPECT_FALSE(deleteRole(roleId("临时"), prompt));
    EXPECT_TRUE(deleteRole(roleId("临时"), prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定要删除选中的角色吗？"));
    EXPECT_EQ(roleId("临时"), 0);
}
