#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocumentWindow.h"
#include "engine/Parameters.h"
#include "purchasing/Cgjh.h"
#include "sales/Spxs.h"
#include "stock/Bsby.h"
#include "stock/Kcpd.h"
#include "support/widgets/Keyboard.h"

#include <QComboBox>

#include <functional>
#include <memory>

namespace {

// Which handler a document window's activation selects: the one shown before while he is
// still listed; else, by the window's Part, none (the save then asks for one) or the first.
struct HandlerCase {
    const char* name;
    std::function<std::unique_ptr<DocumentWindow>()> window;
    QString whenNoneShown; // the handler of the first activation
    QString whenGone;      // after the one chosen was disabled
};

template <class W> std::function<std::unique_ptr<DocumentWindow>()> make() {
    return [] { return std::unique_ptr<DocumentWindow>(std::make_unique<W>()); };
}

const QString kFirst = QStringLiteral("默认员工");

class HandlerChoiceTest : public AccountSetTest, public ::testing::WithParamInterface<HandlerCase> {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        ASSERT_TRUE(loadParameters(prompt));
        execSql(QStringLiteral("insert into jxc_user (u_sn,u_name,u_cg,u_xs,u_kc,u_jy) values "
                               "('100002','王五',1,1,1,0)"));
    }
    void TearDown() override {
        window.reset();
        AccountSetTest::TearDown();
    }

    std::unique_ptr<DocumentWindow> window;
};

} // namespace

TEST_P(HandlerChoiceTest, ActivationKeepsTheHandlerShownOrChoosesByTheWindowsRule) {
    const HandlerCase& c = GetParam();
    window = c.window();
    window->resize(1366, 740);
    window->show();
    activate(window.get());
    EXPECT_EQ(window->comUser->currentText(), c.whenNoneShown);

    // 王五 chosen by keys stays chosen at the next activation.
    choose(window->comUser, 1);
    ASSERT_EQ(window->comUser->currentText(), QStringLiteral("王五"));
    window->FormActivate();
    EXPECT_EQ(window->comUser->currentText(), QStringLiteral("王五"));

    // Disabled meanwhile, he is no longer offered.
    execSql(QStringLiteral("update jxc_user set u_jy=1 where u_sn='100002'"));
    window->FormActivate();
    EXPECT_EQ(window->comUser->currentText(), c.whenGone);
    EXPECT_EQ(window->comUser->count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    DocumentWindows, HandlerChoiceTest,
    ::testing::Values(HandlerCase{"Sale", make<TF_Spxs>(), QString(), QString()},
                      HandlerCase{"Loss", make<TF_Bsby>(), kFirst, QString()},
                      HandlerCase{"Stocktake", make<TF_Kcpd>(), kFirst, kFirst},
                      HandlerCase{"Receipt", make<TF_Cgjh>(), kFirst, kFirst}),
    [](const ::testing::TestParamInfo<HandlerCase>& i) { return std::string(i.param.name); });
