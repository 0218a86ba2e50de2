/*
 * Tests the number generators: master serials, catalog serials, dated document numbers, goods and
 * class numbers, and takeDocNo as used inside a transaction. Each test starts from empty colour
 * and goods tables, stores rows holding chosen numbers and checks the next number handed out,
 * including the DbError raised when a stored number is not numeric or a range runs out. The last
 * two tests take numbers from two connections, first in turn on one thread and then from two
 * threads at once, and require the numbers to be distinct.
 */
#include "engine/Numbering.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/DmQuery.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "platform/Clock.h"
#include "support/AccountSetFixture.h"
#include "support/DatabaseProbe.h"

#include <QDate>
#include <QSet>
#include <QSqlDatabase>
#include <thread>

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

void insertColour(const QString& sn) {
    execSql(u("insert into jxc_color (color_sn,color_name) values (?,?)"), {sn, sn});
}

void insertGoods(const QString& sn) {
    execSql(u("insert into jxc_goods (g_sn,g_name) values (?,?)"), {sn, sn});
}

void insertReceiptLine(const QString& number, const QString& operatorName) {
    execSql(u("insert into jxc_jhsp (gl_djh,g_sn,a_name) values (?,'1',?)"),
            {number, operatorName});
}

} // namespace

class NumberingTest : public AccountSetTest {
protected:
    // Empties the colour and goods tables after the fixture's setup, so their serials start from
    // the base value.
    void SetUp() override {
        AccountSetTest::SetUp();
        execSql(u("delete from jxc_color"));
        execSql(u("delete from jxc_goods"));
    }
};

TEST_F(NumberingTest, MasterSerials) {
    // An empty table starts at 100001; after 100001 and 100007 the next is one above the largest,
    // not the gap at 100002.
    EXPECT_EQ(newSn(u("jxc_color"), u("color_sn")), u("100001"));
    insertColour(u("100001"));
    insertColour(u("100007"));
    EXPECT_EQ(newSn(u("jxc_color"), u("color_sn")), u("100008"));

    // The largest text decides: a stored 99 is larger than 100008.
    insertColour(u("99"));
    // The maximum is compared as text, so 99 beats 100008 and the next number is 100.
    EXPECT_EQ(newSn(u("jxc_color"), u("color_sn")), u("100"));
    // ... but a number already there is never handed out again.
    insertColour(u("100"));
    // With 100 stored the result is again 100008, one above the largest numeric value.
    EXPECT_EQ(newSn(u("jxc_color"), u("color_sn")), u("100008"));

    insertColour(u("ABC"));
    // A non-numeric serial in the column and a table argument carrying extra SQL both raise
    // DbError instead of giving a number.
    EXPECT_THROW(newSn(u("jxc_color"), u("color_sn")), DbError);
    EXPECT_THROW(newSn(u("jxc_color where 1=1;--"), u("color_sn")), DbError);
}

TEST_F(NumberingTest, MasterSerialsPastSixDigits) {
    insertColour(u("999999"));
    // Serials grow past six digits without wrapping: 999999 is followed by 1000000, then 1000001.
    EXPECT_EQ(newSn(u("jxc_color"), u("color_sn")), u("1000000"));
    insertColour(u("1000000"));
    EXPECT_EQ(newSn(u("jxc_color"), u("color_sn")), u("1000001"));
}

TEST_F(NumberingTest, CatalogSerials) {
    connectCatalog();
    // Catalog serials come from the catalog database, so its connection is opened before the call
    // and closed after.
    EXPECT_EQ(newCatalogSn(u("jxc_xtzt"), u("zt_sn")), u("100002"));
    disconnectCatalog();
}

TEST_F(NumberingTest, DocumentNumbers) {
    const QString t = u("jxc_jhsp");
    const QString c = u("gl_djh");
    // A document number is the prefix, the date as yymmdd and a five-digit serial that starts at
    // 10001; with 10001 and 10002 stored the next is 10003.
    EXPECT_EQ(newDocNoForDate(t, c, u("CJ"), u("2019-03-05")), u("CJ19030510001"));
    insertReceiptLine(u("CJ19030510001"), operatorName);
    insertReceiptLine(u("CJ19030510002"), operatorName);
    EXPECT_EQ(newDocNoForDate(t, c, u("CJ"), u("2019-03-05")), u("CJ19030510003"));
    // Other prefixes and days have sequences of their own.
    EXPECT_EQ(newDocNoForDate(t, c, u("CT"), u("2019-03-05")), u("CT19030510001"));
    EXPECT_EQ(newDocNoForDate(t, c, u("CJ"), u("2019-03-06")), u("CJ19030610001"));
    // A serial below 10000 counts as 10000.
    insertReceiptLine(u("CJ19030700005"), operatorName);
    // A stored serial of 00005 counts as 10000, so the next is 10001.
    EXPECT_EQ(newDocNoForDate(t, c, u("CJ"), u("2019-03-07")), u("CJ19030710001"));

    const QString today = Clock::today().toString(u("yyyy-MM-dd"));
    // newDocNo gives the same number as newDocNoForDate with today's date from Clock.
    EXPECT_EQ(newDocNo(t, c, u("CJ")), newDocNoForDate(t, c, u("CJ"), today));

    // A date not in yyyy-MM-dd form, and a stored number whose serial holds a letter, both raise
    // DbError.
    EXPECT_THROW(newDocNoForDate(t, c, u("CJ"), u("05.03.2019")), DbError);
    insertReceiptLine(u("CJ1903081000X"), operatorName);
    EXPECT_THROW(newDocNoForDate(t, c, u("CJ"), u("2019-03-08")), DbError);
}

TEST_F(NumberingTest, DocumentNumbersAcrossADayChange) {
    const QString t = u("jxc_jhsp");
    const QString c = u("gl_djh");
    QString last;
    // Each number is stored before the next call, so the three run from 10001 to 10003.
    for (int i = 0; i < 3; ++i) {
        last = newDocNoForDate(t, c, u("XS"), u("2023-12-31"));
        insertReceiptLine(last, operatorName);
    }
    EXPECT_EQ(last, u("XS23123110003"));
    // A new day restarts at 10001, and asking for the earlier day again continues that day's
    // sequence at 10004.
    EXPECT_EQ(newDocNoForDate(t, c, u("XS"), u("2024-01-01")), u("XS24010110001"));
    EXPECT_EQ(newDocNoForDate(t, c, u("XS"), u("2023-12-31")), u("XS23123110004"));
}

TEST_F(NumberingTest, SerialAtItsLimitIsAnError) {
    // 99999 is the last serial: 99998 stored gives 99999, 99999 stored raises DbError, and the
    // next day is unaffected.
    insertReceiptLine(u("CJ19030599998"), operatorName);
    EXPECT_EQ(newDocNoForDate(u("jxc_jhsp"), u("gl_djh"), u("CJ"), u("2019-03-05")),
              u("CJ19030599999"));
    insertReceiptLine(u("CJ19030599999"), operatorName);
    EXPECT_THROW(newDocNoForDate(u("jxc_jhsp"), u("gl_djh"), u("CJ"), u("2019-03-05")), DbError);
    EXPECT_EQ(newDocNoForDate(u("jxc_jhsp"), u("gl_djh"), u("CJ"), u("2019-03-06")),
              u("CJ19030610001"));
}

TEST_F(NumberingTest, AccountNumbersCountTheRegistrations) {
    // For the YS prefix the registrations in jxc_ysyfk_dj count too: their 10005 beats the 10002
    // in jxc_ysyfk, giving 10006.
    execSql(u("insert into jxc_ysyfk_dj (gl_djh) values ('YS19030510005')"));
    execSql(u("insert into jxc_ysyfk (gl_djh) values ('YS19030510002')"));
    EXPECT_EQ(newDocNoForDate(u("jxc_ysyfk"), u("gl_djh"), u("YS"), u("2019-03-05")),
              u("YS19030510006"));
    // Other prefixes do not look at the registrations.
    execSql(u("insert into jxc_ysyfk_dj (gl_djh) values ('CJ19030510005')"));
    EXPECT_EQ(newDocNoForDate(u("jxc_jhsp"), u("gl_djh"), u("CJ"), u("2019-03-05")),
              u("CJ19030510001"));
}

TEST_F(NumberingTest, UsedByOther) {
    const QString t = u("jxc_jhsp");
    const QString c = u("gl_djh");
    // Once a row of the current operator also holds the number, the answer is false even though
    // the other operator's row remains.
    EXPECT_FALSE(isUsedByOther(t, c, u("CJ19030510001")));
    insertReceiptLine(u("CJ19030510001"), u("张三"));
    EXPECT_TRUE(isUsedByOther(t, c, u("CJ19030510001")));
    insertReceiptLine(u("CJ19030510001"), operatorName);
    EXPECT_FALSE(isUsedByOther(t, c, u("CJ19030510001")));
}

TEST_F(NumberingTest, GoodsNumbers) {
    // The first goods number of a class is its prefix padded with zeros to eight digits and ending
    // in 1.
    EXPECT_EQ(newGoodsSn(u("2")), u("20000001"));
    insertGoods(u("20000001"));
    EXPECT_EQ(newGoodsSn(u("2")), u("20000002"));
    // Numbers continue in the length the operator entered last.
    insertGoods(u("2001"));
    // After a four-digit entry the next number keeps four digits: 2001 gives 2002.
    EXPECT_EQ(newGoodsSn(u("2")), u("2002"));
    // ... at most eight digits.
    insertGoods(u("2000000000"));
    // A ten-digit last entry exceeds eight digits, so numbering returns to the eight-digit
    // sequence after 20000001; longer prefixes fill the remaining digits, 15 giving 15000001 and
    // 2148 giving 21480001.
    EXPECT_EQ(newGoodsSn(u("2")), u("20000002"));
    EXPECT_EQ(newGoodsSn(u("15")), u("15000001"));
    EXPECT_EQ(newGoodsSn(u("2148")), u("21480001"));
}

TEST_F(NumberingTest, GoodsNumbersAreNeverHandedOutTwice) {
    insertGoods(u("20000001"));
    // The last number entered does not read as an integer: the rule falls back on the first
    // number of the class, which is taken, so the eight-digit numbers continue.
    insertGoods(u("2.5"));
    EXPECT_EQ(newGoodsSn(u("2")), u("20000002"));

    // The eight-digit range of a class is used up.
    insertGoods(u("29999999"));
    // With 29999999 stored the next number would not fit in eight digits, so DbError is raised
    // rather than a longer number.
    EXPECT_THROW(newGoodsSn(u("2")), DbError);
}

TEST_F(NumberingTest, ClassNumbers) {
    execSql(u("insert into jxc_goodsclass (gc_name,gc_pid,gc_key,gc_sn) values ('日用品',1,3,'')"));
    // The argument is the class's gc_key; a class under parent 1 gets the four-digit 1001, a class
    // under parent 2 gets that parent's number followed by three digits from 100.
    EXPECT_EQ(newClassSn(u("3")), u("1001"));
    execSql(u("insert into jxc_goodsclass (gc_name,gc_pid,gc_key,gc_sn) values ('牙刷',2,4,'')"));
    EXPECT_EQ(newClassSn(u("4")), u("1000100"));
    execSql(u("update jxc_goodsclass set gc_sn='1000100' where gc_key=4"));
    execSql(u("insert into jxc_goodsclass (gc_name,gc_pid,gc_key,gc_sn) values ('牙膏',2,5,'')"));
    // With a sibling at 1000100 the next child is 1000101; an unknown key raises DbError.
    EXPECT_EQ(newClassSn(u("5")), u("1000101"));
    EXPECT_THROW(newClassSn(u("99")), DbError);

    // Beyond the ranges: no number is repeated.
    execSql(u("update jxc_goodsclass set gc_sn='1000999' where gc_key=4"));
    EXPECT_THROW(newClassSn(u("5")), DbError);
    execSql(u("update jxc_goodsclass set gc_sn='9999' where gc_key=2"));
    EXPECT_THROW(newClassSn(u("3")), DbError);
}

TEST_F(NumberingTest, FillAndRenameClassRow) {
    execSql(u("insert into jxc_goodsclass (gc_name,gc_pid,gc_key) values ('办公用品',1,3)"));
    DmQuery q(u("Q_Class"), kWorkConnection);
    openQuery(q, u("select * from jxc_goodsclass where gc_key=3"));
    // Filling the opened row sets its number, short code and gc_cid from gc_key; renaming then
    // changes name and short code but keeps the number.
    fillClassRow(q, 0);
    EXPECT_EQ(q.text(0, u("gc_sn")), u("1001"));
    EXPECT_EQ(q.text(0, u("gc_jm")), u("BGYP"));
    EXPECT_EQ(q.text(0, u("gc_cid")), u("3"));
    renameClass(q, 0, u("文具"));
    EXPECT_EQ(q.text(0, u("gc_name")), u("文具"));
    EXPECT_EQ(q.text(0, u("gc_jm")), u("WJ"));
    EXPECT_EQ(q.text(0, u("gc_sn")), u("1001"));
}

namespace {

// Connection name of the second handle on the same database.
const QString kSecond = QStringLiteral("second");

// Takes a receipt number for the fixed day and stores a line carrying it within one transaction on
// the named connection, committing before it returns.
QString takeReceiptNo(const QString& connection, const QString& who) {
    Transaction tx(connection);
    const QString number =
        takeDocNo({u("jxc_jhsp")}, u("CJ"), u("2019-03-05"), DocNoState::Open, connection);
    execSqlOn(connection, u("insert into jxc_jhsp (gl_djh,g_sn,a_name) values (?,'1',?)"),
              {number, who});
    tx.commit();
    return number;
}

} // namespace

// Five turns per connection give ten consecutive numbers, 10001 to 10010, all distinct, so each
// connection sees the other's committed line.
TEST_F(NumberingTest, TwoConnectionsTakingNumbersInTurn) {
    openSameDatabase(kSecond);
    QStringList numbers;
    for (int i = 0; i < 5; ++i) {
        numbers << takeReceiptNo(kWorkConnection, u("甲"));
        numbers << takeReceiptNo(kSecond, u("乙"));
    }
    closeConnection(kSecond);
    EXPECT_EQ(numbers.first(), u("CJ19030510001"));
    EXPECT_EQ(numbers.last(), u("CJ19030510010"));
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size());
}

TEST_F(NumberingTest, TwoProgramsTakingNumbersAtOnce) {
    const QStringList names = {u("taker1"), u("taker2")};
    // The transaction guard keeps its state per connection name; make the entries here,
    // so the two threads only touch their own.
    for (const QString& name : names) {
        openSameDatabase(name);
        Transaction(name).commit();
        closeConnection(name);
    }
    constexpr int perProgram = 40;
    QStringList errors[2];
    // Each thread opens its own connection, takes forty numbers and collects DbError messages
    // instead of letting them leave the thread; it closes and removes its connection itself.
    auto program = [&](int index) {
        const QString name = names.at(index);
        try {
            openSameDatabase(name);
            for (int i = 0; i < perProgram; ++i)
                takeReceiptNo(name, name);
        } catch (const DbError& e) {
            errors[index] << e.message();
        }
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    };
    std::thread first(program, 0);
    std::thread second(program, 1);
    first.join();
    second.join();
    EXPECT_TRUE(errors[0].isEmpty()) << errors[0].join(u("; ")).toStdString();
    EXPECT_TRUE(errors[1].isEmpty()) << errors[1].join(u("; ")).toStdString();

    // Both threads together must leave eighty rows with eighty distinct numbers, the largest being
    // serial 10080, so no number was skipped or reused.
    EXPECT_EQ(getScalar(u("select count(*) from jxc_jhsp")), QString::number(2 * perProgram));
    EXPECT_EQ(getScalar(u("select count(distinct gl_djh) from jxc_jhsp")),
              QString::number(2 * perProgram));
    EXPECT_EQ(getScalar(u("select max(gl_djh) from jxc_jhsp")),
              u("CJ190305%1").arg(10000 + 2 * perProgram));
}
