/*
 * Tests the salesperson statistics statements against SalespersonTest's known March. Each helper
 * asks a statement builder for its SQL and binds, runs it through rows, and compares the
 * '/'-joined texts with figures worked out by hand. The fixture adds march() as the default
 * filter, plus wrappers for the document list, the performance table and the per-customer amounts.
 * The cases cover totals and commissions, warehouse binding, each filter of the document list, the
 * lines of one document, the goods summary and detail, agreement of shown and counting statements,
 * and printed titles.
 */
#include "SalespersonHistory.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "reports/YwyxstjLogic.h"
#include "reports/YwyxstjPerformance.h"

namespace {

class SalespersonStatsTest : public SalespersonTest {
protected:
    // Only from and to are set; every other filter field keeps its default.
    SalesDetailFilter march() const { return {kFrom, kTo}; }

    // The columns come as one comma-separated literal; for example, "djh,uname" reads two columns.
    static QStringList documents(const SalesDetailFilter& f, const char* columns) {
        QVariantList binds;
        const QString sql = salesDocumentsSql(f, binds);
        return rows(sql, binds, QString::fromLatin1(columns).split(QLatin1Char(',')));
    }
    // The builder fills binds, and the same list is then passed to rows, so each placeholder gets
    // its value. Columns are read in the order the expectations list them.
    static QStringList performance(const PerformanceFilter& f) {
        QVariantList binds;
        const QString sql = performanceSql(f, binds);
        return rows(sql, binds,
                    {"u_sn", "u_name", "yfje", "thje", "hjje", "sfje", "wfje", "u_tc", "tcje"});
    }
    static QStringList byCustomer(const QString& employee) {
        QVariantList binds;
        const QString sql = customerAmountsSql(employee, kFrom, kTo, binds);
        return rows(sql, binds, {"kh_sn", "kh_name", "hjje", "sfje", "wfje"});
    }
};

} // namespace

// Each salesperson's sales, returns, collections, outstanding amount and commission.
TEST_F(SalespersonStatsTest, PerformanceOfEachSalesperson) {
    // Rows run by employee number; the seed employee 100001 appears with zeros. Neither the
    // February sale nor the pending 03-20 and 03-25 sales enters March's amounts. 李四's commission
    // adds up as 40 + 24 + 6 + 10 - 8 + 10 = 82, the first term being 10% of 400.
    EXPECT_EQ(performance({kFrom, kTo}),
              QStringList({
                  "100001/默认员工/0/0/0/0/0/0/0",
                  // 1000 sold, 100 returned; 200 paid + 300 received - 50 refunded; 5% of 450.
                  "100002/张三/1000/100/900/450/450/5/22.5",
                  // The registration of 100 is outstanding; 10% of (1400 - 1000 sold of goods
                  // with their own commission) + 24 (12 K1) + 6 (3% of 200 K2) + 10 (10% of K3's
                  // profit 100) - 8 (4 gift K1, 2 of them on the pending sale) + 10 (the K3
                  // gift's lost profit).
                  "100003/李四/1500/0/1500/1400/100/10/82",
                  // Disabled employees are listed; one without a name is not.
                  "100004/王五/0/0/0/0/0/8/0",
              }));
    // The third filter field restricts the result to one employee number, and the row equals that
    // employee's line in the full table.
    EXPECT_EQ(performance({kFrom, kTo, QStringLiteral("100002")}),
              QStringList{"100002/张三/1000/100/900/450/450/5/22.5"});
    // February: only 张三's earlier sale, paid in full.
    EXPECT_EQ(performance({QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28"),
                           QStringLiteral("100002")}),
              QStringList{"100002/张三/400/0/400/400/0/5/20"});
    // All time, read in the tables' own order and the gift lines goods item by goods item:
    // both months of 张三, and 李四's March with the same gift deductions.
    const PerformanceFilter allTime{QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31")};
    // 张三 adds February: 1000 + 400 sold, 200 + 300 + 400 - 50 = 850 collected, and 5% of 850 =
    // 42.5. 李四 is unchanged, since all his business is dated in March.
    EXPECT_EQ(performance(allTime), QStringList({
                                        "100001/默认员工/0/0/0/0/0/0/0",
                                        "100002/张三/1400/100/1300/850/450/5/42.5",
                                        "100003/李四/1500/0/1500/1400/100/10/82",
                                        "100004/王五/0/0/0/0/0/8/0",
                                    }));
}

// With the binding on, a role other than the administrators' and operator 100001, only the
// commission column changes, from 82 to 80; every amount stays as it was.
TEST_F(SalespersonStatsTest, GiftDeductionsKeepToTheOperatorsWarehousesUnderTheBinding) {
    paraWarehouseBinding = QStringLiteral("1");
    roleSn = QStringLiteral("200001");
    operatorSn = QStringLiteral("100001"); // bound to 主仓库 only; 李四 sold from 分仓库
    EXPECT_EQ(performance({kFrom, kTo, QStringLiteral("100003")}),
              QStringList{"100003/李四/1500/0/1500/1400/100/10/80"});
    // Same operator under the administrators' role: the full 82 comes back.
    roleSn = QStringLiteral("100001"); // the administrators are never bound
    EXPECT_EQ(performance({kFrom, kTo, QStringLiteral("100003")}),
              QStringList{"100003/李四/1500/0/1500/1400/100/10/82"});
}

// Every customer is listed, with zeros where the employee has no business. 华北商贸's 900 is 1000 sold
// less the 100 returned.
TEST_F(SalespersonStatsTest, PerCustomerAmountsListEveryCustomer) {
    EXPECT_EQ(byCustomer(QStringLiteral("100002")),
              QStringList({"100001/普通客户/0/0/0", "100002/华北商贸/900/450/450",
                           "100003/江南百货/0/0/0"}));
    EXPECT_EQ(byCustomer(QStringLiteral("100003")),
              QStringList({"100001/普通客户/0/0/0", "100002/华北商贸/0/0/0",
                           "100003/江南百货/1500/1400/100"}));
    // Over all time, 张三's February sale adds 400 to both total and paid (1300 and 850), while the
    // outstanding 450 stays.
    QVariantList binds;
    const QString allTime =
        customerAmountsSql(QStringLiteral("100002"), QStringLiteral("2000-01-01"),
                           QStringLiteral("9999-12-31"), binds);
    EXPECT_EQ(rows(allTime, binds, {"kh_sn", "kh_name", "hjje", "sfje", "wfje"}),
              QStringList({"100001/普通客户/0/0/0", "100002/华北商贸/1300/850/450",
                           "100003/江南百货/0/0/0"}));
}

TEST_F(SalespersonStatsTest, DocumentListHoldsTheAuditedDocumentsOfThePeriod) {
    // Only audited March documents appear, newest day first. Profit is amount less cost: 1000 -
    // 600 = 400, a 40% margin. 李四's cost is 200 + 40 + 80 + 100 + 100 + 300 = 820, gifts included,
    // so 1500 - 820 = 680, and 680 / 1500 = 45.33%. The return shows -100 - (-60) = -40, with the
    // margin still 40.
    EXPECT_EQ(documents(march(), "djh,uname,khname,ckname,yfje,sfje,lr,lrl,fktype"),
              QStringList({
                  "XT25031210001/张三/华北商贸/主仓库/-100/-50/-40/40/退货支出",
                  "XS25030610001/李四/江南百货/分仓库/1500/1500/680/45.33/销售付款",
                  "XS25030510001/张三/华北商贸/主仓库/1000/200/400/40/销售付款",
              }));
    // A label for the failure message, the filter, and the document numbers expected in the list's
    // order.
    struct Case {
        const char* what;
        SalesDetailFilter filter;
        QStringList numbers;
    };
    // Starts each case from march() and changes one field, so each case tests a single filter.
    auto with = [this](auto change) {
        SalesDetailFilter f = march();
        change(f);
        return f;
    };
    // Salesperson and warehouse are matched by name, and the customer by number. A Payments filter
    // and an employee without documents both give an empty list. from = to = 2025-03-06 still
    // finds the document dated 03-06 10:30:00.
    const QList<Case> cases{
        {"salesperson",
         with([](auto& f) { f.employee = QStringLiteral("张三"); }),
         {"XT25031210001", "XS25030510001"}},
        {"customer",
         with([](auto& f) { f.customer = QStringLiteral("100003"); }),
         {"XS25030610001"}},
        {"warehouse",
         with([](auto& f) { f.warehouse = QStringLiteral("主仓库"); }),
         {"XT25031210001", "XS25030510001"}},
        {"sales",
         with([](auto& f) { f.docType = SalesDocType::Sales; }),
         {"XS25030610001", "XS25030510001"}},
        {"returns", with([](auto& f) { f.docType = SalesDocType::Returns; }), {"XT25031210001"}},
        {"payments", with([](auto& f) { f.docType = SalesDocType::Payments; }), {}},
        {"salesperson of no document",
         with([](auto& f) { f.employee = QStringLiteral("王五"); }),
         {}},
        {"one day with a time",
         with([](auto& f) { f.from = f.to = QStringLiteral("2025-03-06"); }),
         {"XS25030610001"}},
    };
    // Streaming c.what names the failing case, since all cases run in one test.
    for (const Case& c : cases)
        EXPECT_EQ(documents(c.filter, "djh"), c.numbers) << c.what;
}

TEST_F(SalespersonStatsTest, LinesOfTheFocusedDocument) {
    // documentLinesSql returns an empty statement when it has no lines to show; the lambda turns
    // that into "none", so the expectations can tell it apart from an empty result.
    const auto lines = [](const QString& number) {
        QVariantList binds;
        const QString sql = documentLinesSql(number, binds);
        return sql.isEmpty()
                   ? QStringList{QStringLiteral("none")}
                   : rows(sql, binds, {"g_sn", "g_name", "sl", "dj", "zje", "cbj", "zcb"});
    };
    // A return's lines keep positive quantity and amount, while its header amounts are stored
    // negative.
    EXPECT_EQ(lines(QStringLiteral("XS25030510001")), QStringList{"A/普通商品/10/100/1000/60/600"});
    EXPECT_EQ(lines(QStringLiteral("XT25031210001")), QStringList{"A/普通商品/1/100/100/60/60"});
    // The receipt number gets an empty statement, not an empty result.
    EXPECT_EQ(lines(QStringLiteral("SK25031010001")), QStringList{"none"});
}

// The warehouse, customer and goods-key filters set below leave the summary unchanged; only the
// employee filter narrows it. For A: 14 = 10 + 5 - 1, 1400 = 1000 + 500 - 100, and profit 560 =
// 400 + 200 - 40. Stock 182 = 200 - 4 - 10 - 5 + 1.
TEST_F(SalespersonStatsTest, GoodsSummaryIsNetOfReturnsAndIgnoresTheDialogFilters) {
    const auto summary = [](const SalesDetailFilter& f) {
        QVariantList binds;
        const QString sql = goodsSummarySql(f, binds);
        return rows(sql, binds, {"g_sn", "sl", "zje", "lr", "g_kc"});
    };
    SalesDetailFilter f = march();
    f.warehouse = QStringLiteral("主仓库");
    f.customer = QStringLiteral("100002");
    f.goodsKey = QStringLiteral("K1");
    // A: 200 received, 4 sold in February, 10 + 5 in March, 1 back; the pending sales moved
    // nothing.
    EXPECT_EQ(summary(f), QStringList({"A/14/1400/560/182", "K1/12/500/260/188", "K2/2/200/120/198",
                                       "K3/2/300/100/198"}));
    // Only 张三's documents count: 10 - 1 = 9 A, 1000 - 100 = 900, and 400 - 40 = 360 profit. Stock
    // g_kc is still the goods item's total of 182.
    f.employee = QStringLiteral("张三");
    EXPECT_EQ(summary(f), QStringList{"A/9/900/360/182"});

    QVariantList binds;
    // Every March line of A across the documents, returns negative. Pending sales are left out.
    const QString sql = goodsSalesLinesSql(march(), QStringLiteral("A"), binds);
    EXPECT_EQ(rows(sql, binds, {"gl_djh", "gl_sl", "gl_zje", "gl_lr", "ghs_name"}),
              QStringList({"XS25030510001/10/1000/400/华北商贸", "XS25030610001/5/500/200/江南百货",
                           "XT25031210001/-1/-100/-40/华北商贸"}));
}

// The goods key, padded with spaces, still matches K1 through its name 计件商品. The gift line shows 2
// at 0 with profit -40 (2 at cost 20) and a margin of 0.
TEST_F(SalespersonStatsTest, GoodsDetailTakesEveryFilterAndTheGoodsKey) {
    const auto detail = [](const SalesDetailFilter& f) {
        QVariantList binds;
        const QString sql = goodsDetailSql(f, binds);
        return rows(sql, binds, {"gl_djh", "g_sn", "gl_sl", "gl_zje", "gl_lr", "lrl"});
    };
    SalesDetailFilter f = march();
    f.goodsKey = QStringLiteral(" 计件 ");
    EXPECT_EQ(detail(f),
              QStringList({"XS25030610001/K1/10/500/300/60", "XS25030610001/K1/2/0/-40/0"}));
    f = march();
    f.docType = SalesDocType::Returns;
    // The Returns filter leaves only the return line, negative in quantity, amount and profit.
    EXPECT_EQ(detail(f), QStringList{"XT25031210001/A/-1/-100/-40/40"});
    f = march();
    f.warehouse = QStringLiteral("主仓库");
    f.docType = SalesDocType::Sales;
    // Warehouse 主仓库 with Sales leaves 张三's sale of 03-05; the return, also in 主仓库, is excluded by
    // the document type.
    EXPECT_EQ(detail(f), QStringList{"XS25030510001/A/10/1000/400/40"});
    f = march();
    // A key holding quotes and or-text finds no goods, so the result is empty.
    f.goodsKey = QStringLiteral("x' or '1'='1");
    EXPECT_TRUE(detail(f).isEmpty());
}

// The document list, the goods summary and the goods detail, as shown (document by document;
// goods item by goods item; newest day first), hold the rows their counting statements count,
// over March and over all time.
TEST_F(SalespersonStatsTest, ShownListsHoldWhatTheirCountsCount) {
    if (onTestServer())
        GTEST_SKIP() << "a server counts the shown statement as it is read";
    using Statement = QString (*)(const SalesDetailFilter&, QVariantList&);
    // Both results are sorted before comparison, so the shown statements' own order does not
    // affect the check.
    const auto sortedRows = [](Statement statement, const SalesDetailFilter& f,
                               const QStringList& columns) {
        QVariantList binds;
        const QString sql = statement(f, binds);
        QStringList out = rows(sql, binds, columns);
        out.sort();
        return out;
    };
    SalesDetailFilter employee = march();
    employee.employee = QStringLiteral("张三");
    SalesDetailFilter returns = march();
    returns.docType = SalesDocType::Returns;
    SalesDetailFilter allTime{QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31")};
    SalesDetailFilter customerAndWarehouse = allTime;
    customerAndWarehouse.customer = QStringLiteral("100002");
    customerAndWarehouse.warehouse = QStringLiteral("主仓库");
    // Five filters: March, one employee, returns only, all time, and all time narrowed by customer
    // and warehouse. Each must give rows, so an empty-equals-empty pass cannot hide a failure.
    for (const SalesDetailFilter& f : {march(), employee, returns, allTime, customerAndWarehouse}) {
        // Labels any failure with the filter's from date, employee and customer.
        SCOPED_TRACE(f.from.toStdString() + f.employee.toStdString() + f.customer.toStdString());
        const QStringList documentColumns{"djh",   "khsn",  "khname", "rq",     "yfje",
                                          "sfje",  "lr",    "lrl",    "fktype", "uname",
                                          "dnote", "aname", "ckname"};
        const QStringList shown = sortedRows(salesDocumentsSql, f, documentColumns);
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown, sortedRows(salesDocumentsCountingSql, f, documentColumns));
        const QStringList summary = sortedRows(goodsSummarySql, f, {"g_sn", "sl", "zje", "lr"});
        EXPECT_FALSE(summary.isEmpty());
        EXPECT_EQ(summary, sortedRows(goodsSummaryCountingSql, f, {"g_sn", "sl", "zje", "lr"}));
        const QStringList columns{"gl_djh", "g_sn", "gl_sl", "gl_zje", "gl_lr", "lrl"};
        const QStringList detail = sortedRows(goodsDetailSql, f, columns);
        EXPECT_FALSE(detail.isEmpty());
        EXPECT_EQ(detail, sortedRows(goodsDetailCountingSql, f, columns));
    }
}

// Each title is the given salesperson text followed by a fixed report name.
TEST_F(SalespersonStatsTest, PrintedTitlesNameTheSalesperson) {
    EXPECT_EQ(salesDocumentsTitle(QStringLiteral("所有员工")),
              QStringLiteral("所有员工销售明细单据表"));
    EXPECT_EQ(goodsSummaryTitle(QStringLiteral("张三")), QStringLiteral("张三商品销售汇总表"));
    EXPECT_EQ(goodsDetailTitle(QStringLiteral("李四")), QStringLiteral("李四商品销售明细表"));
}
