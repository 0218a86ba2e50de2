#include "support/AccountSetFixture.h"
#include "support/DatabaseProbe.h"
#include "support/LargeLedger.h"

#include "dataaccess/AccountSetFiles.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/Schema.h"
#include "dataaccess/SetIdentity.h"
#include "dataaccess/WorkMeter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <algorithm>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <thread>

namespace {

struct ColumnInfo {
    QString name;
    QString type;
    bool notNull;
    QString defaultValue;
    bool pk;
};

QList<ColumnInfo> columnsOf(const QString& table, const QString& connection = kWorkConnection) {
    QList<ColumnInfo> out;
    if (onServer(connection)) {
        // The server's own names of the types (citext, float8, int8, int4).
        for (const auto& r :
             selectRecords(QStringLiteral("select column_name,udt_name,is_nullable,column_default,"
                                          "is_identity from information_schema.columns where "
                                          "table_schema=current_schema() and table_name=? order by "
                                          "ordinal_position"),
                           {table}, connection))
            out.append({r.value(0).toString(), r.value(1).toString(), r.value(2).toString() == "NO",
                        r.value(3).toString().section("::", 0, 0), r.value(4).toString() == "YES"});
        return out;
    }
    for (const auto& r :
         selectRecords(QStringLiteral("pragma table_info(\"%1\")").arg(table), {}, connection))
        out.append({r.value("name").toString(), r.value("type").toString(),
                    r.value("notnull").toInt() != 0, r.value("dflt_value").toString(),
                    r.value("pk").toInt() != 0});
    return out;
}

QStringList tablesInDatabase() {
    return databaseTables(QStringLiteral("jxc"));
}

// What the database reports as the type of a column of the registry's type.
QString reportedType(const QString& declared) {
    if (!onServer(kWorkConnection))
        return sqliteType(declared);
    const QString t = columnType(DbKind::Server, declared);
    if (t.startsWith("citext"))
        return "citext";
    if (t.startsWith("double"))
        return "float8";
    return t.startsWith("bigint") ? "int8" : "int4";
}

// Seed rows of a new account set, by table; every other table starts empty.
const QMap<QString, int>& expectedSeedCounts() {
    static const QMap<QString, int> counts = {
        {"jxc_skin", 1},    {"jxc_admin", 1},  {"jxc_role", 1},       {"jxc_company", 1},
        {"jxc_mryt", 6},    {"jxc_xtcs", 1},   {"jxc_goodsclass", 2}, {"jxc_goods", 1},
        {"jxc_color", 2},   {"jxc_dw", 2},     {"jxc_ggxh", 2},       {"jxc_hjxx", 1},
        {"jxc_dept", 5},    {"jxc_ghsxx", 1},  {"jxc_ghstype", 3},    {"jxc_zone", 3},
        {"jxc_khxx", 1},    {"jxc_khtype", 6}, {"jxc_ckxx", 1},       {"jxc_user", 1},
        {"jxc_import", 37}, {"jxc_ztbs", 1},
    };
    return counts;
}

} // namespace

using SchemaTest = AccountSetTest;

TEST_F(SchemaTest, DatabaseMatchesTheRegistry) {
    QStringList expected;
    for (const TableDef& d : accountSetTables())
        expected.append(d.name);
    // The set's 65 tables, the register of handed-out document numbers, the record of the
    // requisition lines settlements removed, the set's identity and the record of the
    // upgrade's steps.
    EXPECT_EQ(expected.size(), 69);
    // Beside the registry, a file keeps the month-end balances of the stock ledger and the
    // rules their totals were counted by.
    if (!onServer(kWorkConnection))
        expected << QStringLiteral("jxc_kcye") << QStringLiteral("jxc_kcyegx")
                 << QStringLiteral("jxc_kcyegz") << QStringLiteral("jxc_kcyeny");
    expected.sort();
    EXPECT_EQ(tablesInDatabase(), expected);

    for (const TableDef& d : accountSetTables()) {
        const QList<ColumnInfo> cols = columnsOf(d.name);
        ASSERT_EQ(cols.size(), d.columns.size() + 1) << d.name.toStdString();
        EXPECT_EQ(cols.at(0).name, "id");
        EXPECT_TRUE(cols.at(0).pk);
        for (int i = 0; i < d.columns.size(); ++i) {
            const ColumnDef& want = d.columns.at(i);
            const ColumnInfo& got = cols.at(i + 1);
            const QString where = d.name + "." + want.name;
            EXPECT_EQ(got.name, want.name) << where.toStdString();
            const QString sqlType = reportedType(want.type);
            EXPECT_TRUE(sqlType.startsWith(got.type)) << where.toStdString();
            const bool isBit = want.type == "bit";
            const bool isKey = d.clusterKey.contains(want.name);
            EXPECT_EQ(got.notNull, isBit || isKey) << where.toStdString();
            EXPECT_EQ(got.defaultValue, isBit ? "0" : isKey ? "''" : "") << where.toStdString();
        }
    }
}

TEST_F(SchemaTest, NewAccountSetHoldsExactlyTheSeedRows) {
    const QMap<QString, int> counts = rowCounts();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        EXPECT_EQ(it.value(), expectedSeedCounts().value(it.key(), 0)) << it.key().toStdString();

    EXPECT_EQ(getScalar("select a_pwd from jxc_admin where a_sn='100001' and a_name='admin'"), "");
    EXPECT_EQ(getScalar("select cggl from jxc_role where r_sn='100001'"), QString(32, '1'));
    EXPECT_EQ(getScalar("select c_name from jxc_company"), "塔沃软件");
    EXPECT_EQ(getScalar("select g_name from jxc_goods where g_sn='00000000'"), "优惠商品");
    EXPECT_EQ(getScalar("select count(*) from jxc_goods where g_sn='00000000' and g_jy=1"), "1");
    EXPECT_EQ(getScalar("select coalesce(cs_employdate,'') from jxc_xtcs"), "");
    EXPECT_EQ(getScalar("select mr_ts from jxc_mryt order by id desc limit 1"),
              "系统对商品成本价，采用加权平均算法! ");
}

// On a server the tables the re-costing walks rewrite keep room on their pages, in a new set
// and, once upgraded, in a set made before.
TEST_F(SchemaTest, RewrittenTablesKeepRoomOnAServer) {
    if (!onServer(kWorkConnection))
        GTEST_SKIP() << "a file keeps these tables in key order";
    const auto roomy = [] {
        return getScalar("select string_agg(relname,',' order by relname) from pg_class where "
                         "relnamespace=cast(current_schema() as regnamespace) and "
                         "reloptions @> array['fillfactor=80']");
    };
    EXPECT_EQ(roomy(), "jxc_goodslist,jxc_lsxssp,jxc_xsthsp");
    execSql("alter table jxc_goodslist reset (fillfactor)");
    EXPECT_EQ(roomy(), "jxc_lsxssp,jxc_xsthsp");
    ensureServerFillFactor();
    EXPECT_EQ(roomy(), "jxc_goodslist,jxc_lsxssp,jxc_xsthsp");
}

// The stock ledger is kept in goods, warehouse and date order without a rowid; its ids still
// count as a rowid table's counter does.
TEST_F(SchemaTest, LedgerIdsCountOnAsARowidTablesCounter) {
    SKIP_ON_TEST_SERVER();
    const QString insert = "insert into jxc_goodslist (g_sn,ck_sn,gl_kdrq,gl_djh) values (?,?,?,?)";
    execSql(insert, {"G2", "100001", "2024-03-01", "A"});
    EXPECT_EQ(lastInsertId(), 1);
    execSql(insert, {"G1", "100001", "2024-03-02", "B"});
    execSql(insert, {QVariant(), QVariant(), QVariant(), "C"}); // keys left empty
    EXPECT_EQ(lastInsertId(), 3);
    EXPECT_EQ(getScalar("select quote(g_sn)||quote(ck_sn)||quote(gl_kdrq) from jxc_goodslist "
                        "where id=3"),
              "''"
              "''"
              "''");
    // Stored by key: a walk over one goods item in one warehouse reads its rows in order,
    // without a sort and without a look-up per row.
    QString plan;
    for (const QSqlRecord& r :
         selectRecords("explain query plan select * from jxc_goodslist where g_sn=? and ck_sn=? "
                       "and gl_kdrq>=? order by gl_kdrq,id",
                       {"G1", "100001", "2024-03-01"}))
        plan += r.value("detail").toString() + ' ';
    EXPECT_TRUE(plan.contains("PRIMARY KEY")) << plan.toStdString();
    EXPECT_FALSE(plan.contains("TEMP B-TREE")) << plan.toStdString();

    // An id once used is not given again, even after its row went.
    execSql("delete from jxc_goodslist where id=3");
    execSql("insert into jxc_goodslist (g_sn,gl_djh) select g_sn,'D' from jxc_goodslist");
    EXPECT_EQ(columnTexts("select id from jxc_goodslist where gl_djh='D' order by id"),
              QStringList({"4", "5"}));
    EXPECT_EQ(lastInsertId(), 5);
    execSql("insert into jxc_goodslist (id,g_sn,gl_djh) values (9,'G3','E')");
    execSql(insert, {"G3", "100001", "2024-03-03", "F"});
    EXPECT_EQ(getScalar("select id from jxc_goodslist where gl_djh='F'"), "10");

    // A table made again starts its ids afresh, as a rowid table's would.
    createTable("jxc_goodslist");
    execSql(insert, {"G1", "100001", "2024-03-01", "G"});
    EXPECT_EQ(getScalar("select id from jxc_goodslist"), "1");
}

// A set is made with an identity of its own, which clearing, even clearing everything, keeps
// (its data with a new stamp).
TEST_F(SchemaTest, ASetKeepsTheIdentityItWasMadeWith) {
    const SetIdentity made = readSetIdentity();
    ASSERT_FALSE(made.isEmpty());
    EXPECT_FALSE(made.stamp.isEmpty());
    EXPECT_NE(made.id, made.stamp);
    // Cleared data are new data of the same set: each clearing gives them a new stamp.
    QStringList stamps{made.stamp};
    for (void (*clear)(WorkMeter*) : {clearBusinessData, clearAllButGoods, createAllTables}) {
        clear(nullptr);
        const SetIdentity cleared = readSetIdentity();
        EXPECT_EQ(cleared.id, made.id);
        EXPECT_FALSE(stamps.contains(cleared.stamp));
        stamps.append(cleared.stamp);
        EXPECT_EQ(getScalar("select count(*) from jxc_ztbs"), "1");
    }
    // Another set made anew is another set.
    execSql("delete from jxc_ztbs");
    makeSetIdentity();
    EXPECT_NE(readSetIdentity().id, made.id);
}

TEST_F(SchemaTest, CreatingTwiceGivesTheSameResultAsOnce) {
    const QMap<QString, int> once = rowCounts();
    createAllTables();
    EXPECT_EQ(rowCounts(), once);
    EXPECT_EQ(getScalar("select min(id) from jxc_mryt"), "1"); // counters restart
}

// Clearing: which tables come back as their seed rows, and which keep what they hold.
TEST_F(SchemaTest, ClearingResetsBusinessTablesAndKeepsTheRest) {
    struct Case {
        const char* name;
        void (*clear)(WorkMeter*);
        QStringList reset;
    } cases[] = {
        {"clearBusinessData", clearBusinessData, businessTables()},
        {"clearAllButGoods", clearAllButGoods, businessTables() + partnerTables()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        createAllTables();
        // One extra row in every table, and goods with stock and a supplier.
        for (const TableDef& d : accountSetTables())
            execSql(QStringLiteral("insert into \"%1\" default values").arg(d.name));
        execSql("insert into jxc_goods (g_sn,g_name,g_kc,ghs_sn,g_pjjj) values "
                "('10000001','螺丝',25,'100002',3.5)");
        const QMap<QString, int> before = rowCounts();

        c.clear(nullptr);

        const QMap<QString, int> after = rowCounts();
        for (const TableDef& d : accountSetTables()) {
            // The set's identity, written anew under its new stamp, is its one row.
            const int want = c.reset.contains(d.name) ? expectedSeedCounts().value(d.name, 0)
                             : d.name == u"jxc_ztbs"  ? 1
                                                      : before.value(d.name);
            EXPECT_EQ(after.value(d.name), want) << d.name.toStdString();
        }
        EXPECT_EQ(getScalar("select g_kc||'/'||ghs_sn||'/'||g_pjjj from jxc_goods "
                            "where g_sn='10000001'"),
                  "0.0/100001/3.5");
        EXPECT_EQ(getScalar("select count(*) from jxc_goods where ghs_sn<>'100001'"), "0");
    }
}

namespace {

// The statements of the working connection's file that began on another thread than the one
// watching, while it watches.
class StatementsAside {
public:
    // `meter`: the percent it shows as each statement begins is kept with it.
    explicit StatementsAside(const WorkMeter* meter = nullptr)
        : m_handle(sqliteHandle(QSqlDatabase::database(kWorkConnection, false))), m_meter(meter) {
        if (m_handle)
            sqlite3_trace_v2(
                m_handle, SQLITE_TRACE_STMT,
                [](unsigned, void* self, void*, void* sql) {
                    auto* watching = static_cast<StatementsAside*>(self);
                    if (std::this_thread::get_id() != watching->m_thread) {
                        const std::lock_guard lock(watching->m_mutex);
                        watching->m_seen << QString::fromUtf8(static_cast<const char*>(sql));
                        watching->m_percents
                            << (watching->m_meter ? watching->m_meter->percent() : 0);
                    }
                    return 0;
                },
                this);
    }
    ~StatementsAside() {
        if (m_handle)
            sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
    }
    StatementsAside(const StatementsAside&) = delete;
    StatementsAside& operator=(const StatementsAside&) = delete;

    QStringList seen() {
        const std::lock_guard lock(m_mutex);
        return m_seen;
    }
    // The meter's percent as the statement began (-1: not seen).
    int percentAt(const QString& sql) {
        const std::lock_guard lock(m_mutex);
        const qsizetype i = m_seen.indexOf(sql);
        return i < 0 ? -1 : m_percents.at(i);
    }

private:
    sqlite3* m_handle;
    const WorkMeter* m_meter;
    QList<int> m_percents;
    std::thread::id m_thread = std::this_thread::get_id();
    std::mutex m_mutex;
    QStringList m_seen;
};

// A meter that keeps each percent it moves to, from whatever thread tells it.
class MovesSeen : public WorkMeter {
public:
    QList<int> moves() const {
        const std::lock_guard lock(m_mutex);
        return m_moves;
    }

protected:
    void moved(int percent) override {
        const std::lock_guard lock(m_mutex);
        m_moves << percent;
    }

private:
    mutable std::mutex m_mutex;
    QList<int> m_moves;
};

} // namespace

// Each clearing as long work, over a long ledger: it beats as it goes, its meter moving a step
// for each table made anew (never back) and full at its end. On a file the ledger's drop, which
// frees its pages without a step to beat from, and the commit run aside while the window's
// thread beats, and the meter moves on through the commit as its pages are written; on a server
// a statement has no beat of its own, and the clearing beats between them.
TEST_F(SchemaTest, AClearingBeatsAsItGoesItsMeterFollowingTheTables) {
    const struct {
        const char* name;
        void (*clear)(WorkMeter*);
    } cases[] = {
        {"clearBusinessData", clearBusinessData},
        {"clearAllButGoods", clearAllButGoods},
        {"createAllTables", createAllTables},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        execSql("delete from jxc_goods where g_sn like 'L%'");
        execSql("delete from jxc_kcsp");
        writeLargeLedger(300, 300, QDate(2024, 1, 1)); // 90,000 ledger rows
        MovesSeen meter;
        std::optional<StatementsAside> aside;
        if (!onTestServer()) {
            // The log folded back into the file inside the commit, as a large set's is.
            execSql("pragma wal_autocheckpoint=100");
            aside.emplace(&meter);
        }
        QList<int> told; // the meter at each beat
        {
            const LongWork::Scope scope([&](bool) { told << meter.percent(); });
            c.clear(&meter);
        }
        EXPECT_EQ(meter.percent(), 100);
        if (aside) {
            // The commit moves the meter on as it writes, rather than standing at its end.
            const int atCommit = aside->percentAt("commit");
            const QList<int> moves = meter.moves();
            const auto inCommit = std::count_if(moves.cbegin(), moves.cend(),
                                                [&](int p) { return p > atCommit && p < 100; });
            EXPECT_LE(atCommit, 90);
            QStringList shown;
            for (const int p : moves)
                shown << QString::number(p);
            EXPECT_GE(inCommit, 5) << "at the commit " << atCommit
                                   << "%; the moves: " << shown.join(' ').toStdString();
        }
        EXPECT_EQ(getScalar("select count(*) from jxc_goodslist"), "0");
        EXPECT_TRUE(std::is_sorted(told.cbegin(), told.cend()));
        EXPECT_GE(QSet<int>(told.cbegin(), told.cend()).size(), 2)
            << "the meter at the beats: " << told.size() << " beats";
        if (aside) {
            const QStringList ran = aside->seen();
            EXPECT_TRUE(ran.contains("drop table \"jxc_goodslist\""))
                << ran.join(" | ").toStdString();
            EXPECT_TRUE(ran.contains("commit")) << ran.join(" | ").toStdString();
        }
    }
}

TEST(FirstStart, EmptyDataFolderGetsBothDatabases) {
    QTemporaryDir home;
    qputenv("JXC_HOME", home.path().toUtf8());
    ensureBuiltInDatabases();
    EXPECT_TRUE(QFile::exists(home.path() + "/data/jxc.db"));
    EXPECT_TRUE(QFile::exists(home.path() + "/data/codeinfo.db"));
    EXPECT_FALSE(QFile::exists(home.path() + "/data/jxc.db.new"));

    connectCatalog();
    EXPECT_EQ(getCatalogScalar("select zt_sn||'/'||zt_dbname||'/'||zt_default||'/'||zt_forbid "
                               "from jxc_xtzt"),
              "100001/jxc.db/1/0");
    EXPECT_EQ(getCatalogScalar("select count(*) from jxc_xtzt"), "1");
    disconnectCatalog();

    connectDatabase(kBuiltInDbFile);
    // The registry's tables and the four of the month-end balances.
    EXPECT_EQ(getScalar("select count(*) from sqlite_master where type='table' and name like "
                        "'jxc%'"),
              "73");
    closeDatabase();

    // A second start changes nothing.
    const auto stamp = QFileInfo(home.path() + "/data/jxc.db").lastModified();
    ensureBuiltInDatabases();
    EXPECT_EQ(QFileInfo(home.path() + "/data/jxc.db").lastModified(), stamp);
}
