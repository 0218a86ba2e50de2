#include "DeptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/Clock.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "production/BmlyLogic.h"
#include "production/Bmth.h"
#include "production/BmthLogic.h"
#include "production/Bmth_Add.h"
#include "production/Bmth_Sele.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <memory>
#include <ostream>

namespace {

// Goods G3 received unevenly, some of them requisitioned today and some of those returned
// through the window: the unit cost and total the return's line dialog, the picker's chosen
// rows and the pending list show ("price amount" as shown), worked out by hand.
struct ReturnCase {
    QList<QPair<double, double>> receipts; // quantity, price
    QString requisitioned;
    QString returned; // as typed
    QString price;
    QString amount;
};

void PrintTo(const ReturnCase& c, std::ostream* os) {
    *os << c.returned.toStdString() << " of " << c.requisitioned.toStdString();
}

class DeptReturnCostWindowTest : public DeptTest, public ::testing::WithParamInterface<ReturnCase> {
protected:
    void SetUp() override {
        DeptTest::SetUp();
        execSql(QStringLiteral("update jxc_user set u_xs=1 where u_sn='100001'"));
        canSeePurchasePrice = true;
        int receipt = 0;
        for (const auto& [qty, price] : GetParam().receipts)
            receive(QStringLiteral("CJ2403011010%1").arg(++receipt), QStringLiteral("2024-03-01"),
                    QStringLiteral("G3"), qty, price);
        const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
        requisitionLine(m_ly, QStringLiteral("G3"), GetParam().requisitioned.toDouble(), today);
        ASSERT_EQ(saveDept(m_ly, today), m_ly);
        ASSERT_TRUE(bmly::checkDj(m_ly, prompt));
        prompt.clear();
    }
    void TearDown() override {
        window.reset();
        DeptTest::TearDown();
    }

    std::unique_ptr<TF_Bmth> window;
    // Today's: a document is saved under a number of its own date.
    const QString m_ly = QStringLiteral("LY") + Clock::today().toString(QStringLiteral("yyMMdd")) +
                         QStringLiteral("10001");
};

} // namespace

// A return of goods whose average is uneven: the line dialog shows the unit cost the
// requisition took out at (rounded, and labelled so) and the share of its value the quantity
// typed brings back; the picker's chosen row, the return's lines and the pending list show that
// share; the audit books it.
TEST_P(DeptReturnCostWindowTest, DialogSelectionAndPendingListShowWhatTheAuditBooks) {
    const ReturnCase& c = GetParam();
    // The figures as the tables hold them.
    const QString price = num(c.price.toDouble());
    const QString amount = num(c.amount.toDouble());
    window = std::make_unique<TF_Bmth>();
    window->resize(1366, 740);
    window->show();
    activate(window.get());
    TF_Bmth& w = *window;
    choose(w.comDept, 1); // 生产部

    focusOn(w.tnote);
    whenModal([&](QWidget* d) {
        auto* picker = qobject_cast<TF_Bmth_Add*>(d);
        ASSERT_NE(picker, nullptr);
        type(QStringLiteral("G3"));
        press(Qt::Key_Return);
        whenModal([&](QWidget* l) {
            auto* line = qobject_cast<TF_Bmth_Sele*>(l);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->lgpjjj->text(), QStringLiteral("成本价(约)："));
            // Shown by the amount format: the currency sign before it.
            EXPECT_EQ(line->priceEdit->text(), QStringLiteral("￥") + c.price);
            EXPECT_EQ(focused(), line->tsl);
            selectAll();
            type(c.returned);
            EXPECT_EQ(line->lzje->text(), QStringLiteral("总成本："));
            EXPECT_TRUE(line->tzje->isVisible());
            EXPECT_EQ(line->tzje->text(), QStringLiteral("￥") + c.amount);
            press(Qt::Key_F5);
        });
        press(Qt::Key_F8);
        ASSERT_EQ(picker->cxGrid1View->rowCount(), 1);
        const int chosen = picker->cxGrid1View->sourceRow(0);
        EXPECT_EQ(num(picker->cxGrid1View->value(chosen, QStringLiteral("ts_zje"))), amount);
        press(Qt::Key_F5);
    });
    press(Qt::Key_F2);
    const QString number = shownNumber(w);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_EQ(num(w.cxGridView->value(w.cxGridView->sourceRow(0), QStringLiteral("ly_zje"))),
              amount);

    prompt.script({Prompt::Answer::Yes});
    focusOn(w.tnote);
    press(Qt::Key_F5);
    w.cxPage->setCurrentIndex(1);
    ASSERT_TRUE(w.pendingGrid->locate(QStringLiteral("gl_djh"), number));
    EXPECT_EQ(num(w.pendingGrid->currentValue(QStringLiteral("zje"))), amount);
    ASSERT_EQ(w.pendingLinesGrid->rowCount(), 1);
    const int shown = w.pendingLinesGrid->sourceRow(0);
    EXPECT_EQ(num(w.pendingLinesGrid->value(shown, QStringLiteral("ly_dj"))), price);
    EXPECT_EQ(num(w.pendingLinesGrid->value(shown, QStringLiteral("ly_zje"))), amount);

    ASSERT_TRUE(bmth::checkDj(number, prompt));
    EXPECT_EQ(
        rowTexts(QStringLiteral("select ly_dj,ly_zje from jxc_bmlysp where gl_djh=?"), {number}),
        QStringList{price + QLatin1Char(' ') + amount});
}

INSTANTIATE_TEST_SUITE_P(
    UnevenAverages, DeptReturnCostWindowTest,
    ::testing::Values(
        // 1,001 worth 1,506.00 (1.5045 a unit): 10 take 15.04; 3 of them 4.51, not 4.50.
        ReturnCase{{{1000, 1.5}, {1, 6}},
                   QStringLiteral("10"),
                   QStringLiteral("3"),
                   QStringLiteral("1.50"),
                   QStringLiteral("4.51")},
        // 2.5 take 3.76; 1.5 of them 2.26, not 2.25.
        ReturnCase{{{1000, 1.5}, {1, 6}},
                   QStringLiteral("2.5"),
                   QStringLiteral("1.5"),
                   QStringLiteral("1.50"),
                   QStringLiteral("2.26")},
        // All of 8 worth 0.85 (shown 0.11) taken; 5 of them 0.53, not 0.55.
        ReturnCase{{{7, 0.1}, {1, 0.15}},
                   QStringLiteral("8"),
                   QStringLiteral("5"),
                   QStringLiteral("0.11"),
                   QStringLiteral("0.53")}));
