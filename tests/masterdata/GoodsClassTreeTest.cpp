/*
 * Checks the goods-class tree: how new keys are chosen, the default fields and numbers of new
 * classes, the depth limit, deleting, and GoodsClassModel's view of the tree. Each test starts
 * from the root (key 1) and the default class (key 2, number 1000). Class numbers add three
 * characters per level below a four-character top level.
 */
#include "GoodsTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "masterdata/classes/GoodsClassTree.h"

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

using GoodsClassTreeTest = GoodsTest;

TEST_F(GoodsClassTreeTest, NewKeysPassOverMultiplesOfTenAboveTen) {
    struct Case {
        int largestKey;
        int expected;
    };
    // Each pair is {largest key, expected next key}. The next key is the largest plus one, except
    // that multiples of ten above ten are passed over: 9 gives 10, but 19 gives 21 and 99 gives
    // 101.
    const Case cases[] = {{2, 3}, {9, 10}, {10, 11}, {19, 21}, {29, 31}, {99, 101}};
    for (const Case& c : cases) {
        // Each case starts with only keys 1 and 2. A largest key of 2 inserts nothing.
        execSql(u("delete from jxc_goodsclass where gc_key>2"));
        if (c.largestKey > 2)
            insertClass(c.largestKey, 1, u("1001"), u("x"));
        EXPECT_EQ(nextClassKey(), c.expected) << c.largestKey;
    }
}

TEST_F(GoodsClassTreeTest, AddingClassesUpToTwentyLeavesNoKeyTwenty) {
    int key = 0;
    // Key 20 is skipped, so the loop ends exactly on 21.
    while (key < 21)
        key = addGoodsClass(2, prompt);
    EXPECT_EQ(key, 21);
    EXPECT_TRUE(scalar(u("select id from jxc_goodsclass where gc_key=20")).isEmpty());
    // A new class gets a default name with its short code, and a gc_cid equal to its key.
    const GoodsClass c = goodsClassByKey(21);
    EXPECT_EQ(c.cid, 21);
    EXPECT_EQ(c.parent, 2);
    EXPECT_EQ(c.name, u("新类别"));
    EXPECT_EQ(c.shortCode, u("XLB"));
    // The subclasses of 1000 count from 1000100 in key order: keys 3..19 and 21.
    EXPECT_EQ(goodsClassByKey(3).sn, u("1000100"));
    // Keys 3 to 19 and 21 make 18 subclasses, so the 18th takes 1000100 + 17.
    EXPECT_EQ(c.sn, u("1000117"));
}

TEST_F(GoodsClassTreeTest, ClassNumbersAndTheDepthLimit) {
    const int top = addGoodsClass(1, prompt);
    // Under the root, the first free four-digit number after 1000 is 1001.
    EXPECT_EQ(goodsClassByKey(top).sn, u("1001"));
    // Five levels below the root: 4, 7, 10, 13, 16 characters.
    int parent = 2;
    QStringList numbers;
    for (int level = 0; level < 4; ++level) {
        parent = addGoodsClass(parent, prompt);
        numbers.append(goodsClassByKey(parent).sn);
    }
    EXPECT_EQ(numbers, (QStringList{u("1000100"), u("1000100100"), u("1000100100100"),
                                    u("1000100100100100")}));
    EXPECT_TRUE(prompt.messages().isEmpty());
    // A fifth level below the 16-character class is refused. The call returns 0 and gives a
    // notice.
    EXPECT_EQ(addGoodsClass(parent, prompt), 0);
    EXPECT_EQ(prompt.last(), u("该类别层数已到底层，不能添加下级类别！"));
}

TEST_F(GoodsClassTreeTest, DeleteRefusesClassesWithGoodsBelowAndTakesEmptySubclasses) {
    const int a = addGoodsClass(2, prompt);    // 1000100
    const int a1 = addGoodsClass(a, prompt);   // 1000100100
    const int a11 = addGoodsClass(a1, prompt); // 1000100100100
    insertGoods(u("1"), u("螺丝"), goodsClassByKey(a11).sn);

    // Goods anywhere below the class block the delete, here two levels down.
    EXPECT_FALSE(deleteGoodsClass(a, prompt));
    EXPECT_EQ(prompt.last(), u("该类别下有商品信息，不能删除！"));

    execSql(u("delete from jxc_goods where g_sn='1'"));
    prompt.clear();
    // With no goods left, the delete asks for confirmation once and removes the whole empty
    // subtree.
    EXPECT_TRUE(deleteGoodsClass(a, prompt));
    EXPECT_EQ(prompt.texts(), QStringList{u("您确定要删除当前类别吗?")});
    EXPECT_EQ(
        scalar(u("select count(*) from jxc_goodsclass where gc_key in (?,?,?)"), {a, a1, a11}),
        u("0"));

    // The default class (no goods besides the built-in item of class 1000 … which it holds)
    // and the root are never deleted.
    execSql(u("delete from jxc_goods"));
    prompt.clear();
    // Both the default class and the root are refused without any notice.
    EXPECT_FALSE(deleteGoodsClass(2, prompt));
    EXPECT_FALSE(deleteGoodsClass(1, prompt));
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_EQ(scalar(u("select count(*) from jxc_goodsclass")), u("2"));
}

TEST_F(GoodsClassTreeTest, ModelShowsTheTreeAndRenamesInPlace) {
    const int a = addGoodsClass(2, prompt);
    const int b = addGoodsClass(1, prompt);
    GoodsClassModel model;
    model.setEditable(true);
    model.reload();
    // The top level holds only the root.
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex root = model.rootIndex();
    EXPECT_EQ(model.data(root).toString(), u("所有类别"));
    // The root's children come in key order.
    ASSERT_EQ(model.rowCount(root), 2); // 默认类别 (key 2), then the new class (key 4)
    EXPECT_EQ(model.classAt(model.index(1, 0, root)).key, b);
    const QModelIndex child = model.indexOfKey(a);
    EXPECT_EQ(model.parent(child), model.indexOfKey(2));

    // Renaming through setData writes the new name and its new short code to the table. findByName
    // then finds the same index.
    EXPECT_TRUE(model.setData(child, u("五金配件")));
    EXPECT_EQ(goodsClassByKey(a).name, u("五金配件"));
    EXPECT_EQ(goodsClassByKey(a).shortCode, u("WJPJ"));
    EXPECT_EQ(model.findByName(u("五金配件")), child);
}
