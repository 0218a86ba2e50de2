/*
 * Checks the code-list logic for colours, units, shelves and departments, and then for supplier
 * types and regions. Each case compares the return value, the exact notices collected by prompt,
 * and the rows left in the table. codeListInfo gives each kind's table and serial and name
 * columns, so one helper reads any list.
 */
#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "masterdata/codelists/CodeListLogic.h"
#include "masterdata/partners/TypeZoneLogic.h"

namespace {

class CodeListLogicTest : public AccountSetTest {
protected:
    // Reads each row as "serial:name" in id order, from the table and columns that codeListInfo
    // names for the kind.
    static QStringList entries(CodeListKind kind) {
        const CodeListInfo& info = codeListInfo(kind);
        return columnTexts(QStringLiteral("select %1||':'||%2 from %3 order by id")
                               .arg(info.snColumn, info.nameColumn, info.table));
    }
};

// The order here matches the order of the notices in empties, which are indexed by the same i.
const CodeListKind kKinds[] = {CodeListKind::Colour, CodeListKind::Unit, CodeListKind::Shelf,
                               CodeListKind::Department};

TEST_F(CodeListLogicTest, AddRefusesAnEmptyNameAndStoresTheMappedName) {
    const char* const empties[] = {"颜色名称必须填写！", "单位名称必须填写！", "货架名称必须填写！",
                                   "部门名称必须填写！"};
    for (int i = 0; i < 4; ++i) {
        const CodeListKind kind = kKinds[i];
        const QStringList before = entries(kind);
        prompt.clear();
        // A name of only spaces is refused. The call returns an empty serial, gives one notice and
        // writes nothing.
        EXPECT_TRUE(addCodeListEntry(kind, QStringLiteral("  "), prompt).isEmpty());
        EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(empties[i])});
        EXPECT_EQ(entries(kind), before);
        const QString sn = addCodeListEntry(kind, QStringLiteral(" 新'名 "), prompt);
        // The name is stored trimmed, with the ASCII apostrophe replaced by the full-width ‘. The
        // returned serial is the new last row's.
        EXPECT_EQ(entries(kind).last(), sn + QStringLiteral(":新‘名"));
    }
}

// setup is SQL run before the delete, or an empty string for none. message is the single notice
// expected, whether it is a refusal or the confirmation asked before deleting.
struct CodeDeleteCase {
    const char* label;
    CodeListKind kind;
    const char* sn;
    const char* setup;
    const char* message;
    bool deleted;
};

// A department is refused when it is used by a production receipt or by a requisition. In the
// colour case, a goods row is inserted and the colour is still deleted.
const CodeDeleteCase kDeleteCases[] = {
    {"DefaultShelf", CodeListKind::Shelf, "100001", "", "默认货架不能删除！", false},
    {"DepartmentOnProductionReceipt", CodeListKind::Department, "100001",
     "insert into jxc_scrkd (gl_djh,de_sn) values ('SC24010110001','100001')",
     "该部门已经在使用，不能删除！", false},
    {"DepartmentOnRequisition", CodeListKind::Department, "100002",
     "insert into jxc_bmlyd (gl_djh,de_sn) values ('LY24010110001','100002')",
     "该部门已经在使用，不能删除！", false},
    {"DefaultDepartmentUnused", CodeListKind::Department, "100001", "",
     "您确定要删除该部门信息吗！", true},
    {"ColourInUseByGoods", CodeListKind::Colour, "100001",
     "insert into jxc_goods (g_sn,g_name,color_name) values ('G1','衣','红色')",
     "您确定要删除该颜色信息吗！", true},
    {"Unit", CodeListKind::Unit, "100002", "", "您确定要删除该单位信息吗！", true},
};

class CodeDeleteTest : public CodeListLogicTest,
                       public ::testing::WithParamInterface<CodeDeleteCase> {};

TEST_P(CodeDeleteTest, Refusals) {
    const CodeDeleteCase& c = GetParam();
    // Tests the first character, so an empty setup string runs nothing.
    if (*c.setup)
        execSql(QString::fromUtf8(c.setup));
    const int before = entries(c.kind).size();
    EXPECT_EQ(deleteCodeListEntry(c.kind, QString::fromLatin1(c.sn), prompt), c.deleted);
    EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.message)});
    // The count drops by one only in the cases that expect a delete.
    EXPECT_EQ(entries(c.kind).size(), before - (c.deleted ? 1 : 0));
}

// Uses each case's label as the test name.
INSTANTIATE_TEST_SUITE_P(Cases, CodeDeleteTest, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(CodeListLogicTest, DepartmentRenameKeepsItsSerial) {
    // Renaming to an empty name is refused.
    EXPECT_FALSE(renameDepartment(QStringLiteral("100002"), QString(), prompt));
    ASSERT_TRUE(renameDepartment(QStringLiteral("100002"),
                                 QStringLiteral("一二三四五六七八九十一二三四五六七八"), prompt));
    // The 18-character name is stored as its first 16 characters, under the same serial.
    EXPECT_EQ(getScalar(QStringLiteral("select de_name from jxc_dept where de_sn='100002'")),
              QStringLiteral("一二三四五六七八九十一二三四五六"));
}

// ---- supplier types and regions -----------------------------------------------------------

TEST_F(CodeListLogicTest, TypeAndRegionSavesKeepOneDefault) {
    // An empty or blank name is refused for both lists. Each refusal adds its own notice, in call
    // order.
    EXPECT_FALSE(saveSupplierType({}, QStringLiteral(" "), false, prompt));
    EXPECT_FALSE(saveZone({}, QString(), false, prompt));
    EXPECT_EQ(prompt.texts(), (QStringList{QStringLiteral("供货商类型名称必须填写！"),
                                           QStringLiteral("地区名称必须填写！")}));
    ASSERT_TRUE(saveSupplierType({}, QStringLiteral("D级"), true, prompt));
    ASSERT_TRUE(saveSupplierType(QStringLiteral("100001"), QStringLiteral("A级"), true, prompt));
    // Saving 100001 as the default took the flag from the D级 row saved just before, so only one
    // type is marked default.
    EXPECT_EQ(columnTexts(QStringLiteral("select gt_name from jxc_ghstype where gt_default<>0")),
              QStringList{QStringLiteral("A级")});
    ASSERT_TRUE(saveZone({}, QStringLiteral("华东地区"), true, prompt));
    // The new region gets the next serial, a short code taken from its name, and a default flag of
    // 1.
    EXPECT_EQ(getScalar(QStringLiteral(
                  "select z_sn||z_jm||z_default from jxc_zone where z_name='华东地区'")),
              QStringLiteral("100004HDDQ1"));
    // Two types of one name are allowed.
    EXPECT_TRUE(saveSupplierType({}, QStringLiteral("D级"), false, prompt));
}

TEST_F(CodeListLogicTest, TypeAndRegionDeleteRefusals) {
    // The supplier row and the customer row name their type and region by text, 'A级供货商' and
    // '省会地区'.
    execSql(QStringLiteral(
        "insert into jxc_ghsxx (ghs_sn,ghs_name,gt_name) values ('100002','甲','A级供货商')"));
    execSql(QStringLiteral(
        "insert into jxc_khxx (kh_sn,kh_name,z_name) values ('100002','乙','省会地区')"));
    const struct {
        bool zone;
        const char* sn;
        const char* message;
        bool deleted;
    } cases[] = {
        {false, "100001", "该类型供货商在使用，不能删除！", false},
        {false, "100002", "您确定要删除当前类型吗！", true},
        {true, "100001", "该地区供货商在使用，不能删除！",
         false}, // a customer's region, supplier wording
        {true, "100003", "您确定要删除当前地区吗！", true},
    };
    for (const auto& c : cases) {
        prompt.clear();
        const QString sn = QString::fromLatin1(c.sn);
        // Each case calls the delete for its list, then checks the result and the single notice.
        EXPECT_EQ(c.zone ? deleteZone(sn, prompt) : deleteSupplierType(sn, prompt), c.deleted)
            << c.sn;
        EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.message)}) << c.sn;
    }
    // A rename leaves the suppliers' copies as they are.
    ASSERT_TRUE(saveSupplierType(QStringLiteral("100001"), QStringLiteral("甲级"), false, prompt));
    // The supplier's gt_name still holds the old type name.
    EXPECT_EQ(getScalar(QStringLiteral("select gt_name from jxc_ghsxx where ghs_sn='100002'")),
              QStringLiteral("A级供货商"));
}

} // namespace
