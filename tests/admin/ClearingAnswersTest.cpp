#include "support/AccountSetFixture.h"

#include "admin/ProgressWindow.h"
#include "admin/Sjql.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/widgets/LockWaitBox.h"
#include "support/DatabaseProbe.h"
#include "support/LargeLedger.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/LockBoxAnswer.h"
#include "support/widgets/PostedEventProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QProgressDialog>
#include <QRadioButton>
#include <algorithm>
#include <optional>

using ClearingAnswersTest = AccountSetTest;

namespace {

// The clearing window shown on its second panel (直接进入数据清理界面, F5).
void showClearingOptions(TF_Sjql& w) {
    w.show();
    activate(&w);
    tick(w.rSele11, true);
    press(Qt::Key_F5);
}

} // namespace

// 数据清理 (保留基本信息) over a long stock ledger: from F6 to "删除完成！" the window's thread
// handles an event posted to it within 200 ms, and the progress window it paints meanwhile
// follows the tables made anew.
TEST_F(ClearingAnswersTest, WindowAnswersWhileTheClearingRuns) {
    writeLargeLedger(300, 700, QDate(2024, 1, 1)); // 210,000 ledger rows
    TF_Sjql w;
    showClearingOptions(w);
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
    // The events posted while it runs are handled as it goes, not once it has ended: a beat
    // handles those posted since the one before, and the clearing beats all through. (How long
    // one waits is the benchmark's, bench/program-clearing.)
    EXPECT_GE(probe.handled(), 2) << "the clearing took " << ms << " ms";
    // The bar moves on as the tables are made anew, never back.
    EXPECT_TRUE(std::is_sorted(bar.cbegin(), bar.cend()));
    EXPECT_GE(bar.size(), 2) << "the bar seen at " << bar.size() << " values";
    // A clearing that lasts shows its progress window (on a file the ledger's pages are freed
    // one by one; a server frees a table's files whole).
    if (ms > 2 * ProgressWindow::kShownAfterMs) {
        EXPECT_TRUE(shown) << "the clearing took " << ms << " ms";
    }
}

// 数据清理 while another program holds the set's write lock: the wait box shows over the
// clearing's progress. Stopped, nothing is cleared and the window stays, saying why; the lock let
// go, the box goes and the clearing goes on to "删除完成！".
TEST_F(ClearingAnswersTest, AWaitForAnotherProgramsLockShowsItsBox) {
    const QString other = QStringLiteral("other_program");
    openSameDatabase(other);
    TF_Sjql w;
    showClearingOptions(w);
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "lock let go");
        execSql("insert into jxc_log (log_note) values ('x')");
        std::optional<Transaction> othersWrite(std::in_place, other);
        LockBoxAnswer box(stop, [&othersWrite] { othersWrite->commit(); });
        PostedEventProbe probe;
        probe.onHandled = [&box] { box.look(); };
        prompt.clear();
        prompt.script({Prompt::Answer::No, Prompt::Answer::Yes}); // no backup; clear
        probe.start();
        activate(&w);
        press(Qt::Key_F6);
        probe.stop();
        othersWrite.reset();
        EXPECT_EQ(box.said, (QStringList{QStringLiteral("其他操作员正在保存数据，请稍候…"),
                                         QStringLiteral("停止等待")}));
        EXPECT_EQ(box.seenAfterLetGo, 0);
        EXPECT_EQ(dynamic_cast<LockWaitBox*>(QApplication::activeModalWidget()), nullptr);
        EXPECT_EQ(w.findChild<QProgressDialog*>(QStringLiteral("ClearingProgress")), nullptr);
        if (stop) {
            EXPECT_EQ(prompt.last(),
                      QStringLiteral("其他操作员正在保存数据，数据库暂时无法写入，请稍后再试！"));
            EXPECT_EQ(getScalar("select count(*) from jxc_log"), QStringLiteral("1"));
            EXPECT_TRUE(w.isVisible());
        } else {
            EXPECT_EQ(prompt.last(), QStringLiteral("删除完成！"));
            EXPECT_EQ(getScalar("select count(*) from jxc_log"), QStringLiteral("0"));
            EXPECT_FALSE(w.isVisible());
        }
    }
    closeConnection(other);
}
