/*
 * Checks deleting goods. deleteGoods refuses built-in goods and goods with business lines, naming
 * the first document it finds. Otherwise it asks for confirmation and then clears every column
 * listed by goodsReferenceColumns, the goods row and its picture. batchDeleteGoods applies the
 * same rules to a list, and counts deletes and refusal texts.
 */
#include "GoodsTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "masterdata/goods/BatchGoods.h"
#include "masterdata/goods/GoodsPictures.h"
#include "masterdata/goods/GoodsReferences.h"

#include <QFile>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Inserts a row holding only a document number and the goods, in whichever column that table uses
// for the goods.
void line(const QString& table, const QString& docNo, const QString& sn,
          const QString& column = QStringLiteral("g_sn")) {
    execSql(QStringLiteral("insert into %1 (gl_djh,%2) values (?,?)").arg(table, column),
            {docNo, sn});
}

// Writes an opening-stock ledger row ('qc', empty document number) and a stock row of 3 in one
// warehouse.
void openingRow(const QString& sn) {
    execSql(u("insert into jxc_goodslist (gl_flag,gl_djh,g_sn,ck_sn) values ('qc','',?,'100001')"),
            {sn});
    execSql(u("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values (?,'100001',3)"), {sn});
}

} // namespace

using GoodsDeleteTest = GoodsTest;

TEST_F(GoodsDeleteTest, RefusalNamesTheFirstDocumentOfAnyKind) {
    struct Case {
        const char* table;
        const char* column;
        const char* docNo;
    };
    // Pending or audited lines of every document kind block the delete.
    const Case cases[] = {
        {"jxc_jhsp", "g_sn", "CJ24010110001"},      {"jxc_thsp", "g_sn", "CT24010110001"},
        {"jxc_lsxssp", "g_sn", "XS24010110001"},    {"jxc_xsthsp", "g_sn", "XT24010110001"},
        {"jxc_kcpdsp", "g_sn", "PD24010110001"},    {"jxc_dbsp", "g_sn", "DB24010110001"},
        {"jxc_bssp", "g_sn", "BS24010110001"},      {"jxc_bysp", "g_sn", "BY24010110001"},
        {"jxc_bmlysp", "g_sn", "LY24010110001"},    {"jxc_scrksp", "g_sn", "SC24010110001"},
        {"jxc_goodslist", "g_sn", "XS24010110009"}, {"jxc_planpl", "pl_gsn", "JG24010110001"},
    };
    // For each document kind, a fresh D1 gets one line. The delete is refused with that document's
    // number and D1 stays. Then the table and D1 are cleared, so the next case starts clean.
    for (const Case& c : cases) {
        insertGoods(u("D1"), u("删除测试"));
        line(u(c.table), u(c.docNo), u("D1"), u(c.column));
        prompt.clear();
        EXPECT_FALSE(deleteGoods(u("D1"), u("删除测试"), prompt)) << c.table;
        EXPECT_EQ(prompt.texts(),
                  QStringList{u("该商品已发生过业务，单据号：") + u(c.docNo) + u(" 不能删除！")})
            << c.table;
        EXPECT_EQ(scalar(u("select count(*) from jxc_goods where g_sn='D1'")), u("1"));
        execSql(QStringLiteral("delete from %1").arg(u(c.table)));
        execSql(u("delete from jxc_goods where g_sn='D1'"));
    }
}

TEST_F(GoodsDeleteTest, PurchaseLinesComeFirstThenSalesThenTheLedger) {
    insertGoods(u("D1"), u("删除测试"));
    line(u("jxc_goodslist"), u("XS24010110003"), u("D1"));
    line(u("jxc_lsxssp"), u("XS24010110002"), u("D1"));
    // The sales line's document is returned although the ledger row also names D1.
    EXPECT_EQ(firstDocumentOf(u("D1"), LedgerUse::WithDocumentNumber), u("XS24010110002"));
    line(u("jxc_jhsp"), u("CJ24010110001"), u("D1"));
    // Once a purchase line exists, its document comes first.
    EXPECT_EQ(firstDocumentOf(u("D1"), LedgerUse::WithDocumentNumber), u("CJ24010110001"));
}

TEST_F(GoodsDeleteTest, OpeningStockAloneDoesNotBlockAndGoesWithTheGoods) {
    insertGoods(u("D1"), u("只有期初"));
    openingRow(u("D1"));
    // D1 also appears as a component, in a customer price row and as a picture file. None of these
    // blocks the delete, and each goes with the goods.
    execSql(u("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('K','D1',1)"));
    execSql(u("insert into jxc_khbj (g_sn,kh_sn,kb_dj) values ('D1','100001',5)"));
    QFile picture(picturePath(u("D1")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();

    prompt.script({Prompt::Answer::No});
    // The scripted No gives the confirmation notice and stops the delete. The second call goes
    // through.
    EXPECT_FALSE(deleteGoods(u("D1"), u("只有期初"), prompt));
    EXPECT_EQ(prompt.texts(), QStringList{u("您确定要删除该商品信息吗！")});
    EXPECT_TRUE(deleteGoods(u("D1"), u("只有期初"), prompt));
    for (const GoodsColumn& c : goodsReferenceColumns())
        EXPECT_EQ(
            getScalar(
                QStringLiteral("select count(*) from %1 where %2='D1'").arg(c.table, c.column)),
            u("0"))
            << c.table.toStdString();
    EXPECT_EQ(scalar(u("select count(*) from jxc_goods where g_sn='D1'")), u("0"));
    EXPECT_FALSE(hasPicture(u("D1")));
}

TEST_F(GoodsDeleteTest, BuiltInGoodsIsRefused) {
    EXPECT_FALSE(deleteGoods(u("00000000"), u("优惠商品"), prompt));
    EXPECT_EQ(prompt.last(),
              u("商品编号：00000000 商品名称：优惠商品  为系统内置商品，不能删除！"));
}

TEST_F(GoodsDeleteTest, BatchDeleteCountsAndListsRefusals) {
    for (const char* sn : {"B1", "B2", "B3", "B4"})
        insertGoods(u(sn), u("批量") + u(sn));
    line(u("jxc_lsxssp"), u("XS24010110007"), u("B2"));
    openingRow(u("B3")); // an opening row alone never blocks
    // B4's opening row has a document number and still does not block.
    execSql(u("insert into jxc_goodslist (gl_flag,gl_djh,g_sn) values ('qc','QC01','B4')"));

    const BatchDeleteResult r = batchDeleteGoods({{u("B1"), u("批量B1")},
                                                  {u("00000000"), u("优惠商品")},
                                                  {u("B2"), u("批量B2")},
                                                  {u("B3"), u("批量B3")},
                                                  {u("B4"), u("批量B4")}});
    // B1, B3 and B4 are deleted. The built-in item and B2 are refused, and their texts appear in
    // input order.
    EXPECT_EQ(r.deleted, 3);
    EXPECT_EQ(batchDeleteNotice(r.deleted), u("成功删除：3  个商品信息。"));
    EXPECT_EQ(r.refusals,
              (QStringList{u("商品编号：00000000 商品名称：优惠商品  为系统内置商品，不能删除！"),
                           u("商品编号：B2 商品名称：批量B2  已发生过业务，单据号：XS24010110007 "
                             "不能删除！")}));
    EXPECT_EQ(columnTexts(u("select g_sn from jxc_goods order by g_sn")),
              (QStringList{u("00000000"), u("B2")}));
}
