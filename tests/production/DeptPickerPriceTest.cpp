// The requisition picker's 单价 is what a line of the goods takes: the goods' cost in the
// requisition's warehouse at its date, not their average over every warehouse.

#include "DeptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Prices.h"
#include "production/Bmly_Add.h"

#include <QSqlRecord>

namespace {

using DeptPickerPriceTest = DeptTest;

} // namespace

TEST_F(DeptPickerPriceTest, TheRequisitionPickerShowsTheWarehousesCostAtTheDate) {
    // G1: 10 at 5 in the main warehouse, 10 at 6 in the second (5.50 over both), and 10 at 9
    // in the main one after the requisition's date.
    receive(QStringLiteral("CJ24030210001"), QStringLiteral("2024-03-02"), QStringLiteral("G1"), 10,
            6, kSecond);
    receive(QStringLiteral("CJ24031010001"), QStringLiteral("2024-03-10"), QStringLiteral("G1"), 10,
            9);
    ASSERT_NE(getScalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn='G1'")),
              QStringLiteral("5"));
    struct Case {
        QString warehouse, date;
        QStringList listed; // "goods 单价"
    };
    const Case cases[] = {
        {kMain, kDay, {"G1 5", "G2 8"}},
        {kMain, QStringLiteral("2024-03-11"), {"G1 7", "G2 8"}},
        {kSecond, kDay, {"G1 6"}},
    };
    for (const Case& c : cases) {
        QVariantList binds;
        const QString sql = requisitionPickerGoodsSql(0, c.warehouse, c.date, {}, binds);
        QStringList listed;
        for (const QSqlRecord& r : selectRecords(sql, binds)) {
            const QString goods = r.value(QStringLiteral("g_sn")).toString();
            const double price = r.value(QStringLiteral("dj")).toDouble();
            EXPECT_EQ(price, costPriceAt(goods, c.warehouse, c.date)) << goods.toStdString();
            listed << goods + QLatin1Char(' ') + QString::number(price);
        }
        listed.sort();
        EXPECT_EQ(listed, c.listed) << c.warehouse.toStdString() << ' ' << c.date.toStdString();
    }
}
