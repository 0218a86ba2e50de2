/*
 * Exercises the lookup helpers against the account set the fixture seeds: the default supplier,
 * customer, warehouse and employee, whether a row holds a non-empty value, how an import caption
 * maps to its field, and how scratch lines, zones and the operation log are written. Each test
 * changes rows with execSql and then reads the result back through the helper, so the expectations
 * rest on the seed rows, such as serial 100001 for the first partner and employee.
 */
#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Lookups.h"
#include "engine/OperationLog.h"
#include "platform/Clock.h"

using LookupsTest = AccountSetTest;

namespace {

// Adds an employee next to the seeded one, with u_xs fixed at 1 and u_jy taken from disabled.
void addEmployee(const QString& sn, const QString& name, int disabled = 0) {
    execSql("insert into jxc_user (u_sn,u_name,u_xs,u_jy) values (?,?,1,?)", {sn, name, disabled});
}

} // namespace

TEST_F(LookupsTest, DefaultPartners) {
    EXPECT_EQ(defaultSupplierSn(), "100001");
    // Once every supplier is disabled, the two enabled non-default rows compete, and the lower
    // serial, 100002, is expected.
    execSql("update jxc_ghsxx set ghs_forbid=1");
    execSql("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_default,ghs_forbid) values "
            "('100002','乙',0,0),('100003','丙',0,0)");
    EXPECT_EQ(defaultSupplierSn(), "100002"); // the default one is disabled
    EXPECT_EQ(defaultSupplierName(), "乙");
    // With every supplier disabled again no candidate is left, and the lookup gives an empty
    // serial rather than throwing.
    execSql("update jxc_ghsxx set ghs_forbid=1");
    EXPECT_EQ(defaultSupplierSn(), "");

    execSql("insert into jxc_khxx (kh_sn,kh_name,kh_default,kh_forbid) values "
            "('100002','乙',1,0)");
    // Two customers now carry the default flag and the seeded one is still chosen; clearing its
    // flag hands the default to the other.
    EXPECT_EQ(defaultCustomerSn(), "100001");
    execSql("update jxc_khxx set kh_default=0 where kh_sn='100001'");
    EXPECT_EQ(defaultCustomerName(), "乙");

    execSql("insert into jxc_ckxx (ck_sn,ck_name,ck_default) values ('100002','二库',0)");
    // The seeded warehouse name is expected whether or not any warehouse has the default flag, so
    // removing the flag must not pick the newer row.
    EXPECT_EQ(defaultWarehouseName(), "主仓库");
    execSql("update jxc_ckxx set ck_default=0");
    EXPECT_EQ(defaultWarehouseName(), "主仓库");
}

TEST_F(LookupsTest, DefaultEmployee) {
    // An employee with an empty name becomes the default serial, and its name is reported as a
    // fixed placeholder text instead of the empty string.
    addEmployee("100002", "");
    EXPECT_EQ(defaultEmployeeSn(), "100002");
    EXPECT_EQ(defaultEmployeeName(), "默认员工");
    // Deleting it brings back the seeded employee; with the table empty the serial is an empty
    // string.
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
    // Reads whatever mapping row comes first in the seed, so the test needs no knowledge of the
    // captions; an unknown caption maps to an empty string.
    const auto row = selectRecords("select i_fieldid,i_fieldname,i_tablename from jxc_import "
                                   "order by id limit 1")
                         .first();
    EXPECT_EQ(importFieldOf(row.value(1).toString(), row.value(2).toString()),
              row.value(0).toString());
    EXPECT_EQ(importFieldOf("没有的列", "jxc_goods"), "");
}

TEST_F(LookupsTest, ClearTempLinesTouchesOnlyTheOperatorsRows) {
    // Scratch rows belong to an operator name; only the two rows of the current operator go, and
    // the other operator's row stays.
    execSql("insert into jxc_tempspxf (a_name) values ('admin'),('张三'),('admin')");
    clearTempLines();
    EXPECT_EQ(columnTexts("select a_name from jxc_tempspxf"), QStringList{"张三"});
}

TEST_F(LookupsTest, EnsureZoneAddsOnlyNewNames) {
    const QString count = "select count(*) from jxc_zone";
    const QString before = getScalar(count);
    // Neither an empty name nor a name already in the table adds a row.
    ensureZone("");
    ensureZone("省会地区");
    EXPECT_EQ(getScalar(count), before);
    ensureZone("华东");
    // A new zone gets the next serial, a short code and a zero default flag, checked together in
    // one concatenated column.
    EXPECT_EQ(columnTexts("select z_sn||'/'||z_jm||'/'||z_default from jxc_zone where "
                          "z_name='华东'"),
              QStringList{"100004/HD/0"});
}

TEST(OperationLogTime, MidnightShowsOnlyTheDate) {
    const QDate d(2024, 3, 5);
    EXPECT_EQ(logTimeText(QDateTime(d, QTime(0, 0))), "2024-03-05");
    // Half a second past midnight keeps the full stamp, so only an exact zero time is shortened to
    // the date.
    EXPECT_EQ(logTimeText(QDateTime(d, QTime(0, 0, 0, 500))), "2024-03-05 00:00:00");
    EXPECT_EQ(logTimeText(QDateTime(d, QTime(14, 7, 9))), "2024-03-05 14:07:09");
}

TEST_F(LookupsTest, WriteLogStampsTheCurrentOperator) {
    operatorName = "张三";
    const QDateTime before = Clock::now().addSecs(-1);
    writeLog("审核销售单XS240305100001，共2种商品");
    const auto row = selectRecords("select log_time,a_name,log_note from jxc_log").first();
    EXPECT_EQ(row.value(1).toString(), "张三");
    EXPECT_EQ(row.value(2).toString(), "审核销售单XS240305100001，共2种商品");
    const QDateTime stamped = QDateTime::fromString(row.value(0).toString(), "yyyy-MM-dd HH:mm:ss");
    EXPECT_TRUE(stamped.isValid());
    // The stored stamp has whole seconds only, so the lower bound drops the milliseconds of the
    // moment one second before the call.
    EXPECT_GE(stamped, before.addMSecs(-before.time().msec()));
}
