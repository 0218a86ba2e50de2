/*
 * Checks that un-posting a posted document puts stock rows, ledger rows, party balances, goods
 * totals and requisition lines back exactly as they were, by comparing a text dump taken before
 * posting with one taken after un-posting. The fixture's post() stands in for posting: it inserts
 * each ledger row, moves stock, goods totals and counters, adjusts a referenced requisition line,
 * re-costs the row, then writes the party row and rebalances. SetUp builds a four-document history
 * in which every case back-dates its document, so the re-costing of later rows is exercised as
 * well. Further cases cover refusals, declined questions, a failure midway, a concurrent
 * cancellation, and stock already sold or counted.
 */
#include "support/AccountSetFixture.h"
#include "support/DatabaseProbe.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "engine/Balances.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Recost.h"
#include "engine/StockRepair.h"
#include "engine/Unposting.h"

#include <functional>

namespace {

// The main warehouse key; the same number also serves as the customer and the supplier of the
// documents (ck_sn, kh_sn, ghs_sn and k_ghskh).
const QString kMain = QStringLiteral("100001");
// The second warehouse, used only by the transfer case and by the stock rows SetUp creates.
const QString kSecond = QStringLiteral("100002");

// One ledger row of a posted document, as its posting writes it (signs already applied).
struct Row {
    QString goods;
    // Signed as posting leaves it: negative for a return row, positive for a sale row (post()
    // turns outward types negative itself).
    double qty;
    double amount;
    double price;
    QString warehouse = kMain;
    // The id of the count line or requisition line the ledger row belongs to; left empty for the
    // other types.
    QVariant id2 = {};
};

// A document as it stands after its posting.
struct Posted {
    QString flag;   // ledger type
    QString number; // document number
    QString date;
    QList<Row> rows;
    // The party row is written only when a kind is set; due and paid go to k_yfje and k_sfje.
    QString partyKind = {}; // "kh", "ghs" or none
    double due = 0;
    double paid = 0;
};

// Account set with two warehouses, goods G1 and G2 in stock rows of both, and a history of
// receipts and sales that every case posts its document into.
class UnpostingTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        usePlainLedgerParameters();
        // Negative stock is disallowed for every case; the blocked receipt cancellation further
        // down runs under this setting.
        paraAllowNegativeStock = QStringLiteral("False");
        execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号仓')"));
        // Each goods item starts at zero in its goods row and in a stock row in each of the two
        // warehouses.
        for (const QString& g : {QStringLiteral("G1"), QStringLiteral("G2")}) {
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_kc,g_pjjj,g_cgpl,g_xspl) "
                                   "values (?,?,0,0,0,0)"),
                    {g, g});
            for (const QString& k : {kMain, kSecond})
                execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) "
                                       "values (?,?,0,0,0)"),
                        {g, k});
        }
        // History in the main warehouse: G1 is received 10 at 5, sold 4, received 6 at 7 and sold
        // 3, leaving 9; G2 is received 20 at 3 and sold 5, leaving 15.
        post({QStringLiteral("cj"),
              QStringLiteral("CJ240101"),
              QStringLiteral("2024-01-01"),
              {{QStringLiteral("G1"), 10, 50, 5}, {QStringLiteral("G2"), 20, 60, 3}},
              QStringLiteral("ghs"),
              110,
              0});
        post({QStringLiteral("xs"),
              QStringLiteral("XS240103"),
              QStringLiteral("2024-01-03"),
              {{QStringLiteral("G1"), 4, 36, 9}},
              QStringLiteral("kh"),
              36,
              10});
        post({QStringLiteral("cj"),
              QStringLiteral("CJ240105"),
              QStringLiteral("2024-01-05"),
              {{QStringLiteral("G1"), 6, 42, 7}},
              QStringLiteral("ghs"),
              42,
              42});
        post({QStringLiteral("xs"),
              QStringLiteral("XS240106"),
              QStringLiteral("2024-01-06"),
              {{QStringLiteral("G1"), 3, 30, 10}, {QStringLiteral("G2"), 5, 25, 5}},
              QStringLiteral("kh"),
              55,
              55});
        // Without history in a warehouse its stock row's cost is the goods' average, as the
        // re-costing leaves it there after the last row of the warehouse goes.
        execSql(QStringLiteral("update jxc_kcsp set kc_cbj=6 where g_sn='G1' and ck_sn=?"),
                {kSecond});
    }

    // Writes the ledger rows, stock, goods and party row of a posted document, as posting
    // does, each row re-costed.
    void post(const Posted& d) {
        // The running columns (gl_kc, gl_pjjj, gl_kczje, gl_sqsl, gl_sqje) start at zero;
        // recostLedger fills them in after the stock moves.
        for (const Row& r : d.rows) {
            execSql(
                QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,"
                               "gl_sl,gl_zje,gl_dj,id2,gl_kc,gl_pjjj,gl_kczje,gl_sqsl,"
                               "gl_sqje) values (?,?,?,?,?,?,?,?,?,0,0,0,0,0)"),
                {d.flag, d.number, d.date, r.goods, r.warehouse, r.qty, r.amount, r.price, r.id2});
            // The new row's id is what recostLedger is given at the end of the loop.
            const QString id = QString::number(lastInsertId());
            // A discount line gets its ledger row only: no stock, counters or re-costing.
            if (r.goods == posting::kDiscountGoods)
                continue;
            // These types take stock out, so their positive quantities become negative changes; a
            // sale of 4 moves kc_sl and g_kc by -4.
            const bool outward = QStringList{QStringLiteral("xs"), QStringLiteral("xt"),
                                             QStringLiteral("ly"), QStringLiteral("lt")}
                                     .contains(d.flag);
            const double change = outward ? -r.qty : r.qty;
            execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+(?) where g_sn=? and ck_sn=?"),
                    {change, r.goods, r.warehouse});
            // A transfer's two rows only move stock between warehouses, so the goods total is left
            // alone.
            if (d.flag != u"db")
                execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+(?) where g_sn=?"),
                        {change, r.goods});
            // Sales and customer returns add the signed quantity to the sold quantity, and each
            // row raises the sale count by one, returns included.
            if (d.flag == u"xs" || d.flag == u"xt") {
                execSql(QStringLiteral("update jxc_kcsp set kc_xssl=kc_xssl+(?) where g_sn=? and "
                                       "ck_sn=?"),
                        {r.qty, r.goods, r.warehouse});
                execSql(QStringLiteral("update jxc_goods set g_xspl=g_xspl+1 where g_sn=?"),
                        {r.goods});
            }
            // A receipt raises the purchase count by one and a purchase return lowers it by one,
            // per row.
            if (d.flag == u"cj" || d.flag == u"ct")
                execSql(QStringLiteral("update jxc_goods set g_cgpl=g_cgpl+(?) where g_sn=?"),
                        {d.flag == u"cj" ? 1 : -1, r.goods});
            // A department return's quantity is negative, so subtracting it raises the requisition
            // line's returned quantity: a return of -2 takes 0 to 2.
            if (d.flag == u"lt")
                execSql(QStringLiteral("update jxc_bmlysp set ly_hhsl=ly_hhsl-(?) where id=?"),
                        {r.qty, r.id2});
            recostLedger(id, QStringLiteral("0")); // which keeps the goods' average
        }
        // After the party row is inserted, rebalanceLedger runs from the document's date, so later
        // party rows see the back-dated amounts.
        if (!d.partyKind.isEmpty()) {
            execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_type,k_ghskh,k_yfje,"
                                   "k_sfje,k_qcje,k_yhje,k_ljje,k_flag) values "
                                   "(?,?,?,'100001',?,?,0,0,0,1)"),
                    {d.number, d.date, d.partyKind, d.due, d.paid});
            rebalanceLedger(kMain, d.partyKind, d.date);
        }
    }

    // An audited header of the document.
    static void addHeader(const QString& table, const QString& prefix, const QString& number,
                          const QString& dateColumn, const QString& date,
                          const QVariantMap& more = {}) {
        // The header is written as audited: status 1, checker admin, check date and document date
        // both set to `date`; the columns in `more` are appended after these.
        QStringList columns{QStringLiteral("gl_djh"), prefix + QStringLiteral("_status"),
                            prefix + QStringLiteral("_checker"), prefix + QStringLiteral("_chkrq"),
                            dateColumn};
        QVariantList values{number, 1, QStringLiteral("admin"), date, date};
        for (auto it = more.cbegin(); it != more.cend(); ++it) {
            columns << it.key();
            values << it.value();
        }
        // One placeholder per value, so the extra columns bind in the same order they were
        // appended.
        execSql(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(table, columns.join(QLatin1Char(',')),
                         QStringList(values.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                values);
    }

    // Stock, ledgers, balances and the requisition lines, as text.
    static std::string dump() {
        // Header tables and the sale and purchase counters are not dumped; the tests check status
        // and counters separately.
        QStringList out;
        const QStringList selects{
            QStringLiteral("select * from jxc_kcsp order by id"),
            QStringLiteral("select * from jxc_goodslist order by id"),
            QStringLiteral("select * from jxc_ysyfk order by id"),
            QStringLiteral("select g_sn,g_kc,g_pjjj from jxc_goods order by g_sn"),
            QStringLiteral("select kh_sn,kh_lwje from jxc_khxx order by kh_sn"),
            QStringLiteral("select ghs_sn,ghs_lwje from jxc_ghsxx order by ghs_sn"),
            QStringLiteral("select id,ly_hhsl from jxc_bmlysp order by id")};
        // Fields are joined with '|' and rows with newlines, so any changed value or any extra or
        // missing row changes the dump.
        for (const QString& sql : selects)
            for (const QSqlRecord& r : selectRecords(sql)) {
                QStringList fields;
                for (int i = 0; i < r.count(); ++i)
                    fields << variantText(r.value(i));
                out << fields.join(QLatin1Char('|'));
            }
        return out.join(QLatin1Char('\n')).toStdString();
    }

    // Gives "status/checker" for the document, as the tests expect it: "1/admin" while audited and
    // "0/" once un-audited.
    static std::string status(const QString& table, const QString& prefix, const QString& number) {
        return columnTexts(QStringLiteral("select %2_status||'/'||%2_checker from %1 where "
                                          "gl_djh=?")
                               .arg(table, prefix),
                           {number})
            .join(QLatin1Char(','))
            .toStdString();
    }

    // In insertion order, so the last note is the latest log entry.
    static QStringList logNotes() {
        return columnTexts(QStringLiteral("select log_note from jxc_log order by id"));
    }

    // An audited count in the main warehouse whose ledger row is `row` (its id2 the count
    // line's), the count line holding the book and counted quantities.
    void postCount(const QString& number, const QString& date, const Row& row, double book) {
        // The count line holds the book quantity and book + counted change: book 9 with a row of 1
        // stores 9 and 10; its id2 is taken from the row.
        execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,id2) values "
                               "(?,?,?,?,?)"),
                {number, row.goods, book + row.qty, book, row.id2});
        addHeader(QStringLiteral("jxc_kcpd"), QStringLiteral("pd"), number, QStringLiteral("pd_rq"),
                  date, {{QStringLiteral("ck_sn"), kMain}});
        post({QStringLiteral("pd"), number, date, {row}});
    }

    // An audited count of G1 (9 in the book, 10 counted) on 2024-01-09, then what `between`
    // does, then a sale of one G1 on 2024-01-10 posted after it.
    void countThenSellG1(const std::function<void()>& between = {}) {
        // The count's row is one G1 at amount 7 and price 7, with id2 1.
        postCount(QStringLiteral("PD240109"), QStringLiteral("2024-01-09"),
                  {QStringLiteral("G1"), 1, 7, 7, kMain, 1}, 9);
        // `between` runs after the count is posted and before the later sale.
        if (between)
            between();
        post({QStringLiteral("xs"),
              QStringLiteral("XS240110"),
              QStringLiteral("2024-01-10"),
              {{QStringLiteral("G1"), 1, 10, 10}}});
    }

    // The refusal of un-auditing that count once the sale stands.
    inline static const std::string kCountNotUndone =
        QStringLiteral("在【2024-01-09】日期之后盘点商品已发生业务，\r\n\r\n"
                       "单号为：【XS240110】，\r\n\r\n"
                       "该盘点单 PD240109 不能撤销！")
            .toStdString();

    // A back-dated sale of G1 on two lines and G2, with a discount line.
    Posted backDatedSale() {
        // Due 35 is the line amounts 20 + 6 + 10 less the discount of 1; 20 of it is paid.
        addHeader(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls"), QStringLiteral("XS240102"),
                  QStringLiteral("ls_xsrq"), QStringLiteral("2024-01-02"),
                  {{QStringLiteral("ck_sn"), kMain}, {QStringLiteral("kh_sn"), kMain}});
        return {QStringLiteral("xs"),
                QStringLiteral("XS240102"),
                QStringLiteral("2024-01-02"),
                {{QStringLiteral("G1"), 2, 20, 10},
                 {QStringLiteral("G2"), 1, 6, 6},
                 {QStringLiteral("G1"), 1, 10, 10},
                 {posting::kDiscountGoods, 0, -1, 0}},
                QStringLiteral("kh"),
                35,
                20};
    }
};

// Every document type, back-dated into the history: un-posting puts stock, costs, ledgers,
// balances and the document's status back exactly as before its posting.
struct TypeCase {
    const char* name;
    // The type's own un-posting function, called with the document number, the prompt and whether
    // to ask.
    UnpostOutcome (*unpost)(const QString&, Prompt&, UnpostQuestion);
    // Header table, column prefix and date column of the type, used by addHeader and status.
    QString header, prefix, dateColumn;
    QVariantMap headerColumns;
    Posted document;
    // The log note expected as the last entry after un-posting.
    QString log;
};

// The cases run in turn on the same tables: each starts from what the previous case left, which is
// the SetUp state only if that case restored everything.
TEST_F(UnpostingTest, EveryTypeRestoresTheTablesExactly) {
    const QString day = QStringLiteral("2024-01-02");
    const QVariantMap inMain{{QStringLiteral("ck_sn"), kMain}};
    const QVariantMap withSupplier{{QStringLiteral("ck_sn"), kMain},
                                   {QStringLiteral("ghs_sn"), kMain}};
    const QVariantMap withCustomer{{QStringLiteral("ck_sn"), kMain},
                                   {QStringLiteral("kh_sn"), kMain}};
    const QString g1 = QStringLiteral("G1");
    const QString g2 = QStringLiteral("G2");
    // Purchase due 38 is 16 + 24 less the discount of 2; the rework case shares the production
    // header table and prefix, and the transfer has two rows and no party.
    const QList<TypeCase> cases{
        {"CJ",
         unpostPurchase,
         "jxc_jhd",
         "j",
         "j_jhrq",
         withSupplier,
         {"cj",
          "CJ240102",
          day,
          {{g1, 2, 16, 8}, {g1, 3, 24, 8}, {posting::kDiscountGoods, 0, -2, 0}},
          "ghs",
          38,
          30},
         QStringLiteral("取消审核采购入库单：CJ240102")},
        {"CT",
         unpostPurchaseReturn,
         "jxc_thd",
         "th",
         "th_thrq",
         withSupplier,
         {"ct", "CT240102", day, {{g1, -2, -12, 6}}, "ghs", -12, -5},
         QStringLiteral("取消审核采购退货单：CT240102")},
        {"SC",
         unpostProduction,
         "jxc_scrkd",
         "sc",
         "sc_rq",
         inMain,
         {"sc", "SC240102", day, {{g2, 4, 18, 4.5}}},
         QStringLiteral("取消审核生产入库单：SC240102")},
        {"ST",
         unpostRework,
         "jxc_scrkd",
         "sc",
         "sc_rq",
         inMain,
         {"st", "ST240102", day, {{g2, -1, -3, 3}}},
         QStringLiteral("取消审核次品返工单：ST240102")},
        {"XT",
         unpostCustomerReturn,
         "jxc_xsthd",
         "th",
         "th_xsrq",
         withCustomer,
         {"xt", "XT240102", day, {{g1, -2, -18, 9}}, "kh", -18, -18},
         QStringLiteral("取消审核顾客退货单：XT240102")},
        {"LY",
         unpostRequisition,
         "jxc_bmlyd",
         "ly",
         "ly_rq",
         inMain,
         {"ly", "LY240102", day, {{g1, 2, 10, 5}, {g2, 3, 9, 3}}},
         QStringLiteral("取消审核部门领用单：LY240102")},
        {"DB",
         unpostTransfer,
         "jxc_kcdbd",
         "db",
         "db_dbrq",
         {{QStringLiteral("ck_out"), kMain}, {QStringLiteral("ck_in"), kSecond}},
         {"db", "DB240102", day, {{g1, -4, -20, 5, kMain}, {g1, 4, 20, 5, kSecond}}},
         QStringLiteral("取消审核库存调拨单DB240102")},
        {"BS",
         unpostLoss,
         "jxc_bsd",
         "bs",
         "bs_bsrq",
         inMain,
         {"bs", "BS240102", day, {{g2, -2, -6, 3}}},
         QStringLiteral("取消审核商品报损单BS240102")},
        {"BY",
         unpostOverflow,
         "jxc_byd",
         "by",
         "by_byrq",
         inMain,
         {"by", "BY240102", day, {{g1, 1, 5, 5}}},
         QStringLiteral("取消审核商品报溢单BY240102")},
    };
    // Per case: dump, add the header, post, un-post with the question asked, then compare the
    // dump, the status, the last log note and the last question.
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = dump();
        addHeader(c.header, c.prefix, c.document.number, c.dateColumn, c.document.date,
                  c.headerColumns);
        post(c.document);
        // Posting must change the dump, otherwise the equality after un-posting would prove
        // nothing.
        ASSERT_NE(dump(), before);

        EXPECT_EQ(c.unpost(c.document.number, prompt, UnpostQuestion::Ask),
                  UnpostOutcome::Unposted);
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(status(c.header, c.prefix, c.document.number), "0/");
        EXPECT_EQ(logNotes().value(logNotes().size() - 1).toStdString(), (c.log).toStdString());
        EXPECT_EQ(prompt.last().toStdString(),
                  (QStringLiteral("您的操作将取消当前选中的已审核单据：") + c.document.number +
                   QStringLiteral("，确认吗？"))
                      .toStdString());
    }
}

TEST_F(UnpostingTest, SaleWithOneGoodsOnSeveralLinesAndADiscountLine) {
    const std::string before = dump();
    // The counters are outside the dump, so they are captured here and compared after un-posting.
    const QStringList counters =
        columnTexts(QStringLiteral("select g_xspl||'/'||g_cgpl from jxc_goods order by g_sn"));
    post(backDatedSale());
    // The later sale of G1 saw the back-dated one: 10 - 4 - 2 - 1 + 6 = 9 before it.
    ASSERT_EQ(getScalar(QStringLiteral("select gl_sqsl from jxc_goodslist where "
                                       "gl_djh='XS240106' and g_sn='G1'")),
              QStringLiteral("9"));

    // Only the number is given here; the log note checked below is the sale cancellation's.
    EXPECT_EQ(unpostDocument(QStringLiteral("XS240102"), prompt), UnpostOutcome::Unposted);

    EXPECT_EQ(dump(), before);
    EXPECT_EQ(columnTexts(QStringLiteral("select g_xspl||'/'||g_cgpl from jxc_goods order by "
                                         "g_sn")),
              counters);
    EXPECT_EQ(status(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls"), QStringLiteral("XS240102")),
              "0/");
    // The document's ledger rows are removed, not offset by reversing rows.
    EXPECT_EQ(
        getScalar(QStringLiteral("select count(*) from jxc_goodslist where gl_djh='XS240102'")),
        QStringLiteral("0"));
    EXPECT_EQ(logNotes().constLast().toStdString(),
              (QStringLiteral("取消审核商品销售单：XS240102")).toStdString());
}

TEST_F(UnpostingTest, DepartmentReturnAndStocktakeRestoreTheirLines) {
    // The requisition line the return refers to, and the count line of the stocktake.
    execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_hhsl) values "
                           "('LY240101','G1',5,0)"));
    // The department return's row carries this id as id2, tying it to the requisition line.
    const qint64 requisitionLine = lastInsertId();
    const std::string before = dump();
    addHeader(QStringLiteral("jxc_bmlyd"), QStringLiteral("ly"), QStringLiteral("LT240102"),
              QStringLiteral("ly_rq"), QStringLiteral("2024-01-02"),
              {{QStringLiteral("ck_sn"), kMain}});
    post({QStringLiteral("lt"),
          QStringLiteral("LT240102"),
          QStringLiteral("2024-01-02"),
          {{QStringLiteral("G1"), -2, -10, 5, kMain, requisitionLine}}});
    // Posting the return of -2 raised the returned quantity from 0 to 2; un-posting must bring it
    // back to 0, which the dump comparison covers.
    ASSERT_EQ(
        getScalar(QStringLiteral("select ly_hhsl from jxc_bmlysp where id=?"), {requisitionLine}),
        QStringLiteral("2"));
    // The outcome is not checked here; the dump and the log note show the result.
    unpostDeptReturn(QStringLiteral("LT240102"), prompt);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(logNotes().constLast().toStdString(),
              (QStringLiteral("取消审核部门退回单：LT240102")).toStdString());

    // A count of G2 in the main warehouse: book 15, counted 17.
    const std::string beforeCount = dump();
    // A count of G2 in the main warehouse: book 15, row +2 at amount 6 and price 3, so the count
    // line stores 15 and 17.
    postCount(QStringLiteral("PD240107"), QStringLiteral("2024-01-07"),
              {QStringLiteral("G2"), 2, 6, 3, kMain, 7}, 15);
    EXPECT_EQ(unpostStocktake(QStringLiteral("PD240107"), prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(dump(), beforeCount);
    // The stocktake's question wording differs from the one the other types ask.
    EXPECT_EQ(prompt.last().toStdString(),
              (QStringLiteral("您的操作将取消当前的单据，确认吗？")).toStdString());
}

TEST_F(UnpostingTest, FailureHalfwayLeavesEverythingAsPosted) {
    post(backDatedSale());
    const std::string posted = dump();
    const QStringList log = logNotes();
    // The trigger raises on deleting a party row, a step that comes after other un-posting steps.
    createFailingTrigger(QStringLiteral("fail_balance"),
                         QStringLiteral("before delete on jxc_ysyfk"), QStringLiteral("磁盘已满"));

    // The un-posting is expected to throw, with none of its earlier steps left behind: the dump,
    // the status and the log are compared with their posted state.
    EXPECT_THROW(unpostSale(QStringLiteral("XS240102"), prompt), DbError);

    EXPECT_EQ(dump(), posted);
    EXPECT_EQ(status(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls"), QStringLiteral("XS240102")),
              "1/admin");
    EXPECT_EQ(logNotes(), log);
}

// A stocktake cancels the documents after it one after another without asking; when one of
// those un-audits fails, the next un-audit elsewhere still asks its question.
TEST_F(UnpostingTest, FailedUnauditInALoopWithoutQuestionsLeavesTheNextAsking) {
    post(backDatedSale());
    const std::string posted = dump();
    createFailingTrigger(QStringLiteral("fail_balance"),
                         QStringLiteral("before delete on jxc_ysyfk"), QStringLiteral("磁盘已满"));
    // As the stocktake does: cancels each number in turn with the question skipped.
    const auto cancelWithoutQuestions = [this](const QStringList& numbers) {
        for (const QString& number : numbers)
            unpostDocument(number, prompt, UnpostQuestion::Skip);
    };
    // The first cancellation throws, so the second number is never reached, and nothing was asked.
    EXPECT_THROW(cancelWithoutQuestions({QStringLiteral("XS240102"), QStringLiteral("XS240106")}),
                 DbError);
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_EQ(dump(), posted);

    dropFailingTrigger(QStringLiteral("fail_balance"));
    // With the trigger gone, a plain cancellation asks its question again; answering No declines
    // it and changes nothing.
    prompt.setDefaultAnswer(Prompt::Answer::No);
    EXPECT_EQ(unpostSale(QStringLiteral("XS240102"), prompt), UnpostOutcome::Declined);
    EXPECT_EQ(
        prompt.last().toStdString(),
        (QStringLiteral("您的操作将取消当前选中的已审核单据：XS240102，确认吗？")).toStdString());
    EXPECT_EQ(dump(), posted);
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    // Answering Yes then cancels the same document, so the failed loop left it fully posted.
    EXPECT_EQ(unpostSale(QStringLiteral("XS240102"), prompt), UnpostOutcome::Unposted);
}

TEST_F(UnpostingTest, RefusalsAndNoChangeNothing) {
    post(backDatedSale());
    const std::string posted = dump();
    // Two roles whose rights columns differ: the cases below show role 100003 refused outright and
    // role 100002 allowed only on documents it audited itself.
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) "
                           "values ('100002','开单员','0','000000000001','0','0','0','0','0')"));
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) "
                           "values ('100003','仓管','0','0','0','0','0','0','0')"));
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn) values "
                           "('100002','小王','100002'),('100003','老李','100003')"));
    const QString number = QStringLiteral("XS240102");

    struct Refusal {
        const char* name;
        QString role, operatorText, checker;
        Prompt::Answer answer;
        QString message;
        UnpostOutcome outcome;
    };
    const QList<Refusal> refusals{
        {"no right", "100003", "老李", "admin", Prompt::Answer::Yes,
         QStringLiteral("您没有取消审核商品销售单的权限！"), UnpostOutcome::Refused},
        {"another auditor without the right", "100002", "小王", "老李", Prompt::Answer::Yes,
         QStringLiteral("单据：XS240102，的审核人：老李\r\n\r\n不允许其他人取消审核！"),
         UnpostOutcome::Refused},
        {"No to the question", "100001", "admin", "admin", Prompt::Answer::No,
         QStringLiteral("您的操作将取消当前选中的已审核单据：XS240102，确认吗？"),
         UnpostOutcome::Declined},
    };
    // Each case sets the role, operator name, checker and answer, then expects its outcome and
    // message, with tables and status left as posted.
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // roleSn and operatorName are globals the un-posting reads, so each case overwrites them
        // before calling.
        roleSn = r.role;
        operatorName = r.operatorText;
        execSql(QStringLiteral("update jxc_lsxsd set ls_checker=? where gl_djh=?"),
                {r.checker, number});
        prompt.clear();
        prompt.setDefaultAnswer(r.answer);
        EXPECT_EQ(unpostSale(number, prompt), r.outcome);
        EXPECT_EQ(prompt.last().toStdString(), (r.message).toStdString());
        EXPECT_EQ(dump(), posted);
        EXPECT_EQ(status(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls"), number),
                  "1/" + r.checker.toStdString());
    }

    // The auditor himself may, and the stocktake window asks nothing.
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    roleSn = QStringLiteral("100002");
    operatorName = QStringLiteral("小王");
    // The operator is now the document's own checker, so role 100002 may cancel it.
    execSql(QStringLiteral("update jxc_lsxsd set ls_checker='小王' where gl_djh=?"), {number});
    prompt.clear();
    EXPECT_EQ(unpostSale(number, prompt, UnpostQuestion::Skip), UnpostOutcome::Unposted);
    EXPECT_TRUE(prompt.messages().isEmpty());

    // A second cancellation finds no audited document and leaves the pending one alone.
    EXPECT_EQ(unpostSale(number, prompt), UnpostOutcome::Refused);
    EXPECT_EQ(prompt.last().toStdString(),
              (QStringLiteral("单据：XS240102，不是已审核的单据，不能取消审核！")).toStdString());
    EXPECT_EQ(status(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls"), number), "0/");
}

// Another operator cancels the audit while this one reads the question: this cancellation is
// then refused and leaves the document, pending now, whole (it is no pending copy).
TEST_F(UnpostingTest, CancelledMeanwhileLeavesThePendingDocumentWhole) {
    post(backDatedSale());
    const QString number = QStringLiteral("XS240102");
    const QString lines =
        getScalar(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=?"), {number});
    // A prompt whose question triggers a second cancellation of the same document, with the
    // question skipped, through the other prompt, as if another operator finished first, and then
    // answers yes.
    class Meanwhile final : public Prompt {
    public:
        Meanwhile(const QString& number, Prompt& other) : m_number(number), m_other(other) {}
        // Informations and warnings are both collected in `informed`, so the refusal can be
        // checked whichever of the two the un-posting uses.
        void inform(const QString& text) override { informed << text; }
        void warn(const QString& text) override { informed << text; }
        bool ask(const QString&) override {
            EXPECT_EQ(unpostSale(m_number, m_other, UnpostQuestion::Skip), UnpostOutcome::Unposted);
            return true;
        }
        // Any yes/no/cancel question is answered Yes without recording it.
        Answer askYesNoCancel(const QString&) override { return Answer::Yes; }
        QStringList informed;

    private:
        QString m_number;
        Prompt& m_other;
    };
    Meanwhile meanwhile(number, prompt);
    // The outer cancellation must re-check the status after its question and refuse, since the
    // inner one has already un-posted the document.
    EXPECT_EQ(unpostSale(number, meanwhile), UnpostOutcome::Refused);
    EXPECT_EQ(meanwhile.informed,
              QStringList{QStringLiteral("单据：XS240102，不是已审核的单据，不能取消审核！")});
    EXPECT_EQ(status(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls"), number), "0/");
    // The document's sale lines must still be all there after the refused cancellation.
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=?"), {number}),
              lines);
}

TEST_F(UnpostingTest, StockAlreadySoldOrCountedBlocksTheCancellation) {
    // A receipt of 5 G2 whose goods were sold afterwards: 15 in stock, the later sale took 5.
    addHeader(QStringLiteral("jxc_jhd"), QStringLiteral("j"), QStringLiteral("CJ240107"),
              QStringLiteral("j_jhrq"), QStringLiteral("2024-01-07"),
              {{QStringLiteral("ck_sn"), kMain}, {QStringLiteral("ghs_sn"), kMain}});
    // The receipt's own line: 20 G2 at 3.
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn,jh_sl,jh_dj,jh_zje) values "
                           "('CJ240107','G2',20,3,60)"));
    post({QStringLiteral("cj"),
          QStringLiteral("CJ240107"),
          QStringLiteral("2024-01-07"),
          {{QStringLiteral("G2"), 20, 60, 3}},
          QStringLiteral("ghs"),
          60,
          60});
    // G2 in the main warehouse: 15 before the receipt, 35 after it, and 5 after this sale of 30,
    // fewer than the 20 that cancelling the receipt would take out.
    post({QStringLiteral("xs"),
          QStringLiteral("XS240108"),
          QStringLiteral("2024-01-08"),
          {{QStringLiteral("G2"), 30, 150, 5}},
          QStringLiteral("kh"),
          150,
          150});
    const std::string posted = dump();
    EXPECT_EQ(unpostPurchase(QStringLiteral("CJ240107"), prompt), UnpostOutcome::Refused);
    EXPECT_EQ(
        prompt.last().toStdString(),
        (QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G2”：不能出库！")).toStdString());
    EXPECT_EQ(dump(), posted);

    // A count of G1, then a later sale of G1 posted after it.
    countThenSellG1();
    const std::string counted = dump();
    EXPECT_EQ(unpostStocktake(QStringLiteral("PD240109"), prompt), UnpostOutcome::Refused);
    EXPECT_EQ(prompt.last().toStdString(), kCountNotUndone);
    EXPECT_EQ(dump(), counted);
}

// An average-cost edit after the count writes a row without a number: the count's guard looks
// past it and still finds the sale posted after the count.
TEST_F(UnpostingTest, ACostEditAfterTheCountLeavesItsCancelRefused) {
    // editAverageCost returns an empty string on success; its ledger row is flagged 'tj' with an
    // empty document number, as the next assertion checks.
    countThenSellG1([] { ASSERT_EQ(editAverageCost(QStringLiteral("G1"), kMain, 8), QString()); });
    ASSERT_EQ(getScalar(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='tj' "
                                       "and gl_djh=''")),
              QStringLiteral("1"));
    const std::string counted = dump();
    // Despite the numberless row between them, the refusal still names the sale, and the count
    // stays audited.
    EXPECT_EQ(unpostStocktake(QStringLiteral("PD240109"), prompt), UnpostOutcome::Refused);
    EXPECT_EQ(prompt.last().toStdString(), kCountNotUndone);
    EXPECT_EQ(dump(), counted);
    EXPECT_EQ(status(QStringLiteral("jxc_kcpd"), QStringLiteral("pd"), QStringLiteral("PD240109")),
              "1/admin");
}

} // namespace
