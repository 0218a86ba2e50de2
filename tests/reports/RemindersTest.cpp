/*
 * Checks the SQL behind the start-up reminders: goods below their minimum stock, and customers
 * whose latest ledger row still carries a balance. Each fixture helper asks a builder for its
 * statement and bind list, runs them through rows and keeps the named columns, so, as the
 * expectations show, each row comes back as one slash-joined text such as "S2/4/5". Each test
 * writes its own goods, documents and customers through the ReportsTest helpers before querying.
 * The last test checks which customer-field texts mean every customer and how the reminder count
 * is worded.
 */
#include "ReportsTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "reports/KcbjLogic.h"

namespace {

class RemindersTest : public ReportsTest {
protected:
    // The builder fills binds as it writes its placeholders, so binds starts empty and goes to
    // rows with that same statement; "-1" is passed below for every warehouse together.
    static QStringList alarm(const QString& warehouse, const QString& key = {}) {
        QVariantList binds;
        const QString sql = stockAlarmSql(warehouse, key, binds);
        return rows(sql, binds, {"g_sn", "kc", "g_zdkc"});
    }
    // With all true every customer is a candidate; with all false only the customer whose number
    // is given.
    static QStringList owing(bool all, const QString& customer = {}) {
        QVariantList binds;
        const QString sql = customersOwingSql(all, customer, binds);
        return rows(sql, binds, {"kh_name", "gl_djh", "k_rq", "k_ljje"});
    }
};

} // namespace

// Exactly the enabled goods below their minimum stock, lowest stock first.
TEST_F(RemindersTest, StockAlarmListsTheGoodsBelowTheirMinimum) {
    // The third argument is the minimum stock, as the trailing notes read; S4's last argument
    // marks it disabled.
    addGoods(QStringLiteral("S1"), QStringLiteral("螺丝"), 5);             // at its minimum
    addGoods(QStringLiteral("S2"), QStringLiteral("螺母"), 5);             // one below
    addGoods(QStringLiteral("S3"), QStringLiteral("垫片"), 0);             // below a minimum of 0
    addGoods(QStringLiteral("S4"), QStringLiteral("弹簧"), 5, 0, 0, true); // disabled
    addGoods(QStringLiteral("S5"), QStringLiteral("轴承"), 10); // enough in all, short in one
    addGoods(QStringLiteral("S6"), QStringLiteral("铆钉"), 0);  // nothing, no minimum
    // Goods 00000000 never appears in the expected lists, so the query must leave that row out
    // even with a minimum of 5.
    execSql(QStringLiteral("update jxc_goods set g_zdkc=5 where g_sn='00000000'"));
    // S1 receives exactly its minimum of 5; the alarm is strict, so "at its minimum" is not
    // listed.
    receive(QStringLiteral("CJ25030110001"), QStringLiteral("2025-03-01"), QStringLiteral("S1"), 5,
            2);
    receive(QStringLiteral("CJ25030110002"), QStringLiteral("2025-03-01"), QStringLiteral("S2"), 4,
            2);
    receive(QStringLiteral("CJ25030110003"), QStringLiteral("2025-03-01"), QStringLiteral("S5"), 20,
            2);
    // S5 gets 20 in the default warehouse and 3 in 100002: 23 in all meets the minimum of 10, but
    // 100002 alone is short.
    receive(QStringLiteral("CJ25030110004"), QStringLiteral("2025-03-01"), QStringLiteral("S5"), 3,
            2, QStringLiteral("100002"));
    // Selling 2 of S3 with none received leaves -2, below a minimum of 0.
    sell({QStringLiteral("XS25030210001"), QStringLiteral("2025-03-02"), QStringLiteral("100002"),
          QStringLiteral("100002"), QStringLiteral("100001"), 20, 20},
         {{QStringLiteral("S3"), 2, 10, 0}});

    // Lowest stock first: S3 at -2 comes before S2 at 4; S6 at 0 with minimum 0 is not below it,
    // and disabled S4 is absent.
    EXPECT_EQ(alarm(QStringLiteral("-1")), QStringList({"S3/-2/0", "S2/4/5"}));
    // The key is trimmed and matches both 螺丝 and 螺母, but S1 sits at its minimum, so only S2
    // remains.
    EXPECT_EQ(alarm(QStringLiteral("-1"), QStringLiteral(" 螺 ")), QStringList{"S2/4/5"});
    EXPECT_EQ(alarm(QStringLiteral("-1"), QStringLiteral("s3")), QStringList{"S3/-2/0"});
    // The quote text travels as a bound value, so it matches nothing rather than every row.
    EXPECT_TRUE(alarm(QStringLiteral("-1"), QStringLiteral("x' or '1'='1")).isEmpty());
    // One warehouse: its own stock rows against the minimum.
    EXPECT_EQ(alarm(QStringLiteral("100002")), QStringList{"S5/3/10"});
    // Warehouse 100001 holds S5's 20 units, enough there, while S3 and S2 moved only through it.
    EXPECT_EQ(alarm(QStringLiteral("100001")), QStringList({"S3/-2/0", "S2/4/5"}));
}

// Each enabled customer whose latest ledger row carries a balance, once, with that row.
TEST_F(RemindersTest, CustomersWhoOweMoney) {
    // Adds 100004, enabled, and 100005 with kh_forbid 1, both under customer type 1000.
    for (const char* sn : {"100004", "100005"})
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,"
                               "kh_pl,kh_forbid,kt_sn) values (?,?,'',0,0,0,?,'1000')"),
                {QString::fromLatin1(sn),
                 QString::fromLatin1(sn) == u"100004" ? QStringLiteral("预付客户")
                                                      : QStringLiteral("停用客户"),
                 QString::fromLatin1(sn) == u"100005" ? 1 : 0});
    addGoods(QStringLiteral("A"), QStringLiteral("普通商品"));
    const QString zhang = QStringLiteral("100002");
    // 华北商贸 owed 800 and paid it off: no longer reminded.
    sell({QStringLiteral("XS25030110001"), QStringLiteral("2025-03-01"), zhang,
          QStringLiteral("100002"), QStringLiteral("100001"), 1000, 200},
         {{QStringLiteral("A"), 10, 100}});
    // 1000 sold with 200 paid leaves 800, and this receipt brings the latest balance to zero.
    receipt(QStringLiteral("100002"), QStringLiteral("2025-03-05"), 800, zhang);
    // 江南百货 owes 500, from two sales of one day (the later one counts).
    sell({QStringLiteral("XS25030210001"), QStringLiteral("2025-03-02"), zhang,
          QStringLiteral("100003"), QStringLiteral("100001"), 300, 0},
         {{QStringLiteral("A"), 3, 100}});
    // Same-day sales accumulate to 300 then 500; the later document's row, with 500, is the one
    // listed.
    sell({QStringLiteral("XS25030210002"), QStringLiteral("2025-03-02"), zhang,
          QStringLiteral("100003"), QStringLiteral("100001"), 200, 0},
         {{QStringLiteral("A"), 2, 100}});
    // 预付客户 paid 300 in advance; 停用客户 owes but is disabled.
    const QString prepaid =
        receipt(QStringLiteral("100004"), QStringLiteral("2025-03-03"), 300, zhang);
    receivable(QStringLiteral("100005"), QStringLiteral("2025-03-03"), 50, zhang);

    // A negative balance of -300 from the advance payment still counts as carrying a balance.
    EXPECT_EQ(owing(true), QStringList({"江南百货/XS25030210002/2025-03-02/500",
                                        "预付客户/" + prepaid + "/2025-03-03/-300"}));
    EXPECT_EQ(owing(false, QStringLiteral("100004")),
              QStringList{"预付客户/" + prepaid + "/2025-03-03/-300"});
    // Customer 100002 exists but its latest balance is zero, so nothing is listed.
    EXPECT_TRUE(owing(false, QStringLiteral("100002")).isEmpty());
    // Text typed but never picked names no customer.
    EXPECT_TRUE(owing(false, QString()).isEmpty());
}

TEST_F(RemindersTest, CustomerFieldAndCounts) {
    // Blank, spaces only and 全部客户 with or without surrounding spaces all mean every customer.
    for (const char* all : {"", "  ", "全部客户", " 全部客户 "})
        EXPECT_TRUE(customerFieldMeansAll(QString::fromUtf8(all))) << all;
    EXPECT_FALSE(customerFieldMeansAll(QStringLiteral("江南")));
    // The count is the number, one space, then 条, zero included.
    EXPECT_EQ(reminderCountText(0), QStringLiteral("0 条"));
    EXPECT_EQ(reminderCountText(12), QStringLiteral("12 条"));
}
