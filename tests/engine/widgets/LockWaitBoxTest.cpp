#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/LockWait.h"
#include "engine/widgets/LockWaitBox.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <functional>

using LockWaitBoxTest = AccountSetTest;

namespace {

// Looks at the wait, as a waiting statement does between its tries, until `done` holds; false
// when the wait ended first or ten seconds passed.
bool lookUntil(LockWait& wait, const std::function<bool()>& done) {
    const QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired() || !wait.goOn())
            return false;
        QThread::msleep(5);
    }
    return true;
}

// The same until the wait ends; false when it goes on after ten seconds.
bool endsSoon(LockWait& wait) {
    const QDeadlineTimer deadline(10000);
    while (wait.goOn()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

LockWaitBox* shownBox() {
    return dynamic_cast<LockWaitBox*>(QApplication::activeModalWidget());
}

} // namespace

// A wait of the window's thread, shown by the program's box, says what it waits for: another
// program's write, or another program's reading of the set's tables (a server restore's drop);
// 停止等待 clicked ends the wait, and the box goes with it.
TEST_F(LockWaitBoxTest, TheBoxSaysWhatTheWaitIsForAndStopsIt) {
    struct Case {
        LockWait::Holder holder;
        const char* text;
    };
    for (const Case c : {Case{LockWait::Holder::Writer, "其他操作员正在保存数据，请稍候…"},
                         Case{LockWait::Holder::Reader, "其他程序正在读取帐套的数据，请稍候…"}}) {
        SCOPED_TRACE(c.text);
        {
            LockWait wait(kWorkConnection, true, c.holder);
            ASSERT_TRUE(wait.shown());
            ASSERT_TRUE(lookUntil(wait, [] { return shownBox() != nullptr; }))
                << "no box within ten seconds of waiting";
            LockWaitBox* const box = shownBox();
            EXPECT_EQ(box->label->text(), QString::fromUtf8(c.text));
            EXPECT_EQ(box->btnStop->text(), QStringLiteral("停止等待"));
            QTest::mouseClick(box->btnStop, Qt::LeftButton);
            EXPECT_TRUE(endsSoon(wait)) << "the wait went on after 停止等待";
        }
        EXPECT_EQ(shownBox(), nullptr);
    }
}
