// Choices the operator makes while another program holds the set's write lock, kept until it
// frees: the last choice is the one written, and a later save of the program's own wins.

#include "support/AccountSetFixture.h"
#include "support/DatabaseProbe.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include "admin/Mryt.h"
#include "admin/MrytLogic.h"
#include "admin/XtcsLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/KeptWrites.h"
#include "dataaccess/Transaction.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"

#include <QCheckBox>
#include <QTest>
#include <optional>

namespace {

const QString kOther = QStringLiteral("other_program");

class KeptChoicesTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        ASSERT_TRUE(loadParameters(prompt));
        openSameDatabase(kOther);
    }
    void TearDown() override {
        other.reset();
        KeptWrites::flush();
        closeConnection(kOther);
        AccountSetTest::TearDown();
    }

    static bool tipsShown() {
        return toBool(getScalar(QStringLiteral("select cs_mryt from jxc_xtcs")));
    }

    std::optional<Transaction> other;
};

} // namespace

// 每日一贴 left with "启动时显示" unticked and, opened again, left ticked, each while the other
// program holds the lock: once it frees the tips are on, the operator's last choice; and the
// other way round.
TEST_F(KeptChoicesTest, TheTipsLastChoiceUnderTheLockIsTheOneWritten) {
    struct Case {
        QList<bool> choices;
    };
    for (const Case& c : {Case{{false, true}}, Case{{false, true, false}}, Case{{false}}}) {
        SCOPED_TRACE(c.choices.size());
        execSql(QStringLiteral("update jxc_xtcs set cs_mryt=1"));
        ASSERT_TRUE(loadParameters(prompt));
        other.emplace(kOther);
        TF_Mryt window;
        for (const bool choice : c.choices) {
            window.show();
            activate(&window);
            tick(window.chkDisp, choice);
            press(Qt::Key_Escape);
            EXPECT_FALSE(window.isVisible());
        }
        EXPECT_TRUE(tipsShown()); // nothing written while the lock is held
        other->commit();
        other.reset();
        ASSERT_TRUE(waitUntil([] { return KeptWrites::flush(); }, "the kept writes written"));
        EXPECT_EQ(tipsShown(), c.choices.last());
    }
    EXPECT_EQ(prompt.texts(), QStringList());
}

// The tip's choice kept for the lock shows in 系统参数; the settings saved after the lock frees,
// with the tips on, win over it.
TEST_F(KeptChoicesTest, ASettingsSaveAfterAKeptTipChoiceWins) {
    other.emplace(kOther);
    storeShowTips(false);
    EXPECT_TRUE(tipsShown());
    XtcsValues values = loadXtcsValues();
    EXPECT_FALSE(values.flags.value(QStringLiteral("cs_mryt"))); // what is kept is seen
    other->commit();
    other.reset();
    values.flags.insert(QStringLiteral("cs_mryt"), true);
    ASSERT_TRUE(saveXtcsValues(values, prompt));
    EXPECT_TRUE(KeptWrites::flush());
    EXPECT_TRUE(tipsShown());
    EXPECT_TRUE(toBool(paraShowTips, WhenEmpty::On));
}
