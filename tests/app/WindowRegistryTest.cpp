#include "support/AccountSetFixture.h"

#include "app/CommandRunner.h"
#include "app/WindowRegistry.h"
#include "engine/Globals.h"
#include "masterdata/codelists/CodeList.h"
#include "platform/widgets/WindowOnce.h"
#include "production/Scrk.h"
#include "production/Sctk.h"
#include "purchasing/Cgjh.h"
#include "purchasing/Cgth.h"
#include "reports/Jxcmx.h"
#include "sales/Spxs.h"
#include "sales/Xsth.h"
#include "stock/Bsby.h"
#include "stock/Kcpd.h"

#include <QDialog>
#include <functional>

namespace {

class WindowRegistryTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        registerWindows(runner);
        runner.setShowWindow([this](QDialog* d) { shown << d; });
    }
    void TearDown() override {
        // The windows go before the account set they read.
        qDeleteAll(parent.findChildren<QDialog*>(Qt::FindDirectChildrenOnly));
        AccountSetTest::TearDown();
    }

    QWidget parent;
    CommandRunner runner{prompt, &parent};
    QList<QDialog*> shown;
};

} // namespace

// The main window's commands keep the document windows in their globals while they are open:
// the window a command shows is the global's, showing it again makes no other, and it is
// freed when it closes (as a report window is, below).
TEST_F(WindowRegistryTest, DocumentWindowsLiveInTheirGlobalsUntilTheyClose) {
    struct Case {
        const char* window;
        std::function<QDialog*()> global;
    };
    const Case cases[] = {
        {"F_Cgjh", [] { return F_Cgjh.data(); }}, {"F_Cgth", [] { return F_Cgth.data(); }},
        {"F_Spxs", [] { return F_Spxs.data(); }}, {"F_Xsth", [] { return F_Xsth.data(); }},
        {"F_Kcpd", [] { return F_Kcpd.data(); }}, {"F_Bsby", [] { return F_Bsby.data(); }},
        {"F_Scrk", [] { return F_Scrk.data(); }}, {"F_Sctk", [] { return F_Sctk.data(); }},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.window);
        EXPECT_EQ(c.global(), nullptr) << c.window;
        ASSERT_EQ(runner.openWindow(name), CommandRunner::Outcome::Opened) << c.window;
        QDialog* window = runner.windowInstance(name);
        ASSERT_NE(window, nullptr) << c.window;
        EXPECT_EQ(c.global(), window) << c.window;
        EXPECT_EQ(window->objectName(), name);
        EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose)) << c.window;
        runner.openWindow(name);
        EXPECT_EQ(runner.windowInstance(name), window) << c.window;
        EXPECT_EQ(shown.mid(shown.size() - 2), (QList<QDialog*>{window, window})) << c.window;
    }
}

// A window other code made first through its global (the department list of the department
// documents) is the one the command shows: no second list replaces it.
TEST_F(WindowRegistryTest, AWindowMadeElsewhereIsTheOneTheCommandShows) {
    QWidget owner;
    TF_Dept& list = windowOnce(F_Dept, &owner);
    ASSERT_EQ(runner.openWindow(QStringLiteral("F_Dept")), CommandRunner::Outcome::Opened);
    EXPECT_EQ(shown, QList<QDialog*>{&list});
    EXPECT_EQ(F_Dept.data(), &list);
}

// A report window is freed when it closes; its global follows it and the next command makes
// a new one.
TEST_F(WindowRegistryTest, AReportWindowGoesWhenItClosesAndComesBackNew) {
    ASSERT_EQ(runner.openWindow(QStringLiteral("F_Jxcmx")), CommandRunner::Outcome::Opened);
    QPointer<QDialog> first = runner.windowInstance(QStringLiteral("F_Jxcmx"));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(F_Jxcmx.data(), first.data());
    EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));
    delete first.data(); // as its close does
    EXPECT_TRUE(F_Jxcmx.isNull());
    runner.openWindow(QStringLiteral("F_Jxcmx"));
    EXPECT_NE(runner.windowInstance(QStringLiteral("F_Jxcmx")), nullptr);
    EXPECT_EQ(F_Jxcmx.data(), runner.windowInstance(QStringLiteral("F_Jxcmx")));
}
