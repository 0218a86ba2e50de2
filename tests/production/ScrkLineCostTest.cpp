#include "ProductionTestSupport.h"

#include "engine/Parameters.h"
#include "platform/widgets/NumberEdit.h"
#include "production/ScrkLogic.h"
#include "production/Scrk_Sele.h"
#include "support/widgets/Keyboard.h"

namespace {

// The unit cost of a production line typed with three decimals: the total follows it as
// typed, kept to the money decimals as every line's amount is; the confirmation rounds the unit
// cost to the money decimals and keeps the total as shown.
struct CostCase {
    const char* name;
    QString cost;
    QString qty;
    QString shownTotal;
    QString stored; // "ts_dj ts_sl ts_zje"
};

class ScrkLineCostTest : public ProductionTest, public ::testing::WithParamInterface<CostCase> {};

} // namespace

TEST_P(ScrkLineCostTest, ThirdDecimalOfTheCostCounts) {
    const CostCase& c = GetParam();
    canSeePurchasePrice = true;
    TF_Scrk_Sele dialog;
    LineDialogContext context;
    context.mode = LineDialogMode::PickerAdd;
    context.goods = QStringLiteral("P1");
    context.target.number = QStringLiteral("SC24030510001");
    context.target.date = QStringLiteral("2024-03-05");
    context.target.warehouse = kMain;
    dialog.FormActivate(context);
    dialog.show();
    activate(&dialog);
    ASSERT_TRUE(dialog.tsl->hasFocus());
    selectAll();
    type(c.qty);
    typeInto(dialog.priceEdit, c.cost);
    EXPECT_EQ(dialog.priceEdit->text(), c.cost);
    EXPECT_EQ(dialog.tzje->text(), QStringLiteral("￥") + c.shownTotal);
    press(Qt::Key_Tab);
    EXPECT_EQ(dialog.tzje->text(), QStringLiteral("￥") + c.shownTotal);
    press(Qt::Key_F5);
    EXPECT_EQ(rowTexts(QStringLiteral("select ts_dj,ts_sl,ts_zje from jxc_tempspxf")),
              QStringList{c.stored});
}

INSTANTIATE_TEST_SUITE_P(
    Costs, ScrkLineCostTest,
    ::testing::Values(CostCase{"ThreeUnits", QStringLiteral("2.345"), QStringLiteral("3"),
                               QStringLiteral("7.04"), QStringLiteral("2.35 3 7.04")},
                      CostCase{"HalfCent", QStringLiteral("1.005"), QStringLiteral("1"),
                               QStringLiteral("1.01"), QStringLiteral("1.01 1 1.01")},
                      CostCase{"TwoDecimals", QStringLiteral("2.5"), QStringLiteral("4"),
                               QStringLiteral("10.00"), QStringLiteral("2.5 4 10")}),
    [](const ::testing::TestParamInfo<CostCase>& i) { return std::string(i.param.name); });
