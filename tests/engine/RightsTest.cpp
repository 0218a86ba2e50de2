/*
 * Checks the right lookups against role and operator rows written straight into the tables.
 * hasRight reads one position of a right column for the role in roleSn, and hasRightOf does the
 * same for a named operator's role. warehousesBound combines the binding parameter with the role.
 */
#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Rights.h"

using RightsTest = AccountSetTest;

namespace {

// A right text of the given length with "1" at the first and the last position only.
QString endsOnly(int length) {
    // length must be at least 1; with length 1 both writes land on the same character.
    QString s(length, QLatin1Char('0'));
    s[0] = QLatin1Char('1');
    s[length - 1] = QLatin1Char('1');
    return s;
}

struct Column {
    const char* name;
    int length;
};

// Every right column, each with a text of its own length.
const Column kColumns[] = {{"cggl", 32}, {"xsgl", 16}, {"kcgl", 11}, {"tjgl", 20},
                           {"wlzk", 8},  {"qtcz", 14}, {"rcgl", 5}};

// The role row is inserted without rights, then each column gets its own ends-only text, so each
// column's last right sits at a different position.
void addRole(const QString& sn) {
    execSql("insert into jxc_role (r_sn,r_name) values (?,?)", {sn, "测试角色"});
    for (const Column& c : kColumns)
        execSql(QStringLiteral("update jxc_role set %1=? where r_sn=?").arg(c.name),
                {endsOnly(c.length), sn});
}

} // namespace

TEST_F(RightsTest, RightAtFirstAndLastPositionOfEachString) {
    addRole("100002");
    roleSn = "100002";
    for (const Column& c : kColumns) {
        SCOPED_TRACE(c.name);
        const QString col = QLatin1String(c.name);
        // Positions count from 1; position 0 is never a right.
        EXPECT_TRUE(hasRight(col, 1));
        EXPECT_FALSE(hasRight(col, 2));
        EXPECT_FALSE(hasRight(col, c.length - 1));
        EXPECT_TRUE(hasRight(col, c.length));
        EXPECT_FALSE(hasRight(col, c.length + 1)); // beyond a shorter text
        EXPECT_FALSE(hasRight(col, 0));
    }
}

TEST_F(RightsTest, SeedAdministratorHasEveryRightAndUnknownRoleNone) {
    EXPECT_TRUE(hasRight("qtcz", 14));
    EXPECT_TRUE(hasRight("cggl", 32));
    roleSn = "999999";
    EXPECT_FALSE(hasRight("qtcz", 1));
}

TEST_F(RightsTest, RoleRowIsReadAtEveryTest) {
    // With thirteen ones, position 14 lies beyond the text and reads as no right even for this
    // role; a null column grants none at all.
    execSql("update jxc_role set qtcz=? where r_sn='100001'", {QString(13, QLatin1Char('1'))});
    EXPECT_TRUE(hasRight("qtcz", 13));
    EXPECT_FALSE(hasRight("qtcz", 14));
    execSql("update jxc_role set qtcz=null where r_sn='100001'");
    EXPECT_FALSE(hasRight("qtcz", 1));
}

TEST_F(RightsTest, RightOfANamedOperatorUsesThatOperatorsRole) {
    addRole("100002");
    execSql("insert into jxc_admin (a_sn,a_name,r_sn) values ('100002','张三','100002')");
    // hasRightOf goes by the named operator's role: the added operator's role holds xsgl 16 but
    // not 12, admin's holds 12, and an unknown name holds none.
    EXPECT_TRUE(hasRightOf("xsgl", 16, "张三"));
    EXPECT_FALSE(hasRightOf("xsgl", 12, "张三"));
    EXPECT_TRUE(hasRightOf("xsgl", 12, "admin"));
    EXPECT_FALSE(hasRightOf("xsgl", 1, "无此人"));
}

TEST_F(RightsTest, OnlyRightColumnsAreAccepted) {
    // A name that is not a right column, even one carrying more SQL, is refused with DbError
    // rather than read.
    EXPECT_THROW(hasRight("r_name", 1), DbError);
    EXPECT_THROW(hasRightOf("qtcz from jxc_role;--", 1, "admin"), DbError);
}

// An operator sees only his warehouses when the binding parameter is on, unless his role is
// the built-in administrators'.
TEST_F(RightsTest, WarehouseBindingByParameterAndRole) {
    struct Case {
        const char* binding;
        const char* role;
        bool bound;
    };
    // Only "1" and "True" turn binding on; role 100001 is exempt, while an empty role is bound
    // like any other.
    const Case cases[] = {
        {"1", "100002", true}, {"1", "100001", false},     {"0", "100002", false},
        {"", "100002", false}, {"False", "100002", false}, {"True", "100002", true},
        {"1", "", true},       {"0", "100001", false},
    };
    for (const Case& c : cases) {
        paraWarehouseBinding = QString::fromUtf8(c.binding);
        roleSn = QString::fromUtf8(c.role);
        EXPECT_EQ(warehousesBound(), c.bound) << c.binding << " / " << c.role;
    }
}
