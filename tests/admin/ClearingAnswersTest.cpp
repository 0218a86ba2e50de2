#include "support/AccountSetFixture.h"

#include "admin/Sjql.h"
#include "dataaccess/DataAccess.h"
#include "support/LargeLedger.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/PostedEventProbe.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSet>
#include <algorithm>

using ClearingAnswersTest = AccountSetTest;

// 数据清理 (保留基本信息) over a long stock ledger: from F6 to "删除完成！" the window's thread
// handles an event posted to it within 200 ms, and the progress window it paints meanwhile
// follows the tables made anew.
TEST_F(ClearingAnswersTest, WindowAnswersWhileTheClearingRuns) {
    writeLargeLedger(300, 1000, QDate(2024, 1, 1)); // 300,000 ledger rows
    TF_Sjql w;
    w.show();
    activate(&w);
    tick(w.rSele11, true);
    press(Qt::Key_F5);
    ASSERT_TRUE(w.RzPanel2->isVisible());
    ASSERT_TRUE(w.rSele21->isChecked());
    prompt.script({Prompt::Answer::No, Prompt::Answer::Yes}); // no backup; clear

    PostedEventProbe probe;
    QList<int> bar; // what the progress window's bar held, each time it changed
    bool shown = false;
    probe.onHandled = [&w, &bar, &shown] {
        const auto* progress = w.findChild<QProgressDialog*>(QStringLiteral("ClearingProgress"));
        if (!progress)
            return;
        shown = shown || progress->isVisible();
        if (bar.isEmpty() || bar.last() != progress->value())
            bar << progress->value();
    };
    QElapsedTimer took;
    took.start();
    probe.start();
    press(Qt::Key_F6);
    probe.stop();
    const qint64 ms = took.elapsed();
    RecordProperty("work_ms", int(ms));
    RecordProperty("longest_wait_ms", int(probe.longestWaitMs()));

    EXPECT_EQ(prompt.texts(), (QStringList{"系统初始化之前建议先备份数据库，现在是否备份数据库？",
                                           "是否要删除所有营业数据？", "删除完成！"}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(getScalar("select count(*) from jxc_goodslist"), QStringLiteral("0"));
    EXPECT_EQ(w.findChild<QProgressDialog*>(QStringLiteral("ClearingProgress")), nullptr)
        << "the progress window gone before the notice";
    // Every event posted while it runs is handled within 200 ms, but for a moment or two that a
    // loaded machine stretches (the window's own goal, 100 ms, is the benchmark's); none waits
    // anywhere near the seconds the ledger's drop and the commit once held the window. The wait
    // of the event still posted as the clearing ends is not counted: the count of events
    // handled, about one a beat, catches a hold there.
    EXPECT_LE(probe.waitedOver(200), 2) << "the clearing took " << ms << " ms";
    EXPECT_LT(probe.longestWaitMs(), 1000) << "the clearing took " << ms << " ms";
    EXPECT_GE(probe.handled(), int(ms / 100)) << "the clearing took " << ms << " ms";
    // The bar moves on as the tables are made anew, never back.
    EXPECT_TRUE(std::is_sorted(bar.cbegin(), bar.cend()));
    EXPECT_GE(bar.size(), 2) << "the bar seen at " << bar.size() << " values";
    // On a file the ledger's pages are freed one by one: long enough for the progress window
    // to show. (A server frees a table's files whole.)
    if (!onTestServer()) {
        EXPECT_GT(ms, 400) << "a clearing long enough to hold the window";
        EXPECT_TRUE(shown);
    }
}
