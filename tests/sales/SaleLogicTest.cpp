#include "SaleTestSupport.h"
#include "platform/Clock.h"
#include "support/PendingTarget.h"
#include "support/SpreadCases.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "documents/HeaderEditLogic.h"
#include "documents/LineEntry.h"
#include "documents/PendingDocs.h"
#include "documents/PickerScratch.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Unposting.h"
#include "masterdata/partners/PartnerLogic.h"
#include "sales/SpxsLogic.h"
#include "sales/XsthLogic.h"
#include "support/DatabaseProbe.h"

#include <QDate>
#include <QSqlRecord>

namespace {

QString scanned(const QString& number, const QString& code, ScriptedPrompt& prompt,
                const DocTarget& target) {
    DocTarget t = target;
    t.number = number;
    const BarcodeResult r = addByBarcode(spxsKind(), t, code, prompt);
    return r.number;
}

qint64 lineOf(const QString& number, const QString& goods) {
    return getScalar(QStringLiteral("select id from jxc_lsxssp where gl_djh=? and g_sn=?"),
                     {number, goods})
        .toLongLong();
}

QStringList tablesBut(const QStringList& rows, const QString& table) {
    QStringList out;
    for (const QString& r : rows)
        if (!r.startsWith(table + QLatin1Char(':')))
            out << r;
    return out;
}

} // namespace

// A sale from entry to deletion: two scans of one barcode and goods from the picker, saved
// pending, changed on the pending tab, audited (stock, sold quantities, counters, ledger rows
// with cost and profit, the receivable row, the customer's balance and last prices),
// un-audited back to the tables as they were, and deleted.
TEST_F(SaleTest, LifeCycle) {
    const QStringList empty = everyTable();
    QString no = reserve();
    no = scanned(no, QStringLiteral("690001"), prompt, target(no));
    no = scanned(no, QStringLiteral("G1"), prompt, target(no)); // the same goods by number
    EXPECT_EQ(lines(no), QStringList{QStringLiteral("G1 2 15 30 1 10")});
    PickState state;
    EXPECT_TRUE(pickGoods(spxsKind(), QStringLiteral("G2"), 3, target(no), state, prompt));
    EXPECT_EQ(copyScratchToDocument(spxsKind(), target(no), prompt), no);
    EXPECT_EQ(lines(no),
              (QStringList{QStringLiteral("G1 2 15 30 1 10"), QStringLiteral("G2 3 30 90 1 20")}));
    EXPECT_EQ(rowTexts(QStringLiteral("select ls_zcb,ls_zhje from jxc_lsxssp where g_sn='G1'")),
              QStringList{QStringLiteral("20 15")})
        << "a scan keeps the line's cost amount in step with its quantity";
    EXPECT_TRUE(prompt.messages().isEmpty());

    const qint64 id = save(no, 120);
    EXPECT_EQ(header(no), QStringLiteral("120 120 0 0"));
    EXPECT_EQ(lastLog(), QStringLiteral("增加未审核销售单") + no + QStringLiteral("，共2种商品"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 10 0"));

    // Pending edit: G2 becomes 4 × 30; the header follows its lines.
    LineValues g2;
    g2.goods = QStringLiteral("G2");
    g2.price = 30;
    g2.qty = 4;
    g2.amount = 120;
    g2.extra = saleLineExtras(20, 4);
    operatorName = QStringLiteral("clerk");
    updatePendingLine(spxsKind(), pendingTargetOf(spxsKind(), no), lineOf(no, QStringLiteral("G2")),
                      g2, prompt);
    operatorName = QStringLiteral("admin");
    EXPECT_EQ(header(no), QStringLiteral("150 150 0 0"));

    const QStringList pending = everyTable();
    EXPECT_EQ(checkSale(id, prompt), no);
    EXPECT_EQ(header(no), QStringLiteral("150 150 0 1"));
    // Cost at the running average, profit the amount less that cost.
    EXPECT_EQ(ledgerOf(no), (QStringList{QStringLiteral("xs G1 2 15 30 10 10"),
                                         QStringLiteral("xs G2 4 30 120 20 40")}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("8 10 2"));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("6 20 4"));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")), QStringLiteral("8 10 1"));
    EXPECT_EQ(rowTexts(QStringLiteral("select k_yfje,k_sfje from jxc_ysyfk where gl_djh=?"), {no}),
              QStringList{QStringLiteral("150 150")});
    EXPECT_EQ(customerBalance(), QStringLiteral("0"));
    EXPECT_EQ(
        rowTexts(QStringLiteral("select g_sn,kb_dj,kb_note from jxc_khbj where "
                                "kh_sn='100001' order by g_sn")),
        (QStringList{QStringLiteral("G1 15 最近交易价"), QStringLiteral("G2 30 最近交易价")}));

    prompt.script({Prompt::Answer::Yes});
    EXPECT_EQ(unpostSale(no, prompt), UnpostOutcome::Unposted)
        << prompt.texts().join('|').toStdString();
    // Every table is as it was before the audit, but the customer's last prices, which stay.
    EXPECT_EQ(tablesBut(everyTable(), QStringLiteral("jxc_khbj")),
              tablesBut(pending, QStringLiteral("jxc_khbj")));

    prompt.script({Prompt::Answer::Yes});
    EXPECT_TRUE(deletePendingDocument(spxsKind(), id, prompt));
    EXPECT_EQ(header(no), QStringLiteral("none"));
    EXPECT_TRUE(lines(no).isEmpty());
    EXPECT_EQ(lastLog(), QStringLiteral("删除商品销售单：") + no);
    // As before the sale, but the customer's last prices and the number, which is never handed
    // out again.
    const auto apartFromPricesAndNumbers = [](const QStringList& tables) {
        return tablesBut(tablesBut(tables, QStringLiteral("jxc_khbj")), QStringLiteral("jxc_djyl"));
    };
    EXPECT_EQ(apartFromPricesAndNumbers(everyTable()), apartFromPricesAndNumbers(empty));
}

// Received in full, booked to the customer's account, and received in part with the rest
// as a discount: on the discount line or spread over the lines.
TEST_F(SaleTest, ReceivedInFullOnAccountOrInPartWithADiscount) {
    struct Case {
        const char* name;
        const char* balanceMode;
        double received;
        int settle;
        const char* savedHeader;
        QStringList savedLines;
        const char* auditedHeader;
        const char* receivable; // k_yfje k_sfje
        const char* balance;
        double discountProfit; // of the discount line's ledger row
    };
    const QList<Case> cases{
        {"in full",
         "1",
         100,
         0,
         "100 100 0 0",
         {QStringLiteral("G1 2 15 30 1 10"), QStringLiteral("G2 2 35 70 1 20")},
         "100 100 0 1",
         "100 100",
         "0",
         0},
        {"on account",
         "1",
         0,
         1,
         "100 0 0 0",
         {QStringLiteral("G1 2 15 30 1 10"), QStringLiteral("G2 2 35 70 1 20")},
         "100 0 0 1",
         "100 0",
         "100",
         0},
        {"discount line",
         "1",
         95,
         0,
         "100 95 0 0",
         {QStringLiteral("G1 2 15 30 1 10"), QStringLiteral("G2 2 35 70 1 20"),
          QStringLiteral("00000000 0 0 -5 1 0")},
         "100 95 5 1",
         "95 95",
         "0",
         -5},
        {"spread",
         "0",
         95,
         0,
         "95 95 0 0",
         {QStringLiteral("G1 2 13.75 27.5 1 10"), QStringLiteral("G2 2 33.75 67.5 1 20")},
         "95 95 0 1",
         "95 95",
         "0",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setParameter(QStringLiteral("cs_xsjgts"), QString::fromLatin1(c.balanceMode));
        const QString no = reserve();
        enterLine(no, QStringLiteral("G1"), 2, 15, 10);
        enterLine(no, QStringLiteral("G2"), 2, 35, 20);
        const qint64 id = save(no, c.received, c.settle);
        EXPECT_EQ(header(no), QString::fromLatin1(c.savedHeader));
        EXPECT_EQ(lines(no), c.savedLines);
        EXPECT_EQ(checkSale(id, prompt), no);
        EXPECT_EQ(header(no), QString::fromLatin1(c.auditedHeader));
        EXPECT_EQ(
            rowTexts(QStringLiteral("select k_yfje,k_sfje from jxc_ysyfk where gl_djh=?"), {no}),
            QStringList{QString::fromLatin1(c.receivable)});
        EXPECT_EQ(customerBalance(), QString::fromLatin1(c.balance));
        // The discount line counts wholly as profit and moves no stock.
        EXPECT_EQ(getScalar(QStringLiteral("select coalesce(sum(gl_lr),0) from jxc_goodslist "
                                           "where gl_djh=? and g_sn='00000000'"),
                            {no})
                      .toDouble(),
                  c.discountProfit);
        prompt.script({Prompt::Answer::Yes});
        ASSERT_EQ(unpostSale(no, prompt), UnpostOutcome::Unposted);
        execSql(QStringLiteral("delete from jxc_lsxsd"));
        execSql(QStringLiteral("delete from jxc_lsxssp"));
    }
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 10 0"));
}

// The received amount is stored as the totals are rounded.
TEST_F(SaleTest, ReceivedAmountFollowsTheTotalsRounding) {
    setParameter(QStringLiteral("cs_zjews"), 1);
    setParameter(QStringLiteral("cs_jews"), 2);
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 1, 100.456, 10);
    save(no, 95.456, 1);
    EXPECT_EQ(getScalar(QStringLiteral("select ls_sfje from jxc_lsxsd where gl_djh=?"), {no}),
              QStringLiteral("95.46"));
}

// Short stock at the save and at the audit, with negative stock allowed and forbidden.
TEST_F(SaleTest, ShortStockAskedOrRefused) {
    const QString head = QStringLiteral("当前仓库中商品‘");
    struct Case {
        const char* allowed; // cs_kc
        const char* goods;
        double qty;
        QString message;
        bool asked;
    };
    const QList<Case> cases{
        {"1", "G1", 12,
         head + QStringLiteral("商品G1’库存不足，\r\n\r\n销售将会出现负库存，是否继续？"), true},
        {"0", "G1", 12, head + QStringLiteral("商品G1’库存不足，\r\n\r\n不能销售。"), false},
        {"1", "G3", 1,
         head + QStringLiteral("商品G3’不存在，\r\n\r\n销售将会出现负库存，是否继续？"), true},
        {"0", "G3", 1, head + QStringLiteral("商品G3’库存不足，\r\n\r\n不能销售。"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        setParameter(QStringLiteral("cs_kc"), QString::fromLatin1(c.allowed));
        const QString no = reserve();
        enterLine(no, QString::fromLatin1(c.goods), c.qty, 15, 10);
        prompt.clear();
        if (c.asked)
            prompt.script({Prompt::Answer::No});
        EXPECT_FALSE(saveDocument(spxsKind(), input(no, 0, 1), prompt).saved);
        ASSERT_FALSE(prompt.messages().isEmpty());
        EXPECT_EQ(prompt.messages().first().text, c.message);
        EXPECT_EQ(prompt.messages().first().kind == ScriptedPrompt::Message::Ask, c.asked);
        EXPECT_EQ(header(no), QStringLiteral("none"));
        execSql(QStringLiteral("delete from jxc_lsxssp"));
    }

    // Saved while allowed, the audit then asks or refuses as the parameter stands.
    setParameter(QStringLiteral("cs_kc"), QStringLiteral("1"));
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 12, 15, 10);
    const qint64 id = save(no, 0, 1);
    setParameter(QStringLiteral("cs_kc"), QStringLiteral("0"));
    prompt.clear();
    EXPECT_TRUE(checkSale(id, prompt).isEmpty());
    EXPECT_EQ(prompt.last(),
              QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能销售！"));
    EXPECT_EQ(header(no), QStringLiteral("180 0 0 0"));
    setParameter(QStringLiteral("cs_kc"), QStringLiteral("1"));
    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    EXPECT_EQ(checkSale(id, prompt), no);
    EXPECT_EQ(prompt.last(),
              QStringLiteral(
                  "该单据中至少一种商品库存不足，\r\n\r\n“G1”：销售将会出现负库存，是否继续？"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("-2 10 12"));
}

// The save's stock questions name every goods item they find, in order, ten at most and the
// rest counted, as the audit's do: goods short of stock, goods without a stock row.
TEST_F(SaleTest, ShortStockNamesEveryGoodsItem) {
    setParameter(QStringLiteral("cs_kc"), QStringLiteral("1"));
    for (int i = 1; i <= 12; ++i) {
        const QString goods = QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_jy,gc_sn) "
                               "values (?,?,?,'个',1,0,'1000')"),
                {goods, QStringLiteral("短缺") + goods, goods});
        if (i <= 11) // S12 has no stock row
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values "
                                   "(?,'100001',1,1,0)"),
                    {goods});
    }
    const QString ask = QStringLiteral("\r\n\r\n销售将会出现负库存，是否继续？");
    const auto named = [](int from, int to) {
        QStringList names;
        for (int i = from; i <= to; ++i)
            names << QStringLiteral("‘短缺S%1’").arg(i, 2, 10, QLatin1Char('0'));
        return QStringLiteral("当前仓库中商品") + names.join(QStringLiteral("、"));
    };
    struct Case {
        QStringList goods; // 2 of each
        QString message;
    };
    const QList<Case> cases{
        {{QStringLiteral("S02"), QStringLiteral("S01")},
         named(1, 2) + QStringLiteral("库存不足，") + ask},
        {[] {
             QStringList all;
             for (int i = 11; i >= 1; --i)
                 all << QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
             return all;
         }(),
         named(1, 10) + QStringLiteral("……另有1种库存不足，") + ask},
        {{QStringLiteral("S12"), QStringLiteral("G3")},
         named(12, 12) + QStringLiteral("、‘商品G3’不存在，") + ask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const QString no = reserve();
        for (const QString& goods : c.goods)
            enterLine(no, goods, 2, 15, 1);
        prompt.clear();
        prompt.script({Prompt::Answer::No});
        EXPECT_FALSE(saveDocument(spxsKind(), input(no, 0, 1), prompt).saved);
        EXPECT_EQ(prompt.texts(), QStringList{c.message});
        execSql(QStringLiteral("delete from jxc_lsxssp"));
    }
}

// Each price level of the customer, the preset price without levels, the customer's last
// price as the default.
TEST_F(SaleTest, CustomerPriceByLevelQuoteOrPreset) {
    execSql(QStringLiteral("insert into jxc_khbj (kh_sn,g_sn,kb_dj,kb_note) values "
                           "('100001','G1',12.5,'最近交易价')"));
    struct Case {
        const char* levels;       // cs_cs013
        const char* priceDefault; // cs_xsdj
        const char* level;        // kt_sn
        double price;
    };
    const QList<Case> cases{
        {"1", "1", "1000", 12.5}, {"1", "0", "1000", 15}, {"1", "1", "1001", 14},
        {"1", "1", "1002", 13},   {"1", "1", "1003", 12}, {"1", "1", "1004", 11},
        {"1", "1", "1005", 10},   {"1", "0", "1003", 12}, {"0", "1", "1003", 12.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.levels) + c.priceDefault + c.level);
        setParameter(QStringLiteral("cs_cs013"), QString::fromLatin1(c.levels));
        setParameter(QStringLiteral("cs_xsdj"), QString::fromLatin1(c.priceDefault));
        execSql(QStringLiteral("update jxc_khxx set kt_sn=? where kh_sn='100001'"),
                {QString::fromLatin1(c.level)});
        const QString no = reserve();
        scanned(no, QStringLiteral("690001"), prompt, target(no));
        EXPECT_EQ(lines(no).value(0), QStringLiteral("G1 1 %1 %1 1 10").arg(num(c.price)));
        execSql(QStringLiteral("delete from jxc_lsxssp"));
    }
}

// Two operators entering sales at once get a number each: auditing one posts its lines alone.
TEST_F(SaleTest, TwoOperatorsEnteringAtOnceKeepANumberEach) {
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 1, 15, 10); // admin
    operatorName = QStringLiteral("zhang");
    const QString other = reserve();
    EXPECT_NE(other, no);
    EXPECT_EQ(other.left(8), no.left(8));
    enterLine(other, QStringLiteral("G2"), 2, 30, 20);
    operatorName = QStringLiteral("admin");
    const qint64 adminDoc = save(no, 0, 1);
    operatorName = QStringLiteral("zhang");
    const qint64 zhangDoc = save(other, 0, 1);
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_lsxsd where gl_djh=?"), {no}),
              QStringLiteral("1"));

    EXPECT_EQ(checkSale(zhangDoc, prompt), other);
    operatorName = QStringLiteral("admin");
    EXPECT_EQ(ledgerOf(other), QStringList{QStringLiteral("xs G2 2 30 60 20 20")});
    EXPECT_EQ(getScalar(QStringLiteral("select ls_status from jxc_lsxsd where id=?"), {adminDoc}),
              QStringLiteral("0"));
    EXPECT_EQ(lines(no), QStringList{QStringLiteral("G1 1 15 15 1 10")});
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 10 0"));
}

// A failure in the middle of the audit's posting leaves every table as it was.
TEST_F(SaleTest, FailureMidAuditLeavesNoTrace) {
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 2, 15, 10);
    enterLine(no, QStringLiteral("G2"), 1, 30, 20);
    const qint64 id = save(no, 0, 1);
    const QStringList before = everyTable();
    // The customer's last price is the posting's last step.
    createFailingTrigger(QStringLiteral("fail_quote"), QStringLiteral("before insert on jxc_khbj"),
                         QStringLiteral("注入的故障"));
    EXPECT_THROW(checkSale(id, prompt), DbError);
    dropFailingTrigger(QStringLiteral("fail_quote"));
    EXPECT_EQ(everyTable(), before);
    EXPECT_EQ(checkSale(id, prompt), no); // and the audit goes through afterwards
}

// The audit dialog: the received amount, settlement mode and note the operator leaves there.
TEST_F(SaleTest, AuditDialogReceivedModeAndNote) {
    struct Case {
        const char* name;
        const char* balanceMode;
        double received;
        int mode;
        const char* header;
        QStringList lines;
    };
    const QList<Case> cases{
        {"discount line",
         "1",
         90,
         0,
         "100 90 10 1",
         {QStringLiteral("G2 2 50 100 1 20"), QStringLiteral("00000000 0 0 -10 1 0")}},
        {"spread", "0", 90, 0, "90 90 0 1", {QStringLiteral("G2 2 45 90 1 20")}},
        {"on account", "1", 90, 1, "100 90 0 1", {QStringLiteral("G2 2 50 100 1 20")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setParameter(QStringLiteral("cs_xsjgts"), QString::fromLatin1(c.balanceMode));
        const QString no = reserve();
        enterLine(no, QStringLiteral("G2"), 2, 50, 20);
        // Saved as received in full; the dialog's amounts replace the save's.
        const qint64 id = save(no, 100, 0);
        const QString longNote(120, QChar(u'注'));
        EXPECT_EQ(auditSale(id, SaleAudit{c.received, c.mode, longNote}, prompt), no);
        EXPECT_EQ(header(no), QString::fromLatin1(c.header));
        EXPECT_EQ(lines(no), c.lines);
        EXPECT_EQ(getScalar(QStringLiteral("select ls_note from jxc_lsxsd where gl_djh=?"), {no}),
                  longNote.left(100));
        EXPECT_EQ(getScalar(QStringLiteral("select ls_jsfs from jxc_lsxsd where gl_djh=?"), {no}),
                  QString::number(c.mode));
        prompt.script({Prompt::Answer::Yes});
        ASSERT_EQ(unpostSale(no, prompt), UnpostOutcome::Unposted);
        execSql(QStringLiteral("delete from jxc_lsxsd"));
        execSql(QStringLiteral("delete from jxc_lsxssp"));
    }
}

// The spread at the save and at the audit dialog, at 2 and 4 amount decimals: the sale keeps
// the amount received as typed and its lines give up the whole difference, down to 0.00 a
// line; the ledger books each line's amount against its cost, and the customer's receivable
// row says what was received. A cut beyond what the lines hold (a gift's amount counts in the
// due but gives nothing) and a negative amount are refused with nothing written, the number
// reservations included.
TEST_F(SaleTest, SpreadAtTheSaveAndTheAuditDialog) {
    setParameter(QStringLiteral("cs_xsjgts"), QStringLiteral("0"));
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=1000"));
    for (const SpreadCase& c : spreadCases()) {
        SCOPED_TRACE(c.name);
        setParameter(QStringLiteral("cs_xsws"), c.decimals);
        const QString no = reserve();
        for (double price : c.prices)
            enterLine(no, QStringLiteral("G1"), 1, price, 0.5);
        if (c.idle != 0) {
            const qint64 gift = enterLine(no, QStringLiteral("G2"), 1, c.idle, 0.5);
            execSql(QStringLiteral("update jxc_lsxssp set t_zp='(赠品)' where id=?"), {gift});
        }
        prompt.clear();
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        const QStringList before = c.atAudit ? QStringList() : everyTable();
        const qint64 saved = c.atAudit ? save(no, 0, 1) : 0;
        const QStringList pending = c.atAudit ? everyTable() : QStringList();
        prompt.clear();
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        QString posted;
        if (c.atAudit) {
            posted = auditSale(saved, SaleAudit{c.paid, 0, QString()}, prompt);
        } else {
            const SaveResult r = saveDocument(spxsKind(), input(no, c.paid, 0), prompt);
            if (r.saved)
                posted = checkSale(r.headerId, prompt);
        }
        prompt.setDefaultAnswer(Prompt::Answer::No);

        if (c.amounts.isEmpty()) {
            EXPECT_TRUE(posted.isEmpty());
            EXPECT_EQ(prompt.texts(),
                      QStringList{c.paid < 0
                                      ? QStringLiteral("实收金额不能为负数，请修改实收金额！")
                                      : QStringLiteral("实收金额与应收金额的差额中有 %1 无法"
                                                       "平摊到商品上，请修改实收金额！")
                                            .arg(QLatin1String(c.excess))});
            EXPECT_EQ(everyTable(), c.atAudit ? pending : before);
            execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh=?"), {no});
            execSql(QStringLiteral("delete from jxc_lsxsd where gl_djh=?"), {no});
            continue;
        }
        ASSERT_EQ(posted, no) << prompt.texts().join(QLatin1Char('|')).toStdString();
        const QString received = num(c.paid);
        EXPECT_EQ(header(no), QStringLiteral("%1 %1 0 1").arg(received));
        EXPECT_EQ(rowTexts(QStringLiteral("select ls_zje from jxc_lsxssp where gl_djh=? order by "
                                          "id"),
                           {no}),
                  c.amounts);
        EXPECT_EQ(
            rowTexts(QStringLiteral("select k_yfje,k_sfje from jxc_ysyfk where gl_djh=?"), {no}),
            QStringList{received + QLatin1Char(' ') + received});
        EXPECT_EQ(customerBalance(), QStringLiteral("0"));
        // The ledger books as sold what was received, each line's profit its amount less its
        // cost.
        EXPECT_EQ(num(getScalar(QStringLiteral("select round(sum(gl_zje),4) from jxc_goodslist "
                                               "where gl_djh=?"),
                                {no})),
                  received);
        EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=? and "
                                           "abs(gl_lr-(gl_zje-gl_zcb))>0.00001"),
                            {no}),
                  QStringLiteral("0"));
    }
}

// An amount received typed as -0.004 or as 0.004 on a sale on account is kept as 0.00 before it
// is checked and stored: the sale is saved and audited with nothing refused, and its header and
// the customer's row hold nothing received.
TEST_F(SaleTest, ATinyAmountReceivedIsKeptToTheAmountDecimals) {
    for (double received : {-0.004, 0.004}) {
        SCOPED_TRACE(received);
        const QString no = reserve();
        enterLine(no, QStringLiteral("G1"), 1, 20, 10);
        prompt.clear();
        const qint64 saved = save(no, received, 1);
        ASSERT_NE(saved, 0);
        EXPECT_EQ(checkSale(saved, prompt), no);
        for (const QString& text : prompt.texts())
            EXPECT_FALSE(text.contains(QStringLiteral("不能为负数"))) << text.toStdString();
        EXPECT_EQ(
            storedNumbers(QStringLiteral("select ls_sfje from jxc_lsxsd where gl_djh=?"), {no}) +
                storedNumbers(QStringLiteral("select k_sfje from jxc_ysyfk where gl_djh=?"), {no}),
            QList<double>({0, 0}));
        EXPECT_EQ(header(no), QStringLiteral("20 0 0 1"));
    }
}

// The prepayment question: at the save for the mode chosen, at the audit dialog for the mode
// stored with the sale.
TEST_F(SaleTest, PrepaymentIsAskedWhenItDoesNotCover) {
    setParameter(QStringLiteral("cs_cs001"), 1);
    // A prepayment of 500: a receipt of the customer without a sale.
    execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_type,k_ghskh,k_yfje,k_sfje,"
                           "k_qcje,k_ljje,k_flag) values ('SK1',?,'kh','100001',0,500,0,-500,-1)"),
            {yesterday()});
    const QString question = QStringLiteral("该客户当前的预付款余额为：500，\r\n\r\n"
                                            "不足以支付本单的金额。\r\n\r\n继续保存吗？");
    const QString no = reserve();
    enterLine(no, QStringLiteral("G2"), 8, 100, 20); // due 800
    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(saveDocument(spxsKind(), input(no, 0, 1), prompt).saved);
    EXPECT_EQ(prompt.last(), question);
    EXPECT_EQ(header(no), QStringLiteral("none"));
    // 300 received leaves 500 owed: covered, no question.
    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    const SaveResult saved = saveDocument(spxsKind(), input(no, 300, 1), prompt);
    ASSERT_TRUE(saved.saved);
    EXPECT_EQ(prompt.messages().size(), 1); // the save question alone
    // The dialog's pay-in-full choice does not count: the stored mode asks.
    prompt.clear();
    prompt.script({Prompt::Answer::No});
    EXPECT_TRUE(auditSale(saved.headerId, SaleAudit{0, 0, QString()}, prompt).isEmpty());
    EXPECT_EQ(prompt.last(), question);
    EXPECT_EQ(header(no), QStringLiteral("800 300 0 0"));
}

// Lines of a pending sale deleted: the header follows, a sale on account with the received
// default keeps its received amount, and the last line takes the header with it.
TEST_F(SaleTest, PendingLinesDeletedRecomputeOrRemoveTheHeader) {
    setParameter(QStringLiteral("cs_xsje"), 1);
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 2, 15, 10);
    enterLine(no, QStringLiteral("G2"), 1, 30, 20);
    save(no, 40, 1);
    EXPECT_EQ(deletePendingLine(spxsKind(), pendingTargetOf(spxsKind(), no),
                                lineOf(no, QStringLiteral("G2")), prompt),
              PendingLineDelete::Kept);
    EXPECT_EQ(header(no), QStringLiteral("30 40 0 0"));
    EXPECT_EQ(deletePendingLine(spxsKind(), pendingTargetOf(spxsKind(), no),
                                lineOf(no, QStringLiteral("G1")), prompt),
              PendingLineDelete::DocumentDeleted);
    EXPECT_EQ(header(no), QStringLiteral("none"));
}

// The header edit moves a pending sale only to a warehouse that holds its goods.
TEST_F(SaleTest, HeaderEditChecksTheNewWarehouse) {
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号仓库')"));
    execSql(QStringLiteral("insert into jxc_kcsp (ck_sn,g_sn,kc_sl,kc_cbj) values "
                           "('100002','G1',5,10)"));
    setParameter(QStringLiteral("cs_xsjgts"), 1);
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 1, 15, 10);
    enterLine(no, QStringLiteral("G2"), 1, 30, 20);
    const qint64 id = save(no, 40, 0); // a discount line of -5, which does not count
    HeaderEditInput in{id,
                       no,
                       today(),
                       today(),
                       QStringLiteral("100001"),
                       QStringLiteral("100002"),
                       QStringLiteral("100001")};
    HeaderEditVerdict verdict = HeaderEditVerdict::Proceed;
    EXPECT_TRUE(saveHeaderEdit(spxsKind(), in, prompt, &verdict).isEmpty());
    EXPECT_EQ(verdict, HeaderEditVerdict::StayOpen);
    EXPECT_EQ(prompt.last(), QStringLiteral("当前仓库中不存在商品：“G2”，不能更换仓库！"));
    execSql(QStringLiteral("delete from jxc_lsxssp where g_sn='G2'"));
    // Too little stock there: refused, and the dialog stays open too.
    setParameter(QStringLiteral("cs_kc"), QStringLiteral("0"));
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=0 where ck_sn='100002'"));
    EXPECT_TRUE(saveHeaderEdit(spxsKind(), in, prompt, &verdict).isEmpty());
    EXPECT_EQ(verdict, HeaderEditVerdict::StayOpen);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("该单据中至少一种商品库存不足")));
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=5 where ck_sn='100002'"));
    // A day earlier: the next number of that day, lines and all.
    in.date = yesterday();
    const QString moved = saveHeaderEdit(spxsKind(), in, prompt, &verdict);
    EXPECT_EQ(moved.mid(2, 6), Clock::today().addDays(-1).toString(QStringLiteral("yyMMdd")));
    EXPECT_EQ(rowTexts(QStringLiteral("select ck_sn,ls_xsrq from jxc_lsxsd where id=?"), {id}),
              QStringList{QStringLiteral("100002 ") + yesterday()});
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=?"), {moved}),
              QStringLiteral("2"));
}

// The query views: audited sales of the period by customer, per goods and per ledger row,
// a sale dated 23:59:30 on the last day included.
TEST_F(SaleTest, QueryViewsOverThePeriod) {
    setParameter(QStringLiteral("cs_cs014"), 1);
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 2, 15, 10);
    SaveInput in = input(no, 30, 0);
    in.dateTime = today() + QStringLiteral(" 23:59:30");
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    const SaveResult saved = saveDocument(spxsKind(), in, prompt);
    prompt.setDefaultAnswer(Prompt::Answer::No);
    ASSERT_TRUE(saved.saved);
    EXPECT_EQ(getScalar(QStringLiteral("select ls_xsrq from jxc_lsxsd where gl_djh=?"), {no}),
              today() + QStringLiteral(" 23:59:30"));
    ASSERT_EQ(checkSale(saved.headerId, prompt), no);
    const QString from = today();
    const QString to = today() + QStringLiteral(" 23:59:59");
    struct Case {
        DocView view;
        QString customer;
        int rows;
    };
    for (const Case& c : {Case{DocView::Documents, QString(), 1},
                          Case{DocView::Documents, QStringLiteral("PTKH"), 1},
                          Case{DocView::Documents, QStringLiteral("无此客户"), 0},
                          Case{DocView::Documents, QStringLiteral("全部客户"), 1},
                          Case{DocView::Summary, QString(), 1},
                          Case{DocView::Details, QStringLiteral("普通"), 1}}) {
        QVariantList binds;
        const QString sql = saleQuerySql(c.view, c.customer, from, to, binds);
        EXPECT_EQ(selectRecords(sql, binds).size(), c.rows) << sql.toStdString();
    }
    QVariantList binds;
    const auto details = selectRecords(saleQuerySql(DocView::Details, {}, from, to, binds), binds);
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(num(details.first().value(QStringLiteral("lr"))), QStringLiteral("10"));
    EXPECT_EQ(num(details.first().value(QStringLiteral("lrl"))), QStringLiteral("33.333333"));
    // Over all time the 明细表 is counted from the same rows, with the same columns.
    QVariantList allBinds, countingBinds;
    const QString allTo = QStringLiteral("9999-12-31 23:59:59");
    const QString counting =
        saleCountingSql(DocView::Details, {}, QStringLiteral("2000-01-01"), allTo, countingBinds);
    ASSERT_FALSE(counting.isEmpty());
    EXPECT_EQ(selectRecords(counting + QStringLiteral(" order by a.id"), countingBinds),
              selectRecords(
                  saleQuerySql(DocView::Details, {}, QStringLiteral("2000-01-01"), allTo, allBinds),
                  allBinds));
    binds.clear();
    EXPECT_EQ(
        selectRecords(saleGoodsLedgerSql(QStringLiteral("G1"), {}, from, to, binds), binds).size(),
        1);
}

// The customer key finds a customer's name as it was stored: as typed (an import keeps it so,
// with ; - ( ) and the like) or as the customer window stores it; a LIKE wildcard of the key
// matches only itself.
TEST_F(SaleTest, QueryFindsCustomersByTheirNamesAsStored) {
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,"
                           "ls_note,a_name,ls_status,ls_jsfs,ls_yhje) values ('XS24030110001',"
                           "'100001','100001','2024-03-01',10,10,'100001','','admin',1,0,0)"));
    const QString typed = QStringLiteral("丙'丁;100% \"东\"");
    const QList<std::tuple<QString, QString, int>> cases{
        {QStringLiteral("甲-乙;(北京)/3.5"), QStringLiteral("甲-乙;(北京)/3.5"), 1},
        {typed, typed, 1},
        {partnerStoredText(typed), typed, 1},
        {QStringLiteral("型_1"), QStringLiteral("型_1"), 1},
        {QStringLiteral("型X1"), QStringLiteral("型_1"), 0},
    };
    for (const auto& [stored, key, found] : cases) {
        SCOPED_TRACE(stored.toStdString() + " / " + key.toStdString());
        execSql(QStringLiteral("update jxc_khxx set kh_name=? where kh_sn='100001'"), {stored});
        QVariantList binds;
        const QString sql = saleQuerySql(DocView::Documents, key, QStringLiteral("2024-03-01"),
                                         QStringLiteral("2024-03-01 23:59:59"), binds);
        EXPECT_EQ(selectRecords(sql, binds).size(), found);
    }
}

// Over a month of a longer ledger the 明细表, which totals the profit, is counted from its rows
// found goods item by goods item: the same rows and columns as shown, whatever the customer
// typed, the other kinds' rows, the rows of unknown customers and the other months.
TEST_F(SaleTest, DetailsOfAMonthAreCountedFromTheSameRows) {
    if (onTestServer())
        GTEST_SKIP() << "a server counts the shown statement as it is read";
    // 360 rows over a year, of three goods items, sales and receipts, half of them of a
    // customer who is not on file.
    execSql(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i+1 from n where i<360) insert into "
        "jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,ghs_sn,ghs_name,gl_dj,"
        "gl_sl,gl_zje,gl_zcb,gl_lr,gl_kc,gl_kczje) select case when i%4=0 then 'cj' else 'xs' "
        "end,'XS'||(80000000+i),date('2024-01-01','+'||i||' days'),'G'||(i%3+1),'商品','100001',"
        "'主仓库',case when i%2=0 then '100001' else '199999' end,'客户',2,1,2,1,i*0.25,0,0 "
        "from n"));
    const QString from = QStringLiteral("2024-06-01");
    const QString to = QStringLiteral("2024-06-30 23:59:59");
    for (const QString& customer :
         {QString(), QStringLiteral("普通"), QStringLiteral("无此客户")}) {
        QVariantList binds, countingBinds;
        const QString counting =
            saleCountingSql(DocView::Details, customer, from, to, countingBinds);
        ASSERT_FALSE(counting.isEmpty());
        const auto shown =
            selectRecords(saleQuerySql(DocView::Details, customer, from, to, binds), binds);
        EXPECT_EQ(shown.size(), customer == u"无此客户" ? 0 : 7);
        EXPECT_EQ(selectRecords(counting + QStringLiteral(" order by a.id"), countingBinds), shown)
            << customer.toStdString();
    }
}

// A sale's lines keep their amounts as the window shows them, to the amount decimals, however
// they entered; the ledger rows book them and the due and the receivable are their sum (24.10,
// not the rounded sum 24.09 of the unrounded products). A whole return copies them as kept.
TEST_F(SaleTest, LinesKeepTheirAmountsAsShownAndTheLedgerBooksThem) {
    setParameter(QStringLiteral("cs_xsws"), 2);
    const QString no = reserve();
    // The line dialog: 2.5 × 4.21 = 10.525; with a rate the amount is price × rate × quantity.
    LineEntry e;
    e.setTypedAmountSetsRate(true);
    e.load(4.21, 2.5);
    EXPECT_EQ(e.amount(), 10.53);
    LineValues line = e.stored(QStringLiteral("G1"), {});
    line.extra = saleLineExtras(10, line.qty);
    addOwnLine(spxsKind(), target(no), line);
    e.load(1.005, 2, 0.5);
    EXPECT_EQ(e.amount(), 1.01);
    line = e.stored(QStringLiteral("G2"), {});
    line.extra = saleLineExtras(20, line.qty);
    addOwnLine(spxsKind(), target(no), line);
    // A line the picker collected.
    e.load(8.37, 1.5);
    line = e.stored(QStringLiteral("G1"), {});
    line.extra = saleLineExtras(10, line.qty);
    addScratch(spxsKind(), line);
    EXPECT_EQ(copyScratchToDocument(spxsKind(), target(no), prompt), no);

    const QString lineAmounts =
        QStringLiteral("select ls_zje from jxc_lsxssp where gl_djh=? order by id");
    EXPECT_EQ(storedNumbers(lineAmounts, {no}), (QList<double>{10.53, 1.01, 12.56}));
    EXPECT_EQ(saleTotals(no, 0).due, 24.10);

    const qint64 id = save(no, 0, 1);
    EXPECT_EQ(checkSale(id, prompt), no);
    EXPECT_EQ(storedNumbers(QStringLiteral("select ls_yfje from jxc_lsxsd where gl_djh=?"), {no}),
              QList<double>{24.10});
    EXPECT_EQ(storedNumbers(QStringLiteral("select gl_zje from jxc_goodslist where gl_djh=? "
                                           "order by id"),
                            {no}),
              (QList<double>{10.53, 1.01, 12.56}));
    EXPECT_EQ(storedNumbers(QStringLiteral("select k_yfje from jxc_ysyfk where gl_djh=?"), {no}),
              QList<double>{24.10});

    // A sale whose lines an older version left unrounded comes back whole as kept.
    execSql(QStringLiteral("update jxc_lsxssp set ls_zje=10.525 where ls_zje=10.53"));
    const QString back = takeWindowNumber(xsthKind(), QString(), today());
    ASSERT_TRUE(copySaleToReturn(no, back).found);
    EXPECT_EQ(storedNumbers(QStringLiteral("select th_zje from jxc_xsthsp where gl_djh=? "
                                           "order by id"),
                            {back}),
              (QList<double>{10.53, 1.01, 12.56}));
    EXPECT_EQ(customerReturnDue(back), 24.10);
}
