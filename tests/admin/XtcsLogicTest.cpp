#include "support/AccountSetFixture.h"

#include "admin/XtcsLogic.h"
#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"

#include <map>

namespace {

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

// Lowering the quantity or the amount decimals is refused while stored stock rows, document
// lines or ledger rows carry more places, counting them, and nothing is stored; once none
// carries more (the crumbs of binary sums aside) it is allowed, and raising always is. The
// defaults are refused so too.
TEST_F(XtcsLogicTest, LoweringTheDecimalsIsRefusedWhileStoredRowsCarryMore) {
    const QString kQtyRefusal = QStringLiteral(
        "库存中有%1条、单据中有%2条、明细账中有%3条记录的数量%4，不能减少系统数量小数位数！"
        "\r\n\r\n请将系统数量小数位数恢复为3位，或先清理这些数据。");
    const QString kAmountRefusal = QStringLiteral(
        "库存中有%1条、单据中有%2条、明细账中有%3条记录的金额%4，不能减少系统金额小数位数！"
        "\r\n\r\n请将系统金额小数位数恢复为3位，或先清理这些数据。");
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
        QString refusal; // '' when stored
    } cases[] = {
        {"a sale of 0.004", QStringLiteral("0.004"), QStringLiteral("0.25"), QStringLiteral("1.5"),
         2, 3, kQtyRefusal.arg(0).arg(1).arg(1).arg(QStringLiteral("超过2位小数"))},
        {"stock of 1.556", QStringLiteral("1"), QStringLiteral("0.25"), QStringLiteral("1.556"), 2,
         3, kQtyRefusal.arg(1).arg(0).arg(0).arg(QStringLiteral("超过2位小数"))},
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
         2, kAmountRefusal.arg(1).arg(1).arg(1).arg(QStringLiteral("超过2位小数"))},
        {"amounts of two places",
         QStringLiteral("0.004"),
         QStringLiteral("1.23"),
         QStringLiteral("1"),
         3,
         2,
         {}},
        {"amounts to none", QStringLiteral("1"), QStringLiteral("1.2"), QStringLiteral("1"), 3, 0,
         kAmountRefusal.arg(1).arg(1).arg(1).arg(QStringLiteral("带有小数"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XtcsValues v = fresh();
        v.qtyDecimals = 3;
        v.amountDecimals = 3;
        ASSERT_TRUE(saveXtcsValues(v, prompt));
        plant(c.qty, c.amount, c.stock);
        prompt.clear();
        v.qtyDecimals = c.qtyDecimals;
        v.amountDecimals = c.amountDecimals;
        EXPECT_EQ(saveXtcsValues(v, prompt), c.refusal.isEmpty());
        EXPECT_EQ(prompt.texts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        const bool stored = c.refusal.isEmpty();
        EXPECT_EQ(parameter("cs_cbjs"), QString::number(stored ? c.qtyDecimals : 3));
        EXPECT_EQ(parameter("cs_xsws"), QString::number(stored ? c.amountDecimals : 3));
        EXPECT_EQ(qtyDecimals, stored ? c.qtyDecimals : 3);
        for (const char* table : {"jxc_lsxssp", "jxc_goodslist", "jxc_kcsp"})
            execSql(QStringLiteral("delete from %1").arg(QLatin1String(table)));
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
    EXPECT_EQ(prompt.texts(),
              (QStringList{QStringLiteral("您的操作要恢复系统默认设置，确认吗？"),
                           kQtyRefusal.arg(0).arg(1).arg(1).arg(QStringLiteral("超过2位小数"))}));
    EXPECT_EQ(parameter("cs_cbjs"), QStringLiteral("3"));
    EXPECT_EQ(parameter("cs_xsws"), QStringLiteral("3"));
    EXPECT_EQ(getScalar("select count(*) from jxc_xtcs"), QStringLiteral("1"));
}

TEST_F(XtcsLogicTest, OnlyTheAdministratorRoleMayEditScanToPay) {
    roleSn = QStringLiteral("100001");
    EXPECT_TRUE(mayEditScanPay());
    roleSn = QStringLiteral("100002");
    EXPECT_FALSE(mayEditScanPay());
}
