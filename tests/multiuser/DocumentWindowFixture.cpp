/*
 * Seeds an account set for document-window tests, and makes each test's window from a factory,
 * then shows and activates it; the fixture owns that window until TearDown.
 */
#include "DocumentWindowFixture.h"

#include "support/widgets/Keyboard.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocumentWindow.h"
#include "engine/Parameters.h"

void DocumentWindowFixture::SetUp() {
    AccountSetTest::SetUp();
    execSql(QStringLiteral("update jxc_xtcs set cs_shdj=0"));
    // Loaded after the cs_shdj update, so the parameters read the value just written.
    ASSERT_TRUE(loadParameters(prompt));
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号仓')"));
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,g_cgpl,"
                           "g_xspl,g_scjj,g_jy) values ('G1','商品G1','G1','个',10,5,0,0,0,0)"));
    execSql(QStringLiteral("insert into jxc_kcsp (ck_sn,g_sn,kc_sl,kc_cbj,kc_zje) values "
                           "('100001','G1',10,5,50)"));
}

void DocumentWindowFixture::TearDown() {
    // The window is destroyed first, before the base class tears down the account set it was
    // opened on.
    window.reset();
    AccountSetTest::TearDown();
}

DocumentWindow& DocumentWindowFixture::open(std::unique_ptr<DocumentWindow> (*make)()) {
    window = make();
    window->show();
    activate(window.get());
    return *window;
}
