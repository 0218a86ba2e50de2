#include "support/AccountSetFixture.h"
#include "support/DatabaseProbe.h"

#include "AdminTestSupport.h"
#include "admin/BackupLogic.h"
#include "admin/GuideLogic.h"
#include "admin/MrytLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/ErrorLog.h"
#include "dataaccess/KeptWrites.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/Schema.h"
#include "dataaccess/SetIdentity.h"
#include "dataaccess/Transaction.h"
#include "dataaccess/WorkMeter.h"
#include "engine/Globals.h"
#include "engine/Numbering.h"
#include "engine/OperationLog.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace {

class ClearingTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        seeds = rowCounts();
        execSql("update jxc_goods set g_kc=5,ghs_sn='100009'");
        addOneRowEverywhere();
    }
    // Each table as the clearing should leave it: its seed rows when re-created, its seed
    // rows and the added one when kept; the set's identity, written anew, its one row.
    QMap<QString, int> expected(const QStringList& recreated, bool stamped = true) {
        QMap<QString, int> counts;
        for (auto it = seeds.cbegin(); it != seeds.cend(); ++it)
            counts[it.key()] = it.value() + (recreated.contains(it.key()) ? 0 : 1);
        if (stamped)
            counts[QStringLiteral("jxc_ztbs")] = 1;
        return counts;
    }
    void expectGoodsReset() {
        EXPECT_EQ(columnTexts("select distinct g_kc from jxc_goods"), QStringList{"0"});
        EXPECT_EQ(columnTexts("select distinct ghs_sn from jxc_goods"), QStringList{"100001"});
    }
    QStringList backupsInDataFolder() {
        return QDir(home->path()).entryList({"*.DAT"}, QDir::Files);
    }
    QMap<QString, int> seeds;
};

// Every table but the register of handed-out numbers, which every clearing keeps.
QStringList everyTableButTheRegister() {
    QStringList all;
    for (const TableDef& d : accountSetTables())
        if (!d.keptThroughClearing)
            all.append(d.name);
    return all;
}

const Clearing kClearings[] = {Clearing::Business, Clearing::AllButGoods, Clearing::Everything};

// A clearing told as its window tells it: long work from its start to its end, its meter
// followed, what it was told in order.
class ClearingAsLongWork {
public:
    CopyProgress progress() {
        CopyProgress p;
        p.started = [this] {
            told << QStringLiteral("started");
            scope.emplace([](bool) {});
        };
        p.finished = [this](bool cleared) {
            scope.reset();
            told << (cleared ? QStringLiteral("cleared") : QStringLiteral("failed"));
        };
        p.meter = &meter;
        return p;
    }

    WorkMeter meter;
    std::optional<LongWork::Scope> scope;
    QStringList told;
};

} // namespace

TEST_F(ClearingTest, KeepingBasicDataReCreatesExactlyTheBusinessTables) {
    prompt.script({Prompt::Answer::No, Prompt::Answer::Yes});
    ASSERT_EQ(clearDataAfterBackup(Clearing::Business, prompt), ClearingOutcome::Cleared);
    EXPECT_EQ(prompt.texts(), (QStringList{"系统初始化之前建议先备份数据库，现在是否备份数据库？",
                                           "是否要删除所有营业数据？", "删除完成！"}));
    EXPECT_EQ(rowCounts(), expected(businessTables()));
    expectGoodsReset();
}

TEST_F(ClearingTest, DeletingEverythingLeavesOnlySeedRows) {
    prompt.script({Prompt::Answer::Yes, Prompt::Answer::Yes});
    ASSERT_EQ(clearDataAfterBackup(Clearing::Everything, prompt), ClearingOutcome::Cleared);
    EXPECT_EQ(rowCounts(), expected(everyTableButTheRegister()));
    EXPECT_EQ(getScalar("select a_pwd from jxc_admin where a_name='admin'"), QString());
    // The backup asked for was written into the data folder first, and reported.
    ASSERT_EQ(backupsInDataFolder().size(), 1);
    EXPECT_TRUE(prompt.saw(
        QStringLiteral("备份成功！备份文件保存在") +
        QDir::toNativeSeparators(QDir(home->path()).filePath(backupsInDataFolder().first()))));
}

TEST_F(ClearingTest, GuideClearingsKeepWhatTheirOptionSays) {
    struct Case {
        int option;
        QStringList recreated;
        bool goodsReset;
    };
    const QList<Case> cases = {
        {1, everyTableButTheRegister(), true},
        {2, businessTables() + partnerTables(), true},
        {3, businessTables(), true},
        {4, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        createAllTables();
        execSql("delete from jxc_djyl");
        execSql("update jxc_goods set g_kc=5,ghs_sn='100009'");
        addOneRowEverywhere();
        prompt.clear();
        prompt.script({Prompt::Answer::Yes});
        ASSERT_TRUE(runGuideClearing(c.option, prompt));
        EXPECT_EQ(rowCounts(), expected(c.recreated, !c.recreated.isEmpty()));
        if (c.goodsReset)
            expectGoodsReset();
    }
}

TEST_F(ClearingTest, NothingIsClearedWhenTheBackupFailsOrTheAnswerIsNo) {
    const auto before = rowCounts();
    // A set name that leads into a folder that does not exist makes the backup fail.
    accountSetName = QStringLiteral("missing/默认帐套");
    prompt.script({Prompt::Answer::Yes, Prompt::Answer::Yes});
    EXPECT_EQ(clearDataAfterBackup(Clearing::Everything, prompt), ClearingOutcome::BackupFailed);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("数据库备份失败！")));
    EXPECT_FALSE(prompt.saw(QStringLiteral("是否要删除所有营业数据？")));
    EXPECT_EQ(rowCounts(), before);

    accountSetName = QStringLiteral("默认帐套");
    prompt.clear();
    prompt.script({Prompt::Answer::No, Prompt::Answer::No});
    EXPECT_EQ(clearDataAfterBackup(Clearing::Everything, prompt), ClearingOutcome::Declined);
    EXPECT_EQ(rowCounts(), before);

    prompt.clear();
    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(runGuideClearing(1, prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定要进行数据清理操做吗？"));
    EXPECT_EQ(rowCounts(), before);
}

TEST_F(ClearingTest, GuideStoresTheCompanyOnlyWithAFullName) {
    EXPECT_FALSE(saveGuideCompany({" ", "简", "1", "路"}));
    EXPECT_NE(getScalar("select c_jc from jxc_company"), QStringLiteral("简"));
    EXPECT_TRUE(saveGuideCompany({" 东方贸易 ", " 东方 ", "010", " 长安街 "}));
    const GuideCompany c = readGuideCompany();
    EXPECT_EQ(c.name, QStringLiteral("东方贸易"));
    EXPECT_EQ(c.shortName, QStringLiteral("东方"));
    EXPECT_EQ(c.address, QStringLiteral("长安街"));
}

// A write kept while another program holds the lock (a login's log row, the tip's choice), the
// lock let go, then a clearing as long work before the write was tried again: what was kept for a table the
// clearing made anew is not written into it and the error log names it, with its values; what
// was kept for a table it left (the tip's choice, but for 删除所有数据) is written into the
// cleared data, which keep the set's identity under a new stamp.
TEST_F(ClearingTest, KeptWritesOfTheTablesEmptiedAreNamedInTheErrorLogTheOthersWritten) {
    struct Case {
        Clearing kind;
        bool keepsParameters;
    };
    const QString other = QStringLiteral("other_program");
    openSameDatabase(other);
    const auto errorLog = [] {
        QFile log(errorLogPath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    for (const Case& c : {Case{Clearing::Business, true}, Case{Clearing::AllButGoods, true},
                          Case{Clearing::Everything, false}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        execSql("update jxc_xtcs set cs_mryt=1");
        const SetIdentity before = readSetIdentity();
        ASSERT_FALSE(before.isEmpty());
        const QString note = QStringLiteral("登录系统 %1").arg(static_cast<int>(c.kind));
        const qsizetype tipsNamed = errorLog().count(QStringLiteral("jxc_xtcs.cs_mryt"));
        {
            Transaction held(other);
            execSqlOn(other, "insert into jxc_log (log_note) values ('other')");
            storeShowTips(false);
            writeLogWhenFree(note);
            held.commit();
        }
        ClearingAsLongWork work;
        runClearing(c.kind, work.progress());
        EXPECT_EQ(work.told, (QStringList{"started", "cleared"}));
        EXPECT_EQ(work.meter.percent(), 100);
        EXPECT_TRUE(KeptWrites::flush());
        EXPECT_EQ(getScalar("select count(*) from jxc_log"), QStringLiteral("0"));
        EXPECT_EQ(getScalar("select cs_mryt from jxc_xtcs"),
                  c.keepsParameters ? QStringLiteral("0") : QStringLiteral("1"));
        const QStringList named = errorLog()
                                      .split(QLatin1Char('\n'))
                                      .filter(QStringLiteral(", ") + note + QLatin1Char(']'));
        ASSERT_EQ(named.size(), 1);
        EXPECT_TRUE(named.first().contains(QStringLiteral("the set was cleared")));
        EXPECT_TRUE(named.first().contains(QStringLiteral("insert into jxc_log")));
        EXPECT_EQ(errorLog().count(QStringLiteral("jxc_xtcs.cs_mryt")),
                  tipsNamed + (c.keepsParameters ? 0 : 1));
        const SetIdentity after = readSetIdentity();
        EXPECT_EQ(after.id, before.id);
        EXPECT_NE(after.stamp, before.stamp);
    }
    closeConnection(other);
}

// Every number handed out stays handed out through each clearing: the next one of the same
// date is a new one.
TEST_F(ClearingTest, NoNumberIsHandedOutTwiceThroughAClearing) {
    const QString date = QStringLiteral("2024-03-05");
    for (const Clearing kind : kClearings) {
        SCOPED_TRACE(static_cast<int>(kind));
        const QString first =
            takeDocNo({QStringLiteral("jxc_jhd")}, QStringLiteral("CJ"), date, DocNoState::Open);
        runClearing(kind);
        const QString next =
            takeDocNo({QStringLiteral("jxc_jhd")}, QStringLiteral("CJ"), date, DocNoState::Open);
        EXPECT_GT(next, first);
    }
}
