// A settled period is closed: after 数据结算 nothing is saved, moved, imported, audited or
// un-audited on or before the settlement date, so the carried rows stay what the settlement
// made them.

#include "AccountsTestSupport.h"

#include "accounts/NzjsLogic.h"
#include "accounts/RegistrationLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "documents/HeaderEditLogic.h"
#include "documents/PendingDocs.h"
#include "engine/LineAmounts.h"
#include "engine/Parameters.h"
#include "engine/StockRepair.h"
#include "engine/Unposting.h"
#include "purchasing/CgjhLogic.h"
#include "sales/SpxsLogic.h"

#include <functional>

namespace {

const QString kDay0 = QStringLiteral("2024-03-01");
const QString kDay1 = QStringLiteral("2024-03-02");
const QString kSettled = QStringLiteral("2024-03-03");
const QString kAfter = QStringLiteral("2024-03-04");
const QString kSeed = QStringLiteral("100001");

QString refusal(const QString& date, const QString& ending) {
    return QStringLiteral("单据日期【") + date + QStringLiteral("】在已结算期间内（已结算至") +
           kSettled + QStringLiteral("），") + ending;
}

// A receipt of 10 × G1 at 10 on day 0 and a sale of 4 at 15 on day 1, both audited.
class ClosedPeriodTest : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        paraAuditOnSave = QStringLiteral("0");
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,"
                               "color_name,g_kc,g_pjjj,g_sj,g_jy,g_cgpl,g_xspl) values "
                               "('G1','螺丝','LS','个','','',0,0,15,0,0,0)"));
        audit(cgjhKind(), save(cgjhKind(), kDay0, 10, 10));
        audit(spxsKind(), save(spxsKind(), kDay1, 4, 15));
        prompt.clear();
    }

    static void settle() { settlePeriod(kSettled, QStringLiteral("2024-03-10")); }

    // A document of one line of G1 saved pending with the seed party, warehouse and handler,
    // paid in full; `dateTime` is the date the window's field shows (the date when empty).
    // The lines of a refused one are discarded, as closing its window without saving does.
    SaveResult save(const DocKind& kind, const QString& date, double qty, double price,
                    const QString& dateTime = {}) {
        DocTarget target;
        target.number = takeWindowNumber(kind, QString(), date);
        target.date = date;
        target.warehouse = kSeed;
        target.party = kSeed;
        LineValues line = kind.proposeLine(QStringLiteral("G1"), qty, target);
        line.goods = QStringLiteral("G1");
        line.qty = qty;
        line.price = price;
        line.amount = lineAmount(price, qty);
        addOwnLine(kind, target, line);
        SaveInput in;
        in.number = target.number;
        in.date = date;
        in.dateTime = dateTime.isEmpty() ? date : dateTime;
        in.party = kSeed;
        in.partyText = QStringLiteral("默认");
        in.warehouse = kSeed;
        in.warehouseText = QStringLiteral("默认仓库");
        in.handler = kSeed;
        in.handlerText = QStringLiteral("经办人");
        const double due = ownLinesDue(kind, target.number);
        in = &kind == &spxsKind() ? saleSaveInput(in, due, due, 0)
                                  : receiptSaveInput(in, due, due, 0);
        const SaveResult saved = saveDocument(kind, in, prompt);
        if (!saved.saved)
            deleteOwnLines(kind, target.number);
        return saved;
    }

    // The pending tab's audit of a saved document; answers the number posted.
    QString audit(const DocKind& kind, const SaveResult& saved) {
        const QString date = getScalar(
            QStringLiteral("select %1 from %2 where id=?").arg(kind.dateColumn, kind.headerTable),
            {saved.headerId});
        return auditPending(kind, {saved.headerId, saved.number, date}, prompt);
    }

    // What a program without the closed period did: its work lands inside the settled
    // period.
    static void olderProgram(const std::function<void()>& work) {
        execSql(QStringLiteral("update jxc_nj set nj_year=''"));
        work();
        execSql(QStringLiteral("update jxc_nj set nj_year=?"), {kSettled});
    }

    // The stock ledger, the stock rows, the goods totals and the party ledger.
    static QStringList books() {
        QStringList out = rowTexts(QStringLiteral(
            "select gl_flag,gl_djh,gl_kdrq,gl_sl,gl_dj,gl_zje,gl_kc,gl_pjjj,gl_kczje from "
            "jxc_goodslist order by gl_kdrq,id"));
        out << rowTexts(QStringLiteral("select g_sn,ck_sn,kc_sl,kc_cbj from jxc_kcsp"));
        out << rowTexts(QStringLiteral("select g_sn,g_kc,g_pjjj from jxc_goods order by g_sn"));
        out << rowTexts(QStringLiteral(
            "select gl_djh,k_rq,k_type,k_ghskh,k_ljje from jxc_ysyfk order by k_rq,id"));
        return out;
    }
};

} // namespace

TEST_F(ClosedPeriodTest, AReceiptDatedInsideIsRefusedAtEveryStep) {
    settle();
    const QStringList settled = books();
    // The sale's 4 left 6 at 10, carried on the settlement date; the customer owes nothing
    // (paid in full), so no party row is carried.
    EXPECT_EQ(settled, (QStringList{QStringLiteral("qc  2024-03-03 6 10 60 6 10 60"),
                                    QStringLiteral("G1 100001 6 10"),
                                    QStringLiteral("00000000 0 0"), QStringLiteral("G1 6 10")}));

    // The save of a new receipt dated day 1.
    EXPECT_FALSE(save(cgjhKind(), kDay1, 5, 8).saved);
    EXPECT_EQ(prompt.texts(), QStringList{refusal(kDay1, QStringLiteral("不能保存！"))});
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("0"));

    // The header edit of a later pending receipt moving it into the period.
    const SaveResult later = save(cgjhKind(), kAfter, 5, 8);
    ASSERT_TRUE(later.saved);
    prompt.clear();
    HeaderEditInput edit;
    edit.headerId = later.headerId;
    edit.number = later.number;
    edit.originalDate = kAfter;
    edit.date = kDay1;
    edit.party = kSeed;
    edit.warehouse = kSeed;
    edit.handler = kSeed;
    HeaderEditVerdict verdict = HeaderEditVerdict::Proceed;
    EXPECT_EQ(saveHeaderEdit(cgjhKind(), edit, prompt, &verdict), QString());
    EXPECT_EQ(verdict, HeaderEditVerdict::StayOpen);
    EXPECT_EQ(prompt.texts(), QStringList{refusal(kDay1, QStringLiteral("不能修改！"))});
    EXPECT_EQ(
        rowTexts(QStringLiteral("select gl_djh,j_jhrq from jxc_jhd where id=?"), {later.headerId}),
        QStringList{later.number + QStringLiteral(" ") + kAfter});

    // The audit of a pending receipt of day 1 that an older program saved: refused by the
    // pending tab, and by the posting itself on any other path.
    SaveResult inside;
    olderProgram([&] { inside = save(cgjhKind(), kDay1, 5, 8); });
    ASSERT_TRUE(inside.saved);
    prompt.clear();
    EXPECT_EQ(audit(cgjhKind(), inside), QString());
    EXPECT_EQ(prompt.texts(), QStringList{refusal(kDay1, QStringLiteral("不能审核！"))});
    EXPECT_THROW(cgjhKind().auditOne(inside.headerId), DbError);
    EXPECT_EQ(
        getScalar(QStringLiteral("select j_status from jxc_jhd where id=?"), {inside.headerId}),
        QStringLiteral("0"));
    EXPECT_EQ(books(), settled);

    // The un-audit of a receipt of day 1 that an older program posted.
    olderProgram([&] { ASSERT_EQ(audit(cgjhKind(), inside), inside.number); });
    const QStringList posted = books();
    prompt.clear();
    EXPECT_EQ(unpostPurchase(inside.number, prompt), UnpostOutcome::Refused);
    EXPECT_EQ(prompt.texts(), QStringList{refusal(kDay1, QStringLiteral("不能取消审核！"))});
    EXPECT_EQ(books(), posted);
}

// Sales compare as the settlement compared them: one stamped with a time on the settlement
// day sorts after the carried row.
TEST_F(ClosedPeriodTest, ASaleOfTheSettlementDayIsOpenOnlyWithItsTime) {
    settle();
    struct Case {
        const char* timed; // paraSalesTimeToSecond
        const char* dateTime;
        bool open;
    };
    const Case cases[] = {
        {"0", "2024-03-03", false},
        {"1", "2024-03-02 23:59:59", false},
        {"1", "2024-03-03 10:15:00", true},
        {"0", "2024-03-04", true},
    };
    double stock = 6;
    for (const Case& c : cases) {
        const QString dateTime = QString::fromLatin1(c.dateTime);
        SCOPED_TRACE(c.dateTime);
        paraSalesTimeToSecond = QString::fromLatin1(c.timed);
        prompt.clear();
        const SaveResult sale = save(spxsKind(), dateTime.left(10), 1, 15, dateTime);
        EXPECT_EQ(sale.saved, c.open);
        if (!c.open) {
            EXPECT_EQ(prompt.texts(), QStringList{refusal(dateTime, QStringLiteral("不能保存！"))});
            continue;
        }
        ASSERT_EQ(audit(spxsKind(), sale), sale.number) << prompt.last().toStdString();
        stock -= 1;
        // The sale follows the carried row at its cost.
        EXPECT_EQ(rowTexts(QStringLiteral("select gl_kdrq,gl_sl,gl_kc,gl_pjjj from "
                                          "jxc_goodslist where gl_djh=?"),
                           {sale.number}),
                  QStringList{dateTime + QStringLiteral(" 1 ") + QString::number(stock) +
                              QStringLiteral(" 10")});
    }
    EXPECT_EQ(getScalar(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='G1'")),
              QStringLiteral("4"));
}

TEST_F(ClosedPeriodTest, RegistrationsReceiptsAndPaymentsInsideAreRefused) {
    settle();
    struct Case {
        const char* name;
        const EntryKind& (*kind)();
    };
    const Case cases[] = {{"应收款登记", receivableKind},
                          {"收款登记", receiptKind},
                          {"应付款登记", payableKind},
                          {"付款登记", paymentKind}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EntryKind& kind = c.kind();
        prompt.clear();
        EXPECT_EQ(addEntry(kind, kSeed, kDay1, 50), QString());
        EXPECT_EQ(prompt.texts(), QStringList{refusal(kDay1, QStringLiteral("不能保存！"))});

        QString pending;
        QString audited;
        olderProgram([&] {
            pending = addEntry(kind, kSeed, kDay1, 50);
            audited = addAudited(kind, kSeed, kSettled, 20);
        });
        const QStringList before = books();
        prompt.clear();
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        EXPECT_FALSE(auditRegistration(kind, pending, prompt));
        EXPECT_FALSE(unCheck(kind, audited, prompt));
        EXPECT_EQ(prompt.texts(),
                  (QStringList{refusal(kDay1, QStringLiteral("不能审核！")),
                               refusal(kSettled, QStringLiteral("不能取消审核！"))}));
        EXPECT_EQ(books(), before);

        // After the settlement date both go through.
        EXPECT_FALSE(addAudited(kind, kSeed, kAfter, 30).isEmpty());
    }
}

// The stock tools find nothing to change on books that no document changed, settled or not.
TEST_F(ClosedPeriodTest, RecomputeAndCostSyncLeaveTheBooksAsTheyAre) {
    for (const bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "settled" : "not settled");
        if (settled)
            settle();
        paraSalesTimeToSecond = QStringLiteral("1");
        audit(spxsKind(), save(spxsKind(), kSettled, 2, 15, QStringLiteral("2024-03-03 10:00:00")));
        paraSalesTimeToSecond = QStringLiteral("0");
        audit(cgjhKind(), save(cgjhKind(), kAfter, 4, 13));
        audit(spxsKind(), save(spxsKind(), kAfter, 3, 15));
        const QStringList before = books() + tableRows(QStringLiteral("jxc_lsxssp"));
        recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
        EXPECT_EQ(books() + tableRows(QStringLiteral("jxc_lsxssp")), before);
        syncOutboundCost(QStringLiteral("2000-01-01"), kAllWarehousesKey);
        EXPECT_EQ(books() + tableRows(QStringLiteral("jxc_lsxssp")), before);
    }
}
