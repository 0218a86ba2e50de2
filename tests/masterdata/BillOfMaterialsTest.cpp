/*
 * Checks the bill-of-materials rules that work on jxc_plxx rows, where g_sn is the owner and
 * pl_gsn the component. Adding a line is refused for the owner itself, for a component already
 * present, for one that would close a cycle, and for a quantity that is not positive. Copying
 * another owner's lines adds only new components. Staged lines under an owner number are counted,
 * checked and discarded only for the current operator. SetUp inserts goods A to D before each
 * test, and results are read back as "componentxquantity" strings in id order.
 */
#include "GoodsTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "masterdata/bom/BillOfMaterials.h"

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

class BillOfMaterialsTest : public GoodsTest {
protected:
    void SetUp() override {
        GoodsTest::SetUp();
        for (const char* sn : {"A", "B", "C", "D"})
            insertGoods(u(sn), u(sn));
    }
    // The quantity concatenates as a real, so a quantity of 2 reads "Bx2.0". Ordering by id gives
    // the lines in the order they were added.
    QStringList linesOf(const QString& owner) {
        return columnTexts(u("select pl_gsn||'x'||pl_sl from jxc_plxx where g_sn=? order by id"),
                           {owner});
    }
};

TEST_F(BillOfMaterialsTest, SelfDuplicateAndCycleAreRefused) {
    const BomOwner a = BomOwner::goods(u("A")), b = BomOwner::goods(u("B")),
                   c = BomOwner::goods(u("C"));
    ASSERT_TRUE(addBomLine(a, u("B"), 2, prompt));
    ASSERT_TRUE(addBomLine(b, u("C"), 1, prompt));
    struct Case {
        BomOwner owner;
        const char* component;
        double quantity;
        const char* notice;
    };
    // Every case runs while A→B(2) and B→C(1) exist. C taking A would close A→B→C→A, and B taking
    // A would close A→B→A. A quantity of 0 or −1 gets its own notice.
    const Case cases[] = {
        {a, "A", 1, "该配料信息不能加入！"},       // itself
        {a, "b", 1, "配料信息已存在，不能加入！"}, // already there (numbers compare without case)
        {c, "A", 1, "该配料信息不能加入！"},       // A holds B holds C: a cycle
        {b, "A", 1, "该配料信息不能加入！"},           {a, "D", 0, "配料数量必须大于0，重新输入！"},
        {a, "D", -1, "配料数量必须大于0，重新输入！"},
    };
    for (const Case& k : cases) {
        // Cleared for each case so that last() is that case's notice and not one left by an
        // earlier case.
        prompt.clear();
        EXPECT_FALSE(addBomLine(k.owner, u(k.component), k.quantity, prompt)) << k.component;
        EXPECT_EQ(prompt.last(), u(k.notice)) << k.component;
    }
    // D lies outside the A→B→C chain, so it is accepted: the cycle check refuses only components
    // that lead back to the owner.
    EXPECT_TRUE(addBomLine(c, u("D"), 1, prompt));
    // None of the refused cases wrote a row, so A still holds only its first line.
    EXPECT_EQ(linesOf(u("A")), QStringList{u("Bx2.0")});
}

TEST_F(BillOfMaterialsTest, CopySkipsPresentComponentsAndCycles) {
    execSql(u("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,pl_note,a_name) values "
              "('B','C',3,'三个','li'),('B','D',4,'','li'),('B','A',1,'','li')"));
    const BomOwner a = BomOwner::goods(u("A"));
    ASSERT_TRUE(addBomLine(a, u("D"), 9, prompt));
    // C is new; D is already there; A is the owner itself.
    EXPECT_EQ(copyBom(a, u("B")), 1);
    // copyBom returned 1 because, of B's three lines, only C is new: D is already A's line and A
    // is the owner itself. The copied line comes after the existing one.
    EXPECT_EQ(linesOf(u("A")), (QStringList{u("Dx9.0"), u("Cx3.0")}));
    // The copied line keeps its source note, but its a_name is admin, the operator that addBomLine
    // also writes, not the source row's li.
    EXPECT_EQ(scalar(u("select pl_note||'/'||a_name from jxc_plxx where g_sn='A' and pl_gsn='C'")),
              u("三个/admin"));
}

TEST_F(BillOfMaterialsTest, StagedLinesBelongToTheOperator) {
    const BomOwner staged = BomOwner::stagedFor(u("-1"));
    ASSERT_TRUE(addBomLine(staged, u("A"), 0.5, prompt));
    execSql(u("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,a_name) values ('-1','B',1,'li')"));
    // Two rows have g_sn '-1', but only admin's counts. The row inserted for li belongs to another
    // operator.
    EXPECT_EQ(bomLineCount(staged), 1);
    // Another operator's staged B does not make B a duplicate here.
    EXPECT_TRUE(bomRefusal(staged, u("B")).isEmpty());
    QVariantList binds;
    const QString sql = bomCandidatesSql(staged, binds);
    QStringList candidates;
    for (const auto& r : selectRecords(sql, binds))
        candidates << variantText(r.value(QStringLiteral("g_sn")));
    // A is left out of the candidates because this operator has already staged it. B is offered,
    // since li's staged B does not count here.
    EXPECT_EQ(candidates, (QStringList{u("B"), u("C"), u("D")}));

    // The only row with a_name admin is the staged A line added above.
    const qint64 id = scalar(u("select id from jxc_plxx where a_name='admin'")).toLongLong();
    EXPECT_TRUE(modifyBomLine(id, 0.5, prompt));
    EXPECT_EQ(scalar(u("select pl_sl from jxc_plxx where id=?"), {id}), u("0.5"));
    discardStagedBom(staged);
    // Discarding removes only admin's staged line, so li's row is the one left.
    EXPECT_EQ(scalar(u("select count(*) from jxc_plxx")), u("1"));
}
