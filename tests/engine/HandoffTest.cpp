#include "engine/Globals.h"

#include <gtest/gtest.h>
#include <stdexcept>

// A dialog that fails while it reads a hand-off leaves it as it was before the dialog opened,
// so the next window does not read a stale caller.
TEST(ScopedHandoff, GivesBackTheFormerValueHoweverTheScopeEnds) {
    pickerCaller.clear();
    {
        const ScopedHandoff caller(pickerCaller, QStringLiteral("jh"));
        EXPECT_EQ(pickerCaller, QStringLiteral("jh"));
    }
    EXPECT_TRUE(pickerCaller.isEmpty());

    pickerDocContext = QStringLiteral("cgjh");
    EXPECT_THROW(
        {
            const ScopedHandoff context(pickerDocContext, QStringLiteral("cgjh_sh"));
            throw std::runtime_error("数据库已锁定");
        },
        std::runtime_error);
    EXPECT_EQ(pickerDocContext, QStringLiteral("cgjh"));
    pickerDocContext.clear();
}
