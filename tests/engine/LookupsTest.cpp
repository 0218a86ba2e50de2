#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Lookups.h"
#include "engine/OperationLog.h"

#include <QComboBox>
#include <stdexcept>

using LookupsTest = AccountSetTest;

namespace {

QStringList texts(const QComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out.append(box.itemText(i));
    return out;
}

QStringList keys(const QComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out.append(getComboKey(box, i));
    return out;
}

void addEmployee(const QString& sn, const QString& name, int disabled = 0) {
    execSql("insert into jxc_user (u_sn,u_name,u_xs,u_jy) values (?,?,1,?)", {sn, name, disabled});
}

} // namespace

TEST_F(LookupsTest, PlainFillersPutBlankAndFirstItemInTheirOrder) {
    execSql("insert into jxc_dw (dw_sn,dw_name) values ('100003','  箱 ')");
    QComboBox box;
    box.addItem("旧的");
    fillCombo(box, "jxc_dw", "dw_name", "id", "0", "增加新单位...");
    EXPECT_EQ(texts(box), QStringList({"增加新单位...", "台", "套", "箱"}));
    EXPECT_EQ(getComboKey(box, 0), "");
    fillCombo(box, "jxc_dw", "dw_name", "id", "1", "增加新单位...");
    EXPECT_EQ(texts(box).mid(0, 2), QStringList({"", "增加新单位..."}));
    fillCxCombo(box, "jxc_dw", "dw_name", "id", "1", "增加新单位...");
    EXPECT_EQ(texts(box).mid(0, 2), QStringList({"增加新单位...", ""}));
}

TEST_F(LookupsTest, KeyedFillersPlaceTheAllItem) {
    addEmployee("100002", "张三");
    addEmployee("100003", "李四", 1);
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
             fillKeyedComboWhere(b, "jxc_user", "u_name", "u_sn", "id", where, "添加新部门...");
         },
         {"100001", "100002", "-1"}},
        {"no where, no all item",
         [](QComboBox& b) {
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

TEST_F(LookupsTest, ComboKeyOutsideTheListRaises) {
    QComboBox box;
    fillSettleModes(box, "cg");
    EXPECT_THROW(getComboKey(box, -1), std::out_of_range);
    EXPECT_THROW(getCxComboKey(box, 2), std::out_of_range);
}

TEST_F(LookupsTest, SettleModes) {
    QComboBox box;
    fillSettleModes(box, "cg");
    EXPECT_EQ(texts(box), QStringList({"按实付款结算", "余款记入应付帐"}));
    EXPECT_EQ(keys(box), QStringList({"1", "2"}));
    fillSettleModes(box, "xs");
    EXPECT_EQ(texts(box), QStringList({"按实付款结算", "余款记入应收帐"}));
    fillSettleModes(box, "kc");
    EXPECT_EQ(texts(box), QStringList{"按实付款结算"});
}

TEST_F(LookupsTest, AccountSetsDefaultFirstAndDisabledLeftOut) {
    connectCatalog();
    execSqlOn(kCatalogConnection,
              "insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_dbname) values "
              "('100002','乙',0,0,'jxc_100002.db'),('100003','丙',0,1,'jxc_100003.db')");
    execSqlOn(kCatalogConnection, "update jxc_xtzt set zt_sn='100009' where zt_sn='100001'");
    QComboBox box;
    fillAccountSets(box, "jxc_xtzt", "zt_name", "zt_dbname", "zt_sn");
    EXPECT_EQ(texts(box), QStringList({"默认帐套", "乙"}));
    EXPECT_EQ(keys(box), QStringList({dbFileName, "jxc_100002.db"}));
}

TEST_F(LookupsTest, DefaultPartners) {
    EXPECT_EQ(defaultSupplierSn(), "100001");
    execSql("update jxc_ghsxx set ghs_forbid=1");
    execSql("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_default,ghs_forbid) values "
            "('100002','乙',0,0),('100003','丙',0,0)");
    EXPECT_EQ(defaultSupplierSn(), "100002"); // the default one is disabled
    EXPECT_EQ(defaultSupplierName(), "乙");
    execSql("update jxc_ghsxx set ghs_forbid=1");
    EXPECT_EQ(defaultSupplierSn(), "");

    execSql("insert into jxc_khxx (kh_sn,kh_name,kh_default,kh_forbid) values "
            "('100002','乙',1,0)");
    EXPECT_EQ(defaultCustomerSn(), "100001");
    execSql("update jxc_khxx set kh_default=0 where kh_sn='100001'");
    EXPECT_EQ(defaultCustomerName(), "乙");

    execSql("insert into jxc_ckxx (ck_sn,ck_name,ck_default) values ('100002','二库',0)");
    EXPECT_EQ(defaultWarehouseName(), "主仓库");
    execSql("update jxc_ckxx set ck_default=0");
    EXPECT_EQ(defaultWarehouseName(), "主仓库");
}

TEST_F(LookupsTest, DefaultEmployee) {
    addEmployee("100002", "");
    EXPECT_EQ(defaultEmployeeSn(), "100002");
    EXPECT_EQ(defaultEmployeeName(), "默认员工");
    execSql("delete from jxc_user where u_sn='100002'");
    EXPECT_EQ(defaultEmployeeSn(), "100001");
    execSql("delete from jxc_user");
    EXPECT_EQ(defaultEmployeeSn(), "");
}

TEST_F(LookupsTest, RowExistsNeedsANonEmptyValue) {
    EXPECT_TRUE(rowExists("jxc_user", "u_sn", "where u_sn=?", {"100001"}));
    EXPECT_FALSE(rowExists("jxc_user", "u_sn", "where u_sn=?", {"100009"}));
    EXPECT_FALSE(rowExists("jxc_user", "u_note", "where u_sn='100001'")); // null column
}

TEST_F(LookupsTest, ImportFieldOfMapsACaption) {
    const auto row = selectRecords("select i_fieldid,i_fieldname,i_tablename from jxc_import "
                                   "order by id limit 1")
                         .first();
    EXPECT_EQ(importFieldOf(row.value(1).toString(), row.value(2).toString()),
              row.value(0).toString());
    EXPECT_EQ(importFieldOf("没有的列", "jxc_goods"), "");
}

TEST_F(LookupsTest, ClearTempLinesTouchesOnlyTheOperatorsRows) {
    execSql("insert into jxc_tempspxf (a_name) values ('admin'),('张三'),('admin')");
    clearTempLines();
    EXPECT_EQ(columnTexts("select a_name from jxc_tempspxf"), QStringList{"张三"});
}

TEST_F(LookupsTest, EnsureZoneAddsOnlyNewNames) {
    const QString count = "select count(*) from jxc_zone";
    const QString before = getScalar(count);
    ensureZone("");
    ensureZone("省会地区");
    EXPECT_EQ(getScalar(count), before);
    ensureZone("华东");
    EXPECT_EQ(columnTexts("select z_sn||'/'||z_jm||'/'||z_default from jxc_zone where "
                          "z_name='华东'"),
              QStringList{"100004/HD/0"});
}

TEST(OperationLogTime, MidnightShowsOnlyTheDate) {
    const QDate d(2024, 3, 5);
    EXPECT_EQ(logTimeText(QDateTime(d, QTime(0, 0))), "2024-03-05");
    EXPECT_EQ(logTimeText(QDateTime(d, QTime(0, 0, 0, 500))), "2024-03-05 00:00:00");
    EXPECT_EQ(logTimeText(QDateTime(d, QTime(14, 7, 9))), "2024-03-05 14:07:09");
}

TEST_F(LookupsTest, WriteLogStampsTheCurrentOperator) {
    operatorName = "张三";
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    writeLog("审核销售单XS240305100001，共2种商品");
    const auto row = selectRecords("select log_time,a_name,log_note from jxc_log").first();
    EXPECT_EQ(row.value(1).toString(), "张三");
    EXPECT_EQ(row.value(2).toString(), "审核销售单XS240305100001，共2种商品");
    const QDateTime stamped = QDateTime::fromString(row.value(0).toString(), "yyyy-MM-dd HH:mm:ss");
    EXPECT_TRUE(stamped.isValid());
    EXPECT_GE(stamped, before.addMSecs(-before.time().msec()));
}
