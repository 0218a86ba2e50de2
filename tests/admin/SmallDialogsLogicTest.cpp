/*
 * Tests the tip-of-the-day, per-operator skin and print-style chooser logic. Tip and skin tests
 * run on the seeded account-set fixture and check both the returned values and the rows left in
 * jxc_mryt and jxc_skin. Print-style tests set the price-right and template globals directly, then
 * check which template is offered first and what a choice stores back.
 */
#include "support/AccountSetFixture.h"

#include "admin/MrytLogic.h"
#include "admin/PrinSeleLogic.h"
#include "admin/SkinLogic.h"
#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"

namespace {

// A fixed date keeps the results stable; it is the value expected in mr_rq as 2019-03-05.
const QDate kToday(2019, 3, 5);

using TipTest = AccountSetTest;
using SkinTest = AccountSetTest;

// Reads the id of the tip marked '1'. The tests expect only one row to carry that mark at a time.
qint64 markedTip() {
    return getScalar("select id from jxc_mryt where mr_state='1'").toLongLong();
}

} // namespace

TEST_F(TipTest, FirstShowingTakesTheTipAfterOneShownOnAnotherDay) {
    // The seed tips were all last shown on 2011-1-1.
    const Tip tip = tipOfTheDay(kToday);
    EXPECT_EQ(tip.id, 2);
    EXPECT_TRUE(tip.text.startsWith(QStringLiteral("商品的自动编号规则")));
    EXPECT_EQ(markedTip(), 2);
    EXPECT_EQ(getScalar("select mr_rq from jxc_mryt where id=2"), QStringLiteral("2019-03-05"));
    EXPECT_EQ(getScalar("select count(*) from jxc_mryt where mr_state='1'"), QStringLiteral("1"));
}

TEST_F(TipTest, TipsNeverShownStartWithTheLowestUnmarkedOne) {
    // Clearing every date and mark leaves no tip recorded as shown.
    execSql("update jxc_mryt set mr_rq='', mr_state='0'");
    execSql("update jxc_mryt set mr_state='1' where id=1");
    EXPECT_EQ(tipOfTheDay(kToday).id, 2);
    // The same day again shows the same first unmarked tip.
    execSql("update jxc_mryt set mr_state='0'");
    // With every mark cleared, the first call takes id 1 and marks it, so the next call moves on
    // to id 2.
    EXPECT_EQ(tipOfTheDay(kToday).id, 1);
    EXPECT_EQ(tipOfTheDay(kToday).id, 2);
}

TEST_F(TipTest, NextAndPreviousWrapRound) {
    EXPECT_EQ(nextTip(5, kToday).id, 6);
    // Id 6 is the last seed tip, so stepping forward wraps to 1 and marks it.
    EXPECT_EQ(nextTip(6, kToday).id, 1);
    EXPECT_EQ(markedTip(), 1);
    EXPECT_EQ(previousTip(1, kToday).id, 6);
    EXPECT_EQ(previousTip(3, kToday).id, 2);
}

TEST_F(TipTest, EmptyTableShowsNothingAndChangesNothing) {
    execSql("delete from jxc_mryt");
    // An empty table yields id 0 and an empty text.
    EXPECT_EQ(tipOfTheDay(kToday).id, 0);
    EXPECT_EQ(nextTip(0, kToday).text, QString());
}

TEST_F(TipTest, UntickingShowAtStartUpStoresItOff) {
    storeShowTips(false);
    // Reloading shows the flag was stored, not only set in memory.
    loadParameters();
    EXPECT_EQ(paraShowTips, QStringLiteral("False"));
    storeShowTips(true);
    loadParameters();
    EXPECT_EQ(paraShowTips, QStringLiteral("True"));
}

TEST_F(SkinTest, OperatorsWithoutAChoiceGetTheDefaultAndChoicesStaySeparate) {
    EXPECT_EQ(operatorSkin("张三"), QStringLiteral("iMaginary"));
    // The first lookup also inserts a row for the operator.
    EXPECT_EQ(getScalar("select count(*) from jxc_skin where a_name='张三'"), QStringLiteral("1"));
    storeOperatorSkin("张三", "Blue");
    EXPECT_EQ(operatorSkin("张三"), QStringLiteral("Blue"));
    EXPECT_EQ(operatorSkin("admin"), QStringLiteral("iMaginary"));
    // Two rows, because the lookup for admin added its own.
    EXPECT_EQ(getScalar("select count(*) from jxc_skin"), QStringLiteral("2"));
}

TEST(PrintStyle, ChooserStartsOnTheTemplateInForce) {
    canSeePurchasePrice = true;
    tplPurchase = QStringLiteral("cgjh2.fr3");
    const PrintStyles styles = printStyles("cgjh");
    EXPECT_EQ(styles.first.caption, QStringLiteral("采购进货单"));
    EXPECT_EQ(styles.second.caption, QStringLiteral("采购进货单(无进价)"));
    EXPECT_EQ(initialPrintStyle(styles), QStringLiteral("cgjh2.fr3"));
    EXPECT_EQ(choosePrintStyle(styles, "cgjh.fr3"), QStringLiteral("cgjh.fr3"));
    EXPECT_EQ(tplPurchase, QStringLiteral("cgjh.fr3"));
    // With no template in force, the chooser falls back to the first style.
    tplPurchase.clear();
    EXPECT_EQ(initialPrintStyle(styles), QStringLiteral("cgjh.fr3"));
}

TEST(PrintStyle, PricedTemplateIsNotOfferedWithoutThePriceRight) {
    canSeeSalesPrice = false;
    tplSales = QStringLiteral("spxs.fr3");
    const PrintStyles styles = printStyles("spxs");
    EXPECT_FALSE(styles.first.allowed);
    // The priced style is disallowed, so the unpriced spxs4.fr3 is offered and is forced even when
    // spxs.fr3 is chosen.
    EXPECT_EQ(initialPrintStyle(styles), QStringLiteral("spxs4.fr3"));
    EXPECT_EQ(choosePrintStyle(styles, "spxs.fr3"), QStringLiteral("spxs4.fr3"));
    EXPECT_EQ(tplSales, QStringLiteral("spxs4.fr3"));
    // Restores the global so later tests see the price right on.
    canSeeSalesPrice = true;
}
