#include "SalesTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "platform/widgets/NumberEdit.h"
#include "sales/PaymentWaitDialog.h"
#include "sales/Wxfk.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

// The dialog as the sales window opens it, against a gateway stand-in.
class WxfkWindowTest : public ScanPayTest {
protected:
    void SetUp() override {
        ScanPayTest::SetUp();
        if (IsSkipped())
            return;
        saved = gatewaySettings();
        dialog = std::make_unique<TF_Wxfk>();
    }
    void TearDown() override {
        dialog.reset();
        gatewaySettings() = saved;
        ScanPayTest::TearDown();
    }

    // Opens the dialog for the sale and runs `act` in it; what it hands back.
    std::optional<QString> openAndDo(const std::function<void()>& act) {
        whenModal([&](QWidget*) { act(); });
        return dialog->open(context);
    }

    GatewaySettings saved;
    std::unique_ptr<TF_Wxfk> dialog;
};

} // namespace

// The operator scans the code (the scanner ends it with Enter), presses F5 and leaves with Esc:
// the payment is recorded and its amount goes back to the sale.
TEST_F(WxfkWindowTest, ScanPayAndLeave) {
    GatewayStandIn gateway;
    gateway.answer = [](const QHash<QString, QString>& r) { return paidReply(r); };
    gatewaySettings() = gateway.settings();
    const std::optional<QString> handed = openAndDo([&] {
        TF_Wxfk& w = *dialog;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("微信支付宝付款"));
        EXPECT_EQ(w.tddh->text(), QStringLiteral("XS25010110001"));
        EXPECT_EQ(w.tzje->text(), QStringLiteral("12.5"));
        EXPECT_FALSE(w.btnFkcx->isVisible());
        ASSERT_TRUE(waitForFocus(w.tsqm));
        type(QStringLiteral("134567890123456789"));
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), w.btnFk); // the code stays; the focus moved on
        press(Qt::Key_F5);
        activate(&w); // the window manager gives the keyboard back after the wait
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("支付成功")});
        EXPECT_TRUE(w.rfk->toPlainText().contains(QStringLiteral("<result_code>")));
        EXPECT_TRUE(w.rfk->toPlainText().contains(QStringLiteral("<mch_id>******</mch_id>")));
        press(Qt::Key_Escape);
    });
    EXPECT_EQ(handed, std::optional<QString>(QStringLiteral("12.5")));
    EXPECT_EQ(records(QStringLiteral("gl_djh,total_fee,auth_code")),
              QStringList{QStringLiteral(
                  "gl_djh=XS25010110001 total_fee=1250 auth_code=134567890123456789")});
}

// A payment that needs its query: F6 appears, the query answers SUCCESS, Esc hands back the
// amount the operator typed over the sale's.
TEST_F(WxfkWindowTest, QueryAfterAPaymentThatNeedsIt) {
    GatewayStandIn gateway;
    gateway.answer = paidAfterQuery;
    gatewaySettings() = gateway.settings();
    const std::optional<QString> handed = openAndDo([&] {
        TF_Wxfk& w = *dialog;
        ASSERT_TRUE(waitForFocus(w.tsqm));
        // Back to the amount: 8.8 instead of the sale's 12.5.
        press(Qt::Key_Backtab);
        ASSERT_EQ(focused(), w.tzje);
        selectAll();
        type(QStringLiteral("8.8"));
        press(Qt::Key_Return);
        ASSERT_EQ(focused(), w.tsqm);
        type(QStringLiteral("134567890123456789"));
        press(Qt::Key_F5);
        activate(&w);
        EXPECT_EQ(prompt.last(), QStringLiteral("需要用户输入支付密码"));
        EXPECT_TRUE(w.btnFkcx->isVisible());
        press(Qt::Key_F6);
        activate(&w);
        EXPECT_EQ(prompt.last(), QStringLiteral("SUCCESS—支付成功 付款金额：880 分"));
        press(Qt::Key_Escape);
    });
    EXPECT_EQ(handed, std::optional<QString>(QStringLiteral("8.80")));
    EXPECT_EQ(records(QStringLiteral("total_fee,err_msg")),
              QStringList{QStringLiteral("total_fee=880 err_msg=需要查询")});
}

// The gateway never answers; the operator cancels the wait. Nothing is recorded as paid, the
// query is offered, and leaving keeps the sale's received amount.
TEST_F(WxfkWindowTest, CancellingTheWaitLeavesThePaymentToItsQuery) {
    GatewayStandIn gateway;
    gateway.answer = [](const QHash<QString, QString>&) { return std::optional<QByteArray>(); };
    gatewaySettings() = gateway.settings(60000);
    bool waited = false;
    const std::optional<QString> handed = openAndDo([&] {
        TF_Wxfk& w = *dialog;
        ASSERT_TRUE(waitForFocus(w.tsqm));
        type(QStringLiteral("134567890123456789"));
        whenModal([&](QWidget* wait) {
            waited = true;
            EXPECT_EQ(wait, w.waitDialog());
            EXPECT_EQ(wait->windowTitle(), QStringLiteral("微信支付宝付款"));
            // Once the request is out, cancel.
            EXPECT_TRUE(waitUntil([&] { return gateway.requests.size() == 1; },
                                  "the request to the gateway"));
            QTest::mouseClick(static_cast<PaymentWaitDialog*>(wait)->btnCancel, Qt::LeftButton);
        });
        press(Qt::Key_F5);
        EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("错误提示: 已取消等待支付网关应答")))
            << prompt.last().toStdString();
        EXPECT_TRUE(w.btnFkcx->isVisible());
        press(Qt::Key_Escape);
    });
    EXPECT_TRUE(waited);
    EXPECT_EQ(handed, std::nullopt);
    EXPECT_EQ(records(QStringLiteral("total_fee,err_code,err_msg")),
              QStringList{QStringLiteral(
                  "total_fee=1250 err_code=CANCEL err_msg=已取消等待应答，需要查询")});
}

// Without a code F5 asks for it; the title bar's close hands nothing back.
TEST_F(WxfkWindowTest, NoCodeAndClosingByTheTitleBar) {
    const std::optional<QString> handed = openAndDo([&] {
        ASSERT_TRUE(waitForFocus(dialog->tsqm));
        press(Qt::Key_F5);
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("授权码不能为空！")});
        dialog->close();
    });
    EXPECT_EQ(handed, std::nullopt);
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_wxfk")), QStringLiteral("0"));
}
