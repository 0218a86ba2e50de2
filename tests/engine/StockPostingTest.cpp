/*
 * Runs the posting of each stock and production document type over a shared start and checks the
 * ledger rows, per-warehouse stock and goods totals it leaves. Each test inserts header and line
 * rows directly at status 1, then calls the posting function under test. In the expected ledger
 * strings, the last two groups are the quantity and value before the row, then the quantity,
 * average and value after it. The final test checks that each document line ends up carrying the
 * exact cost its own ledger row booked, even after a back-dated receipt rewalks the rows.
 */
#include "PostingTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/DeptPosting.h"
#include "engine/LossPosting.h"
#include "engine/OpeningStockPosting.h"
#include "engine/PostingSupport.h"
#include "engine/ProductionPosting.h"
#include "engine/StocktakePosting.h"
#include "engine/TransferPosting.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

#include <functional>

// The postings of the stock and production documents, each on a document entered straight
// into its tables at status 1, over G1 received 10 at 5 into the main warehouse on the 1st.
class StockPostingTest : public PostingTest {
protected:
    // Adds warehouse 100002 for transfers and opening balances, then posts G1 10 at 5 into 100001,
    // giving the 10 worth 50 every later average starts from.
    void SetUp() override {
        PostingTest::SetUp();
        execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号仓')"));
        post(QStringLiteral("CJ"), QStringLiteral("CJ24030110001"),
             DocHeader{QStringLiteral("2024-03-01")}, {{"G1", 10, 5}});
    }

    // The newest log note, used to check the message a posting writes.
    QStringList logTail() {
        return columnTexts(QStringLiteral("select log_note from jxc_log order by id desc limit 1"));
    }
};

TEST_F(StockPostingTest, LossAndOverflowMoveQuantitiesAtTheAverageCost) {
    execSql(
        QStringLiteral("insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_status,u_sn,a_name) values "
                       "('BS24030210001','100001','2024-03-02',1,'100001','admin')"));
    // The line price 9 differs from the average 5, so the expected values show which one the
    // posting books.
    execSql(QStringLiteral("insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje,bs_note,a_name) "
                           "values ('BS24030210001','G1',2,9,18,'','admin')"));
    execSql(
        QStringLiteral("insert into jxc_byd (gl_djh,ck_sn,by_byrq,by_status,u_sn,a_name) values "
                       "('BY24030310001','100001','2024-03-03',1,'100001','admin')"));
    execSql(QStringLiteral("insert into jxc_bysp (gl_djh,g_sn,by_sl,by_dj,by_zje,by_note,a_name) "
                           "values ('BY24030310001','G1',1,9,9,'','admin')"));
    // The loss of 2 is booked at the average 5, not at 9: 10 worth 50 drop to 8 worth 40. The
    // overflow of 1 then adds 5, reaching 9 worth 45.
    postLoss(QStringLiteral("BS24030210001"));
    postOverflow(QStringLiteral("BY24030310001"));

    EXPECT_EQ(
        ledgerOf(QStringLiteral("G1")),
        QStringList({"cj 10 | 0 0 | 10 5 50", "bs -2 | 10 50 | 8 5 40", "by 1 | 8 40 | 9 5 45"}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("9 5 0"));
    EXPECT_EQ(goodsTotals(QStringLiteral("G1")), QStringLiteral("9 5 1 0"));
    // The posting rewrites the loss line to the booked cost: price 5 and value 2 × 5 = 10.
    EXPECT_EQ(columnTexts(QStringLiteral("select bs_dj||' '||bs_zje from jxc_bssp")),
              QStringList({"5.0 10.0"}));
}

TEST_F(StockPostingTest, RequisitionAndReturnMoveStockAtTheLineCost) {
    execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,ly_rq,ly_status,ly_flag,"
                           "ly_note,a_name) values ('LY24030210001','100001','100001','100001',"
                           "'2024-03-02',1,1,'','admin')"));
    execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,ly_flag,"
                           "t_ph,gl_djh2,ly_hhsl,ly_qxsl) values ('LY24030210001','G1',3,5,15,"
                           "'admin',1,'','',0,0)"));
    // A requisition of 3 at 5 takes stock from 10 worth 50 down to 7 worth 35.
    postRequisition(QStringLiteral("LY24030210001"));
    // The requisition line's id, which the return line refers to through id2 alongside gl_djh2.
    const QString source = getScalar(QStringLiteral("select id from jxc_bmlysp"));
    execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,ly_rq,ly_status,ly_flag,"
                           "ly_note,a_name) values ('LT24030310001','100001','100001','100001',"
                           "'2024-03-03',1,-1,'','admin')"));
    execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,ly_flag,"
                           "t_ph,ly_hhsl,ly_qxsl,gl_djh2,id2) values ('LT24030310001','G1',1,5,5,"
                           "'admin',-1,'',0,0,'LY24030210001',?)"),
            {source});
    // The return of 1 brings stock back to 8 worth 40.
    postDeptReturn(QStringLiteral("LT24030310001"));

    EXPECT_EQ(
        ledgerOf(QStringLiteral("G1")),
        QStringList({"cj 10 | 0 0 | 10 5 50", "ly 3 | 10 50 | 7 5 35", "lt -1 | 7 35 | 8 5 40"}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("8 5 0"));
    EXPECT_EQ(goodsTotals(QStringLiteral("G1")), QStringLiteral("8 5 1 0"));
    // After the return posts, the source requisition line reads ly_hhsl 1.0, the quantity
    // returned, and id2 1.
    EXPECT_EQ(columnTexts(QStringLiteral("select ly_hhsl||' '||id2 from jxc_bmlysp where id=?"),
                          {source}),
              QStringList({"1.0 1"}));
}

TEST_F(StockPostingTest, ProductionAndReworkMoveStockAndTheAverage) {
    execSql(QStringLiteral("insert into jxc_scrkd (gl_djh,ck_sn,de_sn,u_sn,sc_rq,sc_status,sc_flag,"
                           "sc_note,a_name) values ('SC24030210001','100001','100001','100001',"
                           "'2024-03-02',1,1,'','admin'),('ST24030310001','100001','100001',"
                           "'100001','2024-03-03',1,-1,'','admin')"));
    execSql(QStringLiteral("insert into jxc_scrksp (gl_djh,g_sn,sc_sl,sc_dj,sc_zje,a_name,t_ph) "
                           "values ('SC24030210001','G1',10,6,60,'admin',''),"
                           "('ST24030310001','G1',4,5.5,22,'admin','')"));
    // Production of 10 at 6 adds 60, so 10 worth 50 become 20 worth 110 at an average of 5.5. The
    // rework of 4 then leaves at that average: 16 worth 110 − 22 = 88.
    postProduction(QStringLiteral("SC24030210001"));
    postRework(QStringLiteral("ST24030310001"));

    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              QStringList({"cj 10 | 0 0 | 10 5 50", "sc 10 | 10 50 | 20 5.5 110",
                           "st -4 | 20 110 | 16 5.5 88"}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("16 5.5 0"));
    EXPECT_EQ(goodsTotals(QStringLiteral("G1")), QStringLiteral("16 5.5 1 0"));
    // The goods record keeps the production unit cost 6 in g_scjj.
    EXPECT_EQ(
        columnTexts(QStringLiteral("select g_scjj||' '||g_sn from jxc_goods where g_sn='G1'")),
        QStringList{QStringLiteral("6.0 G1")});
}

TEST_F(StockPostingTest, StocktakeSetsTheCountAgainstTheStockNow) {
    execSql(
        QStringLiteral("insert into jxc_kcpd (gl_djh,ck_sn,pd_rq,pd_status,u_sn,pd_note,a_name) "
                       "values ('PD24030210001','100001','2024-03-02',1,'100001','','admin')"));
    // Picked at a book of 7: the posting takes the difference against the 10 held now.
    execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,a_name) "
                           "values ('PD24030210001','G1',12,7,5,25,'admin')"));
    // The difference taken is 12 − 10 = 2, added at the average 5, giving 12 worth 60.
    postStocktake(QStringLiteral("PD24030210001"));

    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              QStringList({"cj 10 | 0 0 | 10 5 50", "pd 2 | 10 50 | 12 5 60"}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("12 5 0"));
    EXPECT_EQ(goodsTotals(QStringLiteral("G1")), QStringLiteral("12 5 1 0"));
    // The posting rewrites the line to the stock held at posting, 10, and to the value of the
    // difference, 2 × 5 = 10.
    EXPECT_EQ(columnTexts(QStringLiteral("select kc_sl||' '||pd_zje from jxc_kcpdsp")),
              QStringList({"10.0 10.0"}));
}

TEST_F(StockPostingTest, TransferMovesStockBetweenWarehousesAtTheirCost) {
    execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,db_status,u_sn,"
                           "db_note,a_name) values ('DB24030210001','100001','100002',"
                           "'2024-03-02',1,'100001','','admin')"));
    execSql(
        QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,a_name) values "
                       "('DB24030210001','G1',4,5,'admin'),('DB24030210001','G2',1,3,'admin')"));
    const qint64 header = getScalar(QStringLiteral("select id from jxc_kcdbd")).toLongLong();
    // postTransfer is given the header's row id and the date as well as the number.
    postTransfer(QStringLiteral("DB24030210001"), header, QStringLiteral("2024-03-02"));

    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              QStringList({"cj 10 | 0 0 | 10 5 50", "db -4 | 10 50 | 6 5 30"}));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1"), QStringLiteral("100002")),
              QStringList({"db 4 | 0 0 | 4 5 20"}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("6 5 0"));
    EXPECT_EQ(stockOf(QStringLiteral("G1"), QStringLiteral("100002")), QStringLiteral("4 5 0"));
    // G2 had no stock: the sending warehouse goes to −1 with zero value, while the receiving one
    // takes 1 at the line price 3.
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("-1 0 0"));
    EXPECT_EQ(stockOf(QStringLiteral("G2"), QStringLiteral("100002")), QStringLiteral("1 3 0"));
    // The transfer moves G1 between warehouses but leaves its goods total at 10 with an average of
    // 5.
    EXPECT_EQ(goodsTotals(QStringLiteral("G1")), QStringLiteral("10 5 1 0"));
    EXPECT_EQ(logTail(),
              QStringList{QStringLiteral("增加已审核库存调拨单DB24030210001，共2种商品")});
}

TEST_F(StockPostingTest, OpeningBalanceIsSetUpChangedAndRemoved) {
    const QString second = QStringLiteral("100002");
    using Step = std::function<void(posting::PreparedStatements&)>;
    struct Case {
        Step step;
        QStringList ledger; // of G1 in the second warehouse
        QString stock;
        QString totals;
    };
    // The steps run in order on the same database, each starting from the state the previous one
    // left: set up 6 at 3, change it to 10 at 2, then remove it.
    const QList<Case> cases{
        {[&](posting::PreparedStatements& st) {
             // Opening stock of 6 at 3 = 18 in the second warehouse lifts the goods totals to 16
             // held at (50 + 18) / 16 = 4.25.
             postOpeningBalance(st, QStringLiteral("G1"), second, 6, 3);
         },
         {"qc 6 | 0 0 | 6 3 18"},
         QStringLiteral("6 3 0"),
         QStringLiteral("16 4.25 1 0")},
        {[&](posting::PreparedStatements& st) {
             // The repost replaces the old 6 with 10 at 2 = 20 rather than adding to it, so the
             // totals become 20 held at (50 + 20) / 20 = 3.5.
             repostOpeningBalance(st, QStringLiteral("G1"), second, 6, 10, 2);
         },
         {"qc 10 | 0 0 | 10 2 20"},
         QStringLiteral("10 2 0"),
         QStringLiteral("20 3.5 1 0")},
        {[&](posting::PreparedStatements& st) {
             // Removing the 10 leaves no ledger row and no stock record there, so stockOf gives
             // "none" and the totals return to 10 at 5.
             removeOpeningBalance(st, QStringLiteral("G1"), second, 10);
         },
         {},
         QStringLiteral("none"),
         QStringLiteral("10 5 1 0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.totals.toStdString());
        // Each step runs in its own transaction with its own PreparedStatements, committed before
        // the checks read the tables.
        Transaction tx;
        posting::PreparedStatements st;
        c.step(st);
        tx.commit();
        EXPECT_EQ(ledgerOf(QStringLiteral("G1"), second), c.ledger);
        EXPECT_EQ(stockOf(QStringLiteral("G1"), second), c.stock);
        EXPECT_EQ(goodsTotals(QStringLiteral("G1")), c.totals);
    }
}

// Two lines of one goods item on one document, the stock's average uneven (11 held at 60.01):
// each line shows the cost and value its own ledger row booked (rows and lines pair up in the
// order they were written), after the audit and after a back-dated receipt walks them again.
TEST_F(StockPostingTest, EachLineShowsWhatItsOwnLedgerRowBooked) {
    // A second receipt of 1 at 10.01 brings G1 to 11 held worth 60.01, an average that does not
    // come out even, so any rounding gap between rows and lines shows at six decimals.
    post(QStringLiteral("CJ"), QStringLiteral("CJ24030110002"),
         DocHeader{QStringLiteral("2024-03-01")}, {{"G1", 1, 10.01}});
    const QString day = QStringLiteral("2024-03-02");
    struct Case {
        QString number;
        std::function<void()> post;
        QString rows;  // the goods item's ledger rows: unit price, value
        QString lines; // its lines: unit price, value
    };
    // Inserts two G1 lines of 7 and 0.3 at price 5, each with value qty × 5. more and values
    // append the extra columns and values a table needs, such as the requisition's ly_flag, t_ph
    // and gl_djh2.
    const auto twoLines = [](const QString& table, const QString& p, const QString& number,
                             const QString& more = {}, const QString& values = {}) {
        for (const double qty : {7.0, 0.3})
            execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2_sl,%2_dj,%2_zje,a_name%3) "
                                   "values (?,'G1',?,5,?,'admin'%4)")
                        .arg(table, p, more, values),
                    {number, qty, qty * 5});
    };
    // Each case writes and posts one document dated 2024-03-02 with two G1 lines, then gives a
    // query for its ledger rows and one for its lines, both as price and value. A minus in a rows
    // query turns the ledger's value to the sign the line carries.
    const QList<Case> cases{
        {QStringLiteral("BS24030210001"),
         [&] {
             execSql(QStringLiteral("insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_status,u_sn,"
                                    "a_name) values ('BS24030210001','100001',?,1,'100001',"
                                    "'admin')"),
                     {day});
             twoLines(QStringLiteral("jxc_bssp"), QStringLiteral("bs"),
                      QStringLiteral("BS24030210001"));
             postLoss(QStringLiteral("BS24030210001"));
         },
         QStringLiteral("select gl_dj,-gl_zje from jxc_goodslist where gl_djh=? order by id"),
         QStringLiteral("select bs_dj,bs_zje from jxc_bssp where gl_djh=? order by id")},
        {QStringLiteral("BY24030210001"),
         [&] {
             execSql(QStringLiteral("insert into jxc_byd (gl_djh,ck_sn,by_byrq,by_status,u_sn,"
                                    "a_name) values ('BY24030210001','100001',?,1,'100001',"
                                    "'admin')"),
                     {day});
             twoLines(QStringLiteral("jxc_bysp"), QStringLiteral("by"),
                      QStringLiteral("BY24030210001"));
             postOverflow(QStringLiteral("BY24030210001"));
         },
         QStringLiteral("select gl_dj,gl_zje from jxc_goodslist where gl_djh=? order by id"),
         QStringLiteral("select by_dj,by_zje from jxc_bysp where gl_djh=? order by id")},
        {QStringLiteral("XS24030210001"),
         [&] {
             // Sales and sales returns go through post() with lines of 7 and 0.3; their rows and
             // lines are compared on cost price and cost total.
             post(QStringLiteral("XS"), QStringLiteral("XS24030210001"), DocHeader{day},
                  {{"G1", 7, 9, 5}, {"G1", 0.3, 9, 5}});
         },
         QStringLiteral("select gl_cbj,gl_zcb from jxc_goodslist where gl_djh=? order by id"),
         QStringLiteral("select ls_cbj,ls_zcb from jxc_lsxssp where gl_djh=? order by id")},
        {QStringLiteral("XT24030210001"),
         [&] {
             post(QStringLiteral("XT"), QStringLiteral("XT24030210001"), DocHeader{day},
                  {{"G1", 7, 9, 5}, {"G1", 0.3, 9, 5}});
         },
         QStringLiteral("select gl_cbj,-gl_zcb from jxc_goodslist where gl_djh=? order by id"),
         QStringLiteral("select th_cbj,th_zcb from jxc_xsthsp where gl_djh=? order by id")},
        {QStringLiteral("LY24030210001"),
         [&] {
             execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,ly_rq,"
                                    "ly_status,ly_flag,ly_note,a_name) values ('LY24030210001',"
                                    "'100001','100001','100001',?,1,1,'','admin')"),
                     {day});
             twoLines(QStringLiteral("jxc_bmlysp"), QStringLiteral("ly"),
                      QStringLiteral("LY24030210001"), QStringLiteral(",ly_flag,t_ph,gl_djh2"),
                      QStringLiteral(",1,'',''"));
             postRequisition(QStringLiteral("LY24030210001"));
         },
         QStringLiteral("select gl_dj,gl_zje from jxc_goodslist where gl_djh=? order by id"),
         QStringLiteral("select ly_dj,ly_zje from jxc_bmlysp where gl_djh=? order by id")},
        {QStringLiteral("DB24030210001"),
         [&] {
             execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,db_status,"
                                    "u_sn,db_note,a_name) values ('DB24030210001','100001',"
                                    "'100002',?,1,'100001','','admin')"),
                     {day});
             twoLines(QStringLiteral("jxc_dbsp"), QStringLiteral("db"),
                      QStringLiteral("DB24030210001"));
             // The transfer is given its header id and the same day, as in the transfer test.
             postTransfer(QStringLiteral("DB24030210001"),
                          getScalar(QStringLiteral("select id from jxc_kcdbd")).toLongLong(), day);
         },
         QStringLiteral("select gl_dj,-gl_zje from jxc_goodslist where gl_djh=? and gl_sl<0 "
                        "order by id"),
         QStringLiteral("select db_dj,db_zje from jxc_dbsp where gl_djh=? order by id")},
    };
    // Counts the back-dated receipts so each case posts a new number: CJ24030110101, then
    // CJ24030110102, and so on, since the database keeps all cases' rows.
    int receipts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        c.post();
        // Reads both queries in id order and formats each pair to six decimals, so rows and lines
        // must agree to that precision and pair by position.
        const auto pairs = [&] {
            QStringList out;
            for (const QString& sql : {c.rows, c.lines}) {
                QStringList cells;
                for (const QSqlRecord& r : selectRecords(sql, {c.number}))
                    cells << QString::number(r.value(0).toDouble(), 'f', 6) + QLatin1Char(' ') +
                                 QString::number(r.value(1).toDouble(), 'f', 6);
                out << cells.join(QStringLiteral(", "));
            }
            return out;
        };
        QStringList now = pairs();
        // Index 0 holds the ledger rows and index 1 the lines.
        EXPECT_EQ(now.at(1), now.at(0));
        // A receipt back-dated before the document walks its rows again at another average.
        post(QStringLiteral("CJ"), QStringLiteral("CJ2403011010") + QString::number(++receipts),
             DocHeader{QStringLiteral("2024-03-01")}, {{"G1", 2, 6.017}});
        // The receipt of 2 at 6.017 on the 1st falls before the document's day, so its rows are
        // recalculated at a new average and the lines must follow them.
        now = pairs();
        EXPECT_EQ(now.at(1), now.at(0));
    }
}
