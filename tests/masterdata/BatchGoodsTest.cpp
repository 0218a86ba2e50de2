#include "GoodsTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "masterdata/goods/BatchGoods.h"
#include "masterdata/goods/SpxxglLogic.h"

#include <QSqlRecord>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

TEST_F(BatchGoodsTest, LevelPriceForOneClassOnly) {
    // 二级批发价 = 预设售价 × 0.9 over 当前类别: the class of the current row, not below it.
    EXPECT_EQ(setLevelPrices(1, 0, 0.9, u("1000")), 1); // A alone
    EXPECT_EQ(
        columnTexts(u("select g_sn||'='||coalesce(''||g_sj2,'') from jxc_goods order by g_sn")),
        (QStringList{u("00000000=0.0"), u("A=9.0"), u("B="), u("C=")}));
    // 预设售价 = 预设进价 × 1.25 over all goods, unrounded.
    execSql(u("update jxc_goods set g_jj=1.11"));
    EXPECT_EQ(setLevelPrices(5, 6, 1.25, {}), 4);
    EXPECT_EQ(scalar(u("select g_sj from jxc_goods where g_sn='C'")), u("1.3875"));
}

TEST_F(BatchGoodsTest, ClassChangeKeepsNumbers) {
    ASSERT_TRUE(changeGoodsClass({a, b, c}, u("1001")));
    EXPECT_EQ(columnTexts(u("select g_sn||'/'||gc_sn||'/'||gc_cid from jxc_goods where g_sn<>"
                            "'00000000' order by g_sn")),
              (QStringList{u("A/1001/4"), u("B/1001/4"), u("C/1001/4")}));
    EXPECT_FALSE(changeGoodsClass({a}, QString())); // the root has no number
}

TEST_F(BatchGoodsTest, ShortCodeIsUpperCased) {
    EXPECT_EQ(shortCodeText(u("  abc'd ")), u("ABC‘D"));
    setShortCode(a, u("pg"));
    EXPECT_EQ(scalar(u("select g_jm from jxc_goods where id=?"), {a}), u("PG"));
}

TEST_F(BatchGoodsTest, CatalogueStatements) {
    const auto numbers = [](const QString& sql, const QVariantList& binds = {}) {
        QStringList found;
        for (const auto& r : selectRecords(sql, binds))
            found << variantText(r.value(QStringLiteral("g_sn")));
        return found;
    };
    QVariantList binds;
    EXPECT_EQ(numbers(goodsSearchSql(u(" b "), binds), binds), QStringList{u("B")});
    // The list re-ordered by a column: the enabled goods without the built-in, in that order;
    // with the disabled ones shown, B too.
    execSql(u("update jxc_goods set g_jy=1 where g_sn='B'"));
    EXPECT_EQ(numbers(orderedSql(goodsListSql(false), u("g_sn"), true)),
              (QStringList{u("C"), u("A")}));
    EXPECT_EQ(numbers(orderedSql(goodsListSql(false), u("g_sn"), false)),
              (QStringList{u("A"), u("C")}));
    QStringList all = numbers(orderedSql(goodsListSql(true), u("g_sn"), true));
    all.removeAll(u("00000000"));
    EXPECT_EQ(all, (QStringList{u("C"), u("B"), u("A")}));
    execSql(u("update jxc_goods set g_jy=0 where g_sn='B'"));
    execSql(u("update jxc_goods set g_kc=2"));
    EXPECT_EQ(goodsStockSum({}, u("1000")), 4); // A and B (a subclass); the built-in is disabled
    EXPECT_EQ(goodsStockSum(u("丙"), {}), 2);
    const SalesPrices p = goodsSalesPrices(u("A"));
    EXPECT_EQ(p.price[0], 10);
    EXPECT_EQ(p.price[3], 0);
}

// A search text means what was typed: % and _ are no wildcards, and a pasted page of text is
// cut instead of failing in the database.
TEST_F(BatchGoodsTest, SearchTakesWildcardsLiterallyAndCutsLongTexts) {
    insertGoods(u("X_1"), u("螺丝_大"));
    insertGoods(u("XA1"), u("螺丝A大"));
    insertGoods(u("P50"), u("打折50%"));
    const auto search = [](const QString& key) {
        QVariantList binds;
        QStringList found;
        for (const auto& r : selectRecords(goodsSearchSql(key, binds), binds))
            found << variantText(r.value(QStringLiteral("g_sn")));
        return found;
    };
    EXPECT_EQ(search(u("丝_")), QStringList{u("X_1")});
    EXPECT_EQ(search(u("X_")), QStringList{u("X_1")});
    EXPECT_EQ(search(u("0%")), QStringList{u("P50")});
    EXPECT_EQ(search(QString(100 * 1024, QLatin1Char('x'))), QStringList());
    EXPECT_EQ(goodsStockSum(u("丝_"), {}), 0);
    EXPECT_EQ(classNameStartingWith(u("子_")), QString());
    EXPECT_EQ(classNameStartingWith(u("子")), u("子类"));
}
