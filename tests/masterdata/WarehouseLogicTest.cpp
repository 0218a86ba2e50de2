/*
 * Tests the warehouse master-data logic: deleting, saving, and marking the operators stored on a
 * warehouse. The fixture adds warehouses through saveWarehouse and reads every jxc_ckxx row as one
 * text. Each refusal test compares those rows before and after the action, and checks the prompt
 * texts against the case's notice. The account set already holds warehouse 100001, so one added
 * warehouse makes two rows. Delete and save refusals are table-driven suites named by their
 * labels.
 */
#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "masterdata/warehouses/CkglLogic.h"

namespace {

class WarehouseLogicTest : public AccountSetTest {
protected:
    // Saves a new warehouse (an empty number means add) and returns the number the save gives it.
    // The default operator list lets the save pass the operator check that the NoOperator cases
    // show refused.
    QString add(const QString& name, const QStringList& operators = {QStringLiteral("admin")}) {
        WarehouseFields f;
        f.name = name;
        f.operators = operators;
        return saveWarehouse({}, f, prompt);
    }
    // One text per warehouse, ordered by id: number, name, default flag, then the pos flag with no
    // separator. Comparing two lists catches a change of name or flag on any row.
    QStringList rows() const {
        return columnTexts(QStringLiteral(
            "select ck_sn||':'||ck_name||':'||ck_default||ck_pos from jxc_ckxx order by id"));
    }
};

// The setup SQL is bound to the warehouse number. builtIn uses warehouse 100001 instead of a new
// one. An empty notice means the delete must go through after the confirmation question.
struct WarehouseDeleteCase {
    const char* label;
    const char* setup; // one "?" for the warehouse number
    bool builtIn;
    const char* notice;
};

// Each use case gets the same notice: a ledger row, a stock row without a ledger, a pending
// receipt, a transfer naming the warehouse as its target (ck_in), and a requisition.
const WarehouseDeleteCase kDeleteCases[] = {
    {"OpeningStockRow", "insert into jxc_goodslist (gl_flag,ck_sn,g_sn) values ('qc',?,'G1')",
     false, "该仓库中有商品，或已发生过业务，不能删除！"},
    {"StockWithoutLedger", "insert into jxc_kcsp (ck_sn,g_sn,kc_sl) values (?,'G1',5)", false,
     "该仓库中有商品，或已发生过业务，不能删除！"},
    {"PendingReceipt", "insert into jxc_jhd (gl_djh,ck_sn) values ('CJ24010110001',?)", false,
     "该仓库中有商品，或已发生过业务，不能删除！"},
    {"PendingTransferIn",
     "insert into jxc_kcdbd (gl_djh,ck_out,ck_in) values ('DB24010110001','100001',?)", false,
     "该仓库中有商品，或已发生过业务，不能删除！"},
    {"PendingRequisition", "insert into jxc_bmlyd (gl_djh,ck_sn) values ('LY24010110001',?)", false,
     "该仓库中有商品，或已发生过业务，不能删除！"},
    {"BuiltIn", "", true, "该该仓库为系统内置仓库，不能删除！"},
    {"Unused", "", false, ""},
};

class WarehouseDeleteTest : public WarehouseLogicTest,
                            public ::testing::WithParamInterface<WarehouseDeleteCase> {};

TEST_P(WarehouseDeleteTest, Refusals) {
    const WarehouseDeleteCase& c = GetParam();
    const QString sn = c.builtIn ? QStringLiteral("100001") : add(QStringLiteral("二号库"));
    // An empty setup writes no use, leaving the added warehouse unused.
    if (*c.setup)
        execSql(QString::fromUtf8(c.setup), {sn});
    const QStringList before = rows();
    const bool deleted = deleteWarehouse(sn, prompt);
    // The delete succeeds exactly when no notice is expected.
    EXPECT_EQ(deleted, *c.notice == 0);
    // A refusal shows the notice alone, without the confirmation question, so the use is checked
    // before asking; no row changes.
    if (*c.notice) {
        EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.notice)});
        EXPECT_EQ(rows(), before);
    } else {
        // The unused warehouse shows only the question; the prompt's answer lets it go, leaving
        // one row fewer.
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("您确定要删除该仓库信息吗！")});
        EXPECT_EQ(rows().size(), before.size() - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WarehouseDeleteTest, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& p) { return std::string(p.param.label); });

// Answered No: the delete returns false and both rows stay, the account set's warehouse and the
// added one.
TEST_F(WarehouseLogicTest, DeleteAnsweredNoKeepsTheWarehouse) {
    const QString sn = add(QStringLiteral("二号库"));
    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(deleteWarehouse(sn, prompt));
    EXPECT_EQ(rows().size(), 2);
}

// modify saves over the number of an existing warehouse instead of adding one. The
// missing-operator notice differs between add and modify.
struct WarehouseSaveCase {
    const char* label;
    bool modify;
    const char* name;
    bool withOperators;
    const char* notice;
};

const WarehouseSaveCase kSaveCases[] = {
    {"AddEmptyName", false, "  ", true, "仓库名称必须填写！"},
    {"AddNoOperator", false, "三号库", false, "必须选择操作员！"},
    {"ModifyEmptyName", true, "", true, "仓库名称必须填写！"},
    {"ModifyNoOperator", true, "三号库", false, "必须选择负责人！"},
};

class WarehouseSaveTest : public WarehouseLogicTest,
                          public ::testing::WithParamInterface<WarehouseSaveCase> {};

TEST_P(WarehouseSaveTest, RefusedSaveChangesNothing) {
    const WarehouseSaveCase& c = GetParam();
    const QString other = add(QStringLiteral("二号库"));
    const QStringList before = rows();
    WarehouseFields f;
    f.name = QString::fromUtf8(c.name);
    f.isDefault = f.isPos = true; // not even the other rows' flags move
    if (c.withOperators)
        f.operators = {QStringLiteral("admin")};
    // An empty number returned means the save was refused.
    EXPECT_TRUE(saveWarehouse(c.modify ? other : QString(), f, prompt).isEmpty());
    EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.notice)});
    EXPECT_EQ(rows(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, WarehouseSaveTest, ::testing::ValuesIn(kSaveCases),
                         [](const auto& p) { return std::string(p.param.label); });

// Checks the stored text of a saved warehouse. The name is trimmed and its initials keep the
// quote. Operator names and numbers are stored comma-terminated. The manager goes to ck_fzr.
TEST_F(WarehouseLogicTest, SaveWritesOperatorsFlagsAndRenamesOnlyItsOwnLedgerRows) {
    // Operator 张三 gets number 100002, so its number joins admin's 100001 in ck_asn.
    execSql(QStringLiteral(
        "insert into jxc_admin (a_sn,a_name,r_sn) values ('100002','张三','100002')"));
    WarehouseFields f;
    f.name = QStringLiteral(" 成品'库 ");
    f.manager = QStringLiteral("李四");
    f.operators = {QStringLiteral("admin"), QStringLiteral("张三")};
    f.isDefault = true;
    const QString sn = saveWarehouse({}, f, prompt);
    EXPECT_EQ(getScalar(QStringLiteral(
                            "select ck_name||'|'||ck_jm||'|'||ck_aname||'|'||ck_asn||'|'||ck_fzr "
                            "from jxc_ckxx where ck_sn=?"),
                        {sn}),
              QStringLiteral("成品'库|CP'K|admin,张三,|100001,100002,|李四"));
    // Only the new warehouse keeps ck_default, so saving one as default clears the flag on every
    // other row.
    EXPECT_EQ(columnTexts(QStringLiteral("select ck_sn from jxc_ckxx where ck_default<>0")),
              QStringList{sn});

    // Two warehouses of one name: the rename follows the one renamed.
    const QString twin = add(QStringLiteral("成品'库"));
    // Both warehouses get a ledger row under the shared old name; the SQL literal doubles the
    // quote.
    for (const QString& w : {sn, twin})
        execSql(QStringLiteral(
                    "insert into jxc_goodslist (gl_flag,ck_sn,ck_name) values ('cj',?,'成品''库')"),
                {w});
    f.name = QStringLiteral("新成品库");
    // A modify returns the number it was given.
    ASSERT_EQ(saveWarehouse(sn, f, prompt), sn);
    EXPECT_EQ(
        columnTexts(QStringLiteral("select ck_sn||':'||ck_name from jxc_goodslist order by id")),
        (QStringList{sn + QStringLiteral(":新成品库"), twin + QStringLiteral(":成品'库")}));
}

// Walks the tree with a cursor over the stored names: a name is ticked only when it matches the
// next stored name, in tree order.
TEST(WarehouseOperators, TickedFollowTheStoredNamesInTreeOrder) {
    const QStringList tree{QStringLiteral("admin"), QStringLiteral("张三"), QStringLiteral("李四")};
    const struct {
        const char* stored;
        QList<bool> ticked;
    } cases[] = {
        {"admin,李四,", {true, false, true}},     {"", {false, false, false}},
        {"李四,admin,", {false, false, true}},   // out of tree order: the cursor waits on 李四
        {"已删除,张三,", {false, false, false}}, // a name no longer in the tree stops the walk
        {"admin,张三,李四,", {true, true, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tickedOperators(tree, QString::fromUtf8(c.stored)), c.ticked) << c.stored;
}

} // namespace
