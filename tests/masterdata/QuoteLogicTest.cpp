/*
 * Checks the customer-quote logic without any window: adding, changing and deleting quotes, the
 * price a new quote proposes, which goods may be quoted, and the price a sale proposes for each
 * customer. QuoteLogicTest seeds two goods and two customers on different levels. It also saves
 * the global price parameters, so each test may change them and TearDown puts them back. Two
 * parameterised suites run the price rule and the sales-price choice over case tables, and each
 * instance is named by its label.
 */
#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"
#include "engine/Prices.h"
#include "masterdata/partners/KhbjLogic.h"
#include "masterdata/partners/PartnerLogic.h"
#include "platform/Clock.h"

#include <QDate>
#include <QSqlRecord>

namespace {

class QuoteLogicTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        // G1 has purchase price 4.5, price 9, level price 8 and g_jy 0; G2 has g_jy 1, which keeps
        // it out of the quotable goods.
        execSql(QStringLiteral(
            "insert into jxc_goods (g_sn,g_name,g_jj,g_sj,g_sj1,g_jy,dw_name,gg_name) values "
            "('G1','螺丝',4.5,9,8,0,'个','M3')"));
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jj,g_sj,g_sj1,g_jy) values "
                               "('G2','停用品',1,2,2,1)"));
        // The retail customer is on level 1000 and the wholesale one on 1001; addPartner returns
        // the new serial, which is then used as kh_sn.
        retail = customer(QStringLiteral("零售甲"), QStringLiteral("1000"));
        wholesale = customer(QStringLiteral("批发乙"), QStringLiteral("1001"));
        // paraSalesPriceDefault and paraPriceLevels are process-wide, so they are saved here and
        // restored in TearDown to keep one test's settings out of the next.
        savedDefault = paraSalesPriceDefault;
        savedLevels = paraPriceLevels;
    }
    void TearDown() override {
        paraSalesPriceDefault = savedDefault;
        paraPriceLevels = savedLevels;
        AccountSetTest::TearDown();
    }
    QString customer(const QString& name, const QString& level) {
        PartnerFields f;
        f.name = name;
        f.levelSn = level;
        return addPartner(PartyKind::Customer, f, prompt);
    }
    // Lists a customer's quotes as g_sn:g_name:kb_dj:kb_note strings in the order
    // customerQuotesSql returns them, so whole rows compare in one assertion.
    QStringList quotesOf(const QString& sn) const {
        QStringList out;
        for (const QSqlRecord& r : selectRecords(customerQuotesSql(), {sn}))
            out.append(QStringList{variantText(r.value("g_sn")), variantText(r.value("g_name")),
                                   variantText(r.value("kb_dj")), variantText(r.value("kb_note"))}
                           .join(u':'));
        return out;
    }

    QString retail, wholesale, savedDefault, savedLevels;
};

struct PriceCase {
    const char* label;
    double price;
    const char* notice; // empty: saved
};

// Zero, negative and 0.001 all get the same notice; 0.001 is above zero yet refused, so the rule
// is checked on the rounded price, as the label says.
const PriceCase kPriceCases[] = {
    {"Zero", 0, "商品价格必须大于0，重新输入！"},
    {"Negative", -3, "商品价格必须大于0，重新输入！"},
    {"RoundsToZero", 0.001, "商品价格必须大于0，重新输入！"},
    {"Positive", 7.25, ""},
};

class QuotePriceTest : public QuoteLogicTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(QuotePriceTest, AddAndModifyRefuseAPriceNotAboveZero) {
    const PriceCase& c = GetParam();
    const bool added =
        addQuote(retail, QStringLiteral("G1"), c.price, QStringLiteral("首单"), prompt);
    // An empty notice means the quote was saved and nothing was shown; otherwise exactly that one
    // notice was shown.
    EXPECT_EQ(added, *c.notice == 0);
    EXPECT_EQ(prompt.texts(), *c.notice ? QStringList{QString::fromUtf8(c.notice)} : QStringList{});
    // A valid quote for the other customer gives modifyQuote an existing row, so the same price
    // rule is also checked on modification.
    ASSERT_TRUE(addQuote(wholesale, QStringLiteral("G1"), 5, {}, prompt));
    const qint64 id =
        getScalar(QStringLiteral("select id from jxc_khbj where kh_sn=?"), {wholesale})
            .toLongLong();
    // Cleared so the second check sees only the notices from modifyQuote.
    prompt.clear();
    EXPECT_EQ(modifyQuote(id, c.price, QStringLiteral("改"), prompt), *c.notice == 0);
    EXPECT_EQ(prompt.texts(), *c.notice ? QStringList{QString::fromUtf8(c.notice)} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Cases, QuotePriceTest, ::testing::ValuesIn(kPriceCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(QuoteLogicTest, OneQuotePerGoodsAndCustomer) {
    ASSERT_TRUE(addQuote(retail, QStringLiteral("G1"), 7, QStringLiteral("a'b"), prompt));
    EXPECT_FALSE(addQuote(retail, QStringLiteral("G1"), 6, {}, prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("商品报价信息已存在，不能加入！"));
    // Another customer may quote the same goods.
    EXPECT_TRUE(addQuote(wholesale, QStringLiteral("G1"), 6, {}, prompt));
    // The note's apostrophe is stored as a typographic quote, so a'b reads back as a‘b, and an
    // empty note reads back empty.
    EXPECT_EQ(quotesOf(retail), QStringList{QStringLiteral("G1:螺丝:7:a‘b")});
    EXPECT_EQ(quotesOf(wholesale), QStringList{QStringLiteral("G1:螺丝:6:")});

    const qint64 id =
        getScalar(QStringLiteral("select id from jxc_khbj where kh_sn=?"), {retail}).toLongLong();
    // Date and user are first set to other values, so the assertion shows what the modification
    // rewrites: price, note and date become 7.5, the new note and today, while a_name stays other.
    execSql(QStringLiteral("update jxc_khbj set kb_date='2020-01-01',a_name='other' where id=?"),
            {id});
    ASSERT_TRUE(modifyQuote(id, 7.5, QStringLiteral("调价"), prompt));
    EXPECT_EQ(
        getScalar(
            QStringLiteral(
                "select kb_dj||'/'||kb_note||'/'||kb_date||'/'||a_name from jxc_khbj where id=?"),
            {id}),
        QStringLiteral("7.5/调价/") + Clock::today().toString(QStringLiteral("yyyy-MM-dd")) +
            QStringLiteral("/other"));

    // The scripted No cancels the first delete; once the script is used up, the second
    // confirmation goes through.
    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(deleteQuote(id, prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定要删除当前客户报价吗！"));
    EXPECT_TRUE(deleteQuote(id, prompt));
    EXPECT_TRUE(quotesOf(retail).isEmpty());
}

TEST_F(QuoteLogicTest, NewQuoteProposesThePurchasePriceAndOffersEnabledGoodsOnly) {
    // A new quote proposes G1's purchase price g_jj, 4.5, rather than its price of 9.
    EXPECT_DOUBLE_EQ(proposedQuotePrice(QStringLiteral("G1")), 4.5);
    // quotableGoodsSql is wrapped as a subquery to read only g_sn; G2 drops out because its g_jy
    // is 1.
    EXPECT_EQ(columnTexts(QStringLiteral("select g_sn from (") + quotableGoodsSql() +
                          QStringLiteral(") as q")),
              QStringList{QStringLiteral("G1")});
}

// The price a sale proposes from the quotes, per customer and price level.
struct LevelCase {
    const char* label;
    bool wholesaleCustomer;
    bool quoteGiven;
    const char* priceLevels; // paraPriceLevels
    const char* expected;
};

// Traced on G1: a retail customer takes its own quote of 7, or the price of 9 without one; the
// customer on level 1001 takes the level price of 8 while levels are on (1), and its quote of 7
// when they are off (0).
const LevelCase kLevelCases[] = {
    {"RetailWithQuote", false, true, "1", "7"},
    {"RetailWithoutQuote", false, false, "1", "9"},
    {"LevelCustomerTakesTheLevelPrice", true, true, "1", "8"},
    {"LevelsOffTakesTheQuote", true, true, "0", "7"},
};

class QuoteLevelTest : public QuoteLogicTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(QuoteLevelTest, SalesProposeTheQuoteWhereNoLevelApplies) {
    const LevelCase& c = GetParam();
    paraSalesPriceDefault = QStringLiteral("1");
    paraPriceLevels = QString::fromLatin1(c.priceLevels);
    const QString who = c.wholesaleCustomer ? wholesale : retail;
    if (c.quoteGiven) {
        ASSERT_TRUE(addQuote(who, QStringLiteral("G1"), 7, {}, prompt));
    }
    // Another customer's quote never counts.
    ASSERT_TRUE(addQuote(QStringLiteral("100001"), QStringLiteral("G1"), 3, {}, prompt));
    // customerPrice returns the price as text, which is compared with the case's expected string.
    EXPECT_EQ(customerPrice(who, QStringLiteral("G1")), QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, QuoteLevelTest, ::testing::ValuesIn(kLevelCases),
                         [](const auto& p) { return std::string(p.param.label); });

} // namespace
