#include "support/AccountSetFixture.h"

#include "support/DatabaseProbe.h"

#include "AdminTestSupport.h"
#include "admin/ExcessDecimals.h"
#include "admin/XtcsLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Schema.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"

#include <QScopeGuard>
#include <map>
#include <optional>

namespace {

const QString kOther = QStringLiteral("other_program");

class XtcsLogicTest : public AccountSetTest {
protected:
    // The values of a fresh set with a company filled in.
    XtcsValues fresh() {
        XtcsValues v = loadXtcsValues();
        v.companyName = QStringLiteral("东方贸易有限公司");
        v.companyShortName = QStringLiteral("东方");
        return v;
    }
    QString parameter(const QString& column) {
        return getScalar(QStringLiteral("select %1 from jxc_xtcs").arg(column));
    }
};

template <typename V> std::map<QString, V> sortedEntries(const QHash<QString, V>& hash) {
    std::map<QString, V> entries;
    for (const QString& key : hash.keys())
        entries.emplace(key, hash.value(key));
    return entries;
}

} // namespace

TEST_F(XtcsLogicTest, EveryControlIsSavedAndReadBackAndTheParametersAreReloaded) {
    XtcsValues v = fresh();
    // Every flag the opposite of its seed value, every choice its last item.
    int n = 0;
    for (const XtcsFlag& f : xtcsFlags())
        v.flags[f.column] = !v.flags.value(f.column);
    v.flags[QStringLiteral("cs_spbh")] = false;
    v.flags[QStringLiteral("cs_pyjm")] = true;
    for (const XtcsChoice& c : xtcsChoices())
        v.choices[c.column] = static_cast<int>(c.items.size()) - 1 - (n++ % 2);
    v.amountDecimals = 3;
    v.qtyDecimals = 4;
    v.totalDecimals = 1;
    v.flags[QStringLiteral("cs_zjews")] = true;
    v.flags[QStringLiteral("cs_jhzk")] = true;
    v.minDiscount = 0.85;
    v.warehouseBinding = true;
    v.merchantId = QStringLiteral("1900000109");
    v.employDate = QStringLiteral("2019-04-04");
    ASSERT_TRUE(saveXtcsValues(v, prompt));
    EXPECT_TRUE(prompt.texts().isEmpty());

    const XtcsValues back = loadXtcsValues();
    // Compared key by key in order (a hash's own == compares in its bucket order).
    EXPECT_EQ(sortedEntries(back.flags), sortedEntries(v.flags));
    EXPECT_EQ(sortedEntries(back.choices), sortedEntries(v.choices));
    EXPECT_EQ(back.amountDecimals, 3);
    EXPECT_EQ(back.qtyDecimals, 4);
    EXPECT_EQ(back.totalDecimals, 1);
    EXPECT_DOUBLE_EQ(back.minDiscount, 0.85);
    EXPECT_TRUE(back.warehouseBinding);
    EXPECT_EQ(back.merchantId, QStringLiteral("1900000109"));
    EXPECT_EQ(back.employDate, QStringLiteral("2019-04-04"));
    EXPECT_EQ(back.companyName, QStringLiteral("东方贸易有限公司"));

    // In force at once.
    EXPECT_EQ(amountDecimals, 3);
    EXPECT_EQ(qtyDecimals, 4);
    EXPECT_EQ(paraGoodsSnPinyin, QStringLiteral("True"));
    EXPECT_EQ(paraGoodsSnSerial, QStringLiteral("False"));
    EXPECT_EQ(paraWarehouseBinding, QStringLiteral("1"));
    EXPECT_EQ(paraPrintOrder, QStringLiteral("2"));
    EXPECT_EQ(companyShortName, QStringLiteral("东方"));
    EXPECT_EQ(getScalar("select count(*) from jxc_xtcs"), QStringLiteral("1"));
    EXPECT_EQ(parameter("cs_posfkws"), QStringLiteral("1"));
}

TEST_F(XtcsLogicTest, CompanyTextsAreMappedAndCutToTheirColumns) {
    XtcsValues v = fresh();
    v.companyName = QStringLiteral("  ") + QString(40, QChar(0x4e00)) + QStringLiteral(" ");
    v.companyShortName = QString(20, QLatin1Char('a'));
    v.companyAddress = QStringLiteral("O'Brien 路");
    ASSERT_TRUE(saveXtcsValues(v, prompt));
    EXPECT_EQ(getScalar("select c_name from jxc_company"), QString(32, QChar(0x4e00)));
    EXPECT_EQ(getScalar("select c_jc from jxc_company"), QString(16, QLatin1Char('a')));
    EXPECT_EQ(getScalar("select c_address from jxc_company"), QStringLiteral("O\u2018Brien 路"));
}

TEST_F(XtcsLogicTest, TotalDecimalsAndDiscountAreKeptOnlyWhenTheirSwitchIsOn) {
    struct Case {
        bool roundTotals;
        int decimals;
        bool discount;
        double minDiscount;
        const char* jews;
        const char* zdzk;
    };
    const Case cases[] = {
        {false, 3, false, 0.8, "0", "0"},
        {true, 3, true, 0.8, "3", "0.8"},
        {true, 3, true, -0.5, "3", "0"},
    };
    for (const Case& c : cases) {
        XtcsValues v = fresh();
        v.flags[QStringLiteral("cs_zjews")] = c.roundTotals;
        v.totalDecimals = c.decimals;
        v.flags[QStringLiteral("cs_jhzk")] = c.discount;
        v.minDiscount = c.minDiscount;
        ASSERT_TRUE(saveXtcsValues(v, prompt));
        EXPECT_EQ(parameter("cs_jews"), QLatin1String(c.jews));
        EXPECT_EQ(parameter("cs_zdzk"), QLatin1String(c.zdzk));
    }
}

TEST_F(XtcsLogicTest, MissingCompanyNamesStoreNothing) {
    for (const auto& [name, shortName] : {std::pair{"", "东方"}, std::pair{"东方贸易", "  "}}) {
        XtcsValues v = fresh();
        v.companyName = QString::fromUtf8(name);
        v.companyShortName = QString::fromUtf8(shortName);
        v.amountDecimals = 5;
        prompt.clear();
        EXPECT_FALSE(saveXtcsValues(v, prompt));
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("公司信息必须填写！")});
        EXPECT_EQ(parameter("cs_xsws"), QStringLiteral("2"));
        EXPECT_NE(getScalar("select c_jc from jxc_company"), QStringLiteral("东方"));
    }
}

TEST_F(XtcsLogicTest, ColumnsTheWindowDoesNotShowAreLeftEmpty) {
    ASSERT_TRUE(saveXtcsValues(fresh(), prompt));
    EXPECT_EQ(parameter("cs_ts"), QString());
    EXPECT_EQ(parameter("cs_djzddysl"), QString());
    EXPECT_EQ(parameter("cs_xsyh"), QString());
}

TEST_F(XtcsLogicTest, MerchantKeyIsNeverReadBackAndAnEmptyEntryKeepsIt) {
    XtcsValues v = fresh();
    v.newMerchantKey = QStringLiteral(" s3cr3t-key ");
    ASSERT_TRUE(saveXtcsValues(v, prompt));
    EXPECT_EQ(parameter("cs_key"), QStringLiteral("s3cr3t-key"));
    EXPECT_EQ(paraMerchantKey, QStringLiteral("s3cr3t-key"));

    XtcsValues loaded = loadXtcsValues();
    EXPECT_TRUE(loaded.merchantKeyStored);
    EXPECT_TRUE(loaded.newMerchantKey.isEmpty());
    ASSERT_TRUE(saveXtcsValues(loaded, prompt));
    EXPECT_EQ(parameter("cs_key"), QStringLiteral("s3cr3t-key"));

    loaded.newMerchantKey = QStringLiteral("another");
    ASSERT_TRUE(saveXtcsValues(loaded, prompt));
    EXPECT_EQ(parameter("cs_key"), QStringLiteral("another"));
}

TEST_F(XtcsLogicTest, RestoringDefaultsKeepsTheUpgradeStampAndReloads) {
    XtcsValues v = fresh();
    v.amountDecimals = 4;
    v.employDate = QStringLiteral("2019-04-04");
    ASSERT_TRUE(saveXtcsValues(v, prompt));
    ASSERT_EQ(amountDecimals, 4);

    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(restoreXtcsDefaults(prompt));
    EXPECT_EQ(parameter("cs_xsws"), QStringLiteral("4"));

    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    EXPECT_TRUE(restoreXtcsDefaults(prompt));
    EXPECT_EQ(prompt.texts(), (QStringList{QStringLiteral("您的操作要恢复系统默认设置，确认吗？"),
                                           QStringLiteral("默认系统设置已恢复！")}));
    EXPECT_EQ(parameter("cs_xsws"), QStringLiteral("2"));
    EXPECT_EQ(parameter("cs_employdate"), QStringLiteral("2019-04-04"));
    EXPECT_EQ(amountDecimals, 2);
    EXPECT_EQ(getScalar("select c_jc from jxc_company"), QStringLiteral("东方"));
}

// Lowering the quantity or the amount decimals is refused while stored figures those decimals
// keep carry more places (amounts, costs of sale, stock values, averages, receivables, archived
// amounts), counting the rows by where they are kept, and nothing is stored; once none carries
// more (the crumbs of binary sums aside) it is allowed, and raising always is. A line's cost
// total (its quantity times its cost) and an archived stocktake's book quantity are not
// amounts. The defaults are refused so too.
TEST_F(XtcsLogicTest, LoweringTheDecimalsIsRefusedWhileStoredRowsCarryMore) {
    const QString kQtyRefusal = QStringLiteral(
        "库存中有%1条、单据中有%2条、明细账中有%3条记录的数量%4，不能减少系统数量小数位数！"
        "\r\n\r\n请将系统数量小数位数恢复为3位，或先清理这些数据。");
    const QString kAmountRefusal = QStringLiteral(
        "库存中有%1条、单据中有%2条、明细账中有%3条记录的金额%4，不能减少系统金额小数位数！"
        "\r\n\r\n请将系统金额小数位数恢复为3位，或先清理这些数据。");
    const QString beyond2 = QStringLiteral("超过2位小数");
    // A sale line, its ledger row and the stock row, as written at three places of each.
    const auto plant = [](const QString& qty, const QString& amount, const QString& stock) {
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_dj,ls_zje,a_name) "
                               "values ('XS24010210001','G1',%1,1,%2,'admin')")
                    .arg(qty, amount));
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,"
                               "ck_name,gl_sl,gl_dj,gl_zje,gl_cbj,gl_zcb,gl_lr,gl_sqsl,gl_sqje,"
                               "gl_kc,gl_pjjj,gl_kczje) values ('xs','XS24010210001','2024-01-02',"
                               "'G1','100001','仓',%1,1,%2,0,0,0,0,0,0,0,0)")
                    .arg(qty, amount));
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values "
                               "('G1','100001',%1,%2,0)")
                    .arg(stock, amount));
    };
    const QString crumb = QStringLiteral("cast(0.1 as double precision)+"
                                         "cast(0.2 as double precision)");
    struct Case {
        const char* what;
        QString qty, amount, stock; // as planted
        int qtyDecimals, amountDecimals;
        QString refusal;    // '' when stored
        QStringList also{}; // written after the planting
    } cases[] = {
        {"a sale of 0.004", QStringLiteral("0.004"), QStringLiteral("0.25"), QStringLiteral("1.5"),
         2, 3, kQtyRefusal.arg(0).arg(1).arg(1).arg(beyond2)},
        {"stock of 1.556", QStringLiteral("1"), QStringLiteral("0.25"), QStringLiteral("1.556"), 2,
         3, kQtyRefusal.arg(1).arg(0).arg(0).arg(beyond2)},
        {"to none", QStringLiteral("0.5"), QStringLiteral("0.25"), QStringLiteral("1.25"), 0, 3,
         kQtyRefusal.arg(1).arg(1).arg(1).arg(QStringLiteral("带有小数"))},
        {"quantities of two places",
         QStringLiteral("0.25"),
         QStringLiteral("0.25"),
         QStringLiteral("1.5"),
         2,
         3,
         {}},
        {"crumbs of a sum", crumb, QStringLiteral("0.25"), crumb, 1, 3, {}},
        {"raised",
         QStringLiteral("0.004"),
         QStringLiteral("0.25"),
         QStringLiteral("1.556"),
         4,
         3,
         {}},
        {"an amount of 1.235", QStringLiteral("1"), QStringLiteral("1.235"), QStringLiteral("1"), 3,
         2, kAmountRefusal.arg(1).arg(1).arg(1).arg(beyond2)},
        {"amounts of two places",
         QStringLiteral("0.004"),
         QStringLiteral("1.23"),
         QStringLiteral("1"),
         3,
         2,
         {}},
        {"amounts to none", QStringLiteral("1"), QStringLiteral("1.2"), QStringLiteral("1"), 3, 0,
         kAmountRefusal.arg(1).arg(1).arg(1).arg(QStringLiteral("带有小数"))},
        // The figures the recompute would round: the sale's cost and profit, the stock's value,
        // the averages.
        {"a sale costed 1.333",
         QStringLiteral("1"),
         QStringLiteral("2"),
         QStringLiteral("1"),
         3,
         2,
         kAmountRefusal.arg(0).arg(1).arg(1).arg(beyond2),
         {QStringLiteral("update jxc_lsxssp set ls_cbj=1.333,ls_zcb=1.333"),
          QStringLiteral("update jxc_goodslist set gl_cbj=1.333,gl_zcb=1.333,gl_lr=0.667")}},
        {"a stock value of 1330.007",
         QStringLiteral("1"),
         QStringLiteral("2"),
         QStringLiteral("1"),
         3,
         2,
         kAmountRefusal.arg(1).arg(0).arg(1).arg(beyond2),
         {QStringLiteral("update jxc_goodslist set gl_kczje=1330.007,gl_sqje=1331.007"),
          QStringLiteral("update jxc_kcsp set kc_zje=1330.007")}},
        {"a ledger average of 1.333",
         QStringLiteral("1"),
         QStringLiteral("2"),
         QStringLiteral("1"),
         3,
         2,
         kAmountRefusal.arg(0).arg(0).arg(1).arg(beyond2),
         {QStringLiteral("update jxc_goodslist set gl_pjjj=1.333")}},
        {"the goods' average of 1.333",
         QStringLiteral("1"),
         QStringLiteral("2"),
         QStringLiteral("1"),
         3,
         2,
         kAmountRefusal.arg(1).arg(0).arg(0).arg(beyond2),
         {QStringLiteral("insert into jxc_goods (g_sn,g_name,g_pjjj,g_cbj) values "
                         "('G1','甲',1.333,1.5)")}},
        {"a receivable and a sale's due of 10.125",
         QStringLiteral("1"),
         QStringLiteral("2"),
         QStringLiteral("1"),
         3,
         2,
         kAmountRefusal.arg(0).arg(1).arg(1).arg(beyond2),
         {QStringLiteral("insert into jxc_lsxsd (gl_djh,ls_yfje,ls_sfje) values "
                         "('XS24010210001',10.125,0)"),
          QStringLiteral("insert into jxc_ysyfk (k_type,k_ghskh,k_yfje,k_sfje,k_ljje) values "
                         "('kh','100001',10.125,0,10.125)")}},
        {"a settled sale's amount of 10.125",
         QStringLiteral("1"),
         QStringLiteral("2"),
         QStringLiteral("1"),
         3,
         2,
         kAmountRefusal.arg(0).arg(1).arg(0).arg(beyond2),
         {QStringLiteral("insert into jxc_nj (nj_year,nj_xm,nj_sl,nj_je) values "
                         "('2023-12-31','商品销售单',1,10.125)")}},
        {"a line's cost total and a settled stocktake's book quantity",
         QStringLiteral("0.25"),
         QStringLiteral("0.33"),
         QStringLiteral("1"),
         3,
         2,
         {},
         {QStringLiteral("update jxc_lsxssp set ls_cbj=1.33,ls_zcb=0.3325"),
          QStringLiteral("update jxc_goodslist set gl_cbj=1.33,gl_zcb=0.33,gl_kczje=crumbs"),
          QStringLiteral("insert into jxc_nj (nj_year,nj_xm,nj_sl,nj_je) values "
                         "('2023-12-31','库存盘点单',1.125,1.125)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XtcsValues v = fresh();
        v.qtyDecimals = 3;
        v.amountDecimals = 3;
        ASSERT_TRUE(saveXtcsValues(v, prompt));
        plant(c.qty, c.amount, c.stock);
        for (const QString& sql : c.also)
            execSql(QString(sql).replace(QStringLiteral("crumbs"), crumb));
        prompt.clear();
        v.qtyDecimals = c.qtyDecimals;
        v.amountDecimals = c.amountDecimals;
        EXPECT_EQ(saveXtcsValues(v, prompt), c.refusal.isEmpty());
        EXPECT_EQ(prompt.texts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        const bool stored = c.refusal.isEmpty();
        EXPECT_EQ(parameter("cs_cbjs"), QString::number(stored ? c.qtyDecimals : 3));
        EXPECT_EQ(parameter("cs_xsws"), QString::number(stored ? c.amountDecimals : 3));
        EXPECT_EQ(qtyDecimals, stored ? c.qtyDecimals : 3);
        EXPECT_EQ(amountDecimals, stored ? c.amountDecimals : 3);
        for (const char* table :
             {"jxc_lsxssp", "jxc_lsxsd", "jxc_goodslist", "jxc_kcsp", "jxc_ysyfk", "jxc_nj"})
            execSql(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        execSql(QStringLiteral("delete from jxc_goods where g_sn='G1'"));
    }

    // The defaults (two places of each) are refused while a sale of 0.004 is stored.
    XtcsValues v = fresh();
    v.qtyDecimals = 3;
    v.amountDecimals = 3;
    ASSERT_TRUE(saveXtcsValues(v, prompt));
    plant(QStringLiteral("0.004"), QStringLiteral("0.25"), QStringLiteral("1.5"));
    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    EXPECT_FALSE(restoreXtcsDefaults(prompt));
    EXPECT_EQ(prompt.texts(), (QStringList{QStringLiteral("您的操作要恢复系统默认设置，确认吗？"),
                                           kQtyRefusal.arg(0).arg(1).arg(1).arg(beyond2)}));
    EXPECT_EQ(parameter("cs_cbjs"), QStringLiteral("3"));
    EXPECT_EQ(parameter("cs_xsws"), QStringLiteral("3"));
    EXPECT_EQ(getScalar("select count(*) from jxc_xtcs"), QStringLiteral("1"));
}

// The save counts under its own write lock: a sale another program audits while the save waits
// for that program's lock, costed at the four places the set keeps, is counted, and the amount
// decimals stay four.
TEST_F(XtcsLogicTest, LoweringCountsWhatAnotherProgramWroteWhileTheSaveWaited) {
    XtcsValues v = fresh();
    v.amountDecimals = 4;
    ASSERT_TRUE(saveXtcsValues(v, prompt));
    XtcsValues read = loadXtcsValues(); // as the window shows them
    read.companyName = v.companyName;
    read.companyShortName = v.companyShortName;
    read.amountDecimals = 2;

    openSameDatabase(kOther);
    const auto closeOther = qScopeGuard([] { closeConnection(kOther); });
    std::optional<Transaction> other(std::in_place, kOther);
    {
        const ShownLockWaits waits([&other] {
            execSqlOn(kOther, QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,"
                                             "g_sn,ck_sn,gl_sl,gl_dj,gl_zje,gl_cbj,gl_zcb,gl_lr) "
                                             "values ('xs','XS24010210001','2024-01-02','G1',"
                                             "'100001',1,2,2,1.3333,1.3333,0.6667)"));
            other->commit();
            other.reset();
            return true;
        });
        prompt.clear();
        EXPECT_FALSE(saveXtcsValues(read, prompt));
        EXPECT_EQ(waits.shown, 1);
    }
    EXPECT_EQ(prompt.texts(),
              QStringList{QStringLiteral(
                  "库存中有0条、单据中有0条、明细账中有1条记录的金额超过2位小数，不能减少系统金额"
                  "小数位数！\r\n\r\n请将系统金额小数位数恢复为4位，或先清理这些数据。")});
    EXPECT_EQ(parameter("cs_xsws"), QStringLiteral("4"));
    EXPECT_EQ(amountDecimals, 4);
}

// Every number column of an account set is either counted before the decimals are lowered, as
// an amount or as a quantity, or named here with why it is not: a column a later version adds
// is classed here before the count can miss it.
TEST(ExcessDecimalsColumns, EveryNumberColumnIsCountedOrNamedAsNotKeptAtTheDecimals) {
    const QStringList notKept{
        // Unit prices: a spread writes a line's price at three places whatever the decimals,
        // and the goods' preset, sales, level and last purchase prices and the quotes follow
        // prices as given.
        "jxc_jhsp.jh_dj", "jxc_thsp.th_dj", "jxc_lsxssp.ls_dj", "jxc_lsxssp.ls_zhje",
        "jxc_lsxssp.ls_dhdj", "jxc_xsthsp.th_dj", "jxc_xsthsp.th_zhje", "jxc_kcpdsp.pd_dj",
        "jxc_dbsp.db_dj", "jxc_dbsp.db_sj", "jxc_bssp.bs_dj", "jxc_bysp.by_dj", "jxc_bmlysp.ly_dj",
        "jxc_scrksp.sc_dj", "jxc_njly.ly_dj", "jxc_goodslist.gl_dj", "jxc_goodslist.gl_zdjj",
        "jxc_goodslist.gl_zgjj", "jxc_goods.g_jj", "jxc_goods.g_sj", "jxc_goods.g_sj1",
        "jxc_goods.g_sj2", "jxc_goods.g_sj3", "jxc_goods.g_sj4", "jxc_goods.g_sj5",
        "jxc_goods.g_scjj", "jxc_goods.g_tj", "jxc_khbj.kb_dj",
        // A line's cost total, quantity times cost (the ledger's gl_zcb is counted), and the
        // goods' opening cost total, as the goods import reads it.
        "jxc_lsxssp.ls_zcb", "jxc_xsthsp.th_zcb", "jxc_goods.g_hyj",
        // Rates, factors and commissions.
        "jxc_lsxssp.ls_dzl", "jxc_xsthsp.th_dzl", "jxc_goodslist.gl_dzl", "jxc_goods.g_dzll",
        "jxc_goods.g_clxs", "jxc_goods.g_tc", "jxc_goods.g_tcje", "jxc_user.u_tc",
        "jxc_xtcs.cs_zdzk",
        // Amounts of decimals of their own: the operator's round-off limit (two), scan-to-pay
        // fees (fen).
        "jxc_admin.a_zreoje", "jxc_wxfk.total_fee", "jxc_wxfk.refund_fee",
        // The partners' balances: the receivable/payable ledger's last balance.
        "jxc_ghsxx.ghs_lwje", "jxc_khxx.kh_lwje",
        // Written by no routine.
        "jxc_jhd.j_hkje", "jxc_thd.th_hkje", "jxc_lsxsd.ls_hkje", "jxc_xsthd.th_hkje",
        "jxc_xsthd.th_lr", "jxc_scrkd.sc_yhje", "jxc_kcsp.kc_sccb", "jxc_goods.g_zpjf",
        "jxc_goods.g_bzq", "jxc_goods.g_tsjf", "jxc_user.u_zdlr",
        // Quantities the posting does not keep at the quantity decimals, or headers' and
        // archives' sums of the lines' quantities.
        "jxc_goods.g_kc", "jxc_goodslist.gl_sysl", "jxc_goodslist.gl_dqkc", "jxc_kcsp.kc_jgsl",
        "jxc_kcsp.kc_scsl", "jxc_kcpd.pd_sl", "jxc_kcpd.kc_sl", "jxc_kcpdsp.kc_sl",
        "jxc_kcpdsp.kc_zsl", "jxc_bmlyd.ly_sl", "jxc_bmlysp.ly_hhsl", "jxc_bmlysp.ly_qxsl",
        "jxc_njly.ly_sl", "jxc_njly.ly_hhsl", "jxc_njly.ly_qxsl", "jxc_nj.nj_sl", "jxc_plxx.pl_sl",
        "jxc_tm.tm_sl"};
    // Whole tables: what no window enters (processing documents and plans) and scratch rows.
    const QStringList notKeptTables{"jxc_planlb",   "jxc_planpl", "jxc_scjgdlb", "jxc_scjgdpl",
                                    "jxc_tempspxf", "jxc_jxchz",  "jxc_plxxtmp", "jxc_scjgdpltmp"};
    QStringList counted;
    for (const auto& list : {keptAmounts(), keptQuantities()})
        for (const KeptColumns& kept : list)
            for (const QString& c : kept.columns)
                counted << kept.table + QLatin1Char('.') + c;
    QStringList numbers;
    for (const TableDef& def : accountSetTables())
        for (const ColumnDef& c : def.columns)
            if (c.type.startsWith(QStringLiteral("numeric")) && !notKeptTables.contains(def.name))
                numbers << def.name + QLatin1Char('.') + c.name;
    QStringList classed = counted + notKept;
    classed.sort();
    numbers.sort();
    EXPECT_EQ(classed, numbers);
}

TEST_F(XtcsLogicTest, OnlyTheAdministratorRoleMayEditScanToPay) {
    roleSn = QStringLiteral("100001");
    EXPECT_TRUE(mayEditScanPay());
    roleSn = QStringLiteral("100002");
    EXPECT_FALSE(mayEditScanPay());
}
