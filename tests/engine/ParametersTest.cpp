/*
 * Checks loadParameters, which copies the parameter row, the company row, the role's rights and
 * the backup row into globals, and restoreDefaultParameters. SetUp loads once from the seed, so
 * each test starts from the seed values and reloads after changing rows; prompt collects the
 * messages a load shows.
 */
#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"

class ParametersTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        ASSERT_TRUE(loadParameters(prompt));
    }
    // Sets the qtcz rights text of role 100001; the template test grants the rights by the length
    // of a string of ones.
    void setQtcz(const QString& rights) {
        execSql("update jxc_role set qtcz=? where r_sn='100001'", {rights});
    }
};

TEST_F(ParametersTest, SeedRowGivesTheDefaults) {
    EXPECT_EQ(amountDecimals, 2);
    EXPECT_EQ(qtyDecimals, 2);
    EXPECT_EQ(paraTotalDecimals, "0"); // only an empty value becomes "2"
    EXPECT_EQ(paraSalesPriceDefault, "1");
    EXPECT_EQ(paraBalanceMode, "1");
    EXPECT_EQ(paraEditSalesPrice, "True");
    EXPECT_EQ(paraAuditOnSave, "False");
    EXPECT_EQ(paraPosfkws, "1");
    EXPECT_EQ(paraMinDiscount, "0");
    EXPECT_EQ(paraWarehouseBinding, "0");
    EXPECT_EQ(paraPriceLevels, "True");
    EXPECT_EQ(paraMerchantId, "");
    // The seed role grants all three price rights, so the plain templates are chosen.
    EXPECT_TRUE(canSeePurchasePrice && canSeeSalesPrice && canEditSalesCost);
    EXPECT_EQ(tplPurchase, "cgjh.fr3");
    EXPECT_EQ(tplSales, "spxs.fr3");
    EXPECT_EQ(tplTransfer, "kcdbd.fr3");
    EXPECT_EQ(companyName, getScalar("select c_name from jxc_company"));
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(ParametersTest, RowValuesReachTheirGlobals) {
    // Nulling cs_jews makes total decimals 2, and cs_dbdj=1 switches the transfer template to its
    // second form.
    execSql("update jxc_xtcs set cs_xsws=4,cs_cbjs=3,cs_jews=null,cs_zdzk=0.85,cs_cgyh=1,"
            "cs_mchid='m-1',cs_shdj=1,cs_dbdj=1");
    execSql("update jxc_company set c_name='甲公司',c_jc='甲',c_tele='123',c_address='某路'");
    ASSERT_TRUE(loadParameters(prompt));
    EXPECT_EQ(amountDecimals, 4);
    EXPECT_EQ(qtyDecimals, 3);
    EXPECT_EQ(paraTotalDecimals, "2");
    EXPECT_EQ(paraMinDiscount, "0.85");
    EXPECT_EQ(paraWarehouseBinding, "1");
    EXPECT_EQ(paraMerchantId, "m-1");
    EXPECT_EQ(paraAuditOnSave, "True");
    EXPECT_EQ(tplTransfer, "kcdbd2.fr3");
    EXPECT_EQ(QStringList({companyName, companyShortName, companyTele, companyAddress}),
              QStringList({"甲公司", "甲", "123", "某路"}));
}

TEST_F(ParametersTest, TemplatesFollowThePriceRights) {
    struct Case {
        int qtczLength; // qtcz all "1" up to this length
        const char* purchase;
        const char* purchaseReturn;
        const char* rework;
        const char* sales;
        const char* customerReturn;
    };
    // A one at position 13 of qtcz lets the purchase price be seen and picks the plain purchase,
    // return and rework templates; position 14 does the same for the sales and customer-return
    // templates.
    const Case cases[] = {
        {12, "cgjh2.fr3", "cgth2.fr3", "sctkd2.fr3", "spxs4.fr3", "xsth4.fr3"},
        {13, "cgjh.fr3", "cgth.fr3", "sctkd.fr3", "spxs4.fr3", "xsth4.fr3"},
        {14, "cgjh.fr3", "cgth.fr3", "sctkd.fr3", "spxs.fr3", "xsth.fr3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qtczLength);
        setQtcz(QString(c.qtczLength, QLatin1Char('1')));
        ASSERT_TRUE(loadParameters(prompt));
        EXPECT_EQ(canSeePurchasePrice, c.qtczLength >= 13);
        EXPECT_EQ(canSeeSalesPrice, c.qtczLength >= 14);
        EXPECT_EQ(tplPurchase, c.purchase);
        EXPECT_EQ(tplPurchaseReturn, c.purchaseReturn);
        EXPECT_EQ(tplRework, c.rework);
        EXPECT_EQ(tplSales, c.sales);
        EXPECT_EQ(tplCustomerReturn, c.customerReturn);
    }
}

TEST_F(ParametersTest, SalesCostRightIsPosition16OfXsgl) {
    // Fifteen ones in xsgl leave position 16 unset, so the sales cost may not be edited.
    execSql("update jxc_role set xsgl=? where r_sn='100001'", {QString(15, QLatin1Char('1'))});
    ASSERT_TRUE(loadParameters(prompt));
    EXPECT_FALSE(canEditSalesCost);
}

TEST_F(ParametersTest, BackupSettings) {
    EXPECT_EQ(backupHours, 0); // no backup row yet
    EXPECT_EQ(autoBackup, "");
    execSql("insert into jxc_backup (back_auto,back_sj,back_exit) values (1,6,0)");
    ASSERT_TRUE(loadParameters(prompt));
    EXPECT_EQ(backupHours, 6);
    EXPECT_EQ(autoBackup, "1");
    // back_exit 0 comes back as the text False, and toBool reads both the 1 and the False form.
    EXPECT_EQ(backupOnExit, "False");
    EXPECT_TRUE(toBool(autoBackup));
    EXPECT_FALSE(toBool(backupOnExit));
}

TEST_F(ParametersTest, ConsistencyMarker) {
    const struct {
        const char* value;
        bool passes;
    } cases[] = {{"null", true}, {"1", true}, {"0", false}, {"2", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Messages are cleared per case so the check sees only this load's prompt.
        prompt.clear();
        execSql(QStringLiteral("update jxc_xtcs set cs_posfkws=%1").arg(c.value));
        EXPECT_EQ(loadParameters(prompt), c.passes);
        EXPECT_EQ(prompt.saw("数据不符，系统将退出！"), !c.passes);
    }
}

TEST_F(ParametersTest, EmptyRowLeavesEveryParameterEmpty) {
    // Without a parameter row, text parameters become empty and decimals zero, but total decimals
    // still default to 2.
    execSql("delete from jxc_xtcs");
    ASSERT_TRUE(loadParameters(prompt));
    EXPECT_EQ(paraEditSalesPrice, "");
    EXPECT_EQ(paraBalanceMode, "");
    EXPECT_EQ(amountDecimals, 0);
    EXPECT_EQ(qtyDecimals, 0);
    EXPECT_EQ(paraTotalDecimals, "2");
}

TEST_F(ParametersTest, OlderRowStopsTheCopyAtItsFirstMissingColumn) {
    // cs_hcj came with a later version: the globals before it are copied, those after it
    // keep their values.
    execSql("update jxc_xtcs set cs_xgdj=0,cs_shdj=1,cs_xsws=5");
    execSql("alter table jxc_xtcs drop column cs_hcj");
    ASSERT_TRUE(loadParameters(prompt));
    EXPECT_EQ(paraEditSalesPrice, "False"); // before cs_hcj
    EXPECT_EQ(paraAuditOnSave, "False");    // after it: still the value of the last load
    // cs_xsws was set to 5 yet amountDecimals stays 2, so it is copied after cs_hcj.
    EXPECT_EQ(amountDecimals, 2);
    EXPECT_EQ(paraEnterSearch, "False");
}

TEST_F(ParametersTest, RestoringDefaultsKeepsTheUpgradeStamp) {
    execSql("update jxc_xtcs set cs_employdate='2019-04-04',cs_xsws=5,cs_shdj=1");
    // Restoring resets cs_xsws to 2 and cs_shdj to 0 while cs_employdate keeps the value set
    // above.
    restoreDefaultParameters();
    EXPECT_EQ(columnTexts("select cs_employdate||'/'||cs_xsws||'/'||cs_shdj from jxc_xtcs"),
              QStringList{"2019-04-04/2/0"});
}
