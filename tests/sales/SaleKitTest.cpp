#include "SaleTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocSave.h"
#include "documents/Spxs_Clsele.h"
#include "engine/Parameters.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "sales/Spxs.h"
#include "sales/SpxsLogic.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Kit K1 of 3 G1 and 1 G2 (the seed goods: preset prices 15 and 30, average costs 10 and
// 20, 10 of each in the seed warehouse).
class SaleKitTest : public SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,g_jy,"
                               "g_sj,g_tssp,gc_sn,g_xspl) values ('K1','礼盒','LH','套',5,40,0,"
                               "80,1,'1000',0)"));
        for (const auto& [part, qty] : {std::pair{"G1", 3}, std::pair{"G2", 1}})
            execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('K1',?,?)"),
                    {QString::fromLatin1(part), qty});
    }
    KitChoice kit(double sets) const {
        return {QStringLiteral("K1"), QStringLiteral("礼盒"), sets};
    }
    QString shortQuestion() const {
        return QStringLiteral("配料库存数量小于出库数量，出库后将产生负库存，继续出库吗?");
    }
};

} // namespace

// Two sets: the lines entered before are replaced by G1 6 × 15 and G2 2 × 30 at their
// average costs; the note names the kit and the sets; the sale saves without a question.
TEST_F(SaleKitTest, KitOfNSetsBecomesItsComponentLines) {
    const QString no = reserve();
    enterLine(no, QStringLiteral("G2"), 1, 30, 20);
    const auto issued = issueSaleKit(target(no), kit(2), prompt);
    ASSERT_TRUE(issued.has_value());
    EXPECT_EQ(*issued, no);
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_EQ(lines(no),
              (QStringList{QStringLiteral("G1 6 15 90 1 10"), QStringLiteral("G2 2 30 60 1 20")}));
    EXPECT_EQ(rowTexts(QStringLiteral("select ls_zcb,t_zp,t_ph,ls_zhje from jxc_lsxssp where "
                                      "gl_djh=? order by id"),
                       {no}),
              (QStringList{QStringLiteral("60   1"), QStringLiteral("40   1")}));
    EXPECT_EQ(saleKitNote(kit(2)), QStringLiteral("礼盒：【数量：2】 配料出库。"));
    save(no, 150);
    EXPECT_EQ(header(no), QStringLiteral("150 150 0 0"));
}

// Four sets need 12 G1 where 10 are in stock: the kit question comes whatever the
// negative-stock parameter says (No leaves the lines as they were), and the sale's stock
// check then refuses or asks by the parameter.
TEST_F(SaleKitTest, ShortComponentsAreAskedThenCheckedByTheNegativeStockParameter) {
    struct Case {
        QString allowNegative;
        bool saved;
    };
    for (const Case& c : {Case{QStringLiteral("0"), false}, Case{QStringLiteral("1"), true}}) {
        setParameter(QStringLiteral("cs_kc"), c.allowNegative);
        const QString no = reserve();
        enterLine(no, QStringLiteral("G2"), 1, 30, 20);
        prompt.clear();
        prompt.script({Prompt::Answer::No});
        EXPECT_FALSE(issueSaleKit(target(no), kit(4), prompt).has_value());
        EXPECT_EQ(prompt.texts(), QStringList{shortQuestion()});
        EXPECT_EQ(lines(no), QStringList{QStringLiteral("G2 1 30 30 1 20")});

        prompt.clear();
        prompt.script({Prompt::Answer::Yes});
        ASSERT_TRUE(issueSaleKit(target(no), kit(4), prompt).has_value());
        EXPECT_EQ(lines(no), (QStringList{QStringLiteral("G1 12 15 180 1 10"),
                                          QStringLiteral("G2 4 30 120 1 20")}));
        prompt.clear();
        if (c.saved) // the stock question, then the save's own
            prompt.script({Prompt::Answer::Yes, Prompt::Answer::Yes});
        const SaveResult r = saveDocument(spxsKind(), input(no, 300), prompt);
        EXPECT_EQ(r.saved, c.saved) << prompt.texts().join('|').toStdString();
        const QString head = QStringLiteral("当前仓库中商品‘商品G1’库存不足，");
        EXPECT_EQ(prompt.texts().first(),
                  head + (c.saved ? QStringLiteral("\r\n\r\n销售将会出现负库存，是否继续？")
                                  : QStringLiteral("\r\n\r\n不能销售。")));
        execSql(QStringLiteral("delete from jxc_lsxssp"));
        execSql(QStringLiteral("delete from jxc_lsxsd"));
    }
}

// A component's quantity per kit × the sets is kept at the quantity decimals (0.125 × 3 is
// 0.38 at two): the line, its amounts and its ledger row hold what the stock moves by.
TEST_F(SaleKitTest, ComponentQuantitiesAreKeptAtTheQuantityDecimals) {
    execSql(QStringLiteral("update jxc_plxx set pl_sl=0.125 where pl_gsn='G1'"));
    const QString no = reserve();
    ASSERT_TRUE(issueSaleKit(target(no), kit(3), prompt).has_value());
    EXPECT_EQ(lines(no), (QStringList{QStringLiteral("G1 0.38 15 5.7 1 10"),
                                      QStringLiteral("G2 3 30 90 1 20")}));
    EXPECT_EQ(
        rowTexts(QStringLiteral("select ls_zcb from jxc_lsxssp where gl_djh=? order by id"), {no}),
        (QStringList{QStringLiteral("3.8"), QStringLiteral("60")}));
    const qint64 id = save(no, 95.7);
    EXPECT_EQ(checkSale(id, prompt), no) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(ledgerOf(no), (QStringList{QStringLiteral("xs G1 0.38 15 5.7 10 1.9"),
                                         QStringLiteral("xs G2 3 30 90 20 30")}));
    EXPECT_EQ(rowTexts(QStringLiteral("select ls_sl,ls_zcb from jxc_lsxssp where gl_djh=? order "
                                      "by id"),
                       {no}),
              rowTexts(QStringLiteral("select gl_sl,gl_zcb from jxc_goodslist where gl_djh=? "
                                      "order by id"),
                       {no}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("9.62 10 0.38"));
}

// With paraRoundTotals the amounts are rounded to two places whatever paraTotalDecimals says.
TEST_F(SaleKitTest, RoundedTotalsTakeTwoPlaces) {
    setParameter(QStringLiteral("cs_zjews"), QStringLiteral("1"));
    setParameter(QStringLiteral("cs_jews"), QStringLiteral("0"));
    execSql(QStringLiteral("update jxc_goods set g_sj=1.005,g_pjjj=0.3333 where g_sn='G1'"));
    const QString no = reserve();
    ASSERT_TRUE(issueSaleKit(target(no), kit(1), prompt).has_value());
    EXPECT_EQ(rowTexts(QStringLiteral("select ls_zje,ls_zcb from jxc_lsxssp where g_sn='G1'")),
              QStringList{QStringLiteral("3.02 1")});
}

// F3 on the sale: the kit chooser lists the kit with its preset price, two sets typed and F5
// give the component lines in the entry grid, the due amount and the note; cancelling the
// chooser changes nothing.
TEST_F(SaleKitTest, F3IssuesAKitIntoTheSaleWindow) {
    TF_Spxs w;
    w.show();
    activate(&w);
    EXPECT_EQ(w.kitButton->text(), QStringLiteral("材料套料出库(F3)"));
    whenModal([](QWidget* dialog) {
        auto* chooser = static_cast<TF_Spxs_Clsele*>(dialog);
        EXPECT_EQ(chooser->gsn->text(), QStringLiteral("K1"));
        EXPECT_TRUE(chooser->cxGridView->column(QStringLiteral("g_sj"))->visible);
        typeInto(chooser->tsl, QStringLiteral("2"));
        press(Qt::Key_F5);
    });
    press(Qt::Key_F3);
    EXPECT_EQ(w.cxGridView->rowCount(), 2);
    EXPECT_EQ(w.tnote->text(), QStringLiteral("礼盒：【数量：2】 配料出库。"));
    EXPECT_EQ(num(w.tyfje->value()), QStringLiteral("150"));

    whenModal([](QWidget*) { press(Qt::Key_Escape); });
    w.tnote->clear();
    press(Qt::Key_F3);
    EXPECT_EQ(lines(shownNumber(w)).size(), 2);
    EXPECT_TRUE(w.tnote->text().isEmpty());
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.texts().join('|').toStdString();
}
