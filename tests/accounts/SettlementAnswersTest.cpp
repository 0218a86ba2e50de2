#include "AccountsTestSupport.h"
#include "accounts/Nzjs.h"
#include "dataaccess/DataAccess.h"
#include "platform/Clock.h"
#include "platform/widgets/DateEdit.h"
#include "support/LargeLedger.h"
#include "support/widgets/PostedEventProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

namespace {

class SettlementAnswersTest : public AccountsTest {};

} // namespace

// 数据结算 over a long stock ledger: from 确定结算 to its end the window's thread handles an event
// posted to it within 200 ms, and the progress window it paints meanwhile tells each step.
TEST_F(SettlementAnswersTest, WindowAnswersWhileTheSettlementRuns) {
    // 60,000 rows from the first day of last year, past the settlement date the window offers (the
    // last day of last year).
    const QDate first(Clock::today().year() - 1, 1, 1);
    writeLargeLedger(300, 200, first);
    TF_Nzjs w;
    w.show();
    ASSERT_EQ(w.tdate->date(), QDate(first.year(), 12, 31));
    prompt.setDefaultAnswer(Prompt::Answer::Yes);

    PostedEventProbe probe;
    QStringList steps;
    probe.onHandled = [&w, &steps] {
        if (w.progress && w.progress->isVisible() &&
            (steps.isEmpty() || steps.last() != w.progress->labelText()))
            steps << w.progress->labelText();
    };
    QElapsedTimer took;
    took.start();
    probe.start();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    probe.stop();
    const qint64 ms = took.elapsed();
    RecordProperty("work_ms", int(ms));
    RecordProperty("longest_wait_ms", int(probe.longestWaitMs()));

    EXPECT_EQ(prompt.last(), QStringLiteral("结算完成！"));
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_goodslist where "
                                       "gl_kdrq<=?"),
                        {w.tdate->date().toString(Qt::ISODate)}),
              QStringLiteral("300"));
    EXPECT_GT(ms, 400) << "a settlement long enough to hold the window";
    // Every event posted while it runs is handled within 200 ms, but for a moment or two that a
    // loaded machine stretches (the window's own goal, 100 ms, is the benchmark's); none waits
    // anywhere near the seconds a step once held the window.
    EXPECT_LE(probe.waitedOver(200), 2) << "the settlement took " << ms << " ms";
    EXPECT_LT(probe.longestWaitMs(), 1000) << "the settlement took " << ms << " ms";
    EXPECT_GE(probe.handled(), int(ms / 200));
    EXPECT_TRUE(steps.contains(QStringLiteral("正在结转库存...")))
        << steps.join(u' ').toStdString();
}
