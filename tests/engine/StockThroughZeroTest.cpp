#include "PostingTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/LineAmounts.h"
#include "engine/LossPosting.h"
#include "engine/ProductionPosting.h"
#include "engine/Recost.h"
#include "engine/StocktakePosting.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

#include <initializer_list>

// Stock taken below zero and brought back, through the postings of the documents: a row at the
// average (a customer return, a stocktake gain counted at the stock's cost) keeps the average it
// booked at; a row at its own amount where the books know no cost (an overflow) is taken as a
// receipt or a production receipt is. Every row moves the stock value by what it books or by a
// revaluation it states, and walking the goods again changes nothing.
class StockThroughZeroTest : public PostingTest {
protected:
    int serial = 10000;

    QString number(const char* prefix, const QString& date) {
        return QString::fromLatin1(prefix) + date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2) +
               QString::number(++serial);
    }

    void receipt(const QString& goods, const QString& date, double qty, double amount) {
        post(QStringLiteral("CJ"), number("CJ", date), {date},
             {{goods.toLatin1().constData(), qty, amount / qty}});
    }
    void sale(const QString& goods, const QString& date, double qty) {
        post(QStringLiteral("XS"), number("XS", date), {date},
             {{goods.toLatin1().constData(), qty, 2}});
    }
    void customerReturn(const QString& goods, const QString& date, double qty) {
        post(QStringLiteral("XT"), number("XT", date), {date},
             {{goods.toLatin1().constData(), qty, 2}});
    }

    // A count of `counted` audited, its line at the book quantity and cost of the stock row, as
    // the stocktake window picks them.
    void count(const QString& goods, const QString& date, double counted) {
        const QString no = number("PD", date);
        execSql(QStringLiteral("insert into jxc_kcpd (gl_djh,ck_sn,pd_rq,pd_status,u_sn,pd_note,"
                               "a_name) values (?,'100001',?,1,'100001','','admin')"),
                {no, date});
        const QSqlRecord book =
            selectRecords(QStringLiteral("select kc_sl,kc_cbj from jxc_kcsp where g_sn=? and "
                                         "ck_sn='100001'"),
                          {goods})
                .first();
        const double qty = book.value(0).toDouble(), cost = book.value(1).toDouble();
        execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,"
                               "a_name) values (?,?,?,?,?,?,'admin')"),
                {no, goods, counted, qty, cost, lineAmount(cost, counted - qty)});
        postStocktake(no);
    }

    void lossOrOverflow(bool overflow, const QString& goods, const QString& date, double qty,
                        double price) {
        const QString no = number(overflow ? "BY" : "BS", date);
        const QString p = overflow ? QStringLiteral("by") : QStringLiteral("bs");
        execSql(QStringLiteral("insert into jxc_%1d (gl_djh,ck_sn,%1_%1rq,%1_status,u_sn,a_name) "
                               "values (?,'100001',?,1,'100001','admin')")
                    .arg(p),
                {no, date});
        execSql(QStringLiteral("insert into jxc_%1sp (gl_djh,g_sn,%1_sl,%1_dj,%1_zje,%1_note,"
                               "a_name) values (?,?,?,?,?,'','admin')")
                    .arg(p),
                {no, goods, qty, price, qty * price});
        overflow ? postOverflow(no) : postLoss(no);
    }

    void production(const QString& goods, const QString& date, double qty, double price) {
        const QString no = number("SC", date);
        execSql(QStringLiteral("insert into jxc_scrkd (gl_djh,ck_sn,de_sn,u_sn,sc_rq,sc_status,"
                               "sc_flag,sc_note,a_name) values (?,'100001','100001','100001',?,1,"
                               "1,'','admin')"),
                {no, date});
        execSql(
            QStringLiteral("insert into jxc_scrksp (gl_djh,g_sn,sc_sl,sc_dj,sc_zje,a_name,t_ph) "
                           "values (?,?,?,?,?,'admin','')"),
            {no, goods, qty, price, qty * price});
        postProduction(no);
    }

    // "booked revalued value kept": what the goods item's rows booked at cost (receipts their
    // amount, sales and returns their cost, stock rows their amount), the revaluations the walk
    // stated, the value after its last row and the stock row's kept value. The value is the
    // first two summed.
    QString valueOf(const QString& goods) {
        const QStringList rows =
            rowTexts(QStringLiteral("select round(sum(case when gl_flag in ('xs','xt') then "
                                    "-gl_zcb else gl_zje end),2),round(sum(gl_kczje-gl_sqje-case "
                                    "when gl_flag in ('xs','xt') then -gl_zcb else gl_zje end),2),"
                                    "(select gl_kczje from jxc_goodslist x where x.g_sn=g.g_sn "
                                    "order by gl_kdrq desc,id desc limit 1),(select kc_zje from "
                                    "jxc_kcsp k where k.g_sn=g.g_sn) from jxc_goodslist g where "
                                    "g_sn=? group by g_sn"),
                     {goods});
        return rows.value(0);
    }

    // The customer returns' unit cost on their rows and lines.
    QStringList returnCosts(const QString& goods) {
        return rowTexts(QStringLiteral("select a.gl_cbj,b.th_cbj from jxc_goodslist a join "
                                       "jxc_xsthsp b on b.gl_djh=a.gl_djh where a.gl_flag='xt' "
                                       "and a.g_sn=? order by a.id"),
                        {goods});
    }

    // Walking the goods item from the first day changes no running column.
    void expectWalkChangesNothing(const QString& goods) {
        const QStringList before = ledgerOf(goods);
        recostGoodsLedger(goods, QStringLiteral("100001"), QStringLiteral("2000-01-01"));
        EXPECT_EQ(ledgerOf(goods), before) << goods.toStdString();
    }
};

// 3 units bought for 4.00 (1.33 shown) and 100 for 13.00 (0.13), sold beyond the stock and
// returned: the returns come in at the average the sale went out at, whatever the stock they
// bring up from below zero or onto a hundredth on hand. The value comes back to the returned
// quantity at that average: 3 × 1.33 = 3.99, what the sale took (4.00 + 0.99 × 1.33) less what
// its return brought back (3.99 × 1.33), as one return of all of it gives.
TEST_F(StockThroughZeroTest, CustomerReturnsKeepTheAverageTheSaleWentOutAt) {
    struct Case {
        const char* goods;
        double bought, paid, sold;
        std::initializer_list<double> returned;
        const char* last;  // the last ledger row
        const char* value; // valueOf
    };
    const Case cases[] = {
        {"G1", 3, 4, 3.99, {1, 2.99}, "xt -2.99 | 0.01 0.01 | 3 1.33 3.99", "3.99 0 3.99 3.99"},
        {"G2", 3, 4, 3.99, {3.99}, "xt -3.99 | -0.99 -1.32 | 3 1.33 3.99", "3.99 0 3.99 3.99"},
        {"G3", 3, 4, 3.01, {3.01}, "xt -3.01 | -0.01 -0.01 | 3 1.33 3.99", "3.99 0 3.99 3.99"},
        {"G4", 100, 13, 100.99, {1, 99.99}, "xt -99.99 | 0.01 0 | 100 0.13 13", "13 0 13 13"},
        {"G5", 100, 13, 100.99, {1, 0.01, 99.98}, "xt -99.98 | 0.02 0 | 100 0.13 13", "13 0 13 13"},
    };
    for (const Case& c : cases) {
        const QString g = QString::fromLatin1(c.goods);
        receipt(g, QStringLiteral("2024-03-01"), c.bought, c.paid);
        const QString average = ledgerOf(g).first().split(QLatin1Char(' ')).at(7);
        sale(g, QStringLiteral("2024-03-02"), c.sold);
        for (const double q : c.returned)
            customerReturn(g, QStringLiteral("2024-03-03"), q);
        EXPECT_EQ(ledgerOf(g).last(), QString::fromLatin1(c.last)) << c.goods;
        EXPECT_EQ(valueOf(g), QString::fromLatin1(c.value)) << c.goods;
        for (const QString& cost : returnCosts(g))
            EXPECT_EQ(cost, average + QLatin1Char(' ') + average) << c.goods;
        EXPECT_EQ(stockOf(g).section(QLatin1Char(' '), 1, 1), average) << c.goods;
        expectWalkChangesNothing(g);
    }
}

// The same through stocktakes: each gain is counted at the stock row's cost, and a count that
// brings the stock up from below zero leaves that cost for the next count. After a customer
// return of part of it the count of the rest is priced at the average the sale went out at,
// not at the value of the hundredth the return left over its quantity (1.00, 0.00).
TEST_F(StockThroughZeroTest, StocktakeGainsOutOfNegativeStockKeepTheAverage) {
    struct Case {
        const char* goods;
        double bought, paid, sold, returned; // returned: a customer return before the counts
        std::initializer_list<double> counts;
        const char* last;
        const char* value;
    };
    const Case cases[] = {
        {"G1", 3, 4, 3.99, 0, {0.01, 3}, "pd 2.99 | 0.01 0.01 | 3 1.33 3.99", "3.99 0 3.99 3.99"},
        {"G2", 3, 4, 3.99, 1, {3}, "pd 2.99 | 0.01 0.01 | 3 1.33 3.99", "3.99 0 3.99 3.99"},
        {"G3", 100, 13, 100.99, 0, {0.01, 100}, "pd 99.99 | 0.01 0 | 100 0.13 13", "13 0 13 13"},
        {"G4", 100, 13, 100.99, 1, {100}, "pd 99.99 | 0.01 0 | 100 0.13 13", "13 0 13 13"},
    };
    for (const Case& c : cases) {
        const QString g = QString::fromLatin1(c.goods);
        receipt(g, QStringLiteral("2024-03-01"), c.bought, c.paid);
        sale(g, QStringLiteral("2024-03-02"), c.sold);
        if (c.returned != 0)
            customerReturn(g, QStringLiteral("2024-03-03"), c.returned);
        int day = 4;
        for (const double counted : c.counts)
            count(g, QStringLiteral("2024-03-0%1").arg(day++), counted);
        EXPECT_EQ(ledgerOf(g).last(), QString::fromLatin1(c.last)) << c.goods;
        EXPECT_EQ(valueOf(g), QString::fromLatin1(c.value)) << c.goods;
        expectWalkChangesNothing(g);
    }
}

// New goods (no cost known) sold or lost beyond the stock, then 3 brought in at 9.00 by a
// receipt, a production receipt or an overflow: each leaves 1 unit worth 9.00, the price it came
// in at, and states the rest as revalued (the overflow left 27.00 or 17.00 on the one unit).
// A later sale of it takes 9.00.
TEST_F(StockThroughZeroTest, StockBroughtInAtItsOwnAmountThroughZeroHoldsItsPrice) {
    enum class In { Receipt, Production, Overflow };
    struct Case {
        const char* goods;
        bool lossFirst; // a loss of 2 at 5.00, else a sale of 2
        In in;
        const char* last;
        const char* value;
    };
    const Case cases[] = {
        {"T1", false, In::Receipt, "cj 3 | -2 0 | 1 9 9", "27 -18 9 9"},
        {"T2", false, In::Production, "sc 3 | -2 0 | 1 9 9", "27 -18 9 9"},
        {"T3", false, In::Overflow, "by 3 | -2 0 | 1 9 9", "27 -18 9 9"},
        {"T4", true, In::Receipt, "cj 3 | -2 -10 | 1 9 9", "17 -8 9 9"},
        {"T5", true, In::Production, "sc 3 | -2 -10 | 1 9 9", "17 -8 9 9"},
        {"T6", true, In::Overflow, "by 3 | -2 -10 | 1 9 9", "17 -8 9 9"},
    };
    for (const Case& c : cases) {
        const QString g = QString::fromLatin1(c.goods);
        addGoods(g);
        if (c.lossFirst)
            lossOrOverflow(false, g, QStringLiteral("2024-03-01"), 2, 5);
        else
            sale(g, QStringLiteral("2024-03-01"), 2);
        switch (c.in) {
        case In::Receipt:
            receipt(g, QStringLiteral("2024-03-02"), 3, 27);
            break;
        case In::Production:
            production(g, QStringLiteral("2024-03-02"), 3, 9);
            break;
        case In::Overflow:
            lossOrOverflow(true, g, QStringLiteral("2024-03-02"), 3, 9);
            break;
        }
        EXPECT_EQ(ledgerOf(g).last(), QString::fromLatin1(c.last)) << c.goods;
        EXPECT_EQ(valueOf(g), QString::fromLatin1(c.value)) << c.goods;
        EXPECT_EQ(stockOf(g).section(QLatin1Char(' '), 0, 1), QStringLiteral("1 9")) << c.goods;
        sale(g, QStringLiteral("2024-03-03"), 1);
        EXPECT_EQ(rowTexts(QStringLiteral("select gl_zcb from jxc_goodslist where g_sn=? and "
                                          "gl_djh=(select max(gl_djh) from jxc_goodslist "
                                          "where g_sn=? and gl_flag='xs')"),
                           {g, g}),
                  QStringList{QStringLiteral("9")})
            << c.goods;
        expectWalkChangesNothing(g);
    }
}
