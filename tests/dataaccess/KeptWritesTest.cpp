#include "support/AccountSetFixture.h"
#include "support/DatabaseProbe.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ErrorLog.h"
#include "dataaccess/KeptWrites.h"
#include "dataaccess/LockWait.h"
#include "dataaccess/SetIdentity.h"
#include "dataaccess/Transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QtCore/qtestsupport_core.h>
#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>

namespace {

const QString kOther = QStringLiteral("other_program");

// What the window shows of a wait, stood in for: at each look it answers the queued calls
// posted to the window's thread, as the wait box does, and at the third look the other program
// lets go.
class AnsweringWait final : public LockWait::Shown {
public:
    AnsweringWait(int& looks, bool& answering, std::function<void()> atThirdLook)
        : m_looks(looks), m_answering(answering), m_atThirdLook(std::move(atThirdLook)) {}

    bool goOn() override {
        m_answering = true;
        QCoreApplication::sendPostedEvents();
        m_answering = false;
        if (++m_looks == 3)
            m_atThirdLook();
        return true;
    }

private:
    int& m_looks;
    bool& m_answering;
    std::function<void()> m_atThirdLook;
};

// Another program that holds the set's write lock while `other` lives, a table t_kept of rows
// written by who wrote them and a setting row t_setting (v, 1 at first).
class KeptWritesTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        execSql(QStringLiteral("create table t_kept (who text)"));
        execSql(QStringLiteral("create table t_setting (v integer)"));
        execSql(QStringLiteral("insert into t_setting values (1)"));
        openSameDatabase(kOther);
    }
    void TearDown() override {
        LockWait::setShow({});
        other.reset();
        KeptWrites::flush();
        closeConnection(kOther);
        AccountSetTest::TearDown();
    }

    void takeLock() {
        other.emplace(kOther);
        execSqlOn(kOther, QStringLiteral("insert into t_kept values ('other')"));
    }
    void letGo() {
        other->commit();
        other.reset();
    }

    static bool keep(const QString& who, const QString& key = {}) {
        return KeptWrites::write(key, {{QStringLiteral("insert into t_kept values (?)"), {who}}});
    }
    static QStringList rows() {
        return rowTexts(QStringLiteral("select who from t_kept order by who"));
    }
    static QString setting() {
        QSqlRecord row = selectRecords(QStringLiteral("select v from t_setting")).first();
        KeptWrites::seeKept(row, QStringLiteral("t_setting"));
        return variantText(row.value(0));
    }
    static QString errorLog() {
        QFile log(errorLogPath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    std::optional<Transaction> other;
};

// What ran on the working connection while the window answered inside a wait: on a file the
// statements it began, on a file or a server the transactions that ended or failed to begin.
class WatchedConnection {
public:
    explicit WatchedConnection(const bool& answering) : m_answering(answering) {
        static std::function<void(const QString&)> heard;
        static const bool listening = [] {
            Transaction::addEndListener([](const QString& connection, Transaction::Ended) {
                if (heard && connection == kWorkConnection)
                    heard(QStringLiteral("a transaction ended"));
            });
            return true;
        }();
        Q_UNUSED(listening);
        heard = [this](const QString& what) {
            if (m_answering)
                m_seen << what;
        };
        m_handle = sqliteHandle(QSqlDatabase::database(kWorkConnection, false));
        if (m_handle)
            sqlite3_trace_v2(
                m_handle, SQLITE_TRACE_STMT,
                [](unsigned, void* self, void*, void* sql) {
                    auto* watched = static_cast<WatchedConnection*>(self);
                    if (watched->m_answering)
                        watched->m_seen << QString::fromUtf8(static_cast<const char*>(sql));
                    return 0;
                },
                this);
        m_heard = &heard;
    }
    ~WatchedConnection() {
        *m_heard = {};
        if (m_handle)
            sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
    }
    WatchedConnection(const WatchedConnection&) = delete;
    WatchedConnection& operator=(const WatchedConnection&) = delete;

    const QStringList& seen() const { return m_seen; }

private:
    const bool& m_answering;
    QStringList m_seen;
    sqlite3* m_handle = nullptr;
    std::function<void(const QString&)>* m_heard = nullptr;
};

} // namespace

// A write kept while another program holds the lock; one of the program's own commits, which
// posts a try of what is kept; the other program takes the lock again, and the same command's
// next save waits for it with a box that answers the queued calls. Nothing reaches the working
// connection from inside the wait (the try posted by the commit comes there and is put off), the
// save goes through once the other lets go, and the kept row follows between commands.
TEST_F(KeptWritesTest, NothingRunsInsideAWaitAndTheSaveGoesThroughOnceTheLockFrees) {
    takeLock();
    EXPECT_FALSE(keep(QStringLiteral("kept")));
    letGo();
    {
        Transaction tx;
        execSql(QStringLiteral("insert into t_kept values ('first')"));
        tx.commit();
    }
    // Posted after the kept writes' own try: handled after it.
    bool markHandled = false;
    bool answering = false;
    bool markHandledInside = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            markHandled = true;
            markHandledInside = answering;
        },
        Qt::QueuedConnection);
    takeLock();
    int looks = 0;
    LockWait::setShow([&](LockWait::Holder) {
        return std::make_unique<AnsweringWait>(looks, answering, [this] { letGo(); });
    });
    {
        const WatchedConnection watched(answering);
        EXPECT_NO_THROW({
            Transaction tx;
            execSql(QStringLiteral("insert into t_kept values ('ours')"));
            tx.commit();
        });
        EXPECT_EQ(watched.seen(), QStringList());
    }
    EXPECT_GE(looks, 3);
    EXPECT_TRUE(markHandled);
    EXPECT_TRUE(markHandledInside); // the try came inside the wait
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("first"), QStringLiteral("other"),
                                   QStringLiteral("other"), QStringLiteral("ours")}));
    EXPECT_TRUE(QTest::qWaitFor([] { return rows().contains(QStringLiteral("kept")); }));
    EXPECT_TRUE(KeptWrites::flush());
    EXPECT_EQ(rows().count(QStringLiteral("kept")), 1);
}

// Written at once when the lock is free; kept while it is held, and written once, by the
// window's event loop, after the lock frees.
TEST_F(KeptWritesTest, WrittenAtOnceWhenFreeElseOnceTheLockFrees) {
    EXPECT_TRUE(keep(QStringLiteral("at once")));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("at once")});
    takeLock();
    EXPECT_FALSE(keep(QStringLiteral("kept")));
    EXPECT_FALSE(KeptWrites::flush());
    letGo();
    EXPECT_TRUE(QTest::qWaitFor([] { return rows().contains(QStringLiteral("kept")); }));
    EXPECT_TRUE(KeptWrites::flush());
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("at once"), QStringLiteral("kept"),
                                   QStringLiteral("other")}));
}

// A later write of a key replaces what is kept of it, and a read of the setting sees the kept
// value meanwhile; once the lock frees only the last is written.
TEST_F(KeptWritesTest, ALaterWriteOfAKeyReplacesTheKeptOneAndAReadSeesIt) {
    const auto choose = [](int v, const QString& who) {
        return KeptWrites::write(QStringLiteral("t_setting.v"),
                                 {{QStringLiteral("update t_setting set v=?"), {v}},
                                  {QStringLiteral("insert into t_kept values (?)"), {who}}},
                                 v);
    };
    takeLock();
    EXPECT_FALSE(choose(0, QStringLiteral("off")));
    EXPECT_EQ(setting(), QStringLiteral("0"));
    EXPECT_FALSE(choose(1, QStringLiteral("on")));
    EXPECT_EQ(setting(), QStringLiteral("1"));
    EXPECT_FALSE(keep(QStringLiteral("log"))); // no key: replaces nothing
    letGo();
    EXPECT_TRUE(KeptWrites::flush());
    EXPECT_EQ(rows(),
              (QStringList{QStringLiteral("log"), QStringLiteral("on"), QStringLiteral("other")}));
    EXPECT_EQ(getScalar(QStringLiteral("select v from t_setting")), QStringLiteral("1"));
}

// A write of the program's own committed after a kept one of the same row or setting drops it
// (a key within the one dropped too); what is kept of other keys stays.
TEST_F(KeptWritesTest, ACommittedWriteOfTheKeyDropsTheKeptOne) {
    takeLock();
    EXPECT_FALSE(KeptWrites::write(QStringLiteral("t_setting.v"),
                                   {{QStringLiteral("update t_setting set v=?"), {0}}}, 0));
    EXPECT_FALSE(keep(QStringLiteral("other key"), QStringLiteral("t_kept.row")));
    letGo();
    {
        Transaction tx;
        execSql(QStringLiteral("update t_setting set v=5"));
        tx.commit();
    }
    KeptWrites::drop(QStringLiteral("t_setting"));
    EXPECT_EQ(setting(), QStringLiteral("5"));
    EXPECT_TRUE(KeptWrites::flush());
    EXPECT_EQ(getScalar(QStringLiteral("select v from t_setting")), QStringLiteral("5"));
    EXPECT_TRUE(rows().contains(QStringLiteral("other key")));
}

// A kept write goes only into the data it was made for: the set restored meanwhile by the other
// program (its identity with a new stamp), or another set now on its file or server key, does
// not receive it; it is dropped with a line in the error log.
TEST_F(KeptWritesTest, AKeptWriteIsDroppedWhenItsDataWasReplaced) {
    struct Case {
        const char* what;
        bool sameSet;
    };
    for (const Case& c : {Case{"restored", true}, Case{"another set", false}}) {
        SCOPED_TRACE(c.what);
        execSql(QStringLiteral("delete from t_kept"));
        const SetIdentity before = readSetIdentity();
        ASSERT_FALSE(before.isEmpty());
        takeLock();
        EXPECT_FALSE(keep(QStringLiteral("kept")));
        EXPECT_FALSE(KeptWrites::write(QStringLiteral("t_setting.v"),
                                       {{QStringLiteral("update t_setting set v=?"), {0}}}, 0));
        writeSetIdentity({c.sameSet ? before.id : newSetStamp(), newSetStamp()}, kOther);
        letGo();
        EXPECT_EQ(setting(), QStringLiteral("1")); // not what will never be written
        EXPECT_TRUE(KeptWrites::flush());
        EXPECT_EQ(rows(), QStringList{QStringLiteral("other")});
        EXPECT_EQ(getScalar(QStringLiteral("select v from t_setting")), QStringLiteral("1"));
        EXPECT_TRUE(errorLog().contains(QStringLiteral("was dropped")));
    }
}

// A clearing of the program's own, which made t_kept anew and left t_setting: what was kept for
// t_kept, and a window's write, are dropped and named in the error log with their values; the
// setting kept for the data as they were is written into the cleared ones, under their new stamp.
TEST_F(KeptWritesTest, AClearingNamesWhatItDropsAndKeepsWhatWritesTablesItLeft) {
    takeLock();
    EXPECT_FALSE(keep(QStringLiteral("for the emptied table")));
    EXPECT_FALSE(KeptWrites::write(QStringLiteral("t_setting.v"),
                                   {{QStringLiteral("update t_setting set v=?"), {0}}}, 0));
    QObject window;
    bool windowWrote = false;
    EXPECT_FALSE(
        KeptWrites::run(window, QStringLiteral("t_setting.window"), {[&] { windowWrote = true; }}));
    letGo();
    const SetIdentity before = readSetIdentity();
    ASSERT_FALSE(before.isEmpty());
    const SetIdentity now{before.id, newSetStamp()};
    {
        Transaction tx;
        execSql(QStringLiteral("delete from t_kept"));
        writeSetIdentity(now);
        tx.commit();
    }
    KeptWrites::cleared({QStringLiteral("t_kept")}, before, now);
    EXPECT_EQ(setting(), QStringLiteral("0"));
    EXPECT_TRUE(KeptWrites::flush());
    EXPECT_EQ(rows(), QStringList());
    EXPECT_EQ(getScalar(QStringLiteral("select v from t_setting")), QStringLiteral("0"));
    EXPECT_FALSE(windowWrote);
    const QStringList dropped =
        errorLog().split(QLatin1Char('\n')).filter(QStringLiteral("the set was cleared"));
    ASSERT_EQ(dropped.size(), 2);
    EXPECT_TRUE(dropped.at(0).contains(
        QStringLiteral("insert into t_kept values (?) [for the emptied table]")));
    EXPECT_TRUE(dropped.at(1).contains(QStringLiteral("t_setting.window")));
}

// A write kept for a set the working connection has left since is written into that set on a
// connection of its own, and nothing into the set now open.
TEST_F(KeptWritesTest, AKeptWriteOfAnotherSetIsWrittenOnAConnectionOfItsOwn) {
    SKIP_ON_TEST_SERVER();
    const QString set = currentDatabaseFile();
    const QString second = QStringLiteral("second.db");
    execSql(QStringLiteral("vacuum into ?"), {databasePath(second)});
    takeLock();
    EXPECT_FALSE(keep(QStringLiteral("kept")));
    connectDatabase(second);
    letGo();
    EXPECT_TRUE(KeptWrites::flush());
    EXPECT_EQ(rows(), QStringList());
    connectDatabase(set);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("kept"), QStringLiteral("other")}));
}

// A kept write that fails, whatever it throws, is dropped with a line in the error log; the
// write kept after it is still written, and so is one kept later, by the window's event loop.
TEST_F(KeptWritesTest, AKeptWriteThatThrowsLeavesTheNextOnesWritten) {
    struct Case {
        const char* what;
        std::function<void()> fail;
    };
    const QList<Case> cases = {
        {"a runtime error", [] { throw std::runtime_error("the window's write broke"); }},
        {"not an exception class", [] { throw 42; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(QStringLiteral("delete from t_kept"));
        QObject window;
        const qsizetype logged = errorLog().count(QStringLiteral("t_kept.window"));
        takeLock();
        EXPECT_FALSE(KeptWrites::run(window, QStringLiteral("t_kept.window"), {c.fail}));
        EXPECT_FALSE(keep(QStringLiteral("after")));
        letGo();
        EXPECT_NO_THROW(EXPECT_TRUE(KeptWrites::flush()));
        EXPECT_EQ(rows(), (QStringList{QStringLiteral("after"), QStringLiteral("other")}));
        EXPECT_EQ(errorLog().count(QStringLiteral("t_kept.window")), logged + 1);
        takeLock();
        EXPECT_FALSE(keep(QStringLiteral("later")));
        letGo();
        EXPECT_TRUE(QTest::qWaitFor([] { return rows().contains(QStringLiteral("later")); }));
    }
}

// At the program's exit what another program's lock still keeps from being written is named in
// the error log, with its values, and forgotten.
TEST_F(KeptWritesTest, AtTheExitWhatIsStillKeptIsNamedInTheErrorLog) {
    takeLock();
    EXPECT_FALSE(keep(QStringLiteral("kept at the exit")));
    KeptWrites::flushAtExit();
    EXPECT_TRUE(
        errorLog().contains(QStringLiteral("insert into t_kept values (?) [kept at the exit]")));
    letGo();
    EXPECT_TRUE(KeptWrites::flush());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("other")});
}
