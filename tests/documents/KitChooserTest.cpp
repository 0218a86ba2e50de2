#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocKind.h"
#include "documents/DocLines.h"
#include "documents/Spxs_Clsele.h"
#include "documents/Spxs_ClseleLogic.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/Clock.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "support/widgets/Keyboard.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Goods A (preset price 5, cost 2, 10 in stock) and B (20, 8, 1 in stock); kit K (stock 0)
// made of 3 A and 1 B, kit S (stock 4) of 2 A; and a disabled kit X.
class KitTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        ASSERT_TRUE(loadParameters(prompt));
        addGoods(QStringLiteral("A"), QStringLiteral("配料甲"), 5, 2, 10, false);
        addGoods(QStringLiteral("B"), QStringLiteral("配料乙"), 20, 8, 1, false);
        addGoods(QStringLiteral("K"), QStringLiteral("套装K"), 50, 14, 0, true);
        addGoods(QStringLiteral("S"), QStringLiteral("套装S"), 12, 4, 4, true);
        addGoods(QStringLiteral("X"), QStringLiteral("停用套装"), 1, 1, 1, true);
        execSql(QStringLiteral("update jxc_goods set g_jy=1 where g_sn='X'"));
        addPart(QStringLiteral("K"), QStringLiteral("A"), 3);
        addPart(QStringLiteral("K"), QStringLiteral("B"), 1);
        addPart(QStringLiteral("S"), QStringLiteral("A"), 2);
    }

    static void addGoods(const QString& sn, const QString& name, double price, double cost,
                         double stock, bool kit) {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,"
                               "color_name,g_kc,g_pjjj,g_xspl,g_jy,g_sj,g_tssp,gc_sn) values "
                               "(?,?,?,'个','','',?,?,0,0,?,?,'1000')"),
                {sn, name, sn, stock, cost, price, kit ? 1 : 0});
    }
    static void addPart(const QString& kit, const QString& part, double qty) {
        execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values (?,?,?)"),
                {kit, part, qty});
    }
    void allowNegativeStock(bool allow) {
        execSql(QStringLiteral("update jxc_xtcs set cs_kc=?"),
                {allow ? QStringLiteral("1") : QStringLiteral("0")});
        ASSERT_TRUE(loadParameters(prompt));
    }
};

// A line table with a price, a quantity and an amount (a sale's lines without the rest).
DocKind lineKind() {
    DocKind k;
    k.prefix = QStringLiteral("XS");
    k.headerTable = QStringLiteral("jxc_lsxsd");
    k.lineTable = QStringLiteral("jxc_lsxssp");
    k.dateColumn = QStringLiteral("ls_xsrq");
    k.priceColumn = QStringLiteral("ls_dj");
    k.qtyColumn = QStringLiteral("ls_sl");
    k.amountColumn = QStringLiteral("ls_zje");
    return k;
}

QString lineText(const KitLine& l) {
    return QStringLiteral("%1 %2 %3 %4").arg(l.goods, num(l.qty), num(l.salePrice), num(l.cost));
}

} // namespace

// Two sets of K: A 3 × 2 and B 1 × 2 in bill order, each with its preset price and cost; the
// note names the sets in their shortest form.
TEST_F(KitTest, KitOfNSetsExpandsToItsComponentsInBillOrder) {
    QStringList texts;
    for (const KitLine& l : kitLines(QStringLiteral("K"), 2))
        texts << lineText(l);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("A 6 5 2"), QStringLiteral("B 2 20 8")}));
    EXPECT_EQ(num(kitAmount(5, 6)), QStringLiteral("30"));
    EXPECT_EQ(kitNote(QStringLiteral("套装K"), 2, QStringLiteral(" 配料出库。")),
              QStringLiteral("套装K：【数量：2】 配料出库。"));
    EXPECT_EQ(kitSetsText(1.5), QStringLiteral("1.5"));

    // A fraction of a set and an amount rounded to two places only with paraRoundTotals.
    texts.clear();
    for (const KitLine& l : kitLines(QStringLiteral("K"), 0.1))
        texts << lineText(l);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("A 0.3 5 2"), QStringLiteral("B 0.1 20 8")}));
    EXPECT_EQ(num(kitAmount(1.005, 3)), QStringLiteral("3.015"));
    execSql(QStringLiteral("update jxc_xtcs set cs_zjews='1',cs_jews='4'"));
    ASSERT_TRUE(loadParameters(prompt));
    EXPECT_EQ(num(kitAmount(1.005, 3)), QStringLiteral("3.02"));
}

// The kit's number and the sets are values: a number that looks like SQL finds nothing, and
// the shortage test compares each component's total stock with its quantity × sets.
// A component's stock and what the sets need compared at the quantity decimals: 3 sets of 0.1
// (0.30000000000000004 as binary numbers) of a stock of 0.3 are not short.
TEST_F(KitTest, ComponentShortageIsTakenAtTheQuantityDecimals) {
    addGoods(QStringLiteral("C"), QStringLiteral("配料丙"), 1, 1, 0.3, false);
    addGoods(QStringLiteral("T"), QStringLiteral("套装T"), 1, 1, 0, true);
    addPart(QStringLiteral("T"), QStringLiteral("C"), 0.1);
    EXPECT_FALSE(kitComponentsShort(QStringLiteral("T"), 3));
    EXPECT_TRUE(kitComponentsShort(QStringLiteral("T"), 3.1));
    // 0.125 × 3 is 0.38 at two decimals, the line's quantity: a stock of 0.37 falls short.
    execSql(QStringLiteral("update jxc_plxx set pl_sl=0.125 where g_sn='T'"));
    execSql(QStringLiteral("update jxc_goods set g_kc=0.37 where g_sn='C'"));
    EXPECT_EQ(kitLines(QStringLiteral("T"), 3).first().qty, 0.38);
    EXPECT_TRUE(kitComponentsShort(QStringLiteral("T"), 3));
    execSql(QStringLiteral("update jxc_goods set g_kc=0.38 where g_sn='C'"));
    EXPECT_FALSE(kitComponentsShort(QStringLiteral("T"), 3));
}

TEST_F(KitTest, ComponentShortageIsAskedWhateverTheNegativeStockParameter) {
    EXPECT_TRUE(kitLines(QStringLiteral("K' or '1'='1"), 1).isEmpty());
    EXPECT_FALSE(kitComponentsShort(QStringLiteral("K' or '1'='1"), 1));
    EXPECT_FALSE(kitComponentsShort(QStringLiteral("K"), 1)); // B: 1 - 1 = 0
    EXPECT_TRUE(kitComponentsShort(QStringLiteral("K"), 2));  // B: 1 - 2 < 0
    EXPECT_TRUE(kitComponentsShort(QStringLiteral("K"), 1.5));

    for (bool allowed : {false, true}) {
        allowNegativeStock(allowed);
        prompt.clear();
        prompt.script({Prompt::Answer::No, Prompt::Answer::Yes});
        EXPECT_FALSE(approveKitComponents(QStringLiteral("K"), 2, prompt));
        EXPECT_TRUE(approveKitComponents(QStringLiteral("K"), 2, prompt));
        EXPECT_TRUE(approveKitComponents(QStringLiteral("K"), 1, prompt));
        EXPECT_EQ(prompt.texts(),
                  QStringList(2, QStringLiteral("配料库存数量小于出库数量，出库后将产生负库存，"
                                                "继续出库吗?")));
    }
}

TEST_F(KitTest, ChoiceRefusals) {
    const QString noStock = QStringLiteral("库存为零不能销售！");
    const QString badSets = QStringLiteral("数量不能为0或负数，重新输入！");
    struct Case {
        bool negativeAllowed;
        double stock;
        double sets;
        QString refusal;
    };
    const QList<Case> cases{{false, 0, 1, noStock},    {false, -1, 0, noStock},
                            {true, 0, 1, QString()},   {true, 0, 0, badSets},
                            {false, 4, 0, badSets},    {false, 4, -2, badSets},
                            {false, 4, 0.5, QString()}};
    for (const Case& c : cases) {
        allowNegativeStock(c.negativeAllowed);
        EXPECT_EQ(kitChoiceRefusal(c.stock, c.sets), c.refusal)
            << c.negativeAllowed << ' ' << c.stock << ' ' << c.sets;
    }
}

// The kit issue replaces the operator's lines of the document and leaves other operators'
// lines of the same number alone.
TEST_F(KitTest, KitIssueReplacesOnlyTheOperatorsLines) {
    const DocKind kind = lineKind();
    DocTarget target;
    target.number = QStringLiteral("XS") + Clock::today().toString(QStringLiteral("yyMMdd")) +
                    QStringLiteral("10001");
    target.date = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    LineValues old;
    old.goods = QStringLiteral("B");
    old.price = old.amount = 20;
    old.qty = 1;
    insertLine(kind, target.number, old);
    const QString me = operatorName;
    operatorName = QStringLiteral("其他操作员");
    insertLine(kind, target.number, old);
    operatorName = me;

    QList<LineValues> lines;
    for (const KitLine& l : kitLines(QStringLiteral("S"), 3)) {
        LineValues v;
        v.goods = l.goods;
        v.price = l.salePrice;
        v.qty = l.qty;
        v.amount = kitAmount(l.salePrice, l.qty);
        lines << v;
    }
    // Other operators' lines hold the number: the kit's lines move to a fresh one.
    const QString number = replaceOwnLines(kind, target, lines);
    EXPECT_NE(number, target.number);
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,g_sn,ls_sl,ls_zje,a_name from jxc_lsxssp "
                                      "order by id")),
              (QStringList{target.number + QStringLiteral(" B 1 20 其他操作员"),
                           number + QStringLiteral(" A 6 30 ") + me}));
    // Issued again under its own number: the kit's lines replace the earlier ones.
    target.number = number;
    EXPECT_EQ(replaceOwnLines(kind, target, lines.mid(0, 1)), number);
    EXPECT_EQ(columnTexts(QStringLiteral("select g_sn from jxc_lsxssp where gl_djh=?"), {number}),
              QStringList{QStringLiteral("A")});
}

// The chooser by keys: the requisition's caller shows the cost, the search narrows the kits,
// the sets are typed and F5 confirms; a kit without stock is refused where negative stock is
// not allowed; Esc hands back nothing.
TEST_F(KitTest, ChooserPicksAKitAndItsSetsByKeys) {
    allowNegativeStock(false);
    TF_Spxs_Clsele chooser;
    std::optional<KitChoice> choice;

    whenModal([&](QWidget*) {
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("商品套料选择"));
        EXPECT_TRUE(chooser.cxGridView->column(QStringLiteral("g_pjjj"))->visible);
        EXPECT_FALSE(chooser.cxGridView->column(QStringLiteral("g_sj"))->visible);
        EXPECT_EQ(chooser.cxGridView->rowCount(), 2); // K and S; X is disabled
        EXPECT_EQ(chooser.tsl->text(), QStringLiteral("1.00"));
        EXPECT_EQ(focused(), chooser.tkey);
        type(QStringLiteral("套装K"));
        EXPECT_EQ(chooser.cxGridView->rowCount(), 1);
        EXPECT_EQ(chooser.gsn->text(), QStringLiteral("K"));
        EXPECT_EQ(chooser.gname->text(), QStringLiteral("套装K"));
        EXPECT_EQ(chooser.cxGridViewPl->rowCount(), 2);
        press(Qt::Key_F5); // K has no stock
        EXPECT_EQ(prompt.last(), QStringLiteral("库存为零不能销售！"));
        EXPECT_TRUE(chooser.isVisible());
        typeInto(chooser.tkey, QStringLiteral("s"));
        EXPECT_EQ(chooser.gsn->text(), QStringLiteral("S"));
        EXPECT_EQ(chooser.cxGridViewPl->rowCount(), 1);
        typeInto(chooser.tsl, QStringLiteral("0"));
        press(Qt::Key_F5);
        EXPECT_EQ(prompt.last(), QStringLiteral("数量不能为0或负数，重新输入！"));
        typeInto(chooser.tsl, QStringLiteral("2.5"));
        press(Qt::Key_F5);
    });
    choice = chooser.choose(kKitCallerRequisition);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->goods, QStringLiteral("S"));
    EXPECT_EQ(choice->name, QStringLiteral("套装S"));
    EXPECT_EQ(num(choice->sets), QStringLiteral("2.5"));

    // The sale's caller shows the preset price; Esc cancels.
    whenModal([&](QWidget*) {
        EXPECT_FALSE(chooser.cxGridView->column(QStringLiteral("g_pjjj"))->visible);
        EXPECT_TRUE(chooser.cxGridView->column(QStringLiteral("g_sj"))->visible);
        EXPECT_EQ(chooser.tsl->text(), QStringLiteral("1.00"));
        EXPECT_TRUE(chooser.tkey->text().isEmpty());
        press(Qt::Key_Escape);
    });
    EXPECT_FALSE(chooser.choose(kKitCallerSale).has_value());
}
