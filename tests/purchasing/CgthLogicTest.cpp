#include "ReceiptTestSupport.h"
#include "support/PendingTarget.h"
#include "support/ReturnRefunds.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "documents/PickerScratch.h"
#include "engine/Globals.h"
#include "engine/Lookups.h"
#include "engine/Parameters.h"
#include "engine/Unposting.h"
#include "purchasing/CgjhLogic.h"
#include "purchasing/CgthLogic.h"

#include <QSqlRecord>
#include <string_view>

namespace {

// Returns against the audited receipt of 10 × G1 and 5 × G2 (stock 10 and 5, payable 200).
class ReturnTest : public AuditedReceiptTest {
protected:
    QString reserveReturn() { return takeWindowNumber(cgthKind(), QString(), today()); }

    qint64 returnLine(const QString& number, const QString& goods, double qty, double price) {
        return enterLine(cgthKind(), number, goods, qty, price);
    }

    // Saves with Yes to every question; answers the header row.
    SaveResult saveReturn(const QString& number, double paid) {
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        return saveDocument(cgthKind(), returnInput(number, paid), prompt);
    }

    QString returnHeader(const QString& number) {
        return rowTexts(QStringLiteral("select th_yfje,th_sfje,th_status,th_jsfs from jxc_thd "
                                       "where gl_djh=?"),
                        {number})
            .join(QLatin1Char('/'));
    }

    QStringList everything() {
        return snapshot() + tableRows(QStringLiteral("jxc_thd")) +
               tableRows(QStringLiteral("jxc_thsp"));
    }

    // The ways to a refund of a purchase return.
    ReturnRefundPaths refundPaths() {
        ReturnRefundPaths paths;
        paths.setAuditOnSave = [this](bool on) {
            setParameter(QStringLiteral("cs_shdj"), on ? QStringLiteral("1") : QStringLiteral("0"));
        };
        paths.enterReturn = [this] {
            const QString no = reserveReturn();
            returnLine(no, QStringLiteral("G1"), 1, 20);
            return no;
        };
        paths.save = [this](const QString& no, double refund) {
            return saveReturn(no, refund).headerId;
        };
        paths.dropLines = [](const QString& no) { deleteOwnLines(cgthKind(), no); };
        paths.auditDialog = [this](qint64 id, double refund) {
            return auditReturn(id, refund, QString(), prompt);
        };
        paths.audit = [this](qint64 id) { return checkReturn(id, prompt); };
        paths.tables = [this] { return everything(); };
        paths.headerTable = QStringLiteral("jxc_thd");
        return paths;
    }
};

} // namespace

// Part of an audited receipt goes back: 4 × G1 at its cost and 2 × G2 above it. Stock and
// goods totals fall; what is left of G2 was bought at 20 and stays at 20 (the dearer return
// cannot take it below the prices it was bought at); the payable and the supplier's balance
// fall by the return's amount less what the supplier paid back.
TEST_F(ReturnTest, PartialReturnOfAnAuditedReceipt) {
    EXPECT_EQ(supplierBalance(), QStringLiteral("200"));
    const QString no = reserveReturn();
    EXPECT_TRUE(no.startsWith(QStringLiteral("CT")));
    returnLine(no, QStringLiteral("G1"), 4, 10);
    returnLine(no, QStringLiteral("G2"), 2, 25);
    const SaveResult saved = saveReturn(no, 30);
    ASSERT_TRUE(saved.saved);
    EXPECT_FALSE(saved.audited);
    EXPECT_EQ(returnHeader(no), QStringLiteral("-90 -30 0 1"));
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加未审核退货单") + no + QStringLiteral("，共2种商品"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 10")); // pending: no change

    EXPECT_EQ(checkReturn(saved.headerId, prompt), no);
    EXPECT_EQ(returnHeader(no), QStringLiteral("-90 -30 1 1"));
    EXPECT_EQ(ledgerOf(no),
              (QStringList{QStringLiteral("ct G1 -4 10 -40"), QStringLiteral("ct G2 -2 25 -50")}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("6 10"));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")).section(QLatin1Char(' '), 0, 1),
              QStringLiteral("6 10"));
    // Not (5 × 20 − 2 × 25) / 3 = 16.67.
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("3 20"));
    EXPECT_EQ(getScalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn='G2'")),
              QStringLiteral("20"));
    // Payable: 200 − 90 returned + 30 the supplier paid back = 140.
    EXPECT_EQ(supplierBalance(), QStringLiteral("140"));
}

// Returning more than the warehouse holds: the save, the picker and the line dialog refuse
// with negative stock forbidden and ask otherwise; the audit does the same.
TEST_F(ReturnTest, ReturnBeyondStockFollowsTheNegativeStockParameter) {
    struct Case {
        const char* allow;
        Prompt::Answer answer;
        bool saved;
        const char* firstText;
    };
    const QString ask =
        QStringLiteral("当前仓库中商品‘商品G1’库存不足，\r\n\r\n退货将会出现负库存，是否继续？");
    const QString refuse = QStringLiteral("当前仓库中商品‘商品G1’库存不足，\r\n\r\n不能退货。");
    for (const Case& c : {Case{"0", Prompt::Answer::Yes, false, "refuse"},
                          Case{"False", Prompt::Answer::Yes, false, "refuse"},
                          Case{"1", Prompt::Answer::No, false, "ask"},
                          Case{"1", Prompt::Answer::Yes, true, "save"}}) {
        SCOPED_TRACE(c.allow);
        if (onTestServer() && c.allow == std::string_view("False"))
            continue; // a server's flag column holds numbers only
        setParameter(QStringLiteral("cs_kc"), QString::fromLatin1(c.allow));
        const QString no = reserveReturn();
        returnLine(no, QStringLiteral("G1"), 6, 10);
        returnLine(no, QStringLiteral("G1"), 5, 10); // 11 of G1 against 10 in stock
        prompt.clear();
        prompt.setDefaultAnswer(c.answer); // the stock question, then the save question
        const SaveResult r = saveDocument(cgthKind(), returnInput(no, 0), prompt);
        EXPECT_EQ(r.saved, c.saved);
        const QString first = prompt.texts().value(0);
        EXPECT_EQ(first, QString::fromLatin1(c.firstText) == u"refuse" ? refuse : ask);
        if (r.saved) {
            // The audit asks negativeStockMessage's question; Yes posts below zero.
            prompt.clear();
            EXPECT_EQ(checkReturn(r.headerId, prompt), no);
            EXPECT_EQ(prompt.messages().size(), 1);
            EXPECT_EQ(stockOf(QStringLiteral("G1")).section(QLatin1Char(' '), 0, 0),
                      QStringLiteral("-1"));
        } else {
            deleteOwnLines(cgthKind(), no);
        }
    }

    // Picker and line dialog: the short-stock question.
    setParameter(QStringLiteral("cs_kc"), QStringLiteral("0"));
    prompt.clear();
    EXPECT_FALSE(returnStockAnswer(0, 1, prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("库存数量小于退货数量，不能退货！"));
    EXPECT_TRUE(returnStockAnswer(1, 1, prompt));
    setParameter(QStringLiteral("cs_kc"), QStringLiteral("1"));
    prompt.setDefaultAnswer(Prompt::Answer::No);
    EXPECT_FALSE(returnStockAnswer(0.5, 1, prompt));
    EXPECT_EQ(prompt.last(),
              QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?"));
}

// A pending return whose warehouse ran short before the audit: refused with negative stock
// forbidden, and nothing changes.
TEST_F(ReturnTest, AuditRefusesShortStockAndChangesNothing) {
    const QString no = reserveReturn();
    returnLine(no, QStringLiteral("G2"), 5, 20);
    const SaveResult saved = saveReturn(no, 0);
    ASSERT_TRUE(saved.saved);
    // Another return takes 3 × G2 first.
    const QString other = reserveReturn();
    ASSERT_NE(other, no);
    returnLine(other, QStringLiteral("G2"), 3, 20);
    const SaveResult first = saveReturn(other, 0);
    ASSERT_EQ(checkReturn(first.headerId, prompt), other);

    setParameter(QStringLiteral("cs_kc"), QStringLiteral("0"));
    const QStringList before = everything();
    prompt.clear();
    EXPECT_EQ(auditReturn(saved.headerId, 10, QStringLiteral("x"), prompt), QString());
    EXPECT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages().first().kind, ScriptedPrompt::Message::Inform);
    EXPECT_EQ(everything(), before);
}

// The audit dialog stores the paid amount negated and the note cut to 100 characters; the
// due stays. Un-audit then puts every table back as it was before the audit.
TEST_F(ReturnTest, UnauditRestoresEveryTable) {
    const QString no = reserveReturn();
    returnLine(no, QStringLiteral("G1"), 3, 12);
    const SaveResult saved = saveReturn(no, 0);
    ASSERT_TRUE(saved.saved);
    execSql(QStringLiteral("update jxc_thd set th_sfje=-20,th_note='n' where id=?"),
            {saved.headerId});
    const QStringList pending = everything();

    prompt.clear();
    EXPECT_EQ(checkReturn(saved.headerId, prompt), no);
    EXPECT_NE(everything(), pending);
    // Returned at 12, bought at 10: what is left stays at 10, not (100 − 36) / 7 = 9.14.
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("7 10"));

    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    ASSERT_EQ(unpostPurchaseReturn(no, prompt), UnpostOutcome::Unposted)
        << prompt.texts().join('|').toStdString();
    EXPECT_EQ(everything(), pending);

    // Again through the audit dialog's audit.
    const QString longNote(120, QLatin1Char('a'));
    EXPECT_EQ(auditReturn(saved.headerId, 15, longNote, prompt), no);
    EXPECT_EQ(returnHeader(no), QStringLiteral("-36 -15 1 1"));
    EXPECT_EQ(getScalar(QStringLiteral("select th_note from jxc_thd where gl_djh=?"), {no}).size(),
              100);
}

// A pending return's header follows its lines: only the due with th_jsfs 1 and
// paraPurchasePaidDefault "1", both amounts with "0".
TEST_F(ReturnTest, PendingHeaderFollowsItsLines) {
    for (const char* paidDefault : {"1", "0"}) {
        SCOPED_TRACE(paidDefault);
        setParameter(QStringLiteral("cs_cgje"), QString::fromLatin1(paidDefault));
        const QString no = reserveReturn();
        const qint64 line = returnLine(no, QStringLiteral("G1"), 2, 10);
        returnLine(no, QStringLiteral("G2"), 1, 20);
        ASSERT_TRUE(saveReturn(no, 5).saved);
        LineValues changed = readLine(cgthKind(), line);
        changed.qty = 3;
        changed.amount = 30;
        updatePendingLine(cgthKind(), pendingTargetOf(cgthKind(), no), line, changed, prompt);
        EXPECT_EQ(returnHeader(no), QString::fromLatin1(paidDefault) == u"1"
                                        ? QStringLiteral("-50 -5 0 1")
                                        : QStringLiteral("-50 -50 0 1"));
        execSql(QStringLiteral("delete from jxc_thd where gl_djh=?"), {no});
        execSql(QStringLiteral("delete from jxc_thsp where gl_djh=?"), {no});
    }
}

// The whole-document return copies every line of the receipt (the discount line too) under
// the return's number and hands the receipt's header to the entry tab; the return is due the
// sum of its lines.
TEST_F(ReturnTest, WholeReceiptReturnCopiesTheReceipt) {
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name,t_ph) "
                           "values (?,0,0,-2,'00000000','admin','')"),
            {receipt});
    const QString no = reserveReturn();
    const ReturnSource s = copyReceiptToReturn(receipt, no);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.partySn, QStringLiteral("100001"));
    EXPECT_EQ(s.warehouseName, QStringLiteral("主仓库"));
    EXPECT_DOUBLE_EQ(s.paid, 0);
    EXPECT_EQ(
        rowTexts(QStringLiteral("select g_sn,th_sl,th_dj,th_zje,a_name from jxc_thsp where "
                                "gl_djh=? order by id"),
                 {no}),
        (QStringList{QStringLiteral("G1 10 10 100 admin"), QStringLiteral("G2 5 20 100 admin"),
                     QStringLiteral("00000000 0 0 -2 admin")}));
    EXPECT_DOUBLE_EQ(returnDue(no), 198);
    EXPECT_FALSE(copyReceiptToReturn(QStringLiteral("CJ000000"), no).found);
}

// The picker lists what may go back: with only-supplied goods and negative stock forbidden,
// the goods received from the supplier into this warehouse with stock there.
TEST_F(ReturnTest, PickerListsReturnableGoods) {
    struct Case {
        const char* onlySupplied;
        const char* allow;
        QStringList goods;
    };
    const QStringList all{QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3"),
                          QStringLiteral("G4"), QStringLiteral("G5")};
    for (const Case& c :
         {Case{"1", "0", {QStringLiteral("G1"), QStringLiteral("G2")}},
          Case{"1", "1", {QStringLiteral("G1"), QStringLiteral("G2")}},
          Case{"0", "0", {QStringLiteral("G1"), QStringLiteral("G2")}}, Case{"0", "1", all}}) {
        SCOPED_TRACE(std::string(c.onlySupplied) + c.allow);
        setParameter(QStringLiteral("cs_ct"), QString::fromLatin1(c.onlySupplied));
        setParameter(QStringLiteral("cs_kc"), QString::fromLatin1(c.allow));
        QVariantList binds;
        const QString sql = returnPickerGoodsSql(0, QStringLiteral("100001"),
                                                 QStringLiteral("100001"), QString(), binds);
        QStringList goods;
        for (const QSqlRecord& r : selectRecords(sql, binds))
            goods << r.value(QStringLiteral("g_sn")).toString();
        goods.sort();
        EXPECT_EQ(goods, c.goods);
    }
    // Another warehouse holds none of them.
    setParameter(QStringLiteral("cs_kc"), QStringLiteral("0"));
    QVariantList binds;
    EXPECT_TRUE(selectRecords(returnPickerGoodsSql(0, QStringLiteral("100002"),
                                                   QStringLiteral("100001"), QString(), binds),
                              binds)
                    .isEmpty());
}

// The return picker collects without the duplicate question; its short-stock answer (on the
// total stock g_kc) is given once per add and holds for the rest of it; its transfer leaves
// out goods the return has already, and goods collected twice go in twice.
TEST_F(ReturnTest, PickerAnswersOncePerAddAndSkipsGoodsOnTheReturn) {
    const QString no = reserveReturn();
    DocTarget target;
    target.number = no;
    target.date = today();
    target.warehouse = QStringLiteral("100001");
    target.party = QStringLiteral("100001");
    const QStringList picked{QStringLiteral("G3"), QStringLiteral("G1"), QStringLiteral("G4")};
    struct Case {
        const char* allow;
        Prompt::Answer answer;
        int staged;
    };
    for (const Case& c : {Case{"1", Prompt::Answer::Yes, 3}, Case{"1", Prompt::Answer::No, 1},
                          Case{"0", Prompt::Answer::Yes, 1}}) {
        SCOPED_TRACE(std::string(c.allow) + (c.answer == Prompt::Answer::Yes ? " yes" : " no"));
        setParameter(QStringLiteral("cs_kc"), QString::fromLatin1(c.allow));
        clearTempLines();
        prompt.clear();
        prompt.setDefaultAnswer(c.answer);
        PickState state;
        for (const QString& goods : picked)
            pickGoods(cgthKind(), goods, 1, target, state, prompt);
        EXPECT_EQ(prompt.texts().size(), 1); // G3 asks or refuses, G4 follows the answer
        EXPECT_EQ(scratchCount(), c.staged);
    }

    // G1 twice without a question; G2 is on the return already and stays out.
    setParameter(QStringLiteral("cs_kc"), QStringLiteral("1"));
    clearTempLines();
    prompt.clear();
    returnLine(no, QStringLiteral("G2"), 1, 20);
    PickState state;
    for (const QString& goods : {QStringLiteral("G1"), QStringLiteral("G1"), QStringLiteral("G2")})
        EXPECT_TRUE(pickGoods(cgthKind(), goods, 1, target, state, prompt));
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_EQ(copyScratchToDocument(cgthKind(), target, prompt), no);
    EXPECT_EQ(
        rowTexts(QStringLiteral("select g_sn,th_sl from jxc_thsp where gl_djh=? order by "
                                "id"),
                 {no}),
        (QStringList{QStringLiteral("G2 1"), QStringLiteral("G1 1"), QStringLiteral("G1 1")}));
    EXPECT_EQ(scratchCount(), 0);

    // Sorting the goods lists by stock orders by the warehouse stock of the list's join.
    EXPECT_EQ(returnPickerSortColumn(QStringLiteral("kc_sl")), QStringLiteral("b.kc_sl"));
    setParameter(QStringLiteral("cs_kc"), QStringLiteral("0"));
    EXPECT_EQ(returnPickerSortColumn(QStringLiteral("kc_sl")), QStringLiteral("d.kc_sl"));
    EXPECT_EQ(returnPickerSortColumn(QStringLiteral("g_name")), QStringLiteral("a.g_name"));
}

// A refund below zero (1 @ 20.00 returned with -5.00 paid back) is refused at the save, in the
// audit dialog's audit and in the audit of the stored amounts, with nothing written. Refunded
// 5.00, the payable falls by the goods less what the supplier paid back: 200 - 20 + 5.
TEST_F(ReturnTest, NegativeRefundIsRefusedAtTheSaveAndTheAudits) {
    const ReturnRefundPaths paths = refundPaths();
    const QString no = expectNegativeRefundRefused(paths, prompt);
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(returnHeader(no), QStringLiteral("-20 -5 1 1"));
    EXPECT_EQ(rowTexts(QStringLiteral("select k_yfje,k_sfje from jxc_ysyfk where gl_djh=?"), {no}),
              QStringList{QStringLiteral("-20 -5")});
    EXPECT_EQ(supplierBalance(), QStringLiteral("185"));
    EXPECT_EQ(
        num(getScalar(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"))),
        QStringLiteral("185"));
}

// A refund typed as -0.004 or as 0.004 is kept as 0.00 before it is checked and stored.
TEST_F(ReturnTest, ATinyRefundIsKeptToTheAmountDecimals) {
    expectTinyRefundsKeptAsNone(refundPaths(), prompt);
}
