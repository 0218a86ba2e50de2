// Two programs saving, auditing and un-auditing sales and transfers on one set at once, each
// as an operator of its own: this test starts this test program twice more, each running
// DriverProcess.Run against the test's set, then checks the books they left.

#include "support/AccountSetFixture.h"

#include "dataaccess/BalanceBuilder.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "dataaccess/LedgerMovements.h"
#include "dataaccess/MonthBalances.h"
#include "documents/DocKind.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "engine/Globals.h"
#include "engine/LineAmounts.h"
#include "engine/Parameters.h"
#include "engine/StockRepair.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "sales/SpxsLogic.h"
#include "stock/KcdbLogic.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QTextStream>
#include <QThread>
#include <functional>

namespace {

const QStringList kOperators = {QStringLiteral("甲"), QStringLiteral("乙")};

// The goods an operator enters: its own, so that a line under another operator's document
// shows whose it is.
QStringList goodsOf(int operatorIndex) {
    return {QStringLiteral("P%1A").arg(operatorIndex), QStringLiteral("P%1B").arg(operatorIndex)};
}

SaveInput driverInput(const DocKind& kind, const QString& number) {
    SaveInput in;
    in.number = number;
    in.date = todayText();
    in.dateTime = in.date;
    in.warehouse = QStringLiteral("100001");
    in.warehouseText = QStringLiteral("主仓库");
    in.handler = QStringLiteral("100001");
    in.handlerText = QStringLiteral("经办人");
    if (kind.party == DocParty::Warehouse) {
        in.party = QStringLiteral("100002");
        in.partyText = QStringLiteral("二号仓库");
        return in;
    }
    in.party = QStringLiteral("100001");
    in.partyText = QStringLiteral("普通客户");
    const double due = ownLinesDue(kind, number);
    return saleSaveInput(in, due, due, 0);
}

} // namespace

// One program of TwoProgramsTest; skipped when run on its own.
TEST(DriverProcess, Run) {
    const int index = qEnvironmentVariableIntValue("JXC_DRIVER_OPERATOR");
    const QString log = qEnvironmentVariable("JXC_DRIVER_LOG");
    if (log.isEmpty())
        GTEST_SKIP() << "started by TwoProgramsTest";
    QFile out(log);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream stream(&out);

    TF_DataModule module;
    module.DataModuleCreate();
    const QString set = qEnvironmentVariable("JXC_DRIVER_SET");
    if (set != kBuiltInDbFile)
        connectDatabase(set);
    ScriptedPrompt prompt;
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    setAppPrompt(&prompt);
    operatorName = kOperators.at(index);
    operatorSn = QStringLiteral("100001");
    roleSn = QStringLiteral("100001");
    ASSERT_TRUE(loadParameters(prompt));

    const QDeadlineTimer deadline(qEnvironmentVariableIntValue("JXC_DRIVER_SECONDS") * 1000);
    QRandomGenerator random(quint32(index + 1));
    QList<QPair<const DocKind*, QString>> audited;
    int round = 0;
    while (!deadline.hasExpired()) {
        try {
            const DocKind& kind = round++ % 2 == 0 ? spxsKind() : kcdbKind();
            QString number = takeWindowNumber(kind, QString(), todayText());
            DocTarget target;
            target.number = number;
            target.date = todayText();
            target.warehouse = QStringLiteral("100001");
            target.party = kind.party == DocParty::Warehouse ? QStringLiteral("100002")
                                                             : QStringLiteral("100001");
            const int lines = 1 + int(random.bounded(2));
            for (int i = 0; i < lines; ++i) {
                LineValues line;
                line.goods = goodsOf(index).at(i);
                line.qty = 1 + int(random.bounded(3));
                line.price = 5;
                line.amount = lineAmount(line.price, line.qty);
                if (&kind == &spxsKind())
                    line.extra = saleLineExtras(4, line.qty);
                target.number = number = addOwnLine(kind, target, line).number;
            }
            const SaveResult saved = saveDocument(kind, driverInput(kind, number), prompt);
            if (!saved.saved) {
                stream << "refused " << number << ' ' << prompt.texts().join(QLatin1Char('|'))
                       << '\n';
                continue;
            }
            stream << "saved " << saved.number << '\n';
            if (!kind.auditOne(saved.headerId).isEmpty()) {
                stream << "audited " << saved.number << '\n';
                audited.append({&kind, saved.number});
            }
            if (round % 3 == 0 && !audited.isEmpty()) {
                const auto [k, n] = audited.takeAt(int(random.bounded(audited.size())));
                if (k->unpost(n, prompt) == UnpostOutcome::Unposted)
                    stream << "unaudited " << n << '\n';
            }
            // As after the program's commits: the month-end balances sought again in the
            // background while this program and the other one go on posting.
            MonthBalances::startBuilding();
        } catch (const DbError& e) {
            stream << "error " << e.message() << '\n';
        }
        stream.flush();
    }
    MonthBalances::waitUntilBuilt();
    stream << "done\n";
    setAppPrompt(nullptr);
}

namespace {

class TwoProgramsTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        execSql(QStringLiteral("update jxc_xtcs set cs_kc=1,cs_shdj=0"));
        execSql(
            QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号仓库')"));
        for (int i = 0; i < kOperators.size(); ++i)
            for (const QString& goods : goodsOf(i))
                execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_pjjj,g_sj,g_jy,"
                                       "g_kc) values (?,?,4,5,0,0)"),
                        {goods, goods});
        ASSERT_TRUE(loadParameters(prompt));
    }

    using Programs = std::vector<std::unique_ptr<QProcess>>;

    // The lines each program wrote to its log, by operator.
    QList<QStringList> runPrograms(int seconds) {
        return finishPrograms(startPrograms(seconds), seconds);
    }

    // Starts one program for each operator, posting for `seconds`.
    Programs startPrograms(int seconds) {
        Programs programs;
        for (int i = 0; i < kOperators.size(); ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("JXC_HOME"), home->path());
            env.insert(QStringLiteral("JXC_DRIVER_OPERATOR"), QString::number(i));
            env.insert(QStringLiteral("JXC_DRIVER_SET"), dbFileName);
            env.insert(QStringLiteral("JXC_DRIVER_SECONDS"), QString::number(seconds));
            env.insert(QStringLiteral("JXC_DRIVER_LOG"),
                       dataFile(QStringLiteral("driver%1.log").arg(i)));
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=DriverProcess.Run")});
            programs.push_back(std::move(p));
        }
        return programs;
    }

    QList<QStringList> alongsideBoth(int seconds, int pause, const std::function<void()>& work,
                                     QStringList& failures);
    static void expectSoundBooks();

    // Waits for the programs started to post for `seconds`; the lines each wrote to its log, by
    // operator.
    QList<QStringList> finishPrograms(const Programs& programs, int seconds) {
        QList<QStringList> logs;
        for (const auto& p : programs) {
            EXPECT_TRUE(p->waitForFinished((seconds + 120) * 1000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
        }
        for (int i = 0; i < kOperators.size(); ++i) {
            QFile f(dataFile(QStringLiteral("driver%1.log").arg(i)));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
            logs << QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        return logs;
    }
};

// The kept figures of every complete month (and of those after every row) that differ from the
// ledger's: each pair's balance after its last row up to the month's end and the quantities of
// its rows (counted, received and issued), or a pair kept without rows or with rows not kept.
// The discount item's are left out (no walk passes its rows).
QStringList keptFiguresOffTheLedger() {
    using namespace LedgerMovements;
    QStringList off;
    for (const QSqlRecord& month : selectRecords(QStringLiteral("select ny from jxc_kcyeny"))) {
        const QString ny = month.value(0).toString();
        const QString end = ny == u"9999-11"
                                ? QStringLiteral("9999-12-01")
                                : QDate::fromString(ny + QStringLiteral("-01"), Qt::ISODate)
                                      .addMonths(1)
                                      .toString(Qt::ISODate);
        const QString ledger =
            QStringLiteral("select g_sn,ck_sn,(select y.gl_kc from jxc_goodslist y where "
                           "y.g_sn=x.g_sn and y.ck_sn=x.ck_sn and y.gl_kdrq<? order by "
                           "y.gl_kdrq desc,y.id desc limit 1) as kc,total(%1) as n,total(%2) as "
                           "rq,total(%3) as iq from jxc_goodslist x where gl_kdrq<? and "
                           "g_sn<>'00000000' group by g_sn,ck_sn")
                .arg(kCountedRow, kReceivedQty, kIssuedQty);
        const QString kept = QStringLiteral(
            "select g_sn,ck_sn,kc,n,rq,iq from jxc_kcye where ny=? and g_sn<>'00000000'");
        for (const QString& pair : columnTexts(
                 QStringLiteral("select ?||' '||g_sn||' '||ck_sn||' '||coalesce(kc,'-')||"
                                "' '||n||' '||rq||' '||iq from (select * from (") +
                     ledger + QStringLiteral(") except select * from (") + kept +
                     QStringLiteral(") union all select * from (select * from (") + kept +
                     QStringLiteral(") except select * from (") + ledger + QStringLiteral(")))"),
                 {ny, end, end, ny, ny, end, end}))
            off << pair;
    }
    return off;
}

QStringList numbersOf(const QStringList& log, const QString& what) {
    QStringList out;
    for (const QString& line : log)
        if (line.startsWith(what + QLatin1Char(' ')))
            out << line.section(QLatin1Char(' '), 1, 1);
    return out;
}

} // namespace

TEST_F(TwoProgramsTest, SalesAndTransfersAtOnce) {
    const int seconds = qEnvironmentVariableIsSet("JXC_MULTIUSER_SECONDS")
                            ? qEnvironmentVariableIntValue("JXC_MULTIUSER_SECONDS")
                            : 15;
    const QList<QStringList> logs = runPrograms(seconds);
    ASSERT_EQ(logs.size(), 2);

    QSet<QString> allSaved;
    for (int i = 0; i < logs.size(); ++i) {
        const QStringList& log = logs.at(i);
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.last(), u"done");
        EXPECT_TRUE(numbersOf(log, QStringLiteral("error")).isEmpty())
            << log.join(u'\n').toStdString();
        EXPECT_TRUE(numbersOf(log, QStringLiteral("refused")).isEmpty())
            << log.join(u'\n').toStdString();
        const QStringList saved = numbersOf(log, QStringLiteral("saved"));
        EXPECT_GT(saved.size(), 2);
        for (const QString& number : saved) {
            EXPECT_FALSE(allSaved.contains(number)) << number.toStdString();
            allSaved.insert(number);
        }
    }

    for (const DocKind* kind : {&spxsKind(), &kcdbKind()}) {
        const int ledgerRowsPerLine = kind == &kcdbKind() ? 2 : 1;
        // No number stands on two headers.
        EXPECT_TRUE(columnTexts(QStringLiteral("select gl_djh from %1 group by gl_djh having "
                                               "count(*)>1")
                                    .arg(kind->headerTable))
                        .isEmpty());
        const auto headers = selectRecords(QStringLiteral("select gl_djh,a_name,%1 from %2")
                                               .arg(kind->statusColumn, kind->headerTable));
        for (const QSqlRecord& h : headers) {
            const QString number = h.value(0).toString();
            const int owner = int(kOperators.indexOf(h.value(1).toString()));
            ASSERT_GE(owner, 0);
            allSaved.remove(number);
            // Its lines are its operator's, of that operator's goods.
            const QStringList lines = rowTexts(
                QStringLiteral("select a_name,g_sn from %1 where gl_djh=? and g_sn<>'00000000'")
                    .arg(kind->lineTable),
                {number});
            EXPECT_FALSE(lines.isEmpty()) << number.toStdString();
            for (const QString& l : lines) {
                EXPECT_EQ(l.section(u' ', 0, 0), kOperators.at(owner)) << number.toStdString();
                EXPECT_TRUE(goodsOf(owner).contains(l.section(u' ', 1, 1))) << number.toStdString();
            }
            // Its ledger rows are its lines, when it is audited, and nothing otherwise.
            const QStringList ledger = columnTexts(
                QStringLiteral(
                    "select g_sn from jxc_goodslist where gl_djh=? and g_sn<>'00000000'"),
                {number});
            const bool isAudited = h.value(2).toInt() == 1;
            EXPECT_EQ(ledger.size(), isAudited ? lines.size() * ledgerRowsPerLine : 0)
                << number.toStdString();
            for (const QString& goods : ledger)
                EXPECT_TRUE(goodsOf(owner).contains(goods)) << number.toStdString();
        }
    }
    // Every saved document is still there.
    EXPECT_TRUE(allSaved.isEmpty())
        << QStringList(allSaved.begin(), allSaved.end()).join(u' ').toStdString();
    // The stock is what the ledger says.
    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, QString()).isEmpty());
    // The month-end balances both programs built in the background while the other posted
    // agree with the ledger, once the walks of the last postings are sought again.
    if (MonthBalances::kept()) {
        MonthBalances::startBuilding();
        MonthBalances::waitUntilBuilt();
        EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_kcyegx")),
                  QStringLiteral("0"));
        EXPECT_NE(getScalar(QStringLiteral("select count(*) from jxc_kcyeny")),
                  QStringLiteral("0"));
        const QStringList off = keptFiguresOffTheLedger();
        EXPECT_TRUE(off.isEmpty()) << off.join(u'\n').toStdString();
    }
}

// Runs `work` again and again, `pause` milliseconds apart, while both operators post for
// `seconds`, gathering its database errors in `failures`; answers the lines each program wrote,
// having checked that each finished without an error, audited documents, and left its audited
// documents' ledger rows of its own operator's goods only.
QList<QStringList> TwoProgramsTest::alongsideBoth(int seconds, int pause,
                                                  const std::function<void()>& work,
                                                  QStringList& failures) {
    const Programs programs = startPrograms(seconds);
    const QDeadlineTimer until(seconds * 1000);
    while (!until.hasExpired()) {
        try {
            work();
        } catch (const DbError& e) {
            failures << e.message();
        }
        QThread::msleep(pause);
    }
    const QList<QStringList> logs = finishPrograms(programs, seconds);
    EXPECT_EQ(logs.size(), 2);
    for (const QStringList& log : logs) {
        EXPECT_FALSE(log.isEmpty());
        EXPECT_EQ(log.value(log.size() - 1), u"done");
        EXPECT_TRUE(numbersOf(log, QStringLiteral("error")).isEmpty())
            << log.join(u'\n').toStdString();
        EXPECT_GT(numbersOf(log, QStringLiteral("audited")).size(), 0);
    }
    // Each audited sale's and transfer's ledger rows are of its own operator's goods.
    for (int i = 0; i < logs.size(); ++i)
        for (const QString& number : numbersOf(logs.at(i), QStringLiteral("audited")))
            for (const QString& goods :
                 columnTexts(QStringLiteral("select g_sn from jxc_goodslist where gl_djh=? and "
                                            "g_sn<>'00000000'"),
                             {number}))
                EXPECT_TRUE(goodsOf(i).contains(goods)) << number.toStdString();
    return logs;
}

// The books are sound: the stock is what the ledger says, and a recompute changes no stored
// value (every running balance and value is the one the ledger's rows make, the goods' averages
// too).
void TwoProgramsTest::expectSoundBooks() {
    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, QString()).isEmpty());
    const auto books = [] {
        return columnTexts(QStringLiteral("select id||' '||gl_kc||' '||gl_kczje||' '||gl_pjjj||' "
                                          "'||gl_zje from jxc_goodslist order by id")) +
               columnTexts(QStringLiteral("select g_sn||' '||ck_sn||' '||kc_sl||' '||kc_cbj from "
                                          "jxc_kcsp order by g_sn,ck_sn")) +
               columnTexts(QStringLiteral("select g_sn||' '||g_kc||' '||coalesce(''||g_pjjj,'') "
                                          "from jxc_goods order by g_sn"));
    };
    const QStringList before = books();
    const double value = ledgerStockValue(kAllWarehousesKey);
    recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
    EXPECT_EQ(books(), before);
    EXPECT_EQ(ledgerStockValue(kAllWarehousesKey), value);
}

// The stock recompute run again and again by a third program while both operators post: each
// operator's documents stay whole and his own, and the books it leaves are sound.
TEST_F(TwoProgramsTest, ARecomputeWhileBothPost) {
    int recomputed = 0;
    QStringList failures;
    alongsideBoth(
        8, 100,
        [&] {
            recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
            ++recomputed;
        },
        failures);
    EXPECT_GT(recomputed, 0) << failures.join(u'\n').toStdString();
    expectSoundBooks();
}

// Average-cost edits of both operators' goods made again and again by a third program, and
// sales of the edits' day un-audited and audited again under them, while both operators post,
// audit and un-audit: every edit sets the stock it stands on to its average and says what that
// changed, the documents stay whole and their operators', the books are sound and the month-end
// figures agree with the ledger.
TEST_F(TwoProgramsTest, AverageCostEditsWhileBothPost) {
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    QRandomGenerator random(7);
    int edits = 0, reaudits = 0;
    QStringList failures;
    alongsideBoth(
        8, 50,
        [&] {
            const QString goods = goodsOf(int(random.bounded(2))).at(int(random.bounded(2)));
            if (editAverageCost(goods, QStringLiteral("100001"), 3 + random.bounded(400) / 100.0)
                    .isEmpty())
                ++edits;
            const QList<QSqlRecord> sale = selectRecords(QStringLiteral(
                "select id,gl_djh from jxc_lsxsd where ls_status=1 order by id desc limit 1"));
            if (!sale.isEmpty() &&
                unpostSale(sale.first().value(1).toString(), prompt, UnpostQuestion::Skip) ==
                    UnpostOutcome::Unposted &&
                !spxsKind().auditOne(sale.first().value(0).toLongLong()).isEmpty())
                ++reaudits;
        },
        failures);
    EXPECT_GT(edits, 0) << failures.join(u'\n').toStdString();
    EXPECT_GT(reaudits, 0) << failures.join(u'\n').toStdString();
    EXPECT_EQ(rowTexts(QStringLiteral(
                  "select id,g_sn,gl_dj,gl_sqje,gl_kc,gl_kczje,gl_zje from jxc_goodslist where "
                  "gl_flag='tj' and (abs(gl_kczje-gl_sqje-gl_zje)>0.000001 or abs(gl_kczje-case "
                  "when gl_kc=0 then 0 else jround(gl_dj*gl_kc,2) end)>0.000001)")),
              QStringList{});
    expectSoundBooks();
    if (MonthBalances::kept()) {
        MonthBalances::startBuilding();
        MonthBalances::waitUntilBuilt();
        const QStringList off = keptFiguresOffTheLedger();
        EXPECT_TRUE(off.isEmpty()) << off.join(u'\n').toStdString();
    }
}
