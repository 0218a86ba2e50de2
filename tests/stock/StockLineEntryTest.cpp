#include "StocktakeTestSupport.h"

#include "documents/DocumentWindow.h"
#include "documents/GoodsPicker.h"
#include "documents/LineDialog.h"
#include "engine/Parameters.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "stock/Bsby.h"
#include "stock/Kcdb.h"
#include "support/widgets/Keyboard.h"

#include <functional>
#include <memory>

namespace {

// What the loss/overflow and the transfer windows share when goods are picked: a goods just
// picked opens its line dialog at one unit whatever the last line was, and closing the picker
// with goods picked asks about the picked goods.
struct PickCase {
    const char* name;
    std::function<std::unique_ptr<DocumentWindow>()> window;
    QString firstQty;    // typed into the first line
    QString firstStored; // the scratch row it gives
};

class StockLineEntryTest : public StocktakeTest, public ::testing::WithParamInterface<PickCase> {
protected:
    void SetUp() override {
        StocktakeTest::SetUp();
        receiveG1G2();
        canSeePurchasePrice = true;
        prompt.clear();
    }
    void TearDown() override {
        window.reset();
        StocktakeTest::TearDown();
    }

    std::unique_ptr<DocumentWindow> window;
};

// The line dialog that opens on F8: its quantity as it opened, then the quantity typed over it.
void addByDialog(QStringList& opened, const QString& qty) {
    whenModal([&opened, qty](QWidget* d) {
        auto* line = qobject_cast<LineDialog*>(d);
        ASSERT_NE(line, nullptr);
        opened << line->tsl->text();
        selectAll();
        type(qty);
        press(Qt::Key_F5);
    });
    press(Qt::Key_F8);
}

} // namespace

TEST_P(StockLineEntryTest, PickedGoodsStartAtOneUnitAndClosingAsksAboutThem) {
    const PickCase& c = GetParam();
    window = c.window();
    window->resize(1366, 740);
    window->show();
    activate(window.get());
    QStringList opened;
    QStringList staged;
    focusOn(window->tnote);
    whenModal([&](QWidget* d) {
        auto* picker = qobject_cast<GoodsPicker*>(d);
        ASSERT_NE(picker, nullptr);
        type(QStringLiteral("G1"));
        press(Qt::Key_Return);
        addByDialog(opened, c.firstQty);
        addByDialog(opened, QStringLiteral("1"));
        EXPECT_EQ(picker->cxGrid1View->rowCount(), 2);
        staged = columnTexts(QStringLiteral("select ts_sl from jxc_tempspxf order by id"));
        prompt.script({Prompt::Answer::No});
        press(Qt::Key_Escape);
        EXPECT_EQ(prompt.last(), QStringLiteral("所选商品还未保存，是否保存？"));
    });
    press(Qt::Key_F2);
    expectNoDialogAwaited();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("1.00"), QStringLiteral("1.00")}));
    EXPECT_EQ(staged, (QStringList{c.firstStored, QStringLiteral("1")}));
    // No: nothing picked is kept.
    EXPECT_EQ(columnTexts(QStringLiteral("select g_sn from jxc_tempspxf")), QStringList{});
    EXPECT_EQ(window->cxGridView->rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    StockWindows, StockLineEntryTest,
    ::testing::Values(
        PickCase{"Loss",
                 [] { return std::unique_ptr<DocumentWindow>(std::make_unique<TF_Bsby>()); },
                 QStringLiteral("-2"), QStringLiteral("-2")},
        PickCase{"Transfer",
                 [] { return std::unique_ptr<DocumentWindow>(std::make_unique<TF_Kcdb>()); },
                 QStringLiteral("3"), QStringLiteral("3")}),
    [](const ::testing::TestParamInfo<PickCase>& i) { return std::string(i.param.name); });
