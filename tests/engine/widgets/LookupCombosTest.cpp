/*
 * Tests the combo fillers against the fixture's account set. Items come from a table's name column
 * in a given order, and an optional extra item, either a blank or an "all" or "add new" text, is
 * placed first or last. getComboKey and getCxComboKey return each item's key and raise
 * out_of_range outside the list. Settle modes per document kind and the catalog's account-set list
 * are checked too.
 */
#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "engine/widgets/LookupCombos.h"

#include <QComboBox>
#include <stdexcept>

using LookupCombosTest = AccountSetTest;

namespace {

QStringList texts(const QComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out.append(box.itemText(i));
    return out;
}

// Collects keys in item order through getComboKey, so each index must have a key.
QStringList keys(const QComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out.append(getComboKey(box, i));
    return out;
}

// u_xs is fixed at 1 and the disabled flag goes to u_jy, which the where clause below filters on.
void addEmployee(const QString& sn, const QString& name, int disabled = 0) {
    execSql("insert into jxc_user (u_sn,u_name,u_xs,u_jy) values (?,?,1,?)", {sn, name, disabled});
}

} // namespace

TEST_F(LookupCombosTest, PlainFillersPutBlankAndFirstItemInTheirOrder) {
    execSql("insert into jxc_dw (dw_sn,dw_name) values ('100003','  箱 ')");
    QComboBox box;
    box.addItem("旧的");
    // The old item disappears, so filling replaces the list. With "0" the extra text comes first
    // with an empty key. The inserted "  箱 " shows as "箱", so names are trimmed.
    fillCombo(box, "jxc_dw", "dw_name", "id", "0", "增加新单位...");
    EXPECT_EQ(texts(box), QStringList({"增加新单位...", "台", "套", "箱"}));
    EXPECT_EQ(getComboKey(box, 0), "");
    // With "1" a blank comes before the extra text; fillCxCombo puts them the other way round.
    fillCombo(box, "jxc_dw", "dw_name", "id", "1", "增加新单位...");
    EXPECT_EQ(texts(box).mid(0, 2), QStringList({"", "增加新单位..."}));
    fillCxCombo(box, "jxc_dw", "dw_name", "id", "1", "增加新单位...");
    EXPECT_EQ(texts(box).mid(0, 2), QStringList({"增加新单位...", ""}));
}

TEST_F(LookupCombosTest, KeyedFillersPlaceTheAllItem) {
    addEmployee("100002", "张三");
    addEmployee("100003", "李四", 1);
    // Leaves out 李四 (u_jy=1) and keeps the fixture's employee 100001.
    const QString where = "where u_jy=0 and u_xs<>0";
    struct Case {
        const char* name;
        std::function<void(QComboBox&)> fill;
        QStringList keys;
    };
    const Case cases[] = {
        {"all first",
         [](QComboBox& b) { fillKeyedCombo(b, "jxc_user", "u_name", "u_sn", "id", "所有员工"); },
         {"-1", "100001", "100002", "100003"}},
        {"no all item",
         [](QComboBox& b) { fillKeyedComboBox(b, "jxc_user", "u_name", "u_sn", "id"); },
         {"100001", "100002", "100003"}},
        {"where, all last",
         [&](QComboBox& b) {
             // With a where clause and extra text, the extra item goes last with key -1, after the
             // enabled employees.
             fillKeyedComboWhere(b, "jxc_user", "u_name", "u_sn", "id", where, "添加新部门...");
         },
         {"100001", "100002", "-1"}},
        {"no where, no all item",
         [](QComboBox& b) {
             // An empty where gives all three employees and, per the expected keys, no extra item.
             fillKeyedComboWhere(b, "jxc_user", "u_name", "u_sn", "id", "", "添加新部门...");
         },
         {"100001", "100002", "100003"}},
        {"where, all first",
         [&](QComboBox& b) {
             fillKeyedComboWhereAllFirst(b, "jxc_user", "u_name", "u_sn", "id", where,
                                         "所有经办人");
         },
         {"-1", "100001", "100002"}},
        {"bound where",
         [](QComboBox& b) {
             // Ordering by "id desc" with 默认员工 bound to the ? reverses the list and drops that
             // employee; the empty extra text adds nothing.
             fillKeyedComboWhere(b, "jxc_user", "u_name", "u_sn", "id desc", "where u_name<>?", "",
                                 {"默认员工"});
         },
         {"100003", "100002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox box;
        c.fill(box);
        EXPECT_EQ(keys(box), c.keys);
    }
    QComboBox box;
    fillKeyedComboWhere(box, "jxc_user", "u_name", "u_sn", "id", where, "添加新部门...");
    EXPECT_EQ(texts(box), QStringList({"默认员工", "张三", "添加新部门..."}));
}

TEST_F(LookupCombosTest, ComboKeyOutsideTheListRaises) {
    QComboBox box;
    fillSettleModes(box, "cg");
    // An index of -1 raises instead of giving an empty key; with two settle modes, index 2 is past
    // the end.
    EXPECT_THROW(getComboKey(box, -1), std::out_of_range);
    EXPECT_THROW(getCxComboKey(box, 2), std::out_of_range);
}

TEST_F(LookupCombosTest, SettleModes) {
    QComboBox box;
    // "cg" ends with 应付, "xs" with 应收, and "kc" has only the first mode; the keys are "1" and "2".
    fillSettleModes(box, "cg");
    EXPECT_EQ(texts(box), QStringList({"按实付款结算", "余款记入应付帐"}));
    EXPECT_EQ(keys(box), QStringList({"1", "2"}));
    fillSettleModes(box, "xs");
    EXPECT_EQ(texts(box), QStringList({"按实付款结算", "余款记入应收帐"}));
    fillSettleModes(box, "kc");
    EXPECT_EQ(texts(box), QStringList{"按实付款结算"});
}

TEST_F(LookupCombosTest, AccountSetsDefaultFirstAndDisabledLeftOut) {
    connectCatalog();
    execSqlOn(kCatalogConnection,
              "insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_dbname) values "
              "('100002','乙',0,0,'jxc_100002.db'),('100003','丙',0,1,'jxc_100003.db')");
    // After its number changes, the fixture's set still comes first as 默认帐套 with key jxc.db, so
    // its place does not depend on zt_sn 100001.
    execSqlOn(kCatalogConnection, "update jxc_xtzt set zt_sn='100009' where zt_sn='100001'");
    QComboBox box;
    fillAccountSets(box, "jxc_xtzt", "zt_name", "zt_dbname", "zt_sn");
    // 丙 has zt_forbid=1 and is left out.
    EXPECT_EQ(texts(box), QStringList({"默认帐套", "乙"}));
    EXPECT_EQ(keys(box), QStringList({"jxc.db", "jxc_100002.db"}));
}
