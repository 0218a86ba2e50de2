#include "support/AccountSetFixture.h"
#include "support/LargeLedger.h"

#include "dataaccess/BackgroundWork.h"
#include "dataaccess/BalanceBuilder.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/ErrorLog.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/Transaction.h"
#include "platform/Clock.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// `goods` goods bought and sold every ten days over the last `months` months, written straight
// into the stock ledger with their running balances, and no month-end balances kept.
void writeHistory(int goods, int months) {
    const QDate today = Clock::today();
    Transaction tx;
    for (int g = 1; g <= goods; ++g) {
        const QString sn = QStringLiteral("S%1").arg(g);
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,dw_name,gg_name,"
                               "color_name,g_bz,g_kc,g_pjjj,g_zdkc,g_jy) values "
                               "(?,?,?,'1000','个','','','',0,0,0,0)"),
                {sn, QStringLiteral("商品%1").arg(g), sn});
        double stock = 0;
        for (int step = 0; step < months * 3; ++step) {
            const QDate date = today.addDays(-10 * (months * 3 - step));
            const bool bought = step % 2 == 0;
            const double qty = bought ? 10 : 4;
            stock += bought ? qty : -qty;
            writeLedgerRow(QStringLiteral("D%1-%2").arg(g).arg(step), date, sn,
                           QStringLiteral("商品%1").arg(g), bought ? qty : -qty, stock);
        }
    }
    tx.commit();
}

void forgetBalances() {
    Transaction tx;
    MonthBalances::forgetFrom({});
    tx.commit();
}

QString errorLog() {
    QFile file(errorLogPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

template <typename Condition> bool waitFor(Condition condition) {
    for (int i = 0; i < 1000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

class BuildStopTest : public AccountSetTest {
protected:
    void TearDown() override {
        MonthBalances::setBuildHook({});
        AccountSetTest::TearDown();
    }
};

} // namespace

// The set closes while a step of the month-end balances' build is at one of its points: held
// there until the close has begun, the step then starts no further statement, so that a step
// that had made its figures writes nothing of them (the next build makes them again) and one
// that had written them starts no checkpoint; nothing goes into the error log either way.
TEST_F(BuildStopTest, ClosingTheSetDuringABuildStepEndsItAndLogsNothing) {
    SKIP_ON_TEST_SERVER(); // a server set keeps no month-end balances
    writeHistory(20, 6);
    const QString path = databasePath(currentDatabaseFile());
    for (const auto point : {MonthBalances::BuildPoint::Made, MonthBalances::BuildPoint::Written}) {
        const bool made = point == MonthBalances::BuildPoint::Made;
        SCOPED_TRACE(made ? "figures made" : "figures written");
        connectDatabase(kBuiltInDbFile);
        forgetBalances();
        std::atomic<int> reached = 0;
        std::atomic<bool> sawClose = false;
        MonthBalances::setBuildHook([&](MonthBalances::BuildPoint at) {
            if (at != point || reached++ > 0)
                return;
            sawClose = waitFor([&path] { return BackgroundWork::stopping(path); });
        });
        MonthBalances::startBuilding();
        ASSERT_TRUE(waitFor([&reached] { return reached > 0; }));
        closeDatabase();
        MonthBalances::waitUntilBuilt();
        MonthBalances::setBuildHook({});
        EXPECT_TRUE(sawClose);
        EXPECT_EQ(errorLog(), QString());

        connectDatabase(kBuiltInDbFile);
        const int kept = getScalar(QStringLiteral("select count(*) from jxc_kcyeny")).toInt();
        if (made)
            EXPECT_EQ(kept, 0);
        else
            EXPECT_GT(kept, 0);
    }
}

// Closes and opens the set again and again while its balances build, each time a little later
// into the build, so that the close interrupts statements of every kind (reads, writes, the
// commit, the checkpoint): none of it is written to the error log, and the build made after the
// last opening is complete.
TEST_F(BuildStopTest, ClosesAtEveryMomentOfABuildLogNothing) {
    SKIP_ON_TEST_SERVER();
    writeHistory(60, 12);
    for (int round = 0; round < 12; ++round) {
        connectDatabase(kBuiltInDbFile);
        forgetBalances();
        MonthBalances::startBuilding();
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * round));
        closeDatabase();
        MonthBalances::waitUntilBuilt();
    }
    EXPECT_EQ(errorLog(), QString());
    connectDatabase(kBuiltInDbFile);
    MonthBalances::startBuilding();
    MonthBalances::waitUntilBuilt();
    EXPECT_GT(getScalar(QStringLiteral("select count(*) from jxc_kcyeny")).toInt(), 0);
    EXPECT_EQ(errorLog(), QString());
}
