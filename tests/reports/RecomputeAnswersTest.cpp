#include "dataaccess/DataAccess.h"
#include "platform/Clock.h"
#include "platform/widgets/DateEdit.h"
#include "reports/Kccx_Js.h"
#include "support/AccountSetFixture.h"
#include "support/LargeLedger.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/PostedEventProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

namespace {

class RecomputeAnswersTest : public AccountSetTest {};

QString progressText() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget); dialog && dialog->isVisible())
            return dialog->labelText();
    return {};
}

} // namespace

// 重新计算结存数据 over a long stock ledger from its first day: from 确定 to the notice the
// window's thread handles the events posted to it, and the progress window tells how far the
// walk is; the running columns come out as they were written. (How long an event waits is
// the benchmark's, window_thread_hold/recompute.)
TEST_F(RecomputeAnswersTest, WindowAnswersWhileTheLedgerIsRecomputed) {
    const QDate first(Clock::today().year() - 1, 1, 1);
    // 100,000 rows; on a server, where every walked row costs a round trip, 20,000.
    const int goods = onTestServer() ? 200 : 500;
    writeLargeLedger(goods, onTestServer() ? 100 : 200, first);
    const QString columns = QStringLiteral(
        "select count(*),sum(gl_kc),sum(gl_kczje),sum(gl_sqsl),sum(gl_pjjj) from jxc_goodslist");
    const QString before = rowTexts(columns).join(u'|');
    execSql(QStringLiteral("update jxc_goodslist set gl_kc=0,gl_kczje=0,gl_sqsl=0"));

    TF_Kccx_Js w;
    w.show();
    activate(&w);
    QTest::mouseClick(w.tdate, Qt::LeftButton, {}, QPoint(8, w.tdate->height() / 2));
    press(Qt::Key_Home);
    type(first.toString(Qt::ISODate));
    ASSERT_EQ(w.tdate->date(), first);
    prompt.setDefaultAnswer(Prompt::Answer::Yes);

    PostedEventProbe probe;
    QStringList seen;
    probe.onHandled = [&seen] {
        const QString text = progressText();
        if (!text.isEmpty() && (seen.isEmpty() || seen.last() != text))
            seen << text;
    };
    QElapsedTimer took;
    took.start();
    probe.start();
    focusOn(w.btnOK);
    press(Qt::Key_F5);
    probe.stop();
    const qint64 ms = took.elapsed();
    RecordProperty("work_ms", int(ms));
    RecordProperty("longest_wait_ms", int(probe.longestWaitMs()));

    // The rows were written with values the walk now books otherwise: it says how far.
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("重新计算完成！\r\n\r\n库存金额由")))
        << prompt.last().toStdString();
    EXPECT_EQ(rowTexts(columns).join(u'|'), before);
    // The events posted while it ran were handled all through the walk: the progress was seen
    // at several of its points, up to its end.
    EXPECT_GE(seen.size(), 3) << seen.join(u' ').toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("正在重新计算结存数据（%1/%1）").arg(goods)))
        << seen.join(u' ').toStdString();
}
