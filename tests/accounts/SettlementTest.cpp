#include "SettlementHistory.h"
#include "support/KilledChild.h"
#include "support/OperatorsMeanwhile.h"

#include "accounts/AccountKinds.h"
#include "accounts/LedgerReportLogic.h"
#include "accounts/NzjsLogic.h"
#include "accounts/RegistrationLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ServerBackup.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/UnfinishedCopy.h"
#include "engine/Backup.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/PurchasePosting.h"
#include "engine/Unposting.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <iostream>
#include <utility>

namespace {

const QDateTime kNow(QDate(2024, 3, 10), QTime(9, 30, 5));

class SettlementTest : public SettlementHistoryTest {
protected:
    // Later business on the set: a sale, a back-dated purchase receipt and customer receipt
    // after the settlement date, the balance recompute of both sides from the first day,
    // and the un-audit of a sale and a purchase receipt after the settlement date.
    void laterBusiness() {
        postTrade(QStringLiteral("XS"), QStringLiteral("XS24031010001"),
                  QStringLiteral("2024-03-10"), QStringLiteral("G1"), 9, 20);
        postTrade(QStringLiteral("CJ"), QStringLiteral("CJ24022010001"),
                  QStringLiteral("2024-02-20"), QStringLiteral("G1"), 25, 9.9);
        postTrade(QStringLiteral("XS"), QStringLiteral("XS24022110001"),
                  QStringLiteral("2024-02-21"), QStringLiteral("G3"), 1, 8,
                  QStringLiteral("100001"));
        addAudited(receiptKind(), QStringLiteral("100002"), QStringLiteral("2024-02-17"), 33.3);
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        ASSERT_TRUE(
            recomputeBalances(receivableReport(), {}, false, QStringLiteral("2000-01-01"), prompt));
        ASSERT_TRUE(
            recomputeBalances(payableReport(), {}, false, QStringLiteral("2000-01-01"), prompt));
        ASSERT_EQ(unpostSale(QStringLiteral("XS24030110001"), prompt), UnpostOutcome::Unposted)
            << prompt.last().toStdString();
        ASSERT_EQ(unpostPurchase(QStringLiteral("CJ24030310001"), prompt), UnpostOutcome::Unposted)
            << prompt.last().toStdString();
    }

    // What the later business leaves after the settlement date.
    static QStringList afterTheDate() {
        QStringList out = books();
        out << joinRows(
            QStringLiteral(
                "select gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_zje,gl_dj,gl_cbj,gl_zcb,gl_lr,"
                "gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where gl_kdrq>? order "
                "by "
                "g_sn,ck_sn,gl_kdrq,gl_djh"),
            {kDate});
        out << joinRows(
            QStringLiteral("select gl_djh,k_rq,k_type,k_ghskh,k_yfje,k_sfje,k_ljje from "
                           "jxc_ysyfk where k_rq>? order by k_type,k_ghskh,k_rq,gl_djh"),
            {kDate});
        return out;
    }
};

} // namespace

TEST_F(SettlementTest, BooksBeforeEqualBooksAfterAndTheSettledPeriodIsGone) {
    const QStringList before = books();
    const QStringList indexes = ledgerIndexes();
    const bool file = !onServer(kWorkConnection);
    const QString cacheSize = file ? getScalar(QStringLiteral("pragma cache_size")) : QString();
    const QList<ArchiveItem> items = archiveItems(kDate);
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    ASSERT_EQ(runSettlement(kDate, prompt, {}, kNow), SettlementOutcome::Done);
    const QString backup = dataFile(QStringLiteral("默认帐套(数据结算)24_03_10_09_30_05.DAT"));
    EXPECT_EQ(prompt.texts(),
              (QStringList{
                  QStringLiteral("数据结算前将备份数据库。\r\n\r\n结算日期【2024-02-15】及之前"
                                 "的所有数据将被删除。\r\n\r\n其中有2张未审核的单据也将被删除："
                                 "\r\n商品销售单 XS24020610001 2024-02-06 操作员：admin\r\n"
                                 "应收款登记 YS24020510001 2024-02-05 操作员：admin\r\n\r\n"
                                 "您确定要进行数据结算吗！"),
                  QStringLiteral("备份成功！备份文件保存在：") + QDir::toNativeSeparators(backup),
                  QStringLiteral("结算完成！\r\n\r\n已删除未审核的单据2张（已记入操作日志）。")}));
    EXPECT_TRUE(QFileInfo(backup).size() > 0);

    // Money is neither made nor lost, and the ledger keeps every index.
    EXPECT_EQ(books(), before);
    EXPECT_EQ(ledgerIndexes(), indexes);
    // The indexes were made in a smaller page cache; the connection has its own back.
    if (file) {
        EXPECT_EQ(getScalar(QStringLiteral("pragma cache_size")), cacheSize);
    }

    // The archive: one row per kind of document, as counted before the deletion (the
    // requisition at the running average of its goods, 10.49).
    EXPECT_EQ(joinRows(QStringLiteral("select nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je from jxc_nj "
                                      "order by id")),
              (QStringList{
                  "2024-03-10/2024-02-15/采购进货单/3/180/1737",
                  "2024-03-10/2024-02-15/采购退货单/1/5/60",
                  "2024-03-10/2024-02-15/商品销售单/3/32/492",
                  "2024-03-10/2024-02-15/顾客退货单/1/2/36",
                  "2024-03-10/2024-02-15/库存调拨单/2/21/0",
                  "2024-03-10/2024-02-15/商品报损单/2/9/55.2",
                  "2024-03-10/2024-02-15/商品报溢单/1/1/7.3",
                  "2024-03-10/2024-02-15/库存盘点单/1/36/38",
                  "2024-03-10/2024-02-15/部门领用单/1/6/62.98",
                  "2024-03-10/2024-02-15/部门退回单/1/2/-21",
                  "2024-03-10/2024-02-15/生产入库单/1/40/222",
                  "2024-03-10/2024-02-15/生产退库单/1/4/22.2",
                  "2024-03-10/2024-02-15/生产加工单/1/8/44.4",
                  "2024-03-10/2024-02-15/生产计划单/1/12/66.6",
              }));
    EXPECT_EQ(items.size(), 14);

    // No document, registration or log entry up to the date is left, pending ones included;
    // the unsaved line and the sale of the settlement day with its time stay.
    for (const auto& [table, column] : {std::pair{"jxc_jhd", "j_jhrq"},
                                        {"jxc_thd", "th_thrq"},
                                        {"jxc_lsxsd", "ls_xsrq"},
                                        {"jxc_xsthd", "th_xsrq"},
                                        {"jxc_kcdbd", "db_dbrq"},
                                        {"jxc_bsd", "bs_bsrq"},
                                        {"jxc_byd", "by_byrq"},
                                        {"jxc_kcpd", "pd_rq"},
                                        {"jxc_bmlyd", "ly_rq"},
                                        {"jxc_scrkd", "sc_rq"},
                                        {"jxc_scjgd", "jg_scrq"},
                                        {"jxc_plan", "jg_rq"},
                                        {"jxc_ysyfk_dj", "k_rq"},
                                        {"jxc_log", "log_time"}})
        EXPECT_EQ(getScalar(QStringLiteral("select count(*) from %1 where %2<=?")
                                .arg(QLatin1String(table), QLatin1String(column)),
                            {kDate}),
                  QStringLiteral("0"))
            << table;
    EXPECT_EQ(columnTexts(QStringLiteral("select gl_djh from jxc_lsxssp order by id")),
              (QStringList{"XS24020710001", "XS24021510002", "XS24030110001"}));
    EXPECT_EQ(columnTexts(QStringLiteral("select gl_djh from jxc_lsxsd order by id")),
              (QStringList{"XS24021510002", "XS24030110001"}));
    for (const char* lines :
         {"jxc_jhsp", "jxc_thsp", "jxc_xsthsp", "jxc_dbsp", "jxc_bssp", "jxc_bysp", "jxc_kcpdsp",
          "jxc_bmlysp", "jxc_scrksp", "jxc_scjgdlb", "jxc_scjgdpl", "jxc_planlb", "jxc_planpl"})
        EXPECT_EQ(getScalar(QStringLiteral("select count(*) from %1 where gl_djh<'XX' and "
                                           "substr(gl_djh,3,6)<='240215'")
                                .arg(QLatin1String(lines))),
                  QStringLiteral("0"))
            << lines;

    // One opening row per goods item and warehouse, at its running values, brought in from nothing.
    EXPECT_EQ(joinRows(QStringLiteral("select g_sn,ck_sn,gl_flag,gl_djh,gl_sl,gl_dj,gl_zje,gl_sqsl,"
                                      "gl_sqje,gl_kc,gl_pjjj,gl_kczje,ghs_name,gl_note from "
                                      "jxc_goodslist where gl_kdrq<=? order by g_sn,ck_sn"),
                       {kDate})
                  .size(),
              5);
    const QStringList carried = joinRows(
        QStringLiteral("select gl_flag,gl_djh,gl_kdrq,ghs_name,gl_note from jxc_goodslist where "
                       "gl_kdrq<=? group by gl_flag,gl_djh,gl_kdrq,ghs_name,gl_note"),
        {kDate});
    EXPECT_EQ(carried, QStringList{"qc//2024-02-15/数据结算结转/数据结算结转"});
    EXPECT_EQ(joinRows(QStringLiteral("select gl_sl,gl_kc,gl_zje,gl_kczje,gl_dj,gl_pjjj from "
                                      "jxc_goodslist where gl_kdrq<=? and (gl_sl<>gl_kc or "
                                      "gl_zje<>gl_kczje or gl_dj<>gl_pjjj or gl_sqsl<>0 or "
                                      "gl_sqje<>0)"),
                       {kDate}),
              QStringList{});
    // Of the row it was, a carried row keeps no cost or profit: it moved nothing.
    EXPECT_EQ(joinRows(QStringLiteral("select g_sn,ck_sn,gl_cbj,gl_zcb,gl_lr from jxc_goodslist "
                                      "where gl_kdrq<=? and (gl_cbj is not null or gl_zcb is "
                                      "not null or gl_lr<>0)"),
                       {kDate}),
              QStringList{});
    // G3 in warehouse 2 holds nothing and keeps its opening row at quantity 0.
    EXPECT_EQ(joinRows(QStringLiteral("select gl_sl,gl_kczje from jxc_goodslist where g_sn='G3' "
                                      "and ck_sn='100002'")),
              QStringList{"0/0"});

    // One carried balance per party whose balance is not 0: the seed customer, whose
    // account was settled to 0 before the date, keeps none.
    EXPECT_EQ(joinRows(QStringLiteral(
                           "select k_type,k_ghskh,gl_djh,k_sfje,k_yhje,k_qcje,k_djtxt,k_note,k_rq,"
                           "case when k_yfje=k_ljje then 1 else 0 end from jxc_ysyfk "
                           "where k_rq<=? order by k_type,k_ghskh"),
                       {kDate}),
              (QStringList{"ghs/100001//0/0/0/数据结算结转/数据结算结转/2024-02-15/1",
                           "ghs/100002//0/0/0/数据结算结转/数据结算结转/2024-02-15/1",
                           "kh/100002//0/0/0/数据结算结转/数据结算结转/2024-02-15/1"}));

    // The same date, or an earlier one, is refused.
    prompt.clear();
    for (const QString& date : {kDate, QStringLiteral("2024-01-31")}) {
        EXPECT_EQ(runSettlement(date, prompt, {}, kNow), SettlementOutcome::Refused);
        EXPECT_EQ(prompt.last(), date + QStringLiteral("日期已经结算过了，不能重复结算！"));
    }
}

// A settlement closes days lived: a date after the day it runs is refused before its question
// and its backup, by the settlement itself too, and nothing changes.
TEST_F(SettlementTest, ADateAfterTodayIsRefusedBeforeTheQuestionAndTheBackup) {
    const QStringList before = everything();
    for (const QString& date : {QStringLiteral("2024-03-11"), QStringLiteral("2027-01-31")}) {
        prompt.clear();
        EXPECT_EQ(runSettlement(date, prompt, {}, kNow), SettlementOutcome::Refused);
        EXPECT_EQ(
            prompt.texts(),
            QStringList{QStringLiteral("结算日期【") + date +
                        QStringLiteral("】在今天（2024-03-10）之后，不能结算尚未到来的日期！")});
        EXPECT_THROW(settlePeriod(date, QStringLiteral("2024-03-10")), DbError);
    }
    EXPECT_FALSE(QFileInfo::exists(settlementBackupPath(kNow)));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(futureSettlementRefusal(QStringLiteral("2024-03-10"), QStringLiteral("2024-03-10")),
              QString());
}

// A sale, back-dated receipts after the date, the recompute and un-audits after the date give
// on the settled set what they give on the unsettled one.
// The archive keeps a quantity at the quantity decimals (three here) and an amount at the
// amount decimals (two), the stocktake's book quantity as a quantity: lines and headers that
// hold more places (a processing line's 8.0044 at 44.4044, a book quantity of 38.0044, a
// requisition line's 0.0004 returned) keep only those places.
TEST_F(SettlementTest, TheArchiveKeepsItsFiguresAtTheirDecimals) {
    execSql(QStringLiteral("update jxc_xtcs set cs_cbjs=3"));
    ASSERT_TRUE(loadParameters(prompt));
    execSql(QStringLiteral("update jxc_scjgdlb set jg_sl=jg_sl+0.0044,jg_zcb=jg_zcb+0.0044"));
    execSql(QStringLiteral("update jxc_kcpd set pd_sl=pd_sl+0.0044,kc_sl=kc_sl+0.0044"));
    execSql(QStringLiteral("update jxc_bmlysp set ly_hhsl=coalesce(ly_hhsl,0)+0.0004"));
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    ASSERT_EQ(runSettlement(kDate, prompt, {}, kNow), SettlementOutcome::Done);
    QList<double> figures;
    // The requisition line it archived for returns after it.
    for (const QSqlRecord& r : selectRecords(QStringLiteral("select ly_sl,ly_hhsl from jxc_njly")))
        figures << r.value(0).toDouble() << r.value(1).toDouble();
    EXPECT_EQ(figures, (QList<double>{6, 0}));
    figures.clear();
    for (const QSqlRecord& r :
         selectRecords(QStringLiteral("select nj_sl,nj_je from jxc_nj where nj_xm in (?,?) "
                                      "order by id"),
                       {QStringLiteral("库存盘点单"), QStringLiteral("生产加工单")}))
        figures << r.value(0).toDouble() << r.value(1).toDouble();
    EXPECT_EQ(figures, (QList<double>{36.004, 38.004, 8.004, 44.4}));
}

TEST_F(SettlementTest, LaterBusinessReadsTheCarriedRowsAsTheHistory) {
    ASSERT_TRUE(backupDatabase(databasePath(QStringLiteral("unsettled.db"))));
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    ASSERT_EQ(runSettlement(kDate, prompt, {}, kNow), SettlementOutcome::Done);
    laterBusiness();
    const QStringList settled = afterTheDate();

    // A server set's backup is a dump: it is restored into a database of its own.
    QString unsettled = QStringLiteral("unsettled.db");
    if (onTestServer()) {
        const ServerTarget copy = emptyServerDatabase();
        QString why;
        ASSERT_TRUE(restoreServerDatabase(copy, databasePath(unsettled), {}, &why))
            << why.toStdString();
        unsettled = serverKey(copy);
    }
    connectDatabase(unsettled);
    laterBusiness();
    EXPECT_EQ(afterTheDate(), settled);
}

// A failure in the middle leaves every table as it was; so does a failed backup.
// A list still reading the ledger (a window part way through its rows) does not stop the
// settlement: the ledger keeps its indexes through it instead of having them made again.
TEST_F(SettlementTest, AListStillReadingTheLedgerDoesNotStopIt) {
    SKIP_ON_TEST_SERVER();
    const QStringList before = books();
    const QStringList indexes = ledgerIndexes();
    QSqlQuery reading(QSqlDatabase::database(kWorkConnection));
    ASSERT_TRUE(reading.exec(QStringLiteral("select id from jxc_goodslist order by id")));
    ASSERT_TRUE(reading.next());

    settlePeriod(kDate, QStringLiteral("2024-03-10"), {});
    reading.finish();
    EXPECT_EQ(books(), before);
    EXPECT_EQ(ledgerIndexes(), indexes);
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_goodslist where gl_kdrq<? "
                                       "or (gl_kdrq=? and gl_flag<>'qc')"),
                        {kDate, kDate}),
              QStringLiteral("0"));
}

// Another program on the set reads on through the settlement: a search it started before
// finishes on what it began with, and its statements prepared before read the settled ledger
// through the indexes made again.
TEST_F(SettlementTest, AnotherProgramReadsOnThroughIt) {
    SKIP_ON_TEST_SERVER();
    const QString byNumber = QStringLiteral(
        "select gl_djh||'/'||count(*) from jxc_goodslist indexed by ix_jxc_goodslist_2 where "
        "gl_djh>'' group by gl_djh order by gl_djh");
    const QString other = QStringLiteral("another-program");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        db.setDatabaseName(QSqlDatabase::database(kWorkConnection).databaseName());
        ASSERT_TRUE(db.open());
        QSqlQuery documents(db);
        ASSERT_TRUE(documents.prepare(byNumber));
        const auto read = [&documents] {
            QStringList rows;
            EXPECT_TRUE(documents.exec());
            while (documents.next())
                rows << documents.value(0).toString();
            return rows;
        };
        const QStringList before = read();
        QSqlQuery searching(db);
        ASSERT_TRUE(searching.exec(QStringLiteral("select count(*) from jxc_goodslist")));
        ASSERT_TRUE(searching.next());
        const QString rowsBefore = searching.value(0).toString();
        QSqlQuery walking(db);
        ASSERT_TRUE(walking.exec(QStringLiteral("select id from jxc_goodslist order by id")));
        ASSERT_TRUE(walking.next());

        settlePeriod(kDate, QStringLiteral("2024-03-10"), {});
        int walked = 1;
        while (walking.next())
            ++walked;
        EXPECT_EQ(QString::number(walked), rowsBefore);
        walking.finish();
        searching.finish();

        const QStringList after = read();
        EXPECT_NE(after, before);
        EXPECT_EQ(after, joinRows(byNumber));
    }
    QSqlDatabase::removeDatabase(other);
}

TEST_F(SettlementTest, FailuresChangeNothing) {
    const QStringList before = everything();
    for (int failAt : {2, 9, 14, 17}) {
        EXPECT_THROW(settlePeriod(kDate, QStringLiteral("2024-03-10"),
                                  [failAt](int step, int, const QString&) {
                                      if (step == failAt)
                                          throw DbError(QStringLiteral("disk I/O error"));
                                  }),
                     DbError)
            << failAt;
        EXPECT_EQ(everything(), before) << failAt;
    }
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    EXPECT_EQ(runSettlement(
                  kDate, prompt,
                  [](int step, int, const QString&) {
                      if (step == 16)
                          throw DbError(QStringLiteral("disk I/O error"));
                  },
                  kNow),
              SettlementOutcome::Failed);
    EXPECT_EQ(prompt.last(),
              QStringLiteral("数据结算失败，数据没有任何改变。\r\n\r\ndisk I/O error"));
    EXPECT_EQ(everything(), before);

    // The backup cannot be written: nothing is settled.
    const QDateTime later = kNow.addSecs(60);
    ASSERT_TRUE(QDir().mkpath(settlementBackupPath(later)));
    prompt.clear();
    EXPECT_EQ(runSettlement(kDate, prompt, {}, later), SettlementOutcome::BackupFailed);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("备份数据库失败，数据结算没有进行！")));
    EXPECT_EQ(everything(), before);

    // No on the question: nothing either.
    prompt.script({Prompt::Answer::No});
    EXPECT_EQ(runSettlement(kDate, prompt, {}, kNow), SettlementOutcome::Cancelled);
    EXPECT_EQ(everything(), before);
}

namespace {

// A receipt another operator saved and has not audited, dated the day before the settlement
// date.
const QString kOthersReceipt = QStringLiteral("CJ24021410001");

void othersPendingReceipt() {
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,"
                           "a_name,j_status,j_jsfs,j_yhje) values (?,'100002','100001',"
                           "'2024-02-14',20,0,'100001','李四',0,0,0)"),
            {kOthersReceipt});
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje,a_name) values "
                           "(?,'G1',2,10,20,'李四')"),
            {kOthersReceipt});
}

const QString kPendingNamed = QStringLiteral("其中有3张未审核的单据也将被删除：\r\n"
                                             "采购进货单 CJ24021410001 2024-02-14 操作员：李四\r\n"
                                             "商品销售单 XS24020610001 2024-02-06 操作员：admin\r\n"
                                             "应收款登记 YS24020510001 2024-02-05 操作员：admin");

} // namespace

// The question names every pending document the settlement would delete, another operator's
// among them; No changes nothing, Yes deletes them, counts them and logs each.
TEST_F(SettlementTest, TheQuestionNamesThePendingDocumentsItWouldDelete) {
    othersPendingReceipt();
    const QString question =
        QStringLiteral("数据结算前将备份数据库。\r\n\r\n结算日期【2024-02-15】及之前的所有数据将被"
                       "删除。\r\n\r\n") +
        kPendingNamed + QStringLiteral("\r\n\r\n您确定要进行数据结算吗！");

    const QStringList before = everything();
    prompt.script({Prompt::Answer::No});
    EXPECT_EQ(runSettlement(kDate, prompt, {}, kNow), SettlementOutcome::Cancelled);
    EXPECT_EQ(prompt.texts(), QStringList{question});
    EXPECT_EQ(everything(), before);
    EXPECT_FALSE(QFileInfo::exists(settlementBackupPath(kNow)));

    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    ASSERT_EQ(runSettlement(kDate, prompt, {}, kNow), SettlementOutcome::Done);
    EXPECT_EQ(prompt.texts().value(0), question);
    EXPECT_EQ(prompt.last(),
              QStringLiteral("结算完成！\r\n\r\n已删除未审核的单据3张（已记入操作日志）。"));
    EXPECT_EQ(
        getScalar(QStringLiteral("select count(*) from jxc_jhd where gl_djh=?"), {kOthersReceipt}),
        QStringLiteral("0"));
    EXPECT_EQ(columnTexts(QStringLiteral("select a_name||' '||log_note from jxc_log where "
                                         "log_note like '数据结算%' order by id")),
              (QStringList{
                  QStringLiteral("admin 数据结算删除未审核采购进货单：CJ24021410001（2024-02-14，"
                                 "操作员：李四）"),
                  QStringLiteral("admin 数据结算删除未审核商品销售单：XS24020610001（2024-02-06，"
                                 "操作员：admin）"),
                  QStringLiteral("admin 数据结算删除未审核应收款登记：YS24020510001（2024-02-05，"
                                 "操作员：admin）"),
              }));
}

// A pending document saved in the period while the question stood was named to nobody: the
// settlement stops, names it, and changes nothing.
TEST_F(SettlementTest, APendingDocumentSavedWhileTheQuestionStandsStopsIt) {
    QStringList before;
    OperatorsMeanwhile others([&] {
        othersPendingReceipt();
        before = everything();
    });
    EXPECT_EQ(runSettlement(kDate, others, {}, kNow), SettlementOutcome::Failed);
    EXPECT_EQ(others.texts.last(),
              QStringLiteral("数据结算失败，数据没有任何改变。\r\n\r\n询问之后又有未审核的单据"
                             "保存在结算期间内：\r\n采购进货单 CJ24021410001 2024-02-14 操作员："
                             "李四\r\n\r\n请重新进行数据结算。"));
    EXPECT_EQ(everything(), before);
}

// The settlement a killed program was running at JXC_SETTLE_DATE on the set logged in, stopped
// during its backup where the parent kills it.
TEST(DISABLED_KilledSettlementChild, Settle) {
    stopWhereTheParentSays();
    const auto module = logInAsTheParentDid();
    ScriptedPrompt prompt;
    const SettlementOutcome outcome =
        runSettlement(qEnvironmentVariable("JXC_SETTLE_DATE"), prompt, {}, kNow);
    std::cout << "NOT STOPPED " << int(outcome) << ' ' << prompt.texts().join('|').toStdString()
              << std::endl;
}

// A settlement killed during the copy of its backup has settled nothing, and the next start
// removes the part of the backup (and its journal) it left in the data folder: the backup is
// absent, the set as it was.
TEST_F(SettlementTest, ItsBackupKilledDuringTheCopyLeavesNothingAfterTheNextStart) {
    const QStringList before = everything();
    const QString backup = settlementBackupPath(kNow);
    QMap<QString, QString> env = childOfTheSetLoggedIn();
    env.insert(QStringLiteral("JXC_SETTLE_DATE"), kDate);
    const QString output = killDuringTheCopy(
        QStringLiteral("DISABLED_KilledSettlementChild.Settle"), env, ".DAT.part");
    ASSERT_TRUE(output.endsWith("KILLED")) << output.toStdString();
    ASSERT_TRUE(QFileInfo::exists(backup + ".part"));

    removeUnfinishedCopies();
    EXPECT_EQ(QDir(QFileInfo(backup).absolutePath())
                  .entryList({QStringLiteral("*.DAT*")}, QDir::Files | QDir::Hidden),
              QStringList());
    EXPECT_EQ(everything(), before);
}

// Past 20 pending documents the question names the first 20 and counts the rest.
TEST(SettlementQuestion, NamesTwentyAndCountsTheRest) {
    QList<PendingDocument> pending;
    for (int i = 1; i <= 22; ++i)
        pending << PendingDocument{QStringLiteral("商品销售单"),
                                   QStringLiteral("XS240201%1").arg(10000 + i),
                                   QStringLiteral("2024-02-01"), QStringLiteral("王五")};
    const QStringList lines =
        settlementQuestion(QStringLiteral("2024-02-15"), pending).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(4), QStringLiteral("其中有22张未审核的单据也将被删除："));
    EXPECT_EQ(lines.value(5), QStringLiteral("商品销售单 XS24020110001 2024-02-01 操作员：王五"));
    EXPECT_EQ(lines.value(24), QStringLiteral("商品销售单 XS24020110020 2024-02-01 操作员：王五"));
    EXPECT_EQ(lines.value(25), QStringLiteral("……另有2张未列出（结算后逐张记入操作日志）"));
    EXPECT_EQ(lines.last(), QStringLiteral("您确定要进行数据结算吗！"));
    EXPECT_EQ(settlementQuestion(QStringLiteral("2024-02-15"), {}),
              QStringLiteral("数据结算前将备份数据库。\r\n\r\n结算日期【2024-02-15】及之前的所有"
                             "数据将被删除。\r\n\r\n您确定要进行数据结算吗！"));
}
