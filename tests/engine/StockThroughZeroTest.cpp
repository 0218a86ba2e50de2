#include "PostingTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/DeptPosting.h"
#include "engine/LineAmounts.h"
#include "engine/LossPosting.h"
#include "engine/ProductionPosting.h"
#include "engine/Recost.h"
#include "engine/StocktakePosting.h"
#include "engine/TransferPosting.h"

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
            {no, goods, qty, price, lineAmount(price, qty)});
        postProduction(no);
    }

    // A requisition of `qty` from warehouse 100001 by department 100001, answering its line;
    // or, given `returned` (a requisition line), a department return of `qty` of it at its cost.
    QString deptDocument(const QString& goods, const QString& date, double qty,
                         const QString& returned = {}) {
        const bool back = !returned.isEmpty();
        const QString no = number(back ? "LT" : "LY", date);
        execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,ly_rq,ly_status,"
                               "ly_flag,ly_note,a_name) values (?,'100001','100001','100001',?,1,"
                               "?,'','admin')"),
                {no, date, back ? -1 : 1});
        execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,"
                               "ly_flag,t_ph,ly_hhsl,ly_qxsl,gl_djh2,id2) values (?,?,?,0,0,"
                               "'admin',?,'',0,0,coalesce((select gl_djh from jxc_bmlysp where "
                               "id=?),''),?)"),
                {no, goods, qty, back ? -1 : 1, returned.toLongLong(),
                 back ? QVariant(returned.toLongLong()) : QVariant()});
        back ? postDeptReturn(no) : postRequisition(no);
        return getScalar(QStringLiteral("select id from jxc_bmlysp where gl_djh=?"), {no});
    }

    // A transfer of `qty` from warehouse 100002 into 100001.
    void transferIn(const QString& goods, const QString& date, double qty) {
        const QString no = number("DB", date);
        execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,db_status,u_sn,"
                               "db_note,a_name) values (?,'100002','100001',?,1,'100001','',"
                               "'admin')"),
                {no, date});
        execSql(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,a_name) values "
                               "(?,?,?,0,'admin')"),
                {no, goods, qty});
        postTransfer(
            no,
            getScalar(QStringLiteral("select id from jxc_kcdbd where gl_djh=?"), {no}).toLongLong(),
            date);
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

// 6 units bought for 8.00 (1.33 shown) or 0.78 (0.13), taken out to 0.01 below zero, then 0.02
// brought in at the stock's own price by a stocktake gain, a department return, a production
// receipt, a transfer in or a receipt: the hundredth left holds that price, not the row's
// amount over its quantity (0.03 / 0.02 = 1.50, 0.00 / 0.02 = 0.00), and a customer return of
// 100 then comes in at 133.00 or 13.00.
TEST_F(StockThroughZeroTest, AHundredthBroughtInAtItsOwnPriceKeepsThatPrice) {
    enum class In { Count, DeptReturn, Production, Transfer, Receipt };
    struct Case {
        const char* goods;
        double paid; // for the 6 units
        In in;
        const char* cost;      // the average shown after the row
        const char* afterBack; // the customer return's ledger row
    };
    const Case cases[] = {
        {"H1", 8, In::Count, "1.33", "xt -100 | 0.01 0.01 | 100.01 1.33 133.01"},
        {"H2", 8, In::DeptReturn, "1.33", "xt -100 | 0.01 0.01 | 100.01 1.33 133.01"},
        {"H3", 8, In::Production, "1.33", "xt -100 | 0.01 0.01 | 100.01 1.33 133.01"},
        {"H4", 8, In::Transfer, "1.33", "xt -100 | 0.01 0.01 | 100.01 1.33 133.01"},
        {"H5", 8, In::Receipt, "1.33", "xt -100 | 0.01 0.01 | 100.01 1.33 133.01"},
        {"L1", 0.78, In::Count, "0.13", "xt -100 | 0.01 0 | 100.01 0.13 13"},
        {"L2", 0.78, In::DeptReturn, "0.13", "xt -100 | 0.01 0 | 100.01 0.13 13"},
        {"L3", 0.78, In::Production, "0.13", "xt -100 | 0.01 0 | 100.01 0.13 13"},
        {"L4", 0.78, In::Transfer, "0.13", "xt -100 | 0.01 0 | 100.01 0.13 13"},
        {"L5", 0.78, In::Receipt, "0.13", "xt -100 | 0.01 0 | 100.01 0.13 13"},
    };
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号库')"));
    for (const Case& c : cases) {
        const QString g = QString::fromLatin1(c.goods);
        const double price = QString::fromLatin1(c.cost).toDouble();
        addGoods(g);
        receipt(g, QStringLiteral("2024-03-01"), 6, c.paid);
        QString line;
        switch (c.in) {
        case In::DeptReturn:
            line = deptDocument(g, QStringLiteral("2024-03-02"), 1);
            post(QStringLiteral("XS"), number("XS", QStringLiteral("2024-03-03")),
                 {QStringLiteral("2024-03-03")}, {{c.goods, 5.01, 2}});
            break;
        case In::Transfer: {
            DocHeader other(QStringLiteral("2024-03-01"));
            other.warehouse = QStringLiteral("100002");
            post(QStringLiteral("CJ"), number("CJ", other.date), other, {{c.goods, 6, c.paid / 6}});
            [[fallthrough]];
        }
        default:
            sale(g, QStringLiteral("2024-03-03"), 6.01);
        }
        const QString day = QStringLiteral("2024-03-04");
        switch (c.in) {
        case In::Count:
            count(g, day, 0.01);
            break;
        case In::DeptReturn:
            deptDocument(g, day, 0.02, line);
            break;
        case In::Production:
            production(g, day, 0.02, price);
            break;
        case In::Transfer:
            transferIn(g, day, 0.02);
            break;
        case In::Receipt:
            post(QStringLiteral("CJ"), number("CJ", day), {day}, {{c.goods, 0.02, price}});
            break;
        }
        EXPECT_EQ(ledgerOf(g).last().section(QLatin1Char(' '), -2, -2), QString::fromLatin1(c.cost))
            << c.goods << " " << ledgerOf(g).last().toStdString();
        customerReturn(g, QStringLiteral("2024-03-05"), 100);
        EXPECT_EQ(ledgerOf(g).last(), QString::fromLatin1(c.afterBack)) << c.goods;
        EXPECT_EQ(stockOf(g).section(QLatin1Char(' '), 1, 1), QString::fromLatin1(c.cost))
            << c.goods;
        expectWalkChangesNothing(g);
    }
}
