/*
 * Drives BomImportTarget through an ImportSession: a sheet of component numbers and quantities is
 * opened, staged so each row is checked against the goods table and the owner's existing component
 * lines, then run so the rows that passed are appended to jxc_plxx for the owner. Outcomes read as
 * 'sheet row:state:message', and the staging table must be empty after the run.
 */
#include "ImportTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "masterdata/imports/Spxxgl_PlImportLogic.h"

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

class ImportBomTest : public ImportTest {
protected:
    // Seeds five goods sharing unit, spec and class so any of them can be a component, then gives
    // P1 an existing component C3 and makes X contain P1.
    void SetUp() override {
        ImportTest::SetUp();
        for (const char* sn : {"P1", "C1", "C2", "C3", "X"})
            execSql(u("insert into jxc_goods (g_sn,g_name,dw_name,gg_name,gc_sn,gc_cid,g_jy) "
                      "values (?,?,'个','M3','1000',2,0)"),
                    {u(sn), u("配件") + u(sn)});
        line(u("P1"), u("C3"), u("admin"));
        line(u("X"), u("P1"), u("admin")); // X is made of P1: P1 may not hold X
    }
    // Adds one component line with quantity 1 under the given operator name; the owner number may
    // be a goods number or a staged owner such as -1.
    static void line(const QString& owner, const QString& component, const QString& op) {
        execSql(u("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,a_name) values (?,?,1,?)"),
                {owner, component, op});
    }
};

TEST_F(ImportBomTest, RowsAreCheckedThenThePassingOnesAdded) {
    BomImportTarget target(BomOwner::goods(u("P1")));
    ImportSession session(target);
    const QVariant none;
    struct Case {
        QVariantList row;
        const char* outcome; // null: the row is passed over, neither staged nor counted
    };
    // Sheet rows start at 2 after the header; the blank row 11 is skipped but still uses its
    // number, a padded number is trimmed, and C1 appears twice because staged rows are not checked
    // against each other.
    const QList<Case> cases = {
        {{u("C1"), 2}, "2:ready:可顺利导入"},
        {{u("C3"), 1}, "3:refused:该配料已存在"},
        {{u("NOPE"), 1}, "4:refused:商品不存在"},
        {{u("C3"), none}, "5:refused:数量不能为空"},
        {{u("C2"), 0}, "6:refused:数量不能为零或负数"},
        {{u("C2"), -1}, "7:refused:数量不能为零或负数"},
        {{u("C2"), u("abc")}, "8:refused:数量不是数字"},
        {{u("P1"), 1}, "9:refused:该配料信息不能加入！"},
        {{u("X"), 1}, "10:refused:该配料信息不能加入！"},
        {{none, none}, nullptr},
        {{u(" C1 "), 3}, "12:ready:可顺利导入"},
        {{u("C2"), u("1.5")}, "13:ready:可顺利导入"},
    };
    QList<QVariantList> rows;
    QStringList expected;
    for (const Case& c : cases) {
        rows.append(c.row);
        if (c.outcome)
            expected.append(u(c.outcome));
    }
    // Columns by position: the headers are not read.
    ASSERT_TRUE(session.openWorkbook(workbook({u("编号"), u("用量")}, rows), prompt));
    session.stage();
    EXPECT_EQ(outcomes(session), expected);
    EXPECT_EQ(session.rows().first().values,
              (QStringList{u("C1"), u("配件C1"), u("个"), u("M3"), u("2")}));
    // The operator's staging rows carry the checks.
    EXPECT_EQ(
        columnTexts(u("select g_sn||'|'||coalesce(''||ts_sl,'-')||'|'||ts_dzl from jxc_tempspxf "
                      "where a_name='admin' order by id"))
            .mid(0, 4),
        (QStringList{u("C1|2.0|0.0"), u("C3|1.0|2.0"), u("NOPE|1.0|2.0"), u("C3|-|2.0")}));

    // Eleven rows are counted, the skipped one excluded; the three ready rows 2, 12 and 13 are the
    // successes and the eight refused ones the failures.
    ASSERT_EQ(session.run(prompt), ImportOutcome::Done);
    EXPECT_EQ(prompt.last(), u("导入完毕\r\n\r\n共11条记录\r\n\r\n成功导入3条\r\n\r\n失败8条"));
    EXPECT_EQ(
        columnTexts(u("select pl_gsn||'|'||pl_sl||'|'||a_name from jxc_plxx where "
                      "g_sn='P1' order by id")),
        (QStringList{u("C3|1.0|admin"), u("C1|2.0|admin"), u("C1|3.0|admin"), u("C2|1.5|admin")}));
    EXPECT_EQ(count(u("jxc_tempspxf")), 0);
}

// For a staged owner the existing-component check looks only at lines of the current operator,
// admin: bob's C2 does not block C2, while admin's C1 blocks C1.
TEST_F(ImportBomTest, StagedLinesOfOtherOperatorsDoNotCount) {
    line(u("-1"), u("C1"), u("admin"));
    line(u("-1"), u("C2"), u("bob"));
    BomImportTarget target(BomOwner::stagedFor(u("-1")));
    ImportSession session(target);
    ASSERT_TRUE(session.openWorkbook(
        workbook({u("商品编号"), u("数量")}, {{u("C1"), 1}, {u("C2"), 4}}), prompt));
    session.stage();
    EXPECT_EQ(outcomes(session),
              (QStringList{u("2:refused:该配料已存在"), u("3:ready:可顺利导入")}));
    ASSERT_EQ(session.run(prompt), ImportOutcome::Done);
    EXPECT_EQ(columnTexts(u("select pl_gsn||'|'||pl_sl||'|'||a_name from jxc_plxx where "
                            "g_sn='-1' order by id")),
              (QStringList{u("C1|1.0|admin"), u("C2|1.0|bob"), u("C2|4.0|admin")}));
}

// With no data rows under the header, the run stops with NoRows before anything is written.
TEST_F(ImportBomTest, AnEmptySheetImportsNothing) {
    BomImportTarget target(BomOwner::goods(u("P1")));
    ImportSession session(target);
    ASSERT_TRUE(session.openWorkbook(workbook({u("商品编号"), u("数量")}, {}), prompt));
    session.stage();
    EXPECT_EQ(session.run(prompt), ImportOutcome::NoRows);
    EXPECT_EQ(prompt.last(), kNoRowsText);
}

} // namespace
