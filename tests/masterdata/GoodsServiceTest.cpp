/*
 * Exercises the goods service without windows. It covers number proposals per class and the
 * coupling of opening quantity, average price and cost total. It also checks what adding,
 * modifying and refusing write to the goods, stock, ledger and bill-of-materials tables. Each test
 * starts from GoodsTest's account set with parameters loaded and answers questions through the
 * scripted prompt. Dates are compared with Clock::today, so ledger rows written on the test day
 * match.
 */
#include "GoodsTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Numbering.h"
#include "masterdata/bom/BillOfMaterials.h"
#include "masterdata/goods/GoodsPictures.h"
#include "platform/Clock.h"

#include <QDate>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Text in the same yyyy-MM-dd form as the ledger's date columns, so whole rows compare as strings.
QString today() {
    return Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

using GoodsServiceTest = GoodsTest;

// Only the built-in goods is kept, so each class starts from its first number.
TEST_F(GoodsServiceTest, FirstAndNextGoodsNumbersPerClass) {
    execSql(u("delete from jxc_goods where g_sn<>'00000000'"));
    insertClass(21, 2, u("1000100"), u("子类"));
    insertClass(123, 1, u("1001"), u("大类"));
    struct Case {
        QString cid;
        QString first;
        QString next;
    };
    // A number is the class's cid followed by a zero-padded counter up to eight characters: cid
    // 123 gives 12300001, and once that exists, 12300002.
    const Case cases[] = {{u("2"), u("20000001"), u("20000002")},
                          {u("21"), u("21000001"), u("21000002")},
                          {u("123"), u("12300001"), u("12300002")}};
    for (const Case& c : cases) {
        const QString first = newGoodsSn(c.cid);
        EXPECT_EQ(first, c.first) << c.cid.toStdString();
        GoodsInput in = newInput(first, u("商品") + c.cid);
        in.classCid = c.cid.toInt();
        ASSERT_TRUE(createGoods(in, GoodsEditMode::Add, BomOwner::stagedFor(u("-1admin")), prompt));
        // Saving goods of the class moves its proposal on by one.
        EXPECT_EQ(newGoodsSn(c.cid), c.next) << c.cid.toStdString();
    }
}

TEST_F(GoodsServiceTest, OpeningQuantityAverageAndTotalAreCoupled) {
    // 期初库存 8, then 成本总额 100: 商品均价 12.5; 期初库存 10 afterwards: 成本总额 125.
    EXPECT_EQ(averageOf(100, 8), 12.5);
    EXPECT_EQ(costTotalOf(12.5, 10), 125);
    // averageOf gives no value when either the total or the quantity is zero.
    EXPECT_FALSE(averageOf(100, 0));
    EXPECT_FALSE(averageOf(0, 8));
}

TEST_F(GoodsServiceTest, AddWritesGoodsStockAndOpeningLedgerRow) {
    GoodsInput in = newInput(u("20000001"), u("  苹果 iPhone  "));
    in.openingQty = 8;
    in.averagePrice = 12.5; // 预设进价 0 takes the average
    in.costTotal = 100;
    in.barcode = u("6901234567892");
    in.levelPrices = {11, 12, 13, 14, 15};
    // The name is stored trimmed and g_jm reads PG IPHONE. A purchase price of 0 takes the
    // average, so four price columns read 12.5; g_hyj holds the cost total 100 and g_sj3 the third
    // level price, 13.
    ASSERT_EQ(createGoods(in, GoodsEditMode::Add, BomOwner::stagedFor(u("-1admin")), prompt),
              u("20000001"));

    const auto goods = selectRecords(u("select g_name,g_jm,g_jj,g_scjj,g_cbj,g_pjjj,g_kc,g_hyj,"
                                       "g_sptm,g_sj3,ghs_sn,g_dzll,g_tjsp from jxc_goods "
                                       "where g_sn='20000001'"));
    ASSERT_EQ(goods.size(), 1);
    QStringList values;
    for (int i = 0; i < goods.first().count(); ++i)
        values << variantText(goods.first().value(i));
    EXPECT_EQ(values, (QStringList{u("苹果 iPhone"), u("PG IPHONE"), u("12.5"), u("12.5"),
                                   u("12.5"), u("12.5"), u("8"), u("100"), u("6901234567892"),
                                   u("13"), u("100001"), u("1"), u("0")}));
    EXPECT_EQ(
        scalar(u("select kc_sl||'/'||kc_cbj||'/'||ck_sn from jxc_kcsp where g_sn='20000001'")),
        u("8.0/12.5/100001"));
    const auto ledger = selectRecords(
        u("select gl_flag,gl_djh,gl_kdrq,gl_dj,gl_sl,gl_zje,gl_kc,gl_pjjj,gl_kczje,gl_sqsl,"
          "ghs_sn,ghs_name,u_name,a_name,gl_checker,gl_chkrq,ck_sn,ck_name "
          "from jxc_goodslist where g_sn='20000001'"));
    ASSERT_EQ(ledger.size(), 1);
    values.clear();
    for (int i = 0; i < ledger.first().count(); ++i)
        values << variantText(ledger.first().value(i));
    // The opening ledger row has flag qc and no document number. It repeats quantity, price and
    // total as both line and balance, and names admin as both maker and checker on today's date.
    EXPECT_EQ(values, (QStringList{u("qc"), u(""), today(), u("12.5"), u("8"), u("100"), u("8"),
                                   u("12.5"), u("100"), u("0"), u(""), u("期初建账"), u("默认员工"),
                                   u("admin"), u("admin"), today(), u("100001"), u("主仓库")}));
}

TEST_F(GoodsServiceTest, OpeningQuantityZeroStillWritesStockAndLedgerRows) {
    GoodsInput in = newInput(u("20000001"), u("螺丝"));
    in.purchasePrice = 3;
    ASSERT_TRUE(createGoods(in, GoodsEditMode::Add, BomOwner::stagedFor(u("-1admin")), prompt));
    // A zero opening quantity still yields a stock row with kc_sl 0 and a ledger row; with no
    // average given, the purchase price 3 becomes g_pjjj.
    EXPECT_EQ(scalar(u("select count(*) from jxc_kcsp where g_sn='20000001' and kc_sl=0")), u("1"));
    EXPECT_EQ(scalar(u("select gl_sl||'/'||gl_pjjj from jxc_goodslist where g_sn='20000001'")),
              u("0.0/3.0"));
    EXPECT_EQ(scalar(u("select g_pjjj from jxc_goods where g_sn='20000001'")), u("3"));
}

TEST_F(GoodsServiceTest, QuickAddPutsTheOpeningStockIntoTheDefaultWarehouse) {
    execSql(u("insert into jxc_ckxx (ck_sn,ck_name,ck_default) values ('100002','二号库',0)"));
    GoodsInput in = newInput(u("Q1"), u("快速商品"));
    in.warehouseSn = u("100002"); // no warehouse field in the quick dialog: ignored
    in.openingQty = 5;
    in.purchasePrice = 2;
    in.barcode = u("123");
    in.levelPrices = {9, 9, 9, 9, 9};
    ASSERT_TRUE(createGoods(in, GoodsEditMode::QuickAdd, BomOwner::stagedFor(u("-1")), prompt));
    // The quick dialog's opening stock goes to the default warehouse 100001, with the same date
    // and ghs_name text as the add dialog's opening row.
    EXPECT_EQ(scalar(u("select ck_sn||'/'||kc_sl from jxc_kcsp where g_sn='Q1'")), u("100001/5.0"));
    EXPECT_EQ(scalar(u("select gl_kdrq||'/'||ghs_name from jxc_goodslist where g_sn='Q1'")),
              today() + u("/期初建账"));
    // The quick mode stores neither the barcode 123 (g_sptm stays null) nor the level prices
    // (g_sj1 reads 0.0).
    EXPECT_EQ(
        scalar(u("select coalesce(g_sptm,'null')||'/'||g_sj1 from jxc_goods where g_sn='Q1'")),
        u("null/0.0"));

    // The quick dialog keeps a preset purchase price of 0; the add dialog takes the average.
    for (const auto& [mode, sn, stored] : {std::tuple{GoodsEditMode::QuickAdd, u("Q2"), 0.0},
                                           std::tuple{GoodsEditMode::Add, u("Q3"), 12.5}}) {
        GoodsInput g = newInput(sn, u("均价商品") + sn);
        g.purchasePrice = 0;
        g.averagePrice = 12.5;
        ASSERT_TRUE(createGoods(g, mode, BomOwner::stagedFor(u("-1")), prompt));
        EXPECT_EQ(scalar(u("select g_jj from jxc_goods where g_sn=?"), {sn}).toDouble(), stored)
            << sn.toStdString();
    }
}

TEST_F(GoodsServiceTest, RefusalsComeInEachModesOrder) {
    insertGoods(u("G1"), u("已有"));
    struct Case {
        const char* what;
        GoodsEditMode mode;
        std::function<void(GoodsInput&)> change;
        const char* notice;
    };
    // Add checks the class before the number and Modify the number before the class, so the same
    // blank input gives a different first refusal. In Add the spaced lower-case " g1 " still
    // counts as the taken G1.
    const Case cases[] = {
        {"no class, no number (add)", GoodsEditMode::Add,
         [](GoodsInput& g) { g.className = u(" "), g.sn.clear(); }, "类别名称必须填写！"},
        {"no class, no number (modify)", GoodsEditMode::Modify,
         [](GoodsInput& g) { g.className = u(" "), g.sn.clear(); }, "商品编号必须填写！"},
        {"no name", GoodsEditMode::QuickAdd, [](GoodsInput& g) { g.name = u("  "); },
         "商品名称必须填写！"},
        {"unit item", GoodsEditMode::Add, [](GoodsInput& g) { g.unit = kNewUnitItem; },
         "商品单位错误，请重新填写！"},
        {"shelf item", GoodsEditMode::Add, [](GoodsInput& g) { g.shelf = kNewShelfItem; },
         "商品货架错误，请重新填写！"},
        {"colour item", GoodsEditMode::Modify, [](GoodsInput& g) { g.colour = kNewColourItem; },
         "商品颜色错误，请重新填写！"},
        {"taken (add)", GoodsEditMode::Add, [](GoodsInput& g) { g.sn = u(" g1 "); },
         "商品编号已经存在，请重新输入！"},
        {"taken (modify)", GoodsEditMode::Modify, [](GoodsInput& g) { g.sn = u("G1"); },
         "商品编号已存在！"},
        {"fine", GoodsEditMode::Add, [](GoodsInput&) {}, ""},
    };
    for (const Case& c : cases) {
        GoodsInput in = newInput(u("N1"), u("新"));
        c.change(in);
        // An empty notice means the input is accepted.
        EXPECT_EQ(goodsInputRefusal(in, c.mode, 999), u(c.notice)) << c.what;
    }
}

TEST_F(GoodsServiceTest, NameQuestionOnlyWhenAskedFor) {
    insertGoods(u("G1"), u("同名"));
    GoodsInput in = newInput(u("G2"), u("同名"));
    in.nameCheck = true;
    // Answering No to the duplicate-name question refuses the save and writes nothing; with
    // nameCheck off, the same input is saved without asking.
    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(createGoods(in, GoodsEditMode::Add, BomOwner::stagedFor(u("-1admin")), prompt));
    EXPECT_EQ(prompt.texts(), QStringList{u("商品名称已经存在，确认输入吗？")});
    EXPECT_EQ(scalar(u("select count(*) from jxc_goods where g_name='同名'")), u("1"));
    in.nameCheck = false;
    EXPECT_TRUE(createGoods(in, GoodsEditMode::Add, BomOwner::stagedFor(u("-1admin")), prompt));
}

TEST_F(GoodsServiceTest, StagedBillIsTakenOverOrDiscarded) {
    insertGoods(u("P1"), u("配件一"));
    insertGoods(u("P2"), u("配件二"));
    const BomOwner staged = BomOwner::stagedFor(u("-1admin"));
    ASSERT_TRUE(addBomLine(staged, u("P1"), 2, prompt));
    ASSERT_TRUE(addBomLine(staged, u("P2"), 0.5, prompt));
    // Another operator's staged lines are not touched.
    execSql(u("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,a_name) values ('-1admin','P1',1,'li')"));

    GoodsInput in = newInput(u("K1"), u("套件"));
    in.madeOfParts = true;
    // With madeOfParts set, the staged lines move to the new goods K1 in their order.
    ASSERT_TRUE(createGoods(in, GoodsEditMode::Add, staged, prompt));
    EXPECT_EQ(columnTexts(u("select pl_gsn||'x'||pl_sl from jxc_plxx where g_sn='K1' order by id")),
              (QStringList{u("P1x2.0"), u("P2x0.5")}));

    ASSERT_TRUE(addBomLine(staged, u("P1"), 1, prompt));
    GoodsInput plain = newInput(u("K2"), u("非套件"));
    // For goods not made of parts, the operator's staged lines are discarded rather than moved,
    // while the lines staged by li stay.
    ASSERT_TRUE(createGoods(plain, GoodsEditMode::Add, staged, prompt));
    EXPECT_EQ(scalar(u("select count(*) from jxc_plxx where g_sn in ('K2','-1admin') and "
                       "a_name='admin'")),
              u("0"));
    EXPECT_EQ(scalar(u("select count(*) from jxc_plxx where a_name='li'")), u("1"));
}

TEST_F(GoodsServiceTest, ModifyKeepsStockAndSetsMissingAverage) {
    const qint64 id = insertGoods(u("M1"), u("旧名"));
    // g_pjjj 0 is the missing average that the save fills in from the purchase price.
    execSql(u("update jxc_goods set g_kc=7,g_hyj=70,g_pjjj=0,g_scjj=4 where id=?"), {id});
    qint64 loadedId = 0;
    auto in = loadGoods(u("M1"), &loadedId);
    ASSERT_TRUE(in);
    EXPECT_EQ(loadedId, id);
    EXPECT_EQ(in->className, u("默认类别"));
    in->name = u("新名");
    in->purchasePrice = 6;
    // Meanwhile a posting changes the stock: the dialog must not write back what it read.
    execSql(u("update jxc_goods set g_kc=9 where id=?"), {id});
    // The save leaves g_kc and g_hyj as the table has them (9 and 70) and sets g_pjjj and g_scjj
    // to the purchase price 6; g_jm follows the new name as XM.
    ASSERT_TRUE(modifyGoods(id, u("M1"), *in, prompt));
    EXPECT_EQ(scalar(u("select g_name||'/'||g_jm||'/'||g_kc||'/'||g_hyj||'/'||g_pjjj||'/'||"
                       "g_scjj from jxc_goods where id=?"),
                     {id}),
              u("新名/XM/9.0/70.0/6.0/6.0"));
}

// What another operator deleted while a goods dialog was open refuses its save, which then
// writes nothing: the class chosen for new or changed goods, the goods item being changed.
TEST_F(GoodsServiceTest, ClassOrGoodsDeletedMeanwhileRefusesTheSave) {
    insertClass(3, 2, u("1000100"), u("五金"));
    const qint64 id = insertGoods(u("M1"), u("旧名"));
    // Counts of goods, stock and ledger rows as one string, to show that refused saves wrote
    // nothing.
    const auto tables = [] {
        return scalar(u("select (select count(*) from jxc_goods)||'/'||(select count(*) from "
                        "jxc_kcsp)||'/'||(select count(*) from jxc_goodslist)"));
    };
    const QString before = tables();

    GoodsInput added = newInput(u("30000001"), u("锤子"));
    added.className = u("五金");
    added.classSn = u("1000100");
    added.classCid = 3;
    auto changed = loadGoods(u("M1"));
    ASSERT_TRUE(changed);
    changed->name = u("新名");
    changed->className = u("五金");
    changed->classSn = u("1000100");
    changed->classCid = 3;
    // The class is deleted after both inputs were filled, as another operator would while the
    // dialogs are open.
    execSql(u("delete from jxc_goodsclass where gc_sn='1000100'"));
    for (const GoodsEditMode mode : {GoodsEditMode::Add, GoodsEditMode::QuickAdd}) {
        prompt.clear();
        EXPECT_FALSE(createGoods(added, mode, BomOwner::stagedFor(u("-1admin")), prompt));
        // Both adding modes refuse with the same notice.
        EXPECT_EQ(prompt.texts(), QStringList{kClassGone});
    }
    prompt.clear();
    EXPECT_FALSE(modifyGoods(id, u("M1"), *changed, prompt));
    EXPECT_EQ(prompt.texts(), QStringList{kClassGone});
    // The goods row keeps its old name and class 1000.
    EXPECT_EQ(scalar(u("select g_name||'/'||gc_sn from jxc_goods where id=?"), {id}),
              u("旧名/1000"));
    EXPECT_EQ(tables(), before);

    changed = loadGoods(u("M1"));
    ASSERT_TRUE(changed);
    changed->sn = u("M2");
    // The goods row is deleted before its number change is saved; the refusal creates no row under
    // either number.
    execSql(u("delete from jxc_goods where id=?"), {id});
    prompt.clear();
    EXPECT_FALSE(modifyGoods(id, u("M1"), *changed, prompt));
    EXPECT_EQ(prompt.texts(), QStringList{kGoodsGone});
    EXPECT_EQ(scalar(u("select count(*) from jxc_goods where g_sn in ('M1','M2')")), u("0"));
}
