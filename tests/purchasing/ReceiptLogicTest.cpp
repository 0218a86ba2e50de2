#include "ReceiptTestSupport.h"
#include "support/PendingTarget.h"
#include "support/SpreadCases.h"

#include "admin/XtcsLogic.h"
#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocSave.h"
#include "documents/PendingDocs.h"
#include "documents/PickerScratch.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Rights.h"
#include "engine/Unposting.h"
#include "purchasing/CgjhLogic.h"

#include <algorithm>
#include <limits>

namespace {

QString statusOf(qint64 headerId) {
    return getScalar(QStringLiteral("select j_status from jxc_jhd where id=?"), {headerId});
}

QString header(const QString& number) {
    const auto r = selectRecords(QStringLiteral("select j_yfje,j_sfje,j_yhje,j_status from jxc_jhd "
                                                "where gl_djh=? order by id"),
                                 {number});
    if (r.isEmpty())
        return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3 %4")
        .arg(num(r.first().value(0)), num(r.first().value(1)), num(r.first().value(2)),
             num(r.first().value(3)));
}

QStringList lines(const QString& number) {
    return rowTexts(QStringLiteral("select g_sn,jh_sl,jh_dj,jh_zje from jxc_jhsp where gl_djh=? "
                                   "order by id"),
                    {number});
}

} // namespace

// A receipt from entry to deletion: saved pending, edited on the pending tab, audited,
// un-audited back to the state before the audit, and deleted.
TEST_F(ReceiptTest, LifeCycle) {
    const QStringList empty = snapshot();
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 2, 10);
    enterLine(no, QStringLiteral("G2"), 3, 20);
    const qint64 id = save(no, 80);
    EXPECT_EQ(statusOf(id), QStringLiteral("0"));
    EXPECT_EQ(header(no), QStringLiteral("80 80 0 0"));
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加未审核进货单") + no + QStringLiteral("，共2种商品"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("none"));

    // Pending edit: G2 becomes 4 × 25; the header follows its lines.
    const qint64 g2 = getScalar(QStringLiteral("select id from jxc_jhsp where gl_djh=? and "
                                               "g_sn='G2'"),
                                {no})
                          .toLongLong();
    LineValues changed;
    changed.goods = QStringLiteral("G2");
    changed.price = 25;
    changed.qty = 4;
    changed.amount = 100;
    operatorName = QStringLiteral("clerk");
    updatePendingLine(cgjhKind(), pendingTargetOf(cgjhKind(), no), g2, changed, prompt);
    operatorName = QStringLiteral("admin");
    EXPECT_EQ(header(no), QStringLiteral("120 120 0 0"));
    EXPECT_EQ(getScalar(QStringLiteral("select a_name from jxc_jhsp where id=?"), {g2}),
              QStringLiteral("clerk"));

    const QStringList pending = snapshot();
    EXPECT_EQ(checkDj(id), no);
    EXPECT_EQ(statusOf(id), QStringLiteral("1"));
    EXPECT_EQ(ledgerOf(no),
              (QStringList{QStringLiteral("cj G1 2 10 20"), QStringLiteral("cj G2 4 25 100")}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("2 10"));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("4 25"));
    EXPECT_EQ(goodsOf(QStringLiteral("G2")), QStringLiteral("4 25 25"));
    // Paid in full: the payable row books 120 due and 120 paid, the balance stays 0.
    EXPECT_EQ(rowTexts(QStringLiteral("select k_yfje,k_sfje from jxc_ysyfk where "
                                      "gl_djh=?"),
                       {no}),
              QStringList{QStringLiteral("120 120")});
    EXPECT_EQ(supplierBalance(), QStringLiteral("0"));

    prompt.script({Prompt::Answer::Yes});
    EXPECT_EQ(unpostPurchase(no, prompt), UnpostOutcome::Unposted)
        << prompt.texts().join('|').toStdString();
    // Documents, ledger and payables are back as they were; the stock rows stay with no
    // stock, the goods with none in total.
    const QStringList after = snapshot();
    for (const char* table : {"jxc_jhd:", "jxc_jhsp:", "jxc_goodslist:", "jxc_ysyfk:"})
        EXPECT_EQ(after.filter(QLatin1String(table)), pending.filter(QLatin1String(table)));
    EXPECT_EQ(stockOf(QStringLiteral("G2")).left(2), QStringLiteral("0 "));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")).left(2), QStringLiteral("0 "));
    EXPECT_EQ(supplierBalance(), QStringLiteral("0"));

    prompt.script({Prompt::Answer::Yes});
    EXPECT_TRUE(deletePendingDocument(cgjhKind(), id, prompt));
    EXPECT_EQ(header(no), QStringLiteral("none"));
    EXPECT_TRUE(lines(no).isEmpty());
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("删除采购进货单：") + no);
    for (const char* table : {"jxc_jhd:", "jxc_jhsp:", "jxc_goodslist:", "jxc_ysyfk:"})
        EXPECT_EQ(snapshot().filter(QLatin1String(table)), empty.filter(QLatin1String(table)));
}

TEST_F(ReceiptTest, SaveRefusalsComeInOrderAndWriteNothing) {
    const QString no = reserve();
    SaveInput in = input(no, 0);
    EXPECT_FALSE(saveDocument(cgjhKind(), in, prompt).saved);
    EXPECT_EQ(prompt.last(), QStringLiteral("单据中没有业务发生，不能保存！"));

    enterLine(no, QStringLiteral("G1"), 1, 10);
    const struct {
        QString SaveInput::*field;
        const char* message;
    } cases[] = {{&SaveInput::partyText, "请选择供货商！"},
                 {&SaveInput::handlerText, "请选择经办人！"},
                 {&SaveInput::warehouseText, "请选择仓库！"}};
    for (const auto& c : cases) {
        in = input(no, 10);
        in.*c.field = QStringLiteral("  ");
        EXPECT_FALSE(saveDocument(cgjhKind(), in, prompt).saved);
        EXPECT_EQ(prompt.last(), QString::fromUtf8(c.message));
    }
    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(saveDocument(cgjhKind(), input(no, 10), prompt).saved);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("0"));
}

// The settlement mode and the balance parameter at the save (due 100, paid 95).
TEST_F(ReceiptTest, SaveBalancesPaidAgainstDue) {
    struct Case {
        int settle;
        const char* balance;
        const char* header;
        QStringList lines;
    };
    const Case cases[] = {
        {0, "1", "100 95 0 0", {"G1 2 20 40", "G2 3 20 60", "00000000 0 0 -5"}},
        {0, "0", "95 95 0 0", {"G1 2 18.75 37.5", "G2 3 19.167 57.5"}},
        {1, "1", "100 95 0 0", {"G1 2 20 40", "G2 3 20 60"}},
    };
    for (const Case& c : cases) {
        setParameter(QStringLiteral("cs_xsjgts"), QString::fromLatin1(c.balance));
        const QString no = reserve();
        enterLine(no, QStringLiteral("G1"), 2, 20);
        enterLine(no, QStringLiteral("G2"), 3, 20);
        save(no, 95, c.settle);
        EXPECT_EQ(header(no), QString::fromLatin1(c.header)) << c.settle << c.balance;
        EXPECT_EQ(lines(no), c.lines) << c.settle << c.balance;
    }
}

// The spread at the save and at the audit dialog, at 2 and 4 amount decimals: the receipt
// keeps the amount paid as typed and its lines give up the whole difference, down to 0.00 a
// line; the ledger books what was paid and the supplier's payable row says so. A cut beyond
// what the lines hold (a line without a quantity counts in the due but gives nothing) and a
// negative amount are refused with nothing written, the number reservations included.
TEST_F(ReceiptTest, SpreadAtTheSaveAndTheAuditDialog) {
    setParameter(QStringLiteral("cs_xsjgts"), QStringLiteral("0"));
    const QString balance = supplierBalance();
    const auto picture = [this] {
        return snapshot() + rowTexts(QStringLiteral("select * from jxc_djyl order by id"));
    };
    for (const SpreadCase& c : spreadCases()) {
        SCOPED_TRACE(c.name);
        setParameter(QStringLiteral("cs_xsws"), c.decimals);
        const QString no = reserve();
        for (double price : c.prices)
            enterLine(no, QStringLiteral("G1"), 1, price);
        if (c.idle != 0) {
            const qint64 idle = enterLine(no, QStringLiteral("G2"), 1, c.idle);
            execSql(QStringLiteral("update jxc_jhsp set jh_sl=0 where id=?"), {idle});
        }
        const QStringList before = c.atAudit ? QStringList() : picture();
        const qint64 saved = c.atAudit ? save(no, 0, 1) : 0;
        const QStringList pending = c.atAudit ? picture() : QStringList();
        prompt.clear();
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        QString posted;
        if (c.atAudit) {
            posted = auditReceipt(saved, ReceiptAudit{c.paid, 0, QString()}, prompt);
        } else {
            const SaveResult r = saveDocument(cgjhKind(), input(no, c.paid, 0), prompt);
            if (r.saved)
                posted = checkDj(r.headerId);
        }
        prompt.setDefaultAnswer(Prompt::Answer::No);

        if (c.amounts.isEmpty()) {
            EXPECT_TRUE(posted.isEmpty());
            EXPECT_EQ(prompt.texts(),
                      QStringList{c.paid < 0
                                      ? QStringLiteral("实付金额不能为负数，请修改实付金额！")
                                      : QStringLiteral("实付金额与应付金额的差额中有 %1 无法"
                                                       "平摊到商品上，请修改实付金额！")
                                            .arg(QLatin1String(c.excess))});
            EXPECT_EQ(picture(), c.atAudit ? pending : before);
            execSql(QStringLiteral("delete from jxc_jhsp where gl_djh=?"), {no});
            execSql(QStringLiteral("delete from jxc_jhd where gl_djh=?"), {no});
            continue;
        }
        ASSERT_EQ(posted, no) << prompt.texts().join(QLatin1Char('|')).toStdString();
        const QString paid = num(c.paid);
        EXPECT_EQ(header(no), QStringLiteral("%1 %1 0 1").arg(paid));
        EXPECT_EQ(rowTexts(QStringLiteral("select jh_zje from jxc_jhsp where gl_djh=? order by id"),
                           {no}),
                  c.amounts);
        EXPECT_EQ(
            rowTexts(QStringLiteral("select k_yfje,k_sfje from jxc_ysyfk where gl_djh=?"), {no}),
            QStringList{paid + QLatin1Char(' ') + paid});
        EXPECT_EQ(supplierBalance(), balance);
        EXPECT_EQ(num(getScalar(QStringLiteral("select round(sum(gl_zje),4) from jxc_goodslist "
                                               "where gl_djh=?"),
                                {no})),
                  paid);
    }
}

TEST_F(ReceiptTest, SaveRoundsThePaidAmountWithRoundTotals) {
    setParameter(QStringLiteral("cs_zjews"), 1);
    setParameter(QStringLiteral("cs_jews"), 2);
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 1, 100);
    save(no, 95.456, 1);
    EXPECT_EQ(header(no), QStringLiteral("100 95.46 0 0"));
}

TEST_F(ReceiptTest, AuditOnSavePostsAtOnceOrStaysPendingWhenAStocktakeLocks) {
    setParameter(QStringLiteral("cs_shdj"), 1);
    QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 1, 10);
    prompt.script({Prompt::Answer::Yes});
    SaveResult r = saveDocument(cgjhKind(), input(no, 10), prompt);
    EXPECT_TRUE(r.audited);
    EXPECT_TRUE(prompt.texts().first().startsWith(QStringLiteral("单据保存后将直接审核")));
    EXPECT_EQ(statusOf(r.headerId), QStringLiteral("1"));

    // A pending stocktake of G2 in the warehouse refuses the audit; the receipt stays.
    execSql(QStringLiteral("insert into jxc_kcpd (gl_djh,pd_rq,ck_sn,pd_status) values "
                           "('PD1',?,'100001',0)"),
            {today()});
    execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl) values "
                           "('PD1','G2',1,0)"));
    no = reserve();
    enterLine(no, QStringLiteral("G2"), 1, 10);
    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    r = saveDocument(cgjhKind(), input(no, 10), prompt);
    EXPECT_TRUE(r.saved);
    EXPECT_FALSE(r.audited);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("还有未审核的库存盘点单")));
    EXPECT_EQ(statusOf(r.headerId), QStringLiteral("0"));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("none"));
}

// 单据保存后直接审核 says that it needs the audit right, and so it is: an operator whose role
// lacks 采购入库审核 saves the receipt pending and is told why.
TEST_F(ReceiptTest, AuditOnSaveNeedsTheAuditRightAsItsCaptionSays) {
    const auto& flags = xtcsFlags();
    const auto box = std::find_if(flags.cbegin(), flags.cend(),
                                  [](const XtcsFlag& f) { return f.column == u"cs_shdj"; });
    ASSERT_NE(box, flags.cend());
    EXPECT_EQ(box->caption, QStringLiteral("单据保存后直接审核(需有审核权限)"));

    setParameter(QStringLiteral("cs_shdj"), 1);
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) "
                           "values ('100002','录入员','10000000000000000','','','','','','')"));
    const QString administrator = roleSn;
    roleSn = QStringLiteral("100002");
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 1, 10);
    prompt.script({Prompt::Answer::Yes});
    const SaveResult r = saveDocument(cgjhKind(), input(no, 10), prompt);
    roleSn = administrator;
    EXPECT_TRUE(r.saved);
    EXPECT_FALSE(r.audited);
    EXPECT_EQ(prompt.last(), kSavedNotAudited);
    EXPECT_EQ(statusOf(r.headerId), QStringLiteral("0"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("none"));
}

// The audit dialog: paid amount and settlement mode decide header, discount and lines.
TEST_F(ReceiptTest, AuditDialogPaidAndDiscountPaths) {
    struct Case {
        int settle;
        const char* balance;
        double savedPaid; // saved paying in full when below 100: with a discount line of the
                          // difference under balance mode "1"
        double paid;
        const char* header; // due paid discount status
        QStringList lines;
        const char* payable; // k_yfje k_sfje of the supplier row: a discount is not owed
    };
    const Case cases[] = {
        {0, "1", 100, 90, "100 90 10 1", {"G1 10 10 100", "00000000 0 0 -10"}, "90 90"},
        {0, "0", 100, 90, "90 90 0 1", {"G1 10 9 90"}, "90 90"},
        {1, "1", 100, 90, "100 90 0 1", {"G1 10 10 100"}, "100 90"},
        // The rest booked to payables: the save's discount line goes (it stayed, and the 10
        // showed both as a discount and as a debt).
        {1, "1", 90, 90, "100 90 0 1", {"G1 10 10 100"}, "100 90"},
        // Paid in full after all: nothing left to balance.
        {0, "1", 90, 100, "100 100 0 1", {"G1 10 10 100"}, "100 100"},
        // Another difference: the discount line takes it.
        {0, "1", 90, 95, "100 95 5 1", {"G1 10 10 100", "00000000 0 0 -5"}, "95 95"},
    };
    for (const Case& c : cases) {
        setParameter(QStringLiteral("cs_xsjgts"), QString::fromLatin1(c.balance));
        const QString no = reserve();
        enterLine(no, QStringLiteral("G1"), 10, 10);
        const qint64 id = save(no, c.savedPaid, c.savedPaid < 100 ? 0 : 1);
        ReceiptAudit values;
        values.paid = c.paid;
        values.settleMode = c.settle;
        values.note = QStringLiteral("it's ok");
        EXPECT_EQ(auditReceipt(id, values, prompt), no);
        EXPECT_EQ(header(no), QString::fromLatin1(c.header)) << c.settle << c.balance;
        EXPECT_EQ(lines(no), c.lines) << c.settle << c.balance;
        EXPECT_EQ(getScalar(QStringLiteral("select j_note from jxc_jhd where id=?"), {id}),
                  QStringLiteral("it‘s ok"));
        EXPECT_EQ(rowTexts(QStringLiteral("select k_yfje,k_sfje from jxc_ysyfk where "
                                          "gl_djh=?"),
                           {no}),
                  QStringList{QString::fromLatin1(c.payable)});
    }
}

// "审核全部": a receipt locked by a stocktake is told and skipped, the others are posted.
TEST_F(ReceiptTest, AuditAllSkipsALockedReceipt) {
    QList<PendingDoc> docs;
    for (const char* goods : {"G1", "G2", "G3"}) {
        const QString no = reserve();
        enterLine(no, QString::fromLatin1(goods), 1, 10);
        docs.append({save(no, 10), no, today()});
    }
    execSql(QStringLiteral("insert into jxc_kcpd (gl_djh,pd_rq,ck_sn,pd_status) values "
                           "('PD1',?,'100001',0)"),
            {today()});
    execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl) values "
                           "('PD1','G2',1,0)"));
    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    EXPECT_EQ(auditAllPending(cgjhKind(), docs, prompt), 2);
    EXPECT_EQ(statusOf(docs[0].headerId), QStringLiteral("1"));
    EXPECT_EQ(statusOf(docs[1].headerId), QStringLiteral("0"));
    EXPECT_EQ(statusOf(docs[2].headerId), QStringLiteral("1"));
    EXPECT_EQ(prompt.messages().size(), 2); // the question and one notice
}

// Two operators entering receipts at once get a number each; auditing the second operator's
// receipt posts its lines alone, while the first operator's receipt stays pending with its own.
TEST_F(ReceiptTest, TwoOperatorsEnteringAtOnceKeepANumberEach) {
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 1, 10); // admin
    operatorName = QStringLiteral("zhang");
    const QString other = reserve();
    EXPECT_NE(other, no);
    EXPECT_EQ(other.left(8), no.left(8));
    enterLine(other, QStringLiteral("G2"), 5, 10);
    operatorName = QStringLiteral("admin");
    const qint64 adminDoc = save(no, 10);
    operatorName = QStringLiteral("zhang");
    const qint64 zhangDoc = save(other, 50);
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_jhd where gl_djh=?"), {no}),
              QStringLiteral("1"));

    EXPECT_EQ(checkDj(zhangDoc), other);
    EXPECT_EQ(ledgerOf(other), QStringList{QStringLiteral("cj G2 5 10 50")});
    EXPECT_EQ(statusOf(zhangDoc), QStringLiteral("1"));
    EXPECT_EQ(statusOf(adminDoc), QStringLiteral("0"));
    EXPECT_EQ(lines(no), QStringList{QStringLiteral("G1 1 10 10")});
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("none"));
}

TEST_F(ReceiptTest, PendingHeaderFollowsItsLines) {
    // Due 100, a discount line of -5, paid 95; a line of 10 more gives due 110, paid 105.
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 10, 10);
    save(no, 95, 0);
    EXPECT_EQ(header(no), QStringLiteral("100 95 0 0"));
    const DocTarget pending = pendingTargetOf(cgjhKind(), no);
    PickState state;
    EXPECT_TRUE(pickGoods(cgjhKind(), QStringLiteral("G2"), 1, pending, state, prompt));
    updateScratch(cgjhKind(), getScalar(QStringLiteral("select id from jxc_tempspxf")).toLongLong(),
                  LineValues{QStringLiteral("G2"), 10, 1, 10, {}, {}});
    copyScratchToDocument(cgjhKind(), pending, prompt);
    EXPECT_EQ(header(no), QStringLiteral("110 105 0 0"));

    // Booking the rest to payables with the paid default on: only the due amount follows.
    execSql(QStringLiteral("update jxc_jhd set j_jsfs=1 where gl_djh=?"), {no});
    setParameter(QStringLiteral("cs_cgje"), 1);
    const qint64 last =
        getScalar(QStringLiteral("select max(id) from jxc_jhsp where gl_djh=?"), {no}).toLongLong();
    EXPECT_EQ(deletePendingLine(cgjhKind(), pending, last, prompt), PendingLineDelete::Kept);
    EXPECT_EQ(header(no), QStringLiteral("100 105 0 0"));

    // Deleting every line deletes the receipt.
    for (const QString& id :
         columnTexts(QStringLiteral("select id from jxc_jhsp where gl_djh=?"), {no}))
        deletePendingLine(cgjhKind(), pending, id.toLongLong(), prompt);
    EXPECT_EQ(header(no), QStringLiteral("none"));
}

TEST_F(ReceiptTest, EntryTotalsFollowTheLinesOrStayAsTyped) {
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 2, 10);
    insertLine(cgjhKind(), no, LineValues{QStringLiteral("00000000"), 0, 0, -3, {}, {}});
    ReceiptTotals t = receiptTotals(no, 7);
    EXPECT_DOUBLE_EQ(t.due, 20);
    EXPECT_DOUBLE_EQ(t.paid, 20);
    setParameter(QStringLiteral("cs_cgje"), 1);
    t = receiptTotals(no, 7);
    EXPECT_DOUBLE_EQ(t.paid, 7);
}

TEST_F(ReceiptTest, BarcodeRaisesTheLastLineOrAddsOne) {
    setParameter(QStringLiteral("cs_cgdj"), 1); // the last purchase price: G1 costs 11
    const QString no = reserve();
    DocTarget target;
    target.number = no;
    target.date = today();
    BarcodeResult r = addByBarcode(cgjhKind(), target, QStringLiteral(" 690001 "), prompt);
    EXPECT_EQ(r.outcome, BarcodeResult::Added);
    r = addByBarcode(cgjhKind(), target, QStringLiteral("G1"), prompt);
    EXPECT_EQ(r.outcome, BarcodeResult::Raised);
    EXPECT_EQ(lines(no), QStringList{QStringLiteral("G1 2 11 22")});
    r = addByBarcode(cgjhKind(), target, QStringLiteral("nothing"), prompt);
    EXPECT_EQ(r.outcome, BarcodeResult::NotFound);
    EXPECT_EQ(prompt.last(), QStringLiteral("没有找到与该条码匹配的商品，请检查！"));

    // Another operator's lines under the number: the first scan takes a fresh number.
    operatorName = QStringLiteral("zhang");
    r = addByBarcode(cgjhKind(), target, QStringLiteral("G2"), prompt);
    EXPECT_EQ(r.outcome, BarcodeResult::Added);
    EXPECT_NE(r.number, no);
    EXPECT_EQ(lines(r.number), QStringList{QStringLiteral("G2 1 21 21")});
}

// While two operators' pending receipts share a number, deleting one of them leaves the
// other with its header and its lines.
TEST_F(ReceiptTest, DeletingOneOfTwoClashingReceiptsKeepsTheOther) {
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 1, 10);
    operatorName = QStringLiteral("zhang");
    enterLine(no, QStringLiteral("G2"), 5, 10);
    operatorName = QStringLiteral("admin");
    const qint64 adminDoc = save(no, 10);
    operatorName = QStringLiteral("zhang");
    const qint64 zhangDoc = save(no, 50);
    operatorName = QStringLiteral("admin");
    prompt.script({Prompt::Answer::Yes});
    EXPECT_TRUE(deletePendingDocument(cgjhKind(), zhangDoc, prompt));
    EXPECT_EQ(statusOf(adminDoc), QStringLiteral("0"));
    EXPECT_EQ(statusOf(zhangDoc), QString());
    const QString adminNo =
        getScalar(QStringLiteral("select gl_djh from jxc_jhd where id=?"), {adminDoc});
    EXPECT_EQ(lines(adminNo), QStringList{QStringLiteral("G1 1 10 10")});
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_jhsp")), QStringLiteral("1"));
}

// The header edit of a purchase return checks the new warehouse: every goods must be held
// there (else the dialog stays open), and enough of it (else, without negative stock, it
// closes without saving).
TEST_F(ReceiptTest, ReturnHeaderEditChecksTheNewWarehouse) {
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号仓库')"));
    execSql(QStringLiteral("insert into jxc_thsp (gl_djh,th_dj,th_sl,th_zje,g_sn,a_name) values "
                           "('CT1',10,3,30,'G1','admin')"));
    execSql(QStringLiteral("insert into jxc_thsp (gl_djh,th_dj,th_sl,th_zje,g_sn,a_name) values "
                           "('CT1',0,0,-1,'00000000','admin')"));
    HeaderEditInput in;
    in.number = QStringLiteral("CT1");
    in.warehouse = QStringLiteral("100002");
    EXPECT_EQ(checkReturnHeaderEdit(in, prompt), HeaderEditVerdict::StayOpen);
    EXPECT_EQ(prompt.last(), QStringLiteral("当前仓库中不存在商品：“G1”，不能更换仓库！"));
    execSql(QStringLiteral("insert into jxc_kcsp (ck_sn,g_sn,kc_sl,kc_cbj) values "
                           "('100002','G1',2,10)"));
    setParameter(QStringLiteral("cs_kc"), 0);
    EXPECT_EQ(checkReturnHeaderEdit(in, prompt), HeaderEditVerdict::Close);
    setParameter(QStringLiteral("cs_kc"), 1);
    prompt.script({Prompt::Answer::Yes});
    EXPECT_EQ(checkReturnHeaderEdit(in, prompt), HeaderEditVerdict::Proceed);
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=5"));
    prompt.clear();
    EXPECT_EQ(checkReturnHeaderEdit(in, prompt), HeaderEditVerdict::Proceed);
    EXPECT_TRUE(prompt.messages().isEmpty());
}

// An amount paid that cannot be booked to the cent, and lines too large to spread over, are
// refused at the save whatever the settlement mode, with nothing written, the number
// reservations included: an amount that is no number, one beyond 2^53 cents, a due of lines
// beyond that spread paid in full.
TEST_F(ReceiptTest, AmountsBeyondTheRangeAreRefusedAtTheSave) {
    setParameter(QStringLiteral("cs_xsjgts"), QStringLiteral("0"));
    const auto picture = [this] {
        return snapshot() + rowTexts(QStringLiteral("select * from jxc_djyl order by id"));
    };
    struct Case {
        const char* name;
        double qty, price, paid;
        int settle;
        const char* refusal;
    };
    for (const Case& c : {
             Case{"paid 1e17 in full", 1, 10, 1e17, 0,
                  "实付金额超出范围（不能超过 90071992547409.92），请修改实付金额！"},
             Case{"paid 1e17 on account", 1, 10, 1e17, 1,
                  "实付金额超出范围（不能超过 90071992547409.92），请修改实付金额！"},
             Case{"paid no number", 1, 10, std::numeric_limits<double>::quiet_NaN(), 1,
                  "实付金额不是有效的金额，请修改实付金额！"},
             Case{"lines of 1e15 spread", 1e8, 1e7, 10, 0,
                  "实付金额与应付金额的差额超出可以平摊的范围（金额不能超过 90071992547409.92），"
                  "请修改实付金额或商品金额！"},
         }) {
        SCOPED_TRACE(c.name);
        const QString no = reserve();
        enterLine(no, QStringLiteral("G1"), c.qty, c.price);
        const QStringList before = picture();
        prompt.clear();
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        EXPECT_FALSE(saveDocument(cgjhKind(), input(no, c.paid, c.settle), prompt).saved);
        prompt.setDefaultAnswer(Prompt::Answer::No);
        EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(picture(), before);
        deleteOwnLines(cgjhKind(), no);
    }
}
