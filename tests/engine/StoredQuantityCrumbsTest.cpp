// A set whose stock quantities were posted before they were rounded where written keeps binary
// crumbs: 0.3 - 0.1 - 0.2 stored as -2.78e-17, 0.1 + 0.2 as 0.30000000000000004. The login's
// upgrade and the ledger recompute store them without the crumbs, and write no row that holds
// none; a quantity of more places than the quantity decimals keep now, written when they kept
// more, stays as written.

#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"
#include "engine/SchemaUpgrade.h"
#include "engine/StockQuantities.h"
#include "engine/StockRepair.h"

#include <QSqlRecord>

namespace {

// Numbers as a double column holds them, computed there: literals of their own would be
// exact decimals on a server.
const char* const kZeroCrumb = "cast(0.3 as double precision)-cast(0.1 as double precision)-"
                               "cast(0.2 as double precision)";
const char* const kThreeTenths = "cast(0.1 as double precision)+cast(0.2 as double precision)";

class StoredQuantityCrumbsTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        usePlainLedgerParameters();
        for (const char* g : {"G1", "G2"})
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,g_kc,g_pjjj,g_jy) "
                                   "values (?,?,'1000',0,0,0)"),
                    {QString::fromLatin1(g), QStringLiteral("商品") + QLatin1String(g)});
    }

    // G1 received 0.1 + 0.2 at 10 and sold 0.3, its stock row, goods total, ledger and a
    // requisition line's returned quantity holding crumbs; G2's 1.25 holds none.
    static void plantCrumbs() {
        const QString zero = QString::fromLatin1(kZeroCrumb);
        const QString three = QString::fromLatin1(kThreeTenths);
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values "
                               "('G1','100001',%1,10,%2),('G2','100001',1.25,4,0)")
                    .arg(zero, three));
        execSql(QStringLiteral("update jxc_goods set g_kc=-(%1) where g_sn='G1'").arg(zero));
        execSql(QStringLiteral("update jxc_goods set g_kc=1.25 where g_sn='G2'"));
        const QString columns = QStringLiteral(
            "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,ck_name,gl_sl,gl_dj,"
            "gl_zje,gl_cbj,gl_zcb,gl_lr,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje) values ");
        execSql(columns + QStringLiteral("('cj','CJ24010110001','2024-01-01','G1','100001','仓',"
                                         "%1,10,3,0,0,0,0,0,%1,10,3)")
                              .arg(three));
        execSql(columns + QStringLiteral("('xs','XS24010210001','2024-01-02','G1','100001','仓',"
                                         "0.3,20,6,10,3,3,%1,3,%2,10,0)")
                              .arg(three, zero));
        execSql(columns + QStringLiteral("('cj','CJ24010310001','2024-01-03','G2','100001','仓',"
                                         "1.25,4,5,0,0,0,0,0,1.25,4,5)"));
        execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_flag,"
                               "a_name,t_ph,gl_djh2,ly_hhsl,ly_qxsl) values ('LY24010410001','G1',"
                               "1,10,10,1,'admin','','',%1,0)")
                    .arg(three));
    }

    // The stored numbers, as the database holds them (text would hide the crumbs).
    static QList<double> numbers(const QString& sql) {
        QList<double> out;
        for (const QSqlRecord& r : selectRecords(sql))
            for (int i = 0; i < r.count(); ++i)
                out << r.value(i).toDouble();
        return out;
    }

    static void expectNoCrumbs() {
        EXPECT_EQ(numbers(QStringLiteral("select kc_sl,kc_xssl from jxc_kcsp order by g_sn")),
                  QList<double>({0, 0.3, 1.25, 0}));
        EXPECT_EQ(numbers(QStringLiteral("select g_kc from jxc_goods where g_sn in ('G1','G2') "
                                         "order by g_sn")),
                  QList<double>({0, 1.25}));
        EXPECT_EQ(numbers(QStringLiteral("select gl_sl,gl_sqsl,gl_kc from jxc_goodslist order by "
                                         "gl_kdrq")),
                  QList<double>({0.3, 0, 0.3, 0.3, 0.3, 0, 1.25, 0, 1.25}));
        EXPECT_EQ(numbers(QStringLiteral("select ly_hhsl from jxc_bmlysp")), QList<double>{0.3});
    }
};

} // namespace

TEST_F(StoredQuantityCrumbsTest, TheCrumbsAreThereToClear) {
    plantCrumbs();
    EXPECT_NE(numbers(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='G1'")),
              QList<double>{0});
    EXPECT_NE(numbers(QStringLiteral("select g_kc from jxc_goods where g_sn='G1'")),
              QList<double>{0});
    // Rows are written only where a quantity differs from its rounded value: a stock row, a
    // goods item, two ledger rows and a requisition line; then none.
    EXPECT_EQ(clearQuantityCrumbs(), 5);
    expectNoCrumbs();
    EXPECT_EQ(clearQuantityCrumbs(), 0);
}

TEST_F(StoredQuantityCrumbsTest, TheLoginsUpgradeClearsThem) {
    upgradeDatabase();
    execSql(QStringLiteral("drop table jxc_sjjl")); // a set of a version before the step
    plantCrumbs();
    upgradeDatabase();
    expectNoCrumbs();
    upgradeDatabase(); // a second login finds nothing to do
    expectNoCrumbs();
}

TEST_F(StoredQuantityCrumbsTest, TheRecomputeClearsThem) {
    plantCrumbs();
    recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
    expectNoCrumbs();
    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());
}

// Lines and archives written when the set kept three quantity decimals (a sale of 0.375, a
// return of it, a receipt of 2.005 and a purchase return of it, a requisition line, a
// settlement's archived figures), kept at two since: the upgrade clears the crumbs of a
// requisition line's and a settlement's sums, the settlement's archived amount among them,
// and leaves every quantity of three places as written.
TEST_F(StoredQuantityCrumbsTest, TheUpgradeClearsThemFromLinesAndArchives) {
    upgradeDatabase();
    execSql(QStringLiteral("drop table jxc_sjjl"));
    const QString three = QString::fromLatin1(kThreeTenths);
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_dj,ls_zje,a_name) values "
                           "('XS24010210001','G1',0.375,10,3.75,'admin'),('XS24010210001','G2',"
                           "2,10,20,'admin')"));
    execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,th_dj,th_zje,a_name) values "
                           "('XT24010310001','G1',0.375,10,3.75,'admin')"));
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn,jh_sl,jh_dj,jh_zje,a_name) values "
                           "('CJ24010110001','G1',2.005,10,20.05,'admin'),('CJ24010110001','G2',"
                           "3,10,30,'admin')"));
    execSql(QStringLiteral("insert into jxc_thsp (gl_djh,g_sn,th_sl,th_dj,th_zje,a_name) values "
                           "('CT24010510001','G1',2.005,10,20.05,'admin')"));
    execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_flag,a_name,"
                           "t_ph,gl_djh2,ly_hhsl,ly_qxsl) values ('LY24010410001','G1',0.375,10,"
                           "3.75,1,'admin','','',0,%1)")
                .arg(three));
    execSql(QStringLiteral("insert into jxc_njly (nj_year,gl_djh,ly_rq,id2,g_sn,ly_sl,ly_dj,"
                           "ly_hhsl,ly_qxsl,ly_zje) values ('2023-12-31','LY23120110001',"
                           "'2023-12-01',1,'G1',0.375,10,%1,0,3.75)")
                .arg(three));
    execSql(QStringLiteral("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values "
                           "('2024-01-01','2023-12-31','商品销售单',3,12.375,99.5),('2024-01-01',"
                           "'2023-12-31','商品报损单',1,1,%1)")
                .arg(three));
    upgradeDatabase();
    EXPECT_EQ(numbers(QStringLiteral("select ls_sl from jxc_lsxssp order by id")),
              QList<double>({0.375, 2}));
    EXPECT_EQ(numbers(QStringLiteral("select th_sl from jxc_xsthsp")), QList<double>{0.375});
    EXPECT_EQ(numbers(QStringLiteral("select jh_sl from jxc_jhsp order by id")),
              QList<double>({2.005, 3}));
    EXPECT_EQ(numbers(QStringLiteral("select th_sl from jxc_thsp")), QList<double>{2.005});
    EXPECT_EQ(numbers(QStringLiteral("select ly_sl,ly_qxsl from jxc_bmlysp")),
              QList<double>({0.375, 0.3}));
    EXPECT_EQ(numbers(QStringLiteral("select ly_sl,ly_hhsl from jxc_njly")),
              QList<double>({0.375, 0.3}));
    EXPECT_EQ(numbers(QStringLiteral("select nj_sl,nj_je from jxc_nj order by nj_je")),
              QList<double>({1, 0.3, 12.375, 99.5}));
    // Nothing is left to clear.
    EXPECT_EQ(clearQuantityCrumbs(), 0);
    EXPECT_EQ(clearArchivedAmountCrumbs(), 0);
}
