#include "ReceiptTestSupport.h"

#include "app/LoginLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/SessionLock.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "engine/Globals.h"
#include "engine/Passwords.h"
#include "engine/Unposting.h"
#include "platform/Clock.h"
#include "platform/Numeric.h"
#include "purchasing/CgjhLogic.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QThread>
#include <iostream>
#include <string>

// Several programs on one account set, each a child process running the test below.

// The child: logs in as JXC_CHILD_OPERATOR on the built-in set of JXC_HOME through the login's
// own routines, then enters receipts by scanning barcodes, saves and audits them, as many as
// JXC_CHILD_COUNT (0: until it is killed). It prints "READY" once logged in (or "REFUSED" and
// the message), starts on a line "GO" on its input, and prints
// "AUDITED <number> <G1 quantity> <G2 quantity>" once each audit is committed, with the
// quantities its entry grid showed when it saved (lines a killed session of the operator left
// unsaved under the number show there too, as they do in the window). With JXC_CHILD_SECONDS
// it works for that long instead of a count, and un-audits every second receipt it audited
// ("UNAUDITED <number>"), auditing it again half of the time.
TEST(DISABLED_ReceiptSession, Child) {
    const QString name = qEnvironmentVariable("JXC_CHILD_OPERATOR");
    const int count = qEnvironmentVariableIntValue("JXC_CHILD_COUNT");
    ScriptedPrompt prompt; // Yes to every question
    setAppPrompt(&prompt);
    TF_DataModule module;
    const QString database = qEnvironmentVariable("JXC_CHILD_DATABASE", kBuiltInDbFile);
    connectDatabase(database);
    const QString setName = QStringLiteral("默认帐套");
    SessionLock session;
    if (!claimSession(name, setName, database, &session, prompt)) {
        std::cout << "REFUSED " << prompt.last().replace(QStringLiteral("\r\n"), " ").toStdString()
                  << std::endl;
        return;
    }
    ASSERT_TRUE(completeLogin(name, setName, database, prompt));
    std::cout << "READY" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    const DocKind& kind = cgjhKind();
    const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    const int seconds = qEnvironmentVariableIntValue("JXC_CHILD_SECONDS");
    const QDeadlineTimer deadline(seconds * 1000);
    for (int i = 0; seconds > 0 ? !deadline.hasExpired() : count == 0 || i < count; ++i) {
        const int g1 = 1 + i % 3;
        const int g2 = 1 + i % 2;
        DocTarget target;
        target.date = today;
        target.warehouse = QStringLiteral("100001");
        target.party = QStringLiteral("100001");
        target.number = takeWindowNumber(kind, QString(), today);
        for (const auto& [code, times] : {std::pair{"690001", g1}, std::pair{"690002", g2}})
            for (int k = 0; k < times; ++k)
                target.number = addByBarcode(kind, target, QLatin1String(code), prompt).number;
        SaveInput in;
        in.number = target.number;
        in.date = today;
        in.party = target.party;
        in.partyText = QStringLiteral("默认供货商");
        in.warehouse = target.warehouse;
        in.warehouseText = QStringLiteral("默认仓库");
        in.handler = QStringLiteral("100001");
        in.handlerText = QStringLiteral("经办人");
        const auto shown = [&](const char* goods) {
            return getScalar("select coalesce(sum(jh_sl),0) from jxc_jhsp where gl_djh=? and "
                             "a_name=? and g_sn=?",
                             {target.number, operatorName, QLatin1String(goods)});
        };
        const QString q1 = shown("G1");
        const QString q2 = shown("G2");
        const SaveResult saved = saveDocument(
            kind, receiptSaveInput(in, ownLinesDue(kind, target.number), 0, 1), prompt);
        ASSERT_TRUE(saved.saved) << prompt.texts().join('|').toStdString();
        const QString audited = checkDj(saved.headerId);
        ASSERT_FALSE(audited.isEmpty());
        std::cout << "AUDITED " << audited.toStdString() << ' ' << q1.toStdString() << ' '
                  << q2.toStdString() << std::endl;
        if (seconds > 0 && i % 2 == 1) {
            ASSERT_EQ(unpostPurchase(audited, prompt), UnpostOutcome::Unposted)
                << prompt.texts().join('|').toStdString();
            std::cout << "UNAUDITED " << audited.toStdString() << std::endl;
            if (i % 4 == 1) {
                ASSERT_EQ(checkDj(saved.headerId), audited);
                std::cout << "AUDITED " << audited.toStdString() << ' ' << q1.toStdString() << ' '
                          << q2.toStdString() << std::endl;
            }
        }
    }
}

namespace {

// A child program and what it printed.
class Child {
public:
    Child(const QString& name, int count, int seconds = 0) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JXC_CHILD_OPERATOR"), name);
        env.insert(QStringLiteral("JXC_CHILD_COUNT"), QString::number(count));
        env.insert(QStringLiteral("JXC_CHILD_SECONDS"), QString::number(seconds));
        env.insert(QStringLiteral("JXC_CHILD_DATABASE"), dbFileName);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_also_run_disabled_tests"),
                         QStringLiteral("--gtest_filter=DISABLED_ReceiptSession.Child")});
    }
    ~Child() {
        m_process.kill();
        m_process.waitForFinished();
    }
    void go() {
        m_process.write("GO\n");
        m_process.waitForBytesWritten();
    }
    // Waits for "READY" or "REFUSED ..."; answers that line.
    QString started() {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            for (const QString& line : lines())
                if (line == u"READY" || line.startsWith(u"REFUSED"))
                    return line;
            m_process.waitForReadyRead(100);
        }
        return QStringLiteral("no answer");
    }
    // Waits (a minute at most) until the child has reported its first audit; true when it has.
    bool auditing() {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            if (!audited().isEmpty())
                return true;
            m_process.waitForReadyRead(100);
        }
        return false;
    }
    bool finish(int ms = 120000) {
        m_process.waitForFinished(ms);
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    void kill() {
        m_process.kill();
        m_process.waitForFinished();
    }
    QString output() {
        lines();
        return m_output + QString::fromUtf8(m_process.readAllStandardError());
    }
    QStringList lines() {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // "number g1 g2" of every audit the child reported.
    QStringList audited() {
        QStringList out;
        for (const QString& line : lines())
            if (line.startsWith(u"AUDITED "))
                out << line.mid(8);
        return out;
    }
    // Each receipt the child reported, with what it said last ("AUDITED ..." or "UNAUDITED").
    QMap<QString, QString> lastWords() {
        QMap<QString, QString> out;
        for (const QString& line : lines())
            if (line.startsWith(u"AUDITED ") || line.startsWith(u"UNAUDITED "))
                out.insert(line.section(QLatin1Char(' '), 1, 1), line);
        return out;
    }

private:
    QProcess m_process;
    QString m_output;
};

class SessionsTest : public ReceiptTest {
protected:
    void SetUp() override {
        ReceiptTest::SetUp();
        execSql("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values "
                "('100002','张三','100001',?,0)",
                {hashPassword(QStringLiteral("pw"))});
    }

    // The database is whole, every document reported audited is there once, audited, with
    // its lines and their ledger rows, and no document is half posted.
    void expectWholeAndPosted(const QStringList& reported) {
        if (!onTestServer()) {
            EXPECT_EQ(getScalar("pragma integrity_check"), "ok");
        }
        for (const QString& r : reported) {
            const QStringList f = r.split(QLatin1Char(' '));
            ASSERT_EQ(f.size(), 3);
            SCOPED_TRACE(r.toStdString());
            EXPECT_EQ(columnTexts("select j_status from jxc_jhd where gl_djh=?", {f[0]}),
                      QStringList{"1"});
            EXPECT_EQ(rowTexts("select g_sn,sum(jh_sl) from jxc_jhsp where gl_djh=? group by "
                               "g_sn order by g_sn",
                               {f[0]}),
                      (QStringList{"G1 " + f[1], "G2 " + f[2]}));
            EXPECT_EQ(rowTexts("select g_sn,sum(gl_sl) from jxc_goodslist where gl_djh=? "
                               "group by g_sn order by g_sn",
                               {f[0]}),
                      (QStringList{"G1 " + f[1], "G2 " + f[2]}));
        }
        // Audited documents have a ledger row per line; pending ones none.
        EXPECT_EQ(rowTexts("select h.gl_djh from jxc_jhd h where (select count(*) from "
                           "jxc_jhsp l where l.gl_djh=h.gl_djh)<>(select count(*) from "
                           "jxc_goodslist g where g.gl_djh=h.gl_djh and g.gl_flag='cj') and "
                           "h.j_status=1"),
                  QStringList());
        EXPECT_EQ(rowTexts("select h.gl_djh from jxc_jhd h join jxc_goodslist g on "
                           "g.gl_djh=h.gl_djh where h.j_status=0"),
                  QStringList());
        EXPECT_EQ(rowTexts("select gl_djh from jxc_jhd group by gl_djh having count(*)>1"),
                  QStringList());
        // Stock follows the ledger.
        for (const QString goods : {"G1", "G2"})
            EXPECT_EQ(stockOf(goods).section(' ', 0, 0),
                      num(getScalar("select coalesce(sum(gl_sl),0) from jxc_goodslist where "
                                    "g_sn=?",
                                    {goods})))
                << goods.toStdString();
    }
};

} // namespace

// One operator cannot be logged in twice on a set; two operators entering, saving and
// auditing receipts at the same time lose nothing and merge nothing, although their windows
// take the same numbers.
TEST_F(SessionsTest, SessionsEnteringSavingAndAuditingAtOnceKeepTheirDocuments) {
    Child first(QStringLiteral("admin"), 12);
    ASSERT_EQ(first.started(), QStringLiteral("READY"));
    Child again(QStringLiteral("ADMIN"), 12);
    const QString refused = again.started();
    EXPECT_TRUE(refused.startsWith(QStringLiteral("REFUSED 操作员“ADMIN”已经登录了帐套“默认帐套”")))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("同一操作员不能同时登录两次")));
    Child other(QStringLiteral("张三"), 12);
    ASSERT_EQ(other.started(), QStringLiteral("READY"));
    first.go();
    other.go();
    ASSERT_TRUE(first.finish()) << first.output().toStdString();
    ASSERT_TRUE(other.finish()) << other.output().toStdString();

    const QStringList reported = first.audited() + other.audited();
    EXPECT_EQ(reported.size(), 24);
    expectWholeAndPosted(reported);
    EXPECT_EQ(getScalar("select count(*) from jxc_jhd"), "24");
    EXPECT_EQ(getScalar("select count(*) from jxc_jhsp where gl_djh not in (select gl_djh from "
                        "jxc_jhd)"),
              "0");

    // Once the first program has ended, the operator logs in again.
    Child later(QStringLiteral("admin"), 1);
    EXPECT_EQ(later.started(), QStringLiteral("READY"));
    later.go();
    EXPECT_TRUE(later.finish());
}

// A program saving and auditing receipts is killed at random moments of its work: after each
// kill the database is whole, every receipt it reported audited is there fully posted, none is
// half posted, and the operator's next login is not blocked by the dead session.
TEST_F(SessionsTest, KilledWhileSavingAndAuditingLosesNothing) {
    QStringList reported;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Child child(QStringLiteral("admin"), 0);
        ASSERT_EQ(child.started(), QStringLiteral("READY"));
        child.go();
        // Killed at a random moment once it is at work, however slowly a loaded machine runs it.
        ASSERT_TRUE(child.auditing()) << child.output().toStdString();
        QThread::msleep(QRandomGenerator::global()->bounded(700));
        child.kill();
        reported += child.audited();
        expectWholeAndPosted(reported);
    }
    EXPECT_GT(reported.size(), 0);
}

// Two operators' programs audit and un-audit receipts on one account set at the same time (for
// JXC_SESSION_SECONDS, 5 by default; bench/server-sessions runs it for a minute on a server):
// every number is given once, each receipt is audited or pending as its program said last, with
// ledger rows only while audited, and stock and the supplier's balance follow the ledgers.
TEST_F(SessionsTest, TwoSessionsAuditingAndUnauditingAtOnceKeepNumbersStockAndBalances) {
    const int asked = qEnvironmentVariableIntValue("JXC_SESSION_SECONDS");
    const int seconds = asked > 0 ? asked : 5;
    Child first(QStringLiteral("admin"), 0, seconds);
    Child other(QStringLiteral("张三"), 0, seconds);
    ASSERT_EQ(first.started(), QStringLiteral("READY"));
    ASSERT_EQ(other.started(), QStringLiteral("READY"));
    first.go();
    other.go();
    const int wait = (seconds + 120) * 1000;
    ASSERT_TRUE(first.finish(wait)) << first.output().toStdString();
    ASSERT_TRUE(other.finish(wait)) << other.output().toStdString();

    QMap<QString, QString> said = first.lastWords();
    const QMap<QString, QString> otherSaid = other.lastWords();
    for (auto it = otherSaid.cbegin(); it != otherSaid.cend(); ++it) {
        EXPECT_FALSE(said.contains(it.key())) << "both reported " << it.key().toStdString();
        said.insert(it.key(), it.value());
    }
    ASSERT_GT(said.size(), 4);
    const auto count = [&](const char* word) {
        return int((first.lines() + other.lines())
                       .filter(QRegularExpression(QStringLiteral("^%1 ").arg(word)))
                       .size());
    };
    std::printf("%d s: %d receipts, %d audits and %d un-audits by two programs\n", seconds,
                int(said.size()), count("AUDITED"), count("UNAUDITED"));
    QStringList audited;
    for (auto it = said.cbegin(); it != said.cend(); ++it) {
        if (it.value().startsWith(u"AUDITED ")) {
            audited << it.value().mid(8);
            continue;
        }
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(columnTexts("select j_status from jxc_jhd where gl_djh=?", {it.key()}),
                  QStringList{"0"});
        EXPECT_EQ(getScalar("select count(*) from jxc_goodslist where gl_djh=?", {it.key()}), "0");
    }
    expectWholeAndPosted(audited);
    EXPECT_EQ(getScalar("select count(*) from jxc_jhd"), QString::number(said.size()));

    // Each stock row follows the ledger, and so does the ledger's last running quantity.
    EXPECT_EQ(rowTexts("select k.g_sn from jxc_kcsp k where abs(k.kc_sl-coalesce((select "
                       "sum(g.gl_sl) from jxc_goodslist g where g.g_sn=k.g_sn and "
                       "g.ck_sn=k.ck_sn),0))>0.000001"),
              QStringList());
    for (const QString goods : {"G1", "G2"}) {
        SCOPED_TRACE(goods.toStdString());
        EXPECT_EQ(
            num(getScalar("select gl_kc from jxc_goodslist where g_sn=? order by "
                          "gl_kdrq desc,id desc limit 1",
                          {goods})),
            num(getScalar("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {goods})));
    }
    // The supplier's running balance adds up its rows, and its record holds the last one.
    double balance = 0;
    for (const QSqlRecord& r :
         selectRecords("select k_qcje,k_yfje,k_sfje,k_ljje from jxc_ysyfk where k_type='ghs' and "
                       "k_ghskh='100001' order by k_rq,id")) {
        balance = roundTo(
            balance + r.value(0).toDouble() + r.value(1).toDouble() - r.value(2).toDouble(), 6);
        EXPECT_EQ(num(r.value(3)), num(balance));
    }
    EXPECT_EQ(num(getScalar("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'")), num(balance));
}
