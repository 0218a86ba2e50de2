#include "support/AccountSetFixture.h"
#include "support/DatabaseProbe.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Schema.h"
#include "engine/SchemaUpgrade.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlRecord>

namespace {

QString stamp() {
    return getScalar("select cs_employdate from jxc_xtcs");
}

void setStamp(const QString& date) {
    execSql("update jxc_xtcs set cs_employdate=?", {date});
}

QSet<QString> layout(const QString& table) {
    return columnLayout(table);
}

// Gives a table the layout of an older version: without these columns.
void dropColumns(const QString& table, const QStringList& columns) {
    for (const auto& [name, sql] : tableIndexes(table))
        for (const QString& c : columns)
            if (sql.contains(c))
                execSql(QStringLiteral("drop index if exists \"%1\"").arg(name));
    for (const QString& c : columns)
        execSql(QStringLiteral("alter table %1 drop column %2").arg(table, c));
}

QStringList allTables() {
    return databaseTables(QStringLiteral("jxc_"));
}

QStringList schemaText() {
    return schemaDescription();
}

// Every table of the database with its columns (name, type, whether null is refused, default)
// and its indexes, in name order: what a set made by this version holds.
QStringList fullLayout() {
    QStringList out;
    for (const QString& table : allTables()) {
        QStringList columns = layout(table).values();
        columns.sort();
        out << table + QStringLiteral(": ") + columns.join(QStringLiteral(", "));
        for (const auto& [name, sql] : tableIndexes(table))
            out << name + QStringLiteral(": ") + sql;
    }
    return out;
}

// An up-to-date account set whose table `name` is an older version's rowid table, empty.
void makeOlderRowidTable(const QString& name) {
    upgradeDatabase();
    TableDef older = tableDef(name);
    older.clusterKey.clear();
    execSql(QStringLiteral("drop table %1").arg(name));
    execSql(createTableSql(older, name));
}

} // namespace

using SchemaUpgradeTest = AccountSetTest;

TEST_F(SchemaUpgradeTest, NewDatabaseRunsEveryStepAndKeepsItsLayout) {
    ASSERT_EQ(stamp(), "");
    const QStringList before = schemaText();
    execSql("update jxc_goods set g_tclb=2,g_tc=5");
    execSql("insert into jxc_import (i_fieldid,i_fieldname,i_tablename) values ('x','x','x')");
    const QString importRows = getScalar("select count(*) from jxc_import");

    upgradeDatabase();

    EXPECT_EQ(stamp(), kSchemaStamp);
    EXPECT_EQ(schemaText(), before);
    // Only the steps that always act leave a mark.
    EXPECT_EQ(columnTexts("select distinct case when g_tclb=0 then '1' else '0' end||"
                          "case when g_tc=0 then '1' else '0' end from jxc_goods"),
              QStringList{"11"});
    EXPECT_EQ(getScalar("select count(*) from jxc_import"), "37");
    EXPECT_NE(importRows, "37");
    EXPECT_EQ(getScalar("select count(*) from jxc_ysyfk"), "0");
}

TEST_F(SchemaUpgradeTest, SecondRunChangesNothing) {
    upgradeDatabase();
    execSql("update jxc_goods set g_tc=5");
    execSql("insert into jxc_nj (nj_xm) values ('结转')");
    const QStringList before = schemaText();

    upgradeDatabase();

    EXPECT_EQ(schemaText(), before);
    EXPECT_EQ(columnTexts("select distinct g_tc from jxc_goods"), QStringList{"5"});
    EXPECT_EQ(getScalar("select count(*) from jxc_nj"), "1");
    EXPECT_EQ(stamp(), kSchemaStamp);
}

TEST_F(SchemaUpgradeTest, OnlyStepsDatedAfterTheStampRun) {
    setStamp("2016-08-08");
    execSql("update jxc_goods set g_tc=5"); // 2015-02-22: skipped
    execSql("insert into jxc_ysyfk (gl_djh,u_sn) values ('YS1',''),('YS2',null)"); // 2019-03-22
    upgradeDatabase();
    EXPECT_EQ(columnTexts("select distinct g_tc from jxc_goods"), QStringList{"5"});
    EXPECT_EQ(columnTexts("select u_sn from jxc_ysyfk order by id"),
              QStringList({"100001", "100001"}));
    EXPECT_EQ(stamp(), kSchemaStamp);
}

TEST_F(SchemaUpgradeTest, EachStepBringsAnOlderLayoutUp) {
    struct Case {
        const char* table;
        QStringList dropped;
        const char* check; // a select of the filled values
        const char* expected;
        // A column whose absence makes the step act, when it lies in another table.
        const char* probeTable = nullptr;
        const char* probeColumn = nullptr;
    };
    execSql("insert into jxc_bmlyd (gl_djh) values ('LY2401010001'),('LT2401010001')");
    execSql("insert into jxc_bmlysp (gl_djh) values ('LY2401010001')");
    const Case cases[] = {
        {"jxc_skin", {"a_name"}, "select a_name from jxc_skin", "admin"},
        {"jxc_bmlysp",
         {"gl_djh2", "id2", "ly_hhsl", "ly_qxsl"},
         "select gl_djh2||'/'||case when id2=id and ly_hhsl=0 and ly_qxsl=0 then '111' end "
         "from jxc_bmlysp",
         "/111"},
        {"jxc_bmlyd",
         {"ly_flag"},
         "select max(ly_flag)||','||min(ly_flag) from jxc_bmlyd",
         "1,-1",
         "jxc_bmlysp",
         "id2"},
        {"jxc_xtcs", {"cs_djrq"}, "select cs_djrq from jxc_xtcs", "0"},
        {"jxc_xtcs", {"cs_hcj"}, "select cs_hcj from jxc_xtcs", "0"},
        {"jxc_xtcs", {"cs_zjews"}, "select cs_zjews from jxc_xtcs", "0"},
        {"jxc_xtcs",
         {"cs_wxzf", "cs_mchid", "cs_key"},
         "select cs_wxzf||'/'||cs_mchid||'/'||cs_key from jxc_xtcs",
         "0//"},
        {"jxc_lsxsd", {"ls_zftype", "ls_transactionid"}, nullptr, nullptr, "jxc_xtcs", "cs_wxzf"},
        {"jxc_xtcs", {"cs_jews"}, "select cs_jews from jxc_xtcs", "0"},
        {"jxc_xtcs",
         {"cs_bcqdy", "cs_cs001", "cs_cs002", "cs_cs003"},
         "select ''||cs_bcqdy||cs_cs001||cs_cs002||cs_cs003 from jxc_xtcs",
         "0000"},
        {"jxc_xtcs",
         {"cs_dysx", "cs_cs004", "cs_cs005", "cs_cs006"},
         "select ''||cs_dysx||cs_cs004||cs_cs005||cs_cs006 from jxc_xtcs",
         "0000"},
        {"jxc_user", {"ck_sn", "ck_name"}, "select ck_sn||ck_name from jxc_user", "-1所有仓库"},
        {"jxc_user", {"u_jy"}, "select u_jy from jxc_user", "0"},
        {"jxc_goodslist", {"gl_bz"}, nullptr, nullptr},
        {"jxc_user",
         {"u_tcfs", "u_zdlr", "u_tctxt"},
         "select u_tcfs||case when u_zdlr=0 then '1' end||u_tctxt from jxc_user",
         "01按销售额提成"},
        {"jxc_goodslist", {"gl_fdmc"}, nullptr, nullptr},
        {"jxc_goodsclass",
         {"gc_key"},
         "select count(*) from jxc_goodsclass where gc_key<>gc_cid",
         "0"},
        {"jxc_xtcs",
         {"cs_cs007", "cs_cs008", "cs_cs009", "cs_cs010", "cs_cs011", "cs_cs012", "cs_cs013",
          "cs_cs014"},
         "select "
         "''||cs_cs007||cs_cs008||cs_cs009||cs_cs010||cs_cs011||cs_cs012||cs_cs013||cs_cs014 "
         "from jxc_xtcs",
         "00000010",
         "jxc_goodsclass",
         "gc_key"},
        {"jxc_xtcs",
         {"cs_jhzk", "cs_zdzk"},
         "select cs_jhzk||case when cs_zdzk=0 then '1' end from jxc_xtcs",
         "01"},
        {"jxc_xtcs",
         {"cs_cs015", "cs_cs016", "cs_cs017", "cs_cs018", "cs_cs019", "cs_cs020"},
         "select ''||cs_cs015||cs_cs016||cs_cs017||cs_cs018||cs_cs019||cs_cs020 from jxc_xtcs",
         "000000"},
        {"jxc_jxchz", {"id2"}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const QString table = QLatin1String(c.table);
        SCOPED_TRACE((table + QLatin1Char(' ') + c.dropped.join(QLatin1Char(','))).toStdString());
        const QSet<QString> current = layout(table);
        dropColumns(table, c.dropped);
        if (c.probeTable)
            dropColumns(QLatin1String(c.probeTable), {QLatin1String(c.probeColumn)});
        setStamp("");
        upgradeDatabase();
        EXPECT_EQ(layout(table), current);
        if (c.check) {
            EXPECT_EQ(getScalar(QString::fromUtf8(c.check)), QString::fromUtf8(c.expected));
        }
    }
}

TEST_F(SchemaUpgradeTest, MissingTablesAreCreatedAndEmptyOnesRecreated) {
    const QStringList tables = allTables();
    const QSet<QString> bssp = layout("jxc_bssp");
    const QSet<QString> nj = layout("jxc_nj");
    execSql("drop table jxc_bsd");
    execSql("drop table jxc_plxxtmp");
    dropColumns("jxc_bssp", {"bs_note"});
    // An empty older jxc_nj is re-created; one that holds settlements keeps them.
    dropColumns("jxc_nj", {"nj_je"});
    execSql("insert into jxc_plxx (g_sn,ck_sn) values ('1','100002')");
    upgradeDatabase();
    EXPECT_EQ(allTables(), tables);
    EXPECT_EQ(layout("jxc_bssp"), bssp);
    EXPECT_EQ(layout("jxc_nj"), nj);
    EXPECT_EQ(getScalar("select ck_sn from jxc_plxx"), "100001");

    setStamp("2016-08-08");
    dropColumns("jxc_nj", {"nj_je"});
    execSql("insert into jxc_nj (nj_xm,nj_ds) values ('结转',3)");
    upgradeDatabase();
    EXPECT_EQ(layout("jxc_nj"), nj);
    EXPECT_EQ(columnTexts("select nj_xm||nj_ds from jxc_nj"), QStringList{"结转3"});
}

// A set settled before the settlement recorded the requisition lines it removed gets the
// record's table, with the lines its pending returns point at that are gone and whose
// requisition's number lies inside the settled period, the only sign such a set has.
TEST_F(SchemaUpgradeTest, AnOlderSettledSetGetsTheRecordOfSettledRequisitions) {
    upgradeDatabase();
    const QSet<QString> njly = layout("jxc_njly");
    // Made before the record and the record of the upgrade's steps.
    execSql("drop table jxc_njly");
    execSql("drop table jxc_sjjl");
    execSql("insert into jxc_nj (nj_year,nj_xm) values ('2024-03-06','部门领用单')");
    execSql("insert into jxc_bmlyd (gl_djh,ly_rq,ly_status,ly_flag) values "
            "('LY24030710001','2024-03-07',1,1),('LT24030810001','2024-03-08',0,-1),"
            "('LT24030810002','2024-03-08',1,-1)");
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_flag) values "
            "('LY24030710001','G3',1,1)");
    const QString standing = getScalar("select id from jxc_bmlysp where gl_djh='LY24030710001'");
    // The pending return's lines: of a requisition settled, of one deleted after the
    // settlement date, of one that stands; the audited return's of a settled one.
    execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_flag,gl_djh2,id2) values "
                           "('LT24030810001','G1',2,-1,'LY24030510001',9001),"
                           "('LT24030810001','G2',1,-1,'LY24030710002',9002),"
                           "('LT24030810001','G3',1,-1,'LY24030710001',?),"
                           "('LT24030810002','G4',1,-1,'LY24030410001',9003)"),
            {standing});
    upgradeDatabase();
    EXPECT_EQ(layout("jxc_njly"), njly);
    EXPECT_EQ(columnTexts("select nj_year||' '||gl_djh||' '||coalesce(ly_rq,'')||' '||id2||' '||"
                          "g_sn from jxc_njly"),
              QStringList{"2024-03-06 LY24030510001  9001 G1"});
    // Once: the table is there on the next login.
    execSql("delete from jxc_njly");
    upgradeDatabase();
    EXPECT_EQ(getScalar("select count(*) from jxc_njly"), "0");
}

// A set settled before kept its carried rows' figures as their opening too, so that the movement
// detail showed them before, in and after: the login brings them in from nothing.
TEST_F(SchemaUpgradeTest, CarriedRowsOfAnOlderSettlementStartFromNothing) {
    upgradeDatabase();
    execSql("drop table jxc_sjjl"); // a set of a version before the upgrade recorded its steps
    execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje,"
            "gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,ghs_name) values "
            "('qc','','2024-02-15','G1','100001',4,2.5,10,4,10,4,2.5,10,'数据结算结转'),"
            "('qc','','2024-02-15','G2','100001',4,2.5,10,4,10,4,2.5,10,'库存同步')");
    upgradeDatabase();
    EXPECT_EQ(columnTexts("select g_sn||' '||gl_sqsl||' '||gl_sqje||' '||gl_kc||' '||gl_kczje "
                          "from jxc_goodslist order by g_sn"),
              QStringList({"G1 0.0 0.0 4.0 10.0", "G2 4.0 10.0 4.0 10.0"}));
}

// A step the stamp has passed fills no values, even where its columns were missing: the
// columns come from the registry, empty or with their type's default.
TEST_F(SchemaUpgradeTest, StampNotProbeDecides) {
    setStamp("2019-03-16");
    const QSet<QString> current = layout("jxc_xtcs");
    dropColumns("jxc_xtcs", {"cs_jhzk", "cs_zdzk"});
    upgradeDatabase();
    EXPECT_EQ(layout("jxc_xtcs"), current);
    EXPECT_EQ(getScalar("select cs_jhzk||'/'||case when cs_zdzk is null then 'null' end from "
                        "jxc_xtcs"),
              "0/null");
    EXPECT_EQ(stamp(), kSchemaStamp);
}

TEST_F(SchemaUpgradeTest, FailedStepLeavesNoTrace) {
    execSql("update jxc_goods set g_tc=5");
    execSql("drop table jxc_user"); // the 2015-05-08 step cannot add its columns
    EXPECT_THROW(upgradeDatabase(), DbError);
    EXPECT_EQ(stamp(), "");
    EXPECT_EQ(columnTexts("select distinct g_tc from jxc_goods"), QStringList{"5"});
}

// A stock ledger of an older version, a rowid table in id order, is rewritten in goods,
// warehouse and date order: every row and id stays, and new ids go on past the old counter.
TEST_F(SchemaUpgradeTest, OlderLedgerIsStoredInKeyOrderWithItsRowsAndIds) {
    SKIP_ON_TEST_SERVER();
    makeOlderRowidTable("jxc_goodslist");
    execSql("create index ix_jxc_goodslist_1 on jxc_goodslist (g_sn,ck_sn,gl_kdrq,id)");
    const QString insert = "insert into jxc_goodslist (g_sn,ck_sn,gl_kdrq,gl_flag,gl_sl,gl_kc,"
                           "gl_pjjj) values (?,?,?,?,?,?,?)";
    execSql(insert, {"G2", "100001", "2024-03-01", "cj", 5, 5, 2.5});
    execSql(insert, {"G1", "100002", "2024-03-02", "cj", 3, 3, 1.25});
    execSql(insert, {"G1", "100001", "2024-03-03", "xs", 1, 4, 2.5});
    execSql(insert, {QVariant(), "100001", QVariant(), "qc", 0, 0, 0});
    execSql(insert, {"G3", "100001", "2024-03-04", "cj", 1, 1, 1});
    execSql("delete from jxc_goodslist where id=5"); // the counter stays at 5
    const QStringList before = columnTexts(
        "select group_concat(x,'|') from (select id||'/'||coalesce(g_sn,'')||'/'||ck_sn||'/'||"
        "coalesce(gl_kdrq,'')||'/'||gl_flag||'/'||gl_sl||'/'||gl_kc||'/'||gl_pjjj as x from "
        "jxc_goodslist order by id)");
    ASSERT_FALSE(storedAsDefined(tableDef("jxc_goodslist")));

    upgradeDatabase();

    EXPECT_TRUE(storedAsDefined(tableDef("jxc_goodslist")));
    EXPECT_EQ(columnTexts("select group_concat(x,'|') from (select id||'/'||g_sn||'/'||ck_sn||'/'||"
                          "gl_kdrq||'/'||gl_flag||'/'||gl_sl||'/'||gl_kc||'/'||gl_pjjj as x from "
                          "jxc_goodslist order by id)"),
              before);
    QStringList indexes;
    for (int i = 1; i <= tableDef("jxc_goodslist").indexes.size(); ++i)
        indexes << QStringLiteral("ix_jxc_goodslist_%1").arg(i);
    EXPECT_EQ(columnTexts("select name from sqlite_master where type='index' and "
                          "tbl_name='jxc_goodslist' and sql is not null order by name"),
              indexes);
    execSql("insert into jxc_goodslist (g_sn,ck_sn,gl_kdrq) values ('G1','100001','2024-03-05')");
    EXPECT_EQ(lastInsertId(), 6);

    const QStringList schema = schemaText();
    upgradeDatabase();
    EXPECT_EQ(schemaText(), schema);
}

// Sale lines of an older version, a rowid table, are rewritten by goods item and document:
// every line and id stays, and new lines are numbered on past the old counter.
TEST_F(SchemaUpgradeTest, OlderSaleLinesAreStoredByGoodsWithTheirIds) {
    SKIP_ON_TEST_SERVER();
    makeOlderRowidTable("jxc_lsxssp");
    const QString insert = "insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_cbj) values (?,?,?,?)";
    execSql(insert, {"XS1", "G2", 2, 1.5});
    execSql(insert, {"XS1", "G1", 1, 0.25});
    execSql(insert, {"XS2", "G1", 3, 0.5});
    execSql(insert, {"XS2", QVariant(), 1, 0});
    execSql("delete from jxc_lsxssp where id=4"); // the counter stays at 4
    const QString lines = "select group_concat(x,'|') from (select id||'/'||gl_djh||'/'||"
                          "coalesce(g_sn,'')||'/'||ls_sl||'/'||ls_cbj as x from jxc_lsxssp "
                          "order by id)";
    const QStringList before = columnTexts(lines);
    ASSERT_FALSE(storedAsDefined(tableDef("jxc_lsxssp")));

    upgradeDatabase();

    EXPECT_TRUE(storedAsDefined(tableDef("jxc_lsxssp")));
    EXPECT_EQ(columnTexts(lines), before);
    execSql(insert, {"XS3", "G3", 1, 1});
    EXPECT_EQ(lastInsertId(), 5);
    EXPECT_EQ(columnTexts("select g_sn from jxc_lsxssp where id=5"), QStringList{"G3"});
}

// A set made before the later tables, columns and indexes and before the recorded steps: the
// login's upgrade gives it every table, column and index a new set has, with the same types and
// defaults, keeps its rows and fills what the steps fill; a second login changes nothing.
TEST_F(SchemaUpgradeTest, AnOlderSetGetsTheCurrentLayoutAndKeepsItsData) {
    upgradeDatabase();
    const QStringList current = fullLayout();
    execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_sqsl,"
            "gl_sqje,gl_kc,gl_kczje,ghs_name) values "
            "('cj','JH1','2024-02-01','G1','100001',4,10,0,0,4,10,'甲'),"
            "('qc','','2024-02-15','G1','100001',4,10,4,10,4,10.5,'数据结算结转')");
    execSql("insert into jxc_jhd (gl_djh,j_yhje) values ('JH1',5)");
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('G1','100001',4,2.5),"
            "('G2','100001',0,1)");
    const QString ledger = "select id||' '||gl_flag||' '||g_sn||' '||gl_sl||' '||gl_zje||' '||"
                           "ghs_name from jxc_goodslist order by id";
    const QStringList rows = columnTexts(ledger);

    // What a set made before them lacks.
    for (const TableDef& def : accountSetTables())
        if (def.addedLater)
            execSql(QStringLiteral("drop table %1").arg(def.name));
    const struct {
        const char* table;
        QStringList columns;
    } dropped[] = {
        {"jxc_goodslist", {"gl_zdjj", "gl_zgjj", "gl_dqkc"}},
        {"jxc_xtcs", {"cs_cs019", "cs_cs020"}},
        {"jxc_user", {"u_tctxt"}},
        {"jxc_jhd", {"j_yhje"}},
        {"jxc_kcsp", {"kc_zje"}},
    };
    for (const auto& d : dropped)
        dropColumns(QLatin1String(d.table), d.columns);
    for (const char* index : {"ix_jxc_goodslist_4", "ix_jxc_goodslist_6", "ix_jxc_jhsp_1"})
        execSql(QStringLiteral("drop index if exists %1").arg(QLatin1String(index)));
    setStamp("2019-04-01");
    ASSERT_NE(fullLayout(), current);

    upgradeDatabase();

    EXPECT_EQ(fullLayout(), current);
    EXPECT_EQ(missingSchemaObjects(kWorkConnection), QStringList());
    EXPECT_EQ(stamp(), kSchemaStamp);
    // The rows stay, the added columns empty; the carried row of an older settlement starts
    // from nothing.
    EXPECT_EQ(columnTexts(ledger), rows);
    EXPECT_EQ(getScalar("select count(*) from jxc_goodslist where gl_zdjj is null and gl_dqkc is "
                        "null and gl_sqsl=0 and gl_sqje=0"),
              "2");
    EXPECT_EQ(getScalar("select count(*) from jxc_jhd where gl_djh='JH1' and j_yhje is null"), "1");
    EXPECT_EQ(getScalar("select ''||cs_cs019||cs_cs020 from jxc_xtcs"), "00");
    EXPECT_EQ(getScalar("select count(*) from jxc_import"), "37");
    EXPECT_EQ(getScalar("select count(distinct sj_step) from jxc_sjjl"), "7");
    // The stock rows keep the value of their pair's last ledger row; one without rows none.
    EXPECT_EQ(getScalar("select kc_zje from jxc_kcsp where g_sn='G1'").toDouble(), 10.5);
    EXPECT_EQ(getScalar("select count(*) from jxc_kcsp where g_sn='G2' and kc_zje is null"), "1");

    const QStringList schema = fullLayout();
    const QStringList data = columnTexts(ledger);
    const QString record = getScalar("select count(*) from jxc_sjjl");
    upgradeDatabase();
    EXPECT_EQ(fullLayout(), schema);
    EXPECT_EQ(columnTexts(ledger), data);
    EXPECT_EQ(getScalar("select count(*) from jxc_sjjl"), record);
}

// A table of an older version without an id column, empty or holding rows, gets the column:
// its rows are numbered in the order they were written, and new rows go on from there.
TEST_F(SchemaUpgradeTest, ATableWithoutIdGetsOneAndKeepsItsRows) {
    upgradeDatabase();
    const QSet<QString> current = layout("jxc_bssp");
    const auto indexes = tableIndexes("jxc_bssp");
    for (const int rows : {0, 2}) {
        SCOPED_TRACE(rows);
        execSql("drop table jxc_bssp");
        execSql(QStringLiteral("create table jxc_bssp (gl_djh %1,g_sn %1,bs_sl %2)")
                    .arg(workingColumnType("varchar (16)"), workingColumnType("numeric(28,6)")));
        for (int i = 1; i <= rows; ++i)
            execSql("insert into jxc_bssp (gl_djh,g_sn,bs_sl) values (?,?,?)",
                    {QStringLiteral("BS%1").arg(i), QStringLiteral("G%1").arg(i), i * 10});
        upgradeDatabase();
        EXPECT_EQ(layout("jxc_bssp"), current);
        EXPECT_EQ(tableIndexes("jxc_bssp"), indexes);
        execSql("insert into jxc_bssp (gl_djh,g_sn,bs_sl) values ('BS9','G9',1)");
        QStringList expected;
        for (int i = 1; i <= rows; ++i)
            expected << QStringLiteral("%1 BS%1 G%1 %2").arg(i).arg(i * 10);
        expected << QStringLiteral("%1 BS9 G9 1").arg(rows + 1);
        EXPECT_EQ(columnTexts("select id||' '||gl_djh||' '||g_sn||' '||cast(bs_sl as integer) "
                              "from jxc_bssp order by id"),
                  expected);
    }
}

// A set without a table every version had is not made whole: the table is named, not made.
TEST_F(SchemaUpgradeTest, ATableEveryVersionHadIsNamedWhenMissing) {
    upgradeDatabase();
    execSql("drop table jxc_thsp");
    upgradeDatabase();
    EXPECT_FALSE(tableExists("jxc_thsp"));
    EXPECT_EQ(missingSchemaObjects(kWorkConnection), QStringList{"jxc_thsp"});
}
