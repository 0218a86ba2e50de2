#include "XsthTestSupport.h"
#include "support/PendingTarget.h"
#include "support/ReturnRefunds.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocSave.h"
#include "documents/PendingDocs.h"
#include "documents/PickerScratch.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Unposting.h"
#include "sales/XsthLogic.h"

// Part of an audited sale comes back: 2 × G1 at the sale's price. Saved pending it changes
// nothing; audited, stock rises at the line's cost, the average cost moves toward it, and the
// customer's receivable falls by the return less the refund.
TEST_F(CustomerReturnTest, PartOfAnAuditedSaleComesBack) {
    // After the sale: G1 4 left at 10; a second receipt of 4 at 16 makes the average 13.
    auditedReceipt({QStringLiteral("G1 4 16")});
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("8 13"));
    EXPECT_EQ(customerBalance(), QStringLiteral("190"));

    const QString no = reserveReturn();
    EXPECT_TRUE(no.startsWith(QStringLiteral("XT")));
    returnLine(no, QStringLiteral("G1"), 2, 15);
    const SaveResult saved = saveReturn(no, 10);
    ASSERT_TRUE(saved.saved) << prompt.texts().join('|').toStdString();
    EXPECT_FALSE(saved.audited);
    EXPECT_EQ(prompt.texts().first(),
              QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的"
                             "单据，可以在“待审核\r\n\r\n单据”面板中，进行修改及审核操作！"));
    EXPECT_EQ(returnHeader(no), QStringLiteral("-30 -10 0 1"));
    EXPECT_EQ(getScalar(QStringLiteral("select th_note||'/'||kh_sn||'/'||th_qk from jxc_xsthd "
                                       "where gl_djh=?"),
                        {no}),
              QStringLiteral("退货/100001/0"));
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加未审核顾客退货单") + no + QStringLiteral("，共1种商品"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("8 13")); // pending: no change

    EXPECT_EQ(checkCustomerReturn(saved.headerId, prompt), no);
    EXPECT_EQ(returnHeader(no), QStringLiteral("-30 -10 1 1"));
    // The line's cost is the cost in the warehouse today: 13.
    EXPECT_EQ(ledgerOf(no), QStringList{QStringLiteral("xt G1 -2 15 -30 13")});
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 13"));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")), QStringLiteral("10 13"));
    // 190 owed, 30 returned, 10 paid back.
    EXPECT_EQ(customerBalance(), QStringLiteral("170"));
    EXPECT_EQ(rowTexts(QStringLiteral("select k_yfje,k_sfje from jxc_ysyfk where gl_djh=?"), {no}),
              QStringList{QStringLiteral("-30 -10")});
}

// The whole-document return copies every line of the sale (a gift and the discount line too)
// with price, quantity, amount, rate and cost, and is due the sum of those lines; audited,
// the goods come back at the average cost of the warehouse where the return stands in the
// ledger.
TEST_F(CustomerReturnTest, WholeSaleReturnCopiesTheSale) {
    auditedReceipt({QStringLiteral("G1 4 16")}); // 8 at 13
    // A gift line and the discount line on the sale.
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,"
                           "ls_cbj,ls_zcb,a_name,t_ph,t_zp) values "
                           "(?,'G3',0,1,0,1,0,30,30,'admin','赠','(赠品)'),"
                           "(?,'00000000',0,0,-5,1,0,0,0,'admin','','')"),
            {sale, sale});
    const QString no = reserveReturn();
    const ReturnSource s = copySaleToReturn(sale, no);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.partySn, QStringLiteral("100001"));
    EXPECT_EQ(s.partyName, QStringLiteral("普通客户"));
    EXPECT_EQ(s.warehouseName, QStringLiteral("主仓库"));
    EXPECT_EQ(s.handlerName, QStringLiteral("默认员工"));
    EXPECT_EQ(s.note, QStringLiteral("销售备注"));
    EXPECT_DOUBLE_EQ(s.paid, 0);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,th_dj,th_sl,th_zje,th_dzl,th_zhje,th_cbj,"
                                      "th_zcb,a_name,t_ph from jxc_xsthsp where gl_djh=? order "
                                      "by id"),
                       {no}),
              (QStringList{QStringLiteral("G1 15 6 90 1 90 10 60 admin "),
                           QStringLiteral("G2 25 4 100 1 100 20 80 admin "),
                           QStringLiteral("G3 0 1 0 1 0 30 30 admin 赠"),
                           QStringLiteral("00000000 0 0 -5 1 -5 0 0 admin ")}));
    // The due of the lines counts the discount line: 90 + 100 + 0 − 5.
    EXPECT_DOUBLE_EQ(customerReturnDue(no), 185);
    EXPECT_FALSE(copySaleToReturn(QStringLiteral("XS000000"), no).found);

    const SaveResult saved = saveReturn(no, 0);
    ASSERT_TRUE(saved.saved);
    ASSERT_EQ(checkCustomerReturn(saved.headerId, prompt), no);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("14 13"));
    EXPECT_EQ(stockOf(QStringLiteral("G3")), QStringLiteral("11 30"));
    // The discount line has its ledger row but moves no stock.
    EXPECT_EQ(ledgerOf(no).size(), 4);
    // 190 owed, 185 of goods returned, nothing paid back.
    EXPECT_EQ(returnHeader(no), QStringLiteral("-185 0 1 1"));
    EXPECT_EQ(customerBalance(), QStringLiteral("5"));
}

// Un-audit puts every table back as it was before the audit; auditing again through the audit
// dialog's audit stores the refund negated and the note cut to 100 characters.
TEST_F(CustomerReturnTest, UnauditRestoresEveryTable) {
    const QString no = reserveReturn();
    returnLine(no, QStringLiteral("G2"), 3, 25);
    const SaveResult saved = saveReturn(no, 0);
    ASSERT_TRUE(saved.saved);
    const QStringList pending = snapshot();

    ASSERT_EQ(checkCustomerReturn(saved.headerId, prompt), no);
    EXPECT_NE(snapshot(), pending);
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("9 20"));

    prompt.clear();
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    ASSERT_EQ(unpostCustomerReturn(no, prompt), UnpostOutcome::Unposted)
        << prompt.texts().join('|').toStdString();
    EXPECT_EQ(snapshot(), pending);

    const QString longNote(120, QLatin1Char('a'));
    EXPECT_EQ(auditCustomerReturn(saved.headerId, 30, longNote, prompt), no);
    EXPECT_EQ(returnHeader(no), QStringLiteral("-75 -30 1 1"));
    EXPECT_EQ(getScalar(QStringLiteral("select th_note from jxc_xsthd where gl_djh=?"), {no}),
              QString(100, QLatin1Char('a')));
    EXPECT_EQ(customerBalance(), QStringLiteral("145")); // 190 − 75 + 30
    // Audited already: a second audit posts nothing.
    EXPECT_EQ(auditCustomerReturn(saved.headerId, 0, QString(), prompt), QString());
    EXPECT_EQ(customerBalance(), QStringLiteral("145"));
}

// The un-audit takes the returned goods out again; where they have been sold on since, the
// stock would go below zero, which the negative-stock parameter refuses or asks about.
TEST_F(CustomerReturnTest, UnauditThatWouldDriveStockNegativeFollowsTheParameter) {
    const QString no = reserveReturn();
    returnLine(no, QStringLiteral("G2"), 4, 25);
    const SaveResult saved = saveReturn(no, 0);
    ASSERT_EQ(checkCustomerReturn(saved.headerId, prompt), no);
    auditedSale({QStringLiteral("G2 10 25")}); // all 10 of G2 gone
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("0 20"));

    struct Case {
        const char* allow;
        Prompt::Answer answer;
        UnpostOutcome outcome;
    };
    for (const Case& c : {Case{"0", Prompt::Answer::Yes, UnpostOutcome::Refused},
                          Case{"1", Prompt::Answer::No, UnpostOutcome::Declined},
                          Case{"1", Prompt::Answer::Yes, UnpostOutcome::Unposted}}) {
        SCOPED_TRACE(c.allow);
        setParameter(QStringLiteral("cs_kc"), QString::fromLatin1(c.allow));
        const QStringList before = snapshot();
        prompt.clear();
        prompt.setDefaultAnswer(c.answer);
        EXPECT_EQ(unpostCustomerReturn(no, prompt), c.outcome)
            << prompt.texts().join('|').toStdString();
        EXPECT_FALSE(prompt.texts().isEmpty());
        if (c.outcome != UnpostOutcome::Unposted) {
            EXPECT_EQ(snapshot(), before);
        }
    }
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("-4 20"));
    EXPECT_EQ(returnHeader(no), QStringLiteral("-100 0 0 1"));
}

// The save asks no stock question and checks customer, handler and warehouse in that order;
// with audit on save it posts at once.
TEST_F(CustomerReturnTest, SaveChecksAndAuditOnSave) {
    const QString no = reserveReturn();
    prompt.clear();
    EXPECT_FALSE(saveDocument(xsthKind(), returnInput(no, 0), prompt).saved);
    EXPECT_EQ(prompt.last(), QStringLiteral("单据中没有业务发生，不能保存！"));
    returnLine(no, QStringLiteral("G3"), 50, 30); // more than was ever sold or held
    struct Case {
        void (*blank)(SaveInput&);
        const char* message;
    };
    for (const Case& c :
         {Case{[](SaveInput& i) { i.partyText = QStringLiteral("  "); }, "请选择客户！"},
          Case{[](SaveInput& i) { i.handlerText.clear(); }, "请选择经办人！"},
          Case{[](SaveInput& i) { i.warehouseText.clear(); }, "请选择仓库！"}}) {
        SaveInput in = returnInput(no, 0);
        c.blank(in);
        prompt.clear();
        EXPECT_FALSE(saveDocument(xsthKind(), in, prompt).saved);
        EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.message)});
    }

    setParameter(QStringLiteral("cs_shdj"), QStringLiteral("1"));
    prompt.clear();
    const SaveResult r = saveReturn(no, 1500);
    EXPECT_TRUE(r.audited);
    EXPECT_EQ(prompt.texts(),
              QStringList{QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                         "保存后如果有问题可以在“退货查询”中取消审核！")});
    EXPECT_EQ(returnHeader(no), QStringLiteral("-1500 -1500 1 1"));
    EXPECT_EQ(stockOf(QStringLiteral("G3")), QStringLiteral("60 30"));
}

// A pending return's header follows its lines (the discount line included): only the due
// with paraSalesPaidDefault on, both amounts with it off; deleting the last line deletes the
// return.
TEST_F(CustomerReturnTest, PendingHeaderFollowsItsLinesByTheReceivedDefault) {
    for (const char* paidDefault : {"1", "0"}) {
        SCOPED_TRACE(paidDefault);
        setParameter(QStringLiteral("cs_xsje"), QString::fromLatin1(paidDefault));
        const QString no = reserveReturn();
        const qint64 line = returnLine(no, QStringLiteral("G1"), 2, 15);
        const qint64 other = returnLine(no, QStringLiteral("G2"), 1, 25);
        ASSERT_TRUE(saveReturn(no, 5).saved);
        execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) "
                               "values (?,'00000000',0,0,-3,'admin')"),
                {no});
        LineValues changed = readLine(xsthKind(), line);
        changed.qty = 3;
        changed.amount = 45;
        updatePendingLine(xsthKind(), pendingTargetOf(xsthKind(), no), line, changed, prompt);
        EXPECT_EQ(returnHeader(no), QString::fromLatin1(paidDefault) == u"1"
                                        ? QStringLiteral("-67 -5 0 1")
                                        : QStringLiteral("-67 -67 0 1"));
        deletePendingLine(xsthKind(), pendingTargetOf(xsthKind(), no), other, prompt);
        deletePendingLine(xsthKind(), pendingTargetOf(xsthKind(), no),
                          getScalar(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and "
                                                   "g_sn='00000000'"),
                                    {no})
                              .toLongLong(),
                          prompt);
        EXPECT_EQ(deletePendingLine(xsthKind(), pendingTargetOf(xsthKind(), no), line, prompt),
                  PendingLineDelete::DocumentDeleted);
        EXPECT_EQ(returnHeader(no), QString());
    }
}

// The picker: with only-sold on, the goods the customer bought in audited sales from the
// warehouse; otherwise every enabled goods. Every pick is taken at the customer's price and
// the cost in the warehouse, and the confirmation copies rate, amount and cost. The customer's
// price of G2 is the last price the sale left (25).
TEST_F(CustomerReturnTest, PickerListsAndCopiesPicks) {
    const auto goods = [](const char* onlySold, const QString& customer) {
        QVariantList binds;
        execSql(QStringLiteral("update jxc_xtcs set cs_xt=?"), {QString::fromLatin1(onlySold)});
        loadParameters();
        const QString sql =
            customerReturnPickerSql(0, QStringLiteral("100001"), customer, {}, binds);
        return columnTexts(QStringLiteral("select g_sn from (") + sql + QStringLiteral(") t"),
                           binds);
    };
    EXPECT_EQ(goods("1", QStringLiteral("100001")),
              (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
    EXPECT_EQ(goods("1", QStringLiteral("999999")), QStringList());
    EXPECT_EQ(goods("0", QStringLiteral("999999")).size(), 3);
    usePlainLedgerParameters();

    const QString no = reserveReturn();
    DocTarget target;
    target.number = no;
    target.date = today();
    target.warehouse = QStringLiteral("100001");
    target.party = QStringLiteral("100001");
    PickState state;
    prompt.clear();
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(pickGoods(xsthKind(), QStringLiteral("G2"), 1, target, state, prompt));
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_EQ(copyScratchToDocument(xsthKind(), target, prompt), no);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,th_dj,th_sl,th_zje,th_dzl,th_zhje,th_cbj,th_zcb "
                                      "from jxc_xsthsp where gl_djh=? order by id"),
                       {no}),
              (QStringList{QStringLiteral("G2 25 1 25 1 25 20 20"),
                           QStringLiteral("G2 25 1 25 1 25 20 20")}));
}

// A refund below zero (1 @ 20.00 returned with -5.00 paid back) is refused at the save, in the
// audit dialog's audit and in the audit of the stored amounts, with nothing written. Refunded
// 5.00, the receivable falls by the goods less what was paid back: 190 - 20 + 5.
TEST_F(CustomerReturnTest, NegativeRefundIsRefusedAtTheSaveAndTheAudits) {
    const ReturnRefundPaths paths = refundPaths();
    const QString no = expectNegativeRefundRefused(paths, prompt);
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(returnHeader(no), QStringLiteral("-20 -5 1 1"));
    EXPECT_EQ(rowTexts(QStringLiteral("select k_yfje,k_sfje from jxc_ysyfk where gl_djh=?"), {no}),
              QStringList{QStringLiteral("-20 -5")});
    EXPECT_EQ(customerBalance(), QStringLiteral("175"));
    EXPECT_EQ(num(getScalar(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'"))),
              QStringLiteral("175"));
}

// A refund typed as -0.004 or as 0.004 is kept as 0.00 before it is checked and stored.
TEST_F(CustomerReturnTest, ATinyRefundIsKeptToTheAmountDecimals) {
    expectTinyRefundsKeptAsNone(refundPaths(), prompt);
}
