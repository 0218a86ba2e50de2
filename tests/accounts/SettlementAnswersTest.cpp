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

// 数据结算 over a long stock ledger: from 确定结算 to its end the window's thread handles the
// events posted to it, and the progress window it paints meanwhile tells each step. (How long
// an event waits is the benchmark's, window_thread_hold/settlement.)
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
    // The events posted while it ran were handled during its longest step, the ledger's (the
    // shorter steps may pass between two of them on a fast machine).
    EXPECT_TRUE(steps.contains(QStringLiteral("正在结转库存...")))
        << steps.join(u' ').toStdString();
}
