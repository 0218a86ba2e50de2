/*
 * Tests the registration logic for receivables, receipts, payables and payments against a test
 * database: saving an entry as pending, auditing it into the jxc_ysyfk ledger, un-auditing it, and
 * the refusals, modification, deletion, list filters and voucher binding around that. Entries are
 * made with the fixture's addEntry or addAudited helpers and read back as text through getScalar,
 * joinRows and selectRecords. The shared prompt is scripted with answers before any call that asks
 * a question, and its messages are checked afterwards. The fixture fields roleSn, operatorSn and
 * paraWarehouseBinding change what an audit or a list allows.
 */
#include "AccountsTestSupport.h"

#include "accounts/RegistrationLogic.h"
#include "dataaccess/DataAccess.h"
#include "engine/Balances.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/DateText.h"
#include "platform/report/ReportData.h"

#include <QSqlRecord>

namespace {

// The same code names a customer and a supplier; the tests keep them apart by side, and the
// supplier test checks that the customer side stays empty.
const QString kCustomer = QStringLiteral("100002");
const QString kSupplier = QStringLiteral("100002");

// Adds readers over the log and the two registration tables; each returns text, so expectations
// are plain strings.
class RegistrationLogicTest : public AccountsTest {
protected:
    // Takes the highest id, so it reads the message of the most recent action.
    static QString lastLog() {
        return getScalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1"));
    }
    // Returns "0" for a pending or un-audited entry and "1" once it is audited.
    static QString ledgerRowsOf(const QString& number) {
        return getScalar(QStringLiteral("select count(*) from jxc_ysyfk where gl_djh=?"), {number});
    }
    // joinRows joins the columns with "/", giving "1/admin" when audited and "0/" when pending;
    // value(0) is empty if the number has no row.
    static QString checked(const QString& number) {
        return joinRows(QStringLiteral("select k_check,k_checker from jxc_ysyfk_dj where gl_djh=?"),
                        {number})
            .value(0);
    }
};

} // namespace

// A receivable is saved pending (no ledger row), audited into the ledger with the running
// balance and the customer's balance, and un-audited out of it again.
TEST_F(RegistrationLogicTest, ReceivableAuditedAndUnaudited) {
    // The note has surrounding spaces on purpose: the stored k_note is trimmed.
    const QString no = addEntry(receivableKind(), kCustomer, QStringLiteral("2024-03-05"), 120.5,
                                QStringLiteral("  代垫运费 "));
    // The number is the kind's prefix, the date as yymmdd and a sequence that starts at 10001 on
    // each date (the second entry of 2024-03-01 gets 10002 below).
    ASSERT_EQ(no, QStringLiteral("YS24030510001"));
    EXPECT_EQ(lastLog(), QStringLiteral("增加应收款，客户：华北商贸，金额：120.5"));
    const QList<QSqlRecord> row = selectRecords(
        QStringLiteral("select k_yfje,k_sfje,k_flag,k_type,k_djlx,k_djtxt,k_fkfs,k_note,k_check,"
                       "a_name,u_sn from jxc_ysyfk_dj where gl_djh=?"),
        {no});
    ASSERT_EQ(row.size(), 1);
    QStringList values;
    // Each field goes through variantText so the whole row compares as one list.
    for (int i = 0; i < row.first().count(); ++i)
        values << variantText(row.first().value(i));
    // A receivable holds its amount in k_yfje with flag 1 and side kh, and is saved unchecked.
    EXPECT_EQ(values, (QStringList{"120.5", "0", "1", "kh", "YS", "增加应收款", "应收款",
                                   "代垫运费", "0", "admin", "100001"}));
    EXPECT_EQ(ledgerRowsOf(no), QStringLiteral("0"));

    // Auditing writes the ledger row, its running balance, the customer's master balance, the
    // checker and a log line.
    ASSERT_TRUE(auditRegistration(receivableKind(), no));
    EXPECT_EQ(balances(customerSide(), kCustomer), QStringList{"120.5"});
    EXPECT_EQ(masterBalance(customerSide(), kCustomer), QStringLiteral("120.5"));
    EXPECT_EQ(checked(no), QStringLiteral("1/admin"));
    EXPECT_EQ(lastLog(), QStringLiteral("审核应收款，客户：华北商贸，金额：120.5"));
    EXPECT_EQ(
        joinRows(QStringLiteral("select k_note,k_djtxt,gl_djh2 from jxc_ysyfk where gl_djh=?"),
                 {no}),
        QStringList{"代垫运费/增加应收款/"});
    // The entry is already checked, so a second audit is refused.
    EXPECT_FALSE(auditRegistration(receivableKind(), no)); // audited once only

    // Registrations un-audit only an audited entry, after the question.
    prompt.script({Prompt::Answer::No});
    // Answering No leaves the entry audited with its ledger row in place.
    EXPECT_FALSE(unCheck(receivableKind(), no, prompt));
    EXPECT_EQ(ledgerRowsOf(no), QStringLiteral("1"));
    prompt.script({Prompt::Answer::Yes});
    ASSERT_TRUE(unCheck(receivableKind(), no, prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定要取消审核该应收款信息吗！"));
    EXPECT_EQ(ledgerRowsOf(no), QStringLiteral("0"));
    EXPECT_EQ(masterBalance(customerSide(), kCustomer), QStringLiteral("0"));
    EXPECT_EQ(checked(no), QStringLiteral("0/"));
    EXPECT_EQ(lastLog(), QStringLiteral("取消审核应收款，客户：华北商贸，金额：120.5"));
    prompt.clear();
    // The entry is now pending, so the registration refuses without asking: no message is
    // recorded.
    EXPECT_FALSE(unCheck(receivableKind(), no, prompt));
    EXPECT_TRUE(prompt.messages().isEmpty());
}

// A receipt dated before later rows takes the balance of its date and lowers every later
// balance; its un-audit puts them back.
TEST_F(RegistrationLogicTest, BackDatedReceiptMovesEveryLaterBalance) {
    // Two audited receivables, 100 on 01-01 and 50 on 01-10, with the receipt of 30 dated between
    // them.
    addAudited(receivableKind(), kCustomer, QStringLiteral("2024-01-01"), 100);
    addAudited(receivableKind(), kCustomer, QStringLiteral("2024-01-10"), 50);
    const QString receipt = addEntry(receiptKind(), kCustomer, QStringLiteral("2024-01-05"), 30);
    ASSERT_TRUE(receipt.startsWith(QStringLiteral("SK240105")));
    // A receipt holds its amount in k_sfje with flag -1, the opposite of a receivable.
    EXPECT_EQ(joinRows(QStringLiteral("select k_sfje,k_yfje,k_flag,k_djtxt,k_fkfs from "
                                      "jxc_ysyfk_dj where gl_djh=?"),
                       {receipt}),
              QStringList{"30/0/-1/收款/"});
    ASSERT_TRUE(auditRegistration(receiptKind(), receipt));
    // In date order: 100, then 100 - 30 = 70, then 70 + 50 = 120; the master balance takes the
    // last.
    EXPECT_EQ(balances(customerSide(), kCustomer), (QStringList{"100", "70", "120"}));
    EXPECT_EQ(masterBalance(customerSide(), kCustomer), QStringLiteral("120"));
    EXPECT_EQ(currentBalance(kCustomer, QStringLiteral("kh")), QStringLiteral("120"));

    // Receipts ask first, then un-audit.
    prompt.script({Prompt::Answer::Yes});
    ASSERT_TRUE(unCheck(receiptKind(), receipt, prompt));
    EXPECT_EQ(lastLog(), QStringLiteral("取消审核收款，单据号：") + receipt +
                             QStringLiteral("，客户：华北商贸，金额：30"));
    // With the receipt out, the later row returns to 100 + 50 = 150.
    EXPECT_EQ(balances(customerSide(), kCustomer), (QStringList{"100", "150"}));
    EXPECT_EQ(masterBalance(customerSide(), kCustomer), QStringLiteral("150"));
    // A pending receipt: the question, then nothing.
    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    // Unlike a receivable, a receipt asks before it finds the entry pending, then returns false.
    EXPECT_FALSE(unCheck(receiptKind(), receipt, prompt));
    EXPECT_EQ(prompt.texts(), QStringList{"您确定要取消审核该收款信息吗！"});
}

// Payables and payments work on the supplier's side of the ledger; a payment larger than
// the balance leaves an advance.
TEST_F(RegistrationLogicTest, PayableAndPaymentOfASupplier) {
    addAudited(payableKind(), kSupplier, QStringLiteral("2024-02-01"), 80);
    EXPECT_EQ(lastLog(), QStringLiteral("审核应付款，供货商：华东制造，金额：80"));
    const QString payment = addAudited(paymentKind(), kSupplier, QStringLiteral("2024-02-03"), 100);
    EXPECT_TRUE(payment.startsWith(QStringLiteral("FK240203")));
    // 80 owed, then 80 - 100 = -20: the negative balance is the advance paid.
    EXPECT_EQ(balances(supplierSide(), kSupplier), (QStringList{"80", "-20"}));
    EXPECT_EQ(masterBalance(supplierSide(), kSupplier), QStringLiteral("-20"));
    EXPECT_TRUE(balances(customerSide(), kCustomer).isEmpty());
    prompt.script({Prompt::Answer::Yes});
    ASSERT_TRUE(unCheck(paymentKind(), payment, prompt));
    EXPECT_EQ(lastLog(), QStringLiteral("取消审核付款，供货商：华东制造，金额：100"));
    EXPECT_EQ(masterBalance(supplierSide(), kSupplier), QStringLiteral("80"));
    // A negative payment is accepted and raises the balance.
    addAudited(paymentKind(), kSupplier, QStringLiteral("2024-02-04"), -5);
    // The supplier stands at 80; paying -5 gives 80 - (-5) = 85.
    EXPECT_EQ(masterBalance(supplierSide(), kSupplier), QStringLiteral("85"));
}

// Refusals leave the table empty; a save with an id modifies that row until it is audited, after
// which modify and delete are refused.
TEST_F(RegistrationLogicTest, SaveRefusalsAndModify) {
    RegistrationInput in;
    in.party = kCustomer;
    in.date = QStringLiteral("2024-03-01");
    in.handler = QStringLiteral("100001");
    // The amount is checked after rounding to two decimals, so 0.004 counts as zero.
    in.amount = 0.004; // 0 at two decimals
    EXPECT_TRUE(saveRegistration(receiptKind(), in, prompt).isEmpty());
    EXPECT_EQ(prompt.last(), QStringLiteral("收款不能为0！"));
    in.amount = 10;
    in.handler.clear();
    // The amount now passes, so the missing handler is the reason given.
    EXPECT_TRUE(saveRegistration(payableKind(), in, prompt).isEmpty());
    EXPECT_EQ(prompt.last(), QStringLiteral("经办人不能为空！"));
    // Neither refused save wrote a row.
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_ysyfk_dj")), QStringLiteral("0"));

    // Modify keeps the number and the party, takes the new date, amount and note.
    const QString no = addEntry(receivableKind(), kCustomer, QStringLiteral("2024-03-01"), 10);
    const qint64 id =
        getScalar(QStringLiteral("select id from jxc_ysyfk_dj where gl_djh=?"), {no}).toLongLong();
    RegistrationInput modi;
    // A non-zero id makes the save a modification of that row.
    modi.id = id;
    modi.party = QStringLiteral("100001"); // ignored
    modi.date = QStringLiteral("2024-03-09");
    // Stored and logged at two decimals, as 12.35.
    modi.amount = 12.345;
    modi.handler = QStringLiteral("100001");
    modi.note = QStringLiteral("改");
    // A modification returns the row's existing number rather than a new one.
    EXPECT_EQ(saveRegistration(receivableKind(), modi, prompt), no);
    EXPECT_EQ(joinRows(QStringLiteral("select gl_djh,k_rq,k_yfje,k_ghskh,k_note from "
                                      "jxc_ysyfk_dj where id=?"),
                       {id}),
              QStringList{no + QStringLiteral("/2024-03-09/12.35/100002/改")});
    EXPECT_EQ(lastLog(), QStringLiteral("修改应收款，客户：华北商贸，金额：12.35"));

    ASSERT_TRUE(auditRegistration(receivableKind(), no));
    // Once audited, the same modification is refused with a message and returns an empty number.
    EXPECT_TRUE(saveRegistration(receivableKind(), modi, prompt).isEmpty());
    EXPECT_EQ(prompt.last(), QStringLiteral("该单据已审核，不能修改！"));
    EXPECT_FALSE(deleteRegistration(receivableKind(), id, prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("该单据已审核，不能删除！"));

    const QString pending = addEntry(receivableKind(), kCustomer, QStringLiteral("2024-03-01"), 1);
    EXPECT_EQ(pending, QStringLiteral("YS24030110002"));
    const qint64 pendingId =
        getScalar(QStringLiteral("select id from jxc_ysyfk_dj where gl_djh=?"), {pending})
            .toLongLong();
    // Answers are used in order: the first delete gets No and keeps the row, the second gets Yes.
    prompt.script({Prompt::Answer::No, Prompt::Answer::Yes});
    EXPECT_FALSE(deleteRegistration(receivableKind(), pendingId, prompt));
    EXPECT_TRUE(deleteRegistration(receivableKind(), pendingId, prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定要删除该应收款信息吗！"));
    // getScalar gives an empty text when the row is gone.
    EXPECT_TRUE(
        getScalar(QStringLiteral("select id from jxc_ysyfk_dj where id=?"), {pendingId}).isEmpty());
}

// The audit needs the kind's right of the accounts column: without it nothing is posted.
TEST_F(RegistrationLogicTest, AuditNeedsTheKindsRight) {
    // A role whose wlzk rights cover the receivable's audit but not the payable's.
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) "
                           "values ('200001','会计','','','','1111111000','','','')"));
    // Switches the current role, so the audits below check this role's rights.
    roleSn = QStringLiteral("200001");
    const QString payable = addEntry(payableKind(), kSupplier, QStringLiteral("2024-03-01"), 5);
    const QString receivable =
        addEntry(receivableKind(), kCustomer, QStringLiteral("2024-03-01"), 5);
    EXPECT_FALSE(auditRegistration(payableKind(), payable)); // wlzk 9 missing
    EXPECT_TRUE(auditRegistration(receivableKind(), receivable));
    // The refused payable stays pending with no checker.
    EXPECT_EQ(checked(payable), QStringLiteral("0/"));
}

// Four entries: two receivables in March for different customers, one in April and a receipt in
// March, listed through the receivable kind only.
TEST_F(RegistrationLogicTest, ListStatementFilters) {
    addEntry(receivableKind(), kCustomer, QStringLiteral("2024-03-01"), 1, QStringLiteral("房租"));
    addEntry(receivableKind(), QStringLiteral("100001"), QStringLiteral("2024-03-31"), 2);
    addEntry(receivableKind(), kCustomer, QStringLiteral("2024-04-01"), 3);
    addEntry(receiptKind(), kCustomer, QStringLiteral("2024-03-02"), 4);
    // registrationListSql fills binds and returns SQL that the test wraps as a subquery to pick
    // the columns it compares.
    const auto list = [](const RegistrationFilter& f) {
        QVariantList binds;
        const QString sql = registrationListSql(receivableKind(), f, binds);
        return joinRows(QStringLiteral("select k_yfje,kh_name,u_name from (%1) as q").arg(sql),
                        binds);
    };
    RegistrationFilter f;
    f.from = QStringLiteral("2024-03-01");
    f.to = QStringLiteral("2024-03-31");
    // Both ends of the range count; the 03-31 entry comes before the 03-01 one.
    EXPECT_EQ(list(f), (QStringList{"2/普通客户/默认员工", "1/华北商贸/默认员工"}));
    f.party = kCustomer;
    // The party filters only while partyGiven is true; it stays set below but is ignored once that
    // is false.
    f.partyGiven = true;
    EXPECT_EQ(list(f), QStringList{"1/华北商贸/默认员工"});
    f.partyGiven = false;
    // The key is trimmed and found inside the note 房租.
    f.key = QStringLiteral(" 房 ");
    EXPECT_EQ(list(f), QStringList{"1/华北商贸/默认员工"});
    // The key also matches the number, here the prefix of the 03-31 entry.
    f.key = QStringLiteral("YS240331");
    EXPECT_EQ(list(f), QStringList{"2/普通客户/默认员工"});
    f.key = QStringLiteral("'");
    // A lone quote as the key matches nothing.
    EXPECT_TRUE(list(f).isEmpty());

    // Under the warehouse binding an operator bound to a warehouse sees the enabled
    // customers, one bound to none sees nothing.
    paraWarehouseBinding = QStringLiteral("1");
    roleSn = QStringLiteral("100002");
    f.key.clear();
    // Forbidding customer 100001 drops its entry of 2 from the bound operator's list.
    execSql(QStringLiteral("update jxc_khxx set kh_forbid=1 where kh_sn='100001'"));
    EXPECT_EQ(list(f), QStringList{"1/华北商贸/默认员工"});
    operatorSn = QStringLiteral("100009");
    EXPECT_TRUE(list(f).isEmpty());
}

// registrationListed answers for one number whether the list for that kind and filter would show
// it.
TEST_F(RegistrationLogicTest, ListedTellsWhetherTheListShowsAnEntry) {
    const QString rent = addEntry(receivableKind(), kCustomer, QStringLiteral("2024-03-01"), 1,
                                  QStringLiteral("房租"));
    const QString april = addEntry(receivableKind(), kCustomer, QStringLiteral("2024-04-01"), 3);
    const QString receipt = addEntry(receiptKind(), kCustomer, QStringLiteral("2024-03-02"), 4);
    RegistrationFilter march;
    march.from = QStringLiteral("2024-03-01");
    march.to = QStringLiteral("2024-03-31");
    RegistrationFilter otherParty = march;
    otherParty.party = QStringLiteral("100001");
    otherParty.partyGiven = true;
    RegistrationFilter keyed = march;
    keyed.key = QStringLiteral("房");
    RegistrationFilter otherKey = march;
    otherKey.key = QStringLiteral("水电");
    const struct {
        const EntryKind* kind;
        const RegistrationFilter* filter;
        QString number;
        bool listed;
    } cases[] = {
        {&receivableKind(), &march, rent, true},
        {&receivableKind(), &march, april, false},   // after the period
        {&receivableKind(), &march, receipt, false}, // another kind
        {&receiptKind(), &march, receipt, true},
        {&receivableKind(), &otherParty, rent, false}, // another party picked
        {&receivableKind(), &keyed, rent, true},
        {&receivableKind(), &otherKey, rent, false},
    };
    // A failing case prints its number and key.
    for (const auto& c : cases)
        EXPECT_EQ(registrationListed(*c.kind, *c.filter, c.number), c.listed)
            << c.number.toStdString() << " " << c.filter->key.toStdString();
}

// bindVoucher fills report variables and the ysyfkd dataset for one entry; auditAll audits the
// listed numbers after asking.
TEST_F(RegistrationLogicTest, VoucherBalanceAndAuditAll) {
    addAudited(receivableKind(), kCustomer, QStringLiteral("2024-01-01"), 100);
    const QString pending = addEntry(receivableKind(), kCustomer, QStringLiteral("2024-01-02"), 20);
    ReportData data;
    ASSERT_TRUE(bindVoucher(data, receivableKind(), pending));
    // The pending 20 is added to the audited 100, giving the balance after this voucher; yf is its
    // amount in capital-number words.
    EXPECT_EQ(data.variable(QStringLiteral("ysyfje")), QStringLiteral("120"));
    EXPECT_EQ(data.variable(QStringLiteral("yf")), QStringLiteral("贰拾元整"));
    EXPECT_EQ(data.dataset(QStringLiteral("ysyfkd"))->value(0, QStringLiteral("kh_name")),
              QStringLiteral("华北商贸"));
    const QString receipt = addEntry(receiptKind(), kCustomer, QStringLiteral("2024-01-03"), 30);
    ASSERT_TRUE(bindVoucher(data, receiptKind(), receipt));
    EXPECT_EQ(data.variable(QStringLiteral("ysyfje")), QStringLiteral("100")); // not lowered yet

    prompt.script({Prompt::Answer::No});
    // Answering No declines the whole run and returns -1.
    EXPECT_EQ(auditAll(receivableKind(), 2, {pending}, prompt), -1);
    // Returns the number audited; the message reports the total passed in, 2, and the one success.
    EXPECT_EQ(auditAll(receivableKind(), 2, {pending}, prompt), 1);
    EXPECT_EQ(prompt.last(), QStringLiteral("审核完成，共 2 个单据，\r\n\r\n审核成功 1 个单据。"));
    ASSERT_TRUE(bindVoucher(data, receivableKind(), pending));
    // Audited, the entry's balance is still 120, now read from the ledger.
    EXPECT_EQ(data.variable(QStringLiteral("ysyfje")), QStringLiteral("120"));
    // A number with no entry binds nothing and returns false.
    EXPECT_FALSE(bindVoucher(data, receivableKind(), QStringLiteral("YS99")));
}
