// Stock quantities posted, un-posted and compared at the quantity decimals: quantities added
// as binary numbers leave crumbs (0.3 - 0.1 - 0.2 is -2.78e-17), which a stock row, the goods
// total, today's stock alarm and the in-stock pickers must not see.

#include "ReportsTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"
#include "engine/Unposting.h"
#include "platform/Numeric.h"
#include "purchasing/CgthLogic.h"
#include "reports/KcbjLogic.h"
#include "sales/SpxsLogic.h"

#include <QSqlRecord>
#include <cmath>

namespace {

struct CrumbCase {
    const char* name;
    int decimals;           // cs_cbjs
    QList<double> receipts; // posted in order, then
    QList<double> sales;    // posted in order
    bool unpostLastReceipt; // then the last receipt un-audited
    double stock;           // what the warehouse holds, exactly
};

const QList<CrumbCase> kCases{
    {"0.3 in, 0.1 and 0.2 out, 2 decimals", 2, {0.3}, {0.1, 0.2}, false, 0},
    {"0.1 and 0.2 in, 0.3 out, 2 decimals", 2, {0.1, 0.2}, {0.3}, false, 0},
    {"0.3 in, 0.1 and 0.2 out, 4 decimals", 4, {0.3}, {0.1, 0.2}, false, 0},
    {"0.1 and 0.2 in, 0.3 out, 4 decimals", 4, {0.1, 0.2}, {0.3}, false, 0},
    {"0.1 and 0.2 in, 2 decimals", 2, {0.1, 0.2}, {}, false, 0.3},
    {"0.1 and 0.2 in, 0.2999 out, 4 decimals", 4, {0.1, 0.2}, {0.2999}, false, 0.0001},
    {"0.3 and 0.1 in, 0.1 and 0.2 out, 0.1 un-audited, 2 decimals",
     2,
     {0.3, 0.1},
     {0.1, 0.2},
     true,
     0},
    {"0.0003 and 0.0001 in, 0.0001 and 0.0002 out, 0.0001 un-audited, 4 decimals",
     4,
     {0.0003, 0.0001},
     {0.0001, 0.0002},
     true,
     0},
};

class QuantityCrumbsTest : public ReportsTest {
protected:
    // The stored number, as the database holds it (not as text, which hides the crumbs).
    static double stored(const QString& sql) {
        const QList<QSqlRecord> rows = selectRecords(sql);
        return rows.isEmpty() ? std::nan("") : rows.first().value(0).toDouble();
    }

    static bool listed(const QString& sql, const QVariantList& binds, const QString& goods) {
        for (const QSqlRecord& r : selectRecords(sql, binds))
            if (r.value(QStringLiteral("g_sn")).toString() == goods)
                return true;
        return false;
    }
};

} // namespace

// Per case: the stock row, its quantity sold, the goods total and the ledger's last balance
// hold exactly the rounded stock; the alarm (minimum 0) lists nothing, and with negative stock
// not allowed the pickers of sales, gifts and purchase returns offer the goods only when
// stock is left.
TEST_F(QuantityCrumbsTest, StockIsKeptAndComparedAtTheQuantityDecimals) {
    int n = 0;
    for (const CrumbCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString goods = QStringLiteral("Q%1").arg(++n);
        execSql(QStringLiteral("update jxc_xtcs set cs_cbjs=?,cs_kc=0"), {c.decimals});
        ASSERT_TRUE(loadParameters(prompt));
        addGoods(goods, QStringLiteral("量具") + goods);
        execSql(QStringLiteral("update jxc_goods set g_iszp=1 where g_sn=?"), {goods});
        QString lastReceipt;
        int serial = 0;
        for (double q : c.receipts) {
            lastReceipt = QStringLiteral("CJ250301%1%2")
                              .arg(n, 2, 10, QLatin1Char('0'))
                              .arg(++serial, 3, 10, QLatin1Char('0'));
            receive(lastReceipt, QStringLiteral("2025-03-01"), goods, q, 10);
        }
        double sold = 0;
        for (double q : c.sales) {
            const QString number = QStringLiteral("XS250302%1%2")
                                       .arg(n, 2, 10, QLatin1Char('0'))
                                       .arg(++serial, 3, 10, QLatin1Char('0'));
            sell({number, QStringLiteral("2025-03-02"), QStringLiteral("100002")},
                 {{goods, q, 20, 10}});
            sold += q;
        }
        if (c.unpostLastReceipt) {
            ASSERT_EQ(unpostDocument(lastReceipt, prompt), UnpostOutcome::Unposted)
                << prompt.last().toStdString();
        }

        const QString row = QStringLiteral(" from jxc_kcsp where g_sn='%1'").arg(goods);
        EXPECT_EQ(stored(QStringLiteral("select kc_sl") + row), c.stock);
        EXPECT_EQ(stored(QStringLiteral("select kc_xssl") + row), roundTo(sold, c.decimals));
        EXPECT_EQ(stored(QStringLiteral("select g_kc from jxc_goods where g_sn='%1'").arg(goods)),
                  c.stock);
        EXPECT_EQ(stored(QStringLiteral("select gl_kc from jxc_goodslist where g_sn='%1' order by "
                                        "gl_kdrq desc,id desc limit 1")
                             .arg(goods)),
                  c.stock);

        for (const QString& warehouse : {QStringLiteral("-1"), QStringLiteral("100001")}) {
            QVariantList binds;
            const QString sql = stockAlarmSql(warehouse, goods, binds);
            EXPECT_FALSE(listed(sql, binds, goods)) << "the alarm of " << warehouse.toStdString();
        }

        const bool offered = c.stock > 0;
        // The customer's goods are those sold to the customer.
        for (const bool customersGoods : {false, true}) {
            if (customersGoods && c.sales.isEmpty())
                continue;
            QVariantList binds;
            const QString sql =
                salePickerGoodsSql(0, QStringLiteral("100001"), QStringLiteral("100002"),
                                   customersGoods, true, {}, binds);
            EXPECT_EQ(listed(sql, binds, goods), offered)
                << "the sale picker, customer's goods " << customersGoods;
        }
        {
            QVariantList binds;
            const QString sql = giftPickerGoodsSql(0, QStringLiteral("100001"), {}, binds);
            EXPECT_EQ(listed(sql, binds, goods), offered) << "the gift picker";
        }
        {
            QVariantList binds;
            const QString sql = returnPickerGoodsSql(0, QStringLiteral("100001"),
                                                     QStringLiteral("100001"), {}, binds);
            EXPECT_EQ(listed(sql, binds, goods), offered) << "the purchase return picker";
        }
    }
}

// Stock rows and goods totals still holding crumbs (a set whose upgrade has not run): the
// alarm and the pickers compare them at the quantity decimals. Q1 holds -2.78e-17, Q2
// +5.55e-17 (computed as a double column holds them), Q3 0.01.
TEST_F(QuantityCrumbsTest, CrumbsStillStoredAreComparedAtTheQuantityDecimals) {
    execSql(QStringLiteral("update jxc_xtcs set cs_kc=0"));
    ASSERT_TRUE(loadParameters(prompt));
    const QString d = QStringLiteral("cast(%1 as double precision)");
    const QString negative =
        d.arg(0.3) + QLatin1Char('-') + d.arg(0.1) + QLatin1Char('-') + d.arg(0.2);
    const QString positive =
        d.arg(0.1) + QLatin1Char('+') + d.arg(0.2) + QLatin1Char('-') + d.arg(0.3);
    const QStringList stock{negative, positive, QStringLiteral("0.01")};
    for (int i = 0; i < stock.size(); ++i) {
        const QString goods = QStringLiteral("Q%1").arg(i + 1);
        addGoods(goods, QStringLiteral("量具") + goods);
        receive(QStringLiteral("CJ2503011000%1").arg(i + 1), QStringLiteral("2025-03-01"), goods, 1,
                10);
        execSql(QStringLiteral("update jxc_goods set g_iszp=1,g_kc=%1 where g_sn=?").arg(stock[i]),
                {goods});
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=%1 where g_sn=?").arg(stock[i]), {goods});
    }
    ASSERT_NE(getScalar(QStringLiteral("select count(*) from jxc_goods where g_kc<0")),
              QStringLiteral("0"));

    for (const QString& warehouse : {QStringLiteral("-1"), QStringLiteral("100001")}) {
        QVariantList binds;
        const QString sql = stockAlarmSql(warehouse, {}, binds);
        EXPECT_EQ(rows(sql, binds, {"g_sn"}), QStringList()) << warehouse.toStdString();
    }
    QVariantList binds;
    QString sql = salePickerGoodsSql(0, QStringLiteral("100001"), {}, false, true, {}, binds);
    EXPECT_EQ(rows(sql, binds, {"g_sn"}), QStringList{"Q3"});
    binds.clear();
    sql = giftPickerGoodsSql(0, QStringLiteral("100001"), {}, binds);
    EXPECT_EQ(rows(sql, binds, {"g_sn"}), QStringList{"Q3"});
    binds.clear();
    sql = returnPickerGoodsSql(0, QStringLiteral("100001"), QStringLiteral("100001"), {}, binds);
    EXPECT_EQ(rows(sql, binds, {"g_sn"}), QStringList{"Q3"});
}
