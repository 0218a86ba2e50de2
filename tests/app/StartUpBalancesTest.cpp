#include "platform/Clock.h"
#include "platform/widgets/DateEdit.h"
#include "support/AccountSetFixture.h"
#include "support/BuildHold.h"
#include "support/LargeLedger.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include "app/Login.h"
#include "app/MainForm.h"
#include "dataaccess/BalanceBuilder.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/Jxchz.h"

#include <QTest>
#include <QTimer>

namespace {

// A few goods bought and sold over the last four months, written straight into the stock
// ledger with their running balances, and no month-end balances kept.
void writeHistory() {
    const QString goodsClass =
        getScalar(QStringLiteral("select gc_sn from jxc_goodsclass order by id limit 1"));
    const QDate today = Clock::today();
    for (int g = 1; g <= 3; ++g) {
        const QString goods = QStringLiteral("S%1").arg(g);
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,dw_name,gg_name,"
                               "color_name,g_bz,g_kc,g_pjjj,g_zdkc,g_jy) values "
                               "(?,?,?,?,'个','','','',0,0,0,0)"),
                {goods, QStringLiteral("商品%1").arg(g), goods, goodsClass});
        double stock = 0;
        for (int step = 0; step < 8; ++step) {
            // Every 15 days from 105 days ago to today; bought on even steps, sold on odd ones.
            const QDate date = today.addDays(-105 + 15 * step);
            const bool bought = step % 2 == 0;
            const double qty = bought ? 10 + g : 3 + g;
            stock += bought ? qty : -qty;
            writeLedgerRow(QStringLiteral("D%1%2").arg(g).arg(step), date, goods,
                           QStringLiteral("商品%1").arg(g), bought ? qty : -qty, stock);
        }
    }
    Transaction tx;
    MonthBalances::forgetFrom({});
    tx.commit();
}

void typeDate(DateEdit* edit, const QString& date) {
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(8, edit->height() / 2));
    press(Qt::Key_Home);
    type(date);
}

// The summary's rows as "goods/opening/received/issued/closing" figures.
QStringList summaryRows(DataGrid* grid) {
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (const char* field :
             {"g_sn", "gl_kc", "gl_kczje", "rksl", "rkzje", "cksl", "ckzje", "glkc", "glkczje"})
            cells << variantText(grid->value(grid->sourceRow(r), QString::fromLatin1(field)));
        rows << cells.join(QLatin1Char('/'));
    }
    return rows;
}

class StartUpBalancesTest : public AccountSetTest {};

} // namespace

// The first login on a set without month-end balances: they are built in the background while
// the main window answers at once (an event posted to it is handled while the build is held), and a
// 进销存汇总表 searched during the build shows what it shows once they are built.
TEST_F(StartUpBalancesTest, MainWindowAnswersWhileTheBalancesBuild) {
    SKIP_ON_TEST_SERVER(); // a server set keeps no month-end balances
    execSql(QStringLiteral("update jxc_xtcs set cs_mryt='0',cs_tx='0'"));
    writeHistory();
    ASSERT_EQ(getScalar(QStringLiteral("select count(*) from jxc_kcyeny")), QStringLiteral("0"));

    BuildHold hold;
    TF_MainForm form(prompt);
    QTimer::singleShot(0, F_Login, [] { F_Login->btnOKClick(); });
    ASSERT_TRUE(form.startUp());
    // The start-up timer starts the build; the background holds its first step.
    ASSERT_TRUE(waitUntil([&hold] { return hold.held(); }, "the build's first step held"));

    // An event posted to the main window is handled while the build is still held: the window
    // does not wait for the background.
    bool handled = false;
    QMetaObject::invokeMethod(
        &form, [&handled] { handled = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(waitUntil([&handled] { return handled; }, "the main window's posted event"));
    EXPECT_EQ(hold.reached(), 1);
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_kcyeny")), QStringLiteral("0"));

    TF_Jxchz summary(&form);
    summary.show();
    activate(&summary); // its own period: this month
    const QStringList thisMonthDuring = summaryRows(summary.cxGrid1);
    typeDate(summary.tdate1, Clock::today().addDays(-120).toString(Qt::ISODate));
    press(Qt::Key_F2);
    const QStringList longDuring = summaryRows(summary.cxGrid1);
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_kcyeny")), QStringLiteral("0"));
    EXPECT_FALSE(thisMonthDuring.isEmpty());
    EXPECT_EQ(longDuring.size(), 3);

    hold.release();
    MonthBalances::waitUntilBuilt();
    EXPECT_NE(getScalar(QStringLiteral("select count(*) from jxc_kcyeny")), QStringLiteral("0"));
    press(Qt::Key_F2);
    EXPECT_EQ(summaryRows(summary.cxGrid1), longDuring);
    TF_Jxchz again(&form);
    again.show();
    activate(&again);
    EXPECT_EQ(summaryRows(again.cxGrid1), thisMonthDuring);
}
