/*
 * Tests commandSlot and runCommand. An error thrown inside a wrapped handler, whether DbError or
 * std::runtime_error, is shown through the fixture's prompt and kept from going further, and
 * runCommand reports it by returning false. The second test wraps a lambda taking the combo box's
 * int index and a member function taking its text.
 */
#include "support/AccountSetFixture.h"

#include "dataaccess/DbError.h"
#include "engine/widgets/CommandGuard.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

using CommandGuardTest = AccountSetTest;

// A handler's error stops at the guard: it is told, and the next click runs again.
TEST_F(CommandGuardTest, ErrorsOfAClickedHandlerAreToldAndTheButtonWorksOn) {
    QPushButton button;
    int runs = 0;
    // The handler throws on runs 1 and 2 and returns normally on run 3, so runs reaching 3 after
    // three clicks shows neither throw disconnected the slot.
    QObject::connect(&button, &QPushButton::clicked, &button, commandSlot([&runs] {
        if (++runs == 1)
            throw DbError(QStringLiteral("数据库操作失败，操作没有完成！"));
        if (runs == 2)
            throw std::runtime_error("无法保存列表布局：Layout/spxxgl.ini");
    }));
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 3);
    // Only the two thrown messages appear, in order; the clean third run adds no prompt text.
    EXPECT_EQ(prompt.texts(), QStringList({QStringLiteral("数据库操作失败，操作没有完成！"),
                                           QStringLiteral("无法保存列表布局：Layout/spxxgl.ini")}));
    EXPECT_FALSE(runCommand([] { throw DbError(QStringLiteral("单据不存在！")); }));
    EXPECT_TRUE(runCommand([] {}));
}

// A slot takes the signal's arguments it names, a member slot its own.
TEST_F(CommandGuardTest, SlotsTakeTheSignalsArguments) {
    QComboBox box;
    box.addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    int chosen = -1;
    QObject::connect(&box, &QComboBox::currentIndexChanged, &box,
                     commandSlot([&chosen](int index) { chosen = index; }));
    QObject::connect(&box, &QComboBox::currentTextChanged, &box,
                     commandSlot(&box, &QComboBox::setToolTip));
    box.setCurrentIndex(1);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(box.toolTip(), QStringLiteral("乙"));
}
