#include "platform/widgets/ProgramStyle.h"
#include "support/widgets/Waits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

// A drop-down list opens below its box, also when the item chosen is far down the list and
// the box near the top of the screen: nothing of the list lies over or above the box, where
// its first items would be cut off.
TEST(ProgramStyleTest, DropDownListOpensBelowItsBoxFromTheFirstItem) {
    applyProgramStyle();
    QWidget window;
    auto* combo = new QComboBox(&window);
    for (int i = 1; i <= 30; ++i)
        combo->addItem(QStringLiteral("仓库%1").arg(i));
    combo->setCurrentIndex(20);
    combo->setGeometry(10, 10, 160, 26);
    window.resize(300, 60);
    window.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(waitUntil([view] { return view->isVisible(); }, "the combo box's list shown"));
    const QPoint boxBottom = combo->mapToGlobal(QPoint(0, combo->height()));
    EXPECT_GE(view->window()->geometry().top(), boxBottom.y() - 1);
    combo->hidePopup();
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, combo), 0);
}
