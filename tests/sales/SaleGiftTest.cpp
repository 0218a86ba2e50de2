#include "SaleTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/GoodsPicker.h"
#include "documents/PickerScratch.h"
#include "engine/Unposting.h"
#include "masterdata/goods/Cgjh_Goods_Add.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "sales/Spxs.h"
#include "sales/SpxsLogic.h"
#include "sales/Spxs_Sele2.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// G1 and G3 may be given away (G3 has no stock row in the seed warehouse); the customer's
// quote of G1 is 14.
class SaleGiftTest : public SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        execSql(QStringLiteral("update jxc_goods set g_iszp=1 where g_sn in ('G1','G3')"));
        execSql(QStringLiteral("insert into jxc_khbj (g_sn,kh_sn,kb_dj,kb_note,kb_date,a_name) "
                               "values ('G1','100001',14,'协议价','2020-01-01','admin')"));
    }
    qint64 enterGift(const QString& number, const QString& goods, double qty) {
        return insertLine(spxsKind(), number, giftLine(goods, qty, QString(), target(number)));
    }
    QStringList quotes() {
        return rowTexts(QStringLiteral("select g_sn,kb_dj from jxc_khbj where kh_sn='100001' "
                                       "order by g_sn"));
    }
};

} // namespace

TEST_F(SaleGiftTest, GiftLineHasNoPriceAndCarriesItsCost) {
    const LineValues gift =
        giftLine(QStringLiteral("G1"), 3, QStringLiteral("随单赠送"), target(reserve()));
    EXPECT_EQ(num(gift.price), QStringLiteral("0"));
    EXPECT_EQ(num(gift.amount), QStringLiteral("0"));
    EXPECT_EQ(num(gift.rate), QStringLiteral("1"));
    EXPECT_EQ(gift.note, QStringLiteral("随单赠送"));
    EXPECT_EQ(num(gift.extra.value(QStringLiteral("ls_cbj"))), QStringLiteral("10"));
    EXPECT_EQ(num(gift.extra.value(QStringLiteral("ls_zcb"))), QStringLiteral("30"));
    EXPECT_EQ(gift.extra.value(QStringLiteral("t_zp")).toString(), QStringLiteral("(赠品)"));
}

// A sale of G1 1 × 15 and G2 2 × 30 with 2 G1 given away: the gift adds nothing to the due,
// leaves stock at its cost (profit minus that cost), and the customer's last price of G1 is
// the sold line's 15, never the gift's 0. The un-audit puts stock back.
TEST_F(SaleGiftTest, AuditedGiftIssuesStockAtCostAndLeavesTheLastPrice) {
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 1, 15, 10);
    const qint64 giftId = enterGift(no, QStringLiteral("G1"), 2);
    enterLine(no, QStringLiteral("G2"), 2, 30, 20);
    EXPECT_TRUE(isGiftLine(giftId));
    EXPECT_EQ(saleTotals(no, 0).due, 75);
    const qint64 id = save(no, 75);
    EXPECT_EQ(header(no), QStringLiteral("75 75 0 0"));

    EXPECT_EQ(checkSale(id, prompt), no) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(ledgerOf(no), (QStringList{QStringLiteral("xs G1 1 15 15 10 5"),
                                         QStringLiteral("xs G1 2 0 0 10 -20"),
                                         QStringLiteral("xs G2 2 30 60 20 20")}));
    EXPECT_EQ(getScalar(QStringLiteral("select g_name from jxc_goodslist where gl_djh=? and "
                                       "gl_dj=0"),
                        {no}),
              QStringLiteral("商品G1(赠品)"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("7 10 3"));
    EXPECT_EQ(quotes(), (QStringList{QStringLiteral("G1 15"), QStringLiteral("G2 30")}));

    prompt.script({Prompt::Answer::Yes});
    EXPECT_EQ(unpostSale(no, prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 10 0"));
    EXPECT_TRUE(ledgerOf(no).isEmpty());
    EXPECT_EQ(header(no), QStringLiteral("75 75 0 0"));
}

// A sale whose only G1 line is a gift leaves the customer's quote of G1 as it was, and the
// balancing of a short payment spreads the difference over the ordinary lines only.
TEST_F(SaleGiftTest, GiftOnlyLeavesTheQuoteAndTakesNoDiscount) {
    setParameter(QStringLiteral("cs_xsjgts"), QStringLiteral("0"));
    const QString no = reserve();
    enterGift(no, QStringLiteral("G1"), 1);
    enterLine(no, QStringLiteral("G2"), 2, 30, 20);
    const qint64 id = save(no, 50);
    EXPECT_EQ(lines(no),
              (QStringList{QStringLiteral("G1 1 0 0 1 10"), QStringLiteral("G2 2 25 50 1 20")}));
    EXPECT_EQ(checkSale(id, prompt), no);
    EXPECT_EQ(quotes(), (QStringList{QStringLiteral("G1 14"), QStringLiteral("G2 25")}));
}

// The gift lists: gift goods with a stock row in the warehouse, with stock unless negative
// stock is allowed; a gift is collected once per picker visit, beside an ordinary line of
// its goods.
TEST_F(SaleGiftTest, GiftPickerListsGiftGoodsAndRefusesASecondPick) {
    const auto listed = [] {
        QVariantList binds;
        const QString sql = giftPickerGoodsSql(0, QStringLiteral("100001"), {}, binds);
        return columnTexts(QStringLiteral("select g_sn from (") + sql + QStringLiteral(") x"),
                           binds);
    };
    EXPECT_EQ(listed(), QStringList{QStringLiteral("G1")});
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=0 where g_sn='G1'"));
    setParameter(QStringLiteral("cs_kc"), QStringLiteral("0"));
    EXPECT_TRUE(listed().isEmpty());
    setParameter(QStringLiteral("cs_kc"), QStringLiteral("1"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("G1")});

    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 1, 15, 10);
    EXPECT_FALSE(alreadyPicked(spxsGiftKind(), QStringLiteral("G1"), target(no)));
    PickState state;
    EXPECT_TRUE(pickGoods(spxsGiftKind(), QStringLiteral("G1"), 1, target(no), state, prompt));
    EXPECT_TRUE(alreadyPicked(spxsGiftKind(), QStringLiteral("G1"), target(no)));
    EXPECT_EQ(copyScratchToDocument(spxsKind(), target(no), prompt), no);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,ls_dj,ls_zje,t_zp from jxc_lsxssp where "
                                      "gl_djh=? order by id"),
                       {no}),
              (QStringList{QStringLiteral("G1 15 15 "), QStringLiteral("G1 0 0 (赠品)")}));
}

// By keys: "添加赠品" opens the gift picker; Enter picks G1 into the gift dialog, a quantity
// above the stock is asked about, 3 is collected, a second pick is refused, F5 copies the
// gift into the sale; the gift line is changed in the gift dialog.
TEST_F(SaleGiftTest, GiftPickerAndGiftDialogByKeys) {
    TF_Spxs w;
    w.show();
    activate(&w);
    const QString no = shownNumber(w);
    whenModal([this](QWidget* p) {
        auto* picker = qobject_cast<GoodsPicker*>(p);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("增加商品(商品赠送)"));
        EXPECT_FALSE(picker->tsl->isVisible());
        QStringList goodsItems;
        for (const QAction* a : picker->goodsPopup->actions())
            goodsItems << a->text();
        EXPECT_EQ(goodsItems, (QStringList{QStringLiteral("选中此商品(&V)"),
                                           QStringLiteral("添加新商品(&W)")}));
        EXPECT_EQ(picker->cxGridView->rowCount(), 1);
        press(Qt::Key_Return);
        whenModal([this](QWidget* d) {
            auto* dialog = qobject_cast<TF_Spxs_Sele2*>(d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("商品信息(商品赠送)"));
            EXPECT_FALSE(dialog->priceEdit->isVisible());
            EXPECT_EQ(focused(), dialog->tsl);
            type(QStringLiteral("12"));
            prompt.script({Prompt::Answer::No});
            press(Qt::Key_F5);
            EXPECT_EQ(prompt.last(),
                      QStringLiteral("库存数量小于赠送数量，赠送后将产生负库存，继续赠送吗?"));
            typeInto(dialog->tsl, QStringLiteral("3"));
            press(Qt::Key_F5);
        });
        press(Qt::Key_Return);
        EXPECT_EQ(picker->cxGrid1View->rowCount(), 1);
        focusOn(picker->cxGridView);
        press(Qt::Key_Return);
        EXPECT_EQ(prompt.last(), QStringLiteral("该商品已加入，不能重复加入！"));
        // 添加新商品 opens the quick new-goods dialog; Esc leaves it without a goods item.
        bool quick = false;
        whenModal([&quick](QWidget* d) {
            quick = qobject_cast<TF_Cgjh_Goods_Add*>(d) != nullptr;
            press(Qt::Key_Escape);
        });
        QTest::mouseClick(picker->btnAdd, Qt::LeftButton);
        EXPECT_TRUE(quick);
        EXPECT_EQ(picker->cxGrid1View->rowCount(), 1);
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnZpAdd, Qt::LeftButton);
    expectNoDialogAwaited();
    EXPECT_EQ(lines(no), QStringList{QStringLiteral("G1 3 0 0 1 10")});
    EXPECT_EQ(w.cxGridView->value(0, QStringLiteral("g_name")).toString(),
              QStringLiteral("商品G1(赠品)"));
    EXPECT_EQ(num(w.tyfje->value()), QStringLiteral("0"));

    whenModal([](QWidget* d) {
        auto* dialog = qobject_cast<TF_Spxs_Sele2*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->tsl->value(), 3);
        type(QStringLiteral("4"));
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    expectNoDialogAwaited();
    EXPECT_EQ(lines(no), QStringList{QStringLiteral("G1 4 0 0 1 10")});
}
