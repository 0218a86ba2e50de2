/*
 * Checks moveGoodsClass, which moves a class After or Before a target, or Below it as a child.
 * After each move the tests compare every class's name, key, parent, number and gc_cid, and the
 * goods' class numbers. Keys are renumbered so that key order follows tree order. gc_cid stays
 * with the class, and parents follow the new keys. A class that gets a new parent takes the next
 * free number under it, and its subtree and goods are renumbered. Every refusal leaves the tree
 * unchanged and gives exactly one notice.
 */
#include "GoodsTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "masterdata/classes/ClassMove.h"

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// The tree (key name number, parent):
//   1 所有类别 ''
//     2 默认 1000            5 S 1000100 (11 Sc 1000100100), 9 T 1000101
//     3 X 1001               6 P 1001100 (10 Pc 1001100100), 7 Q 1001101
//     4 Y 1002               8 R 1002100
class ClassMoveTest : public GoodsTest {
protected:
    void SetUp() override {
        GoodsTest::SetUp();
        execSql(u("update jxc_goodsclass set gc_name='默认' where gc_key=2"));
        insertClass(3, 1, u("1001"), u("X"));
        insertClass(4, 1, u("1002"), u("Y"));
        insertClass(5, 2, u("1000100"), u("S"));
        insertClass(6, 3, u("1001100"), u("P"));
        insertClass(7, 3, u("1001101"), u("Q"));
        insertClass(8, 4, u("1002100"), u("R"));
        insertClass(9, 2, u("1000101"), u("T"));
        insertClass(10, 6, u("1001100100"), u("Pc"));
        insertClass(11, 5, u("1000100100"), u("Sc"));
        insertGoods(u("G-P"), u("P的商品"), u("1001100"));
        insertGoods(u("G-Pc"), u("Pc的商品"), u("1001100100"));
        insertGoods(u("G-S"), u("S的商品"), u("1000100"));
    }
    // "name key parent number" of every class, in key order.
    static QStringList tree() {
        // The root's number is empty, which is why its row has two spaces in a row.
        return columnTexts(u("select gc_name||' '||gc_key||' '||gc_pid||' '||gc_sn||' '||gc_cid "
                             "from jxc_goodsclass order by gc_key"));
    }
    static QStringList goodsClasses() {
        return columnTexts(u("select g_sn||' '||gc_sn from jxc_goods where g_sn like 'G-%' "
                             "order by g_sn"));
    }
};

TEST_F(ClassMoveTest, AfterASiblingChangesKeysOnly) {
    // S (key 5) moves after its sibling T (key 9). S takes key 9 and keys 6 to 9 each drop by one.
    // Parents follow, so Pc's parent becomes 5 (P) and Sc's becomes 9 (S). Numbers do not change.
    ASSERT_TRUE(moveGoodsClass(5, 9, ClassMoveMode::After, prompt));
    EXPECT_EQ(tree(), (QStringList{u("所有类别 1 0  1"), u("默认 2 1 1000 2"), u("X 3 1 1001 3"),
                                   u("Y 4 1 1002 4"), u("P 5 3 1001100 6"), u("Q 6 3 1001101 7"),
                                   u("R 7 4 1002100 8"), u("T 8 2 1000101 9"), u("S 9 2 1000100 5"),
                                   u("Pc 10 5 1001100100 10"), u("Sc 11 9 1000100100 11")}));
    // No number changed, so the goods keep their class numbers.
    EXPECT_EQ(goodsClasses(),
              (QStringList{u("G-P 1001100"), u("G-Pc 1001100100"), u("G-S 1000100")}));
}

TEST_F(ClassMoveTest, BeforeAnEarlierClassUnderAnotherParentRenumbers) {
    // R (key 8, under Y) before P (key 6, under X): keys 6 and 7 move up by one.
    ASSERT_TRUE(moveGoodsClass(8, 6, ClassMoveMode::Before, prompt));
    // R takes key 6, and keys 6 to 8 shift up to 7 to 9. Under X it gets 1001102, the next number
    // after P's 1001100 and Q's 1001101. Its gc_cid stays 8.
    EXPECT_EQ(tree(), (QStringList{u("所有类别 1 0  1"), u("默认 2 1 1000 2"), u("X 3 1 1001 3"),
                                   u("Y 4 1 1002 4"), u("S 5 2 1000100 5"), u("R 6 3 1001102 8"),
                                   u("P 7 3 1001100 6"), u("Q 8 3 1001101 7"), u("T 9 2 1000101 9"),
                                   u("Pc 10 7 1001100100 10"), u("Sc 11 5 1000100100 11")}));
}

TEST_F(ClassMoveTest, BelowAClassRenumbersTheSubtreeAndItsGoods) {
    // P goes under 默认 (number 1000) and takes 1000102, which follows S's 1000100 and T's 1000101.
    // The number of Pc and of the goods is rebuilt on the new prefix: 1001100100 becomes
    // 1000102100.
    ASSERT_TRUE(moveGoodsClass(6, 2, ClassMoveMode::Below, prompt));
    EXPECT_EQ(goodsClasses(),
              (QStringList{u("G-P 1000102"), u("G-Pc 1000102100"), u("G-S 1000100")}));
    // Here keys 6 and 10 and their gc_cid are unchanged. Only P's parent and the two numbers
    // changed.
    EXPECT_EQ(columnTexts(u("select gc_pid||' '||gc_sn||' '||gc_cid from jxc_goodsclass "
                            "where gc_key in (6,10) order by gc_key")),
              (QStringList{u("2 1000102 6"), u("6 1000102100 10")}));

    // Below the root: a four-digit number.
    ASSERT_TRUE(moveGoodsClass(5, 1, ClassMoveMode::Below, prompt));
    // Under the root, the next free four-digit number after 1000, 1001 and 1002 is 1003. Sc keeps
    // its three-digit suffix as 1003100.
    EXPECT_EQ(columnTexts(u("select gc_sn from jxc_goodsclass where gc_key in (5,11) "
                            "order by gc_key")),
              (QStringList{u("1003"), u("1003100")}));
    // Successful moves add no notice.
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(ClassMoveTest, RefusalsChangeNothing) {
    // These give S's subtree a 13-character level (深层 under Sc) and give Pc a 13-character child
    // (Pcc) to use as a target.
    insertClass(12, 11, u("1000100100100"), u("深层"));
    insertClass(13, 10, u("1001100100100"), u("Pcc"));
    // Snapshot taken after the two extra classes, so each refusal is compared against them as
    // well.
    const QStringList before = tree();
    struct Case {
        int source;
        int target;
        ClassMoveMode mode;
        const char* notice;
    };
    // Key 1 is the root, so After and Before it are refused. In cases {2,11} and {2,5}, the target
    // lies inside 默认's own subtree (5 S, 11 Sc under it).
    const Case cases[] = {
        {5, 5, ClassMoveMode::Below, "移动的类别不能与目标类别相同，请选择其他类别！"},
        {5, 1, ClassMoveMode::After, "当前类别是最高级类别，不能出现同级别的类别！"},
        {5, 1, ClassMoveMode::Before, "当前类别是最高级类别，不能出现同级别的类别！"},
        // 13 characters below a class of 4: 13 + 4 > 15, although it would have fitted.
        {5, 3, ClassMoveMode::Below, "类别‘深层’ 层数移动之后超过底层，不能移动到下级类别！"},
        {2, 11, ClassMoveMode::Below, "目标类别是移动类别的下级类别，不能移动！"},
        {2, 5, ClassMoveMode::After, "目标类别是移动类别的下级类别，不能移动！"},
        // Beside a class of 13 characters the subtree would reach 19.
        {5, 13, ClassMoveMode::After, "类别‘深层’ 层数移动之后超过底层，不能移动！"},
    };
    for (const Case& c : cases) {
        prompt.clear();
        EXPECT_FALSE(moveGoodsClass(c.source, c.target, c.mode, prompt)) << c.notice;
        EXPECT_EQ(prompt.texts(), QStringList{u(c.notice)});
        EXPECT_EQ(tree(), before) << c.notice;
    }
}
