#include "dataaccess/KeptWrites.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ErrorLog.h"
#include "dataaccess/LockWait.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/ServerDatabase.h"
#include "dataaccess/SetIdentity.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlRecord>
#include <QTimer>
#include <exception>
#include <optional>

namespace {

using KeptWrites::Statement;
using KeptWrites::WindowWrite;

// The connection a kept write of a set other than the working connection's is written on.
const QString kSideConnection = QStringLiteral("jxc-kept-writes");

struct Entry {
    quint64 serial = 0;
    QString key;
    // The window whose write it is (compared only: it may be gone); null for statements.
    const QObject* ownerId = nullptr;
    QPointer<QObject> owner;
    QString dbFile; // as the working connection names it (a file in data/ or a server key)
    QString path;   // a file's full path, fixed when the write was made
    // The data it was made for, read once it is kept (unknown until then).
    std::optional<SetIdentity> identity;
    QList<Statement> statements;
    QVariant value;
    WindowWrite window;
};

QList<Entry>& kept() {
    static QList<Entry> entries;
    return entries;
}

enum class Outcome { Written, Busy, Dropped };

// Whether a write made now may run on the working connection at once: not from inside a
// statement or a wait for the lock (a posted event the wait box or a beat of long work handles),
// nor inside a transaction of the program's own, which its commit would take with it.
bool mayWriteNow() {
    return !Transaction::active(kWorkConnection) && !LockWait::current() && !LongWork::answering();
}

bool matches(const Entry& e, const QString& dbFile, const QObject* owner, const QString& key) {
    return e.dbFile == dbFile && e.ownerId == owner && e.key == key;
}

// What a kept write was, for the error log: its set and key, and its statements with their
// values (a window's write is named by its key).
QString described(const Entry& e) {
    QString text = e.dbFile;
    if (!e.key.isEmpty())
        text += QStringLiteral(", ") + e.key;
    for (const Statement& s : e.statements) {
        QStringList values;
        for (const QVariant& v : s.binds)
            values.append(variantText(v));
        text += QStringLiteral("; ") + s.sql + QStringLiteral(" [") +
                values.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return text;
}

void dropLogged(const Entry& e, const QString& why) {
    writeErrorLog(QStringLiteral("A write kept for another program's lock was dropped: %1 (%2)")
                      .arg(why, described(e)));
}

// The table a kept statement writes ("insert into", "update", "delete from"); empty when it
// says none of these.
QString writtenTable(const QString& sql) {
    static const QRegularExpression written(
        QStringLiteral(R"(^\s*(?:insert\s+into|update|delete\s+from)\s+\[?(\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = written.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Whether what the entry writes is left by a clearing that made the tables `emptied` anew: only
// statements that each name a table it kept. A window's write is of what its window showed.
bool outlivesClearing(const Entry& e, const QStringList& emptied) {
    if (e.ownerId)
        return false;
    for (const Statement& s : e.statements) {
        const QString table = writtenTable(s.sql);
        if (table.isEmpty() || emptied.contains(table, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

// Writes the entry on `connection` in one transaction that does not wait for the lock.
Outcome writeOn(const QString& connection, const Entry& e, bool raise) {
    try {
        Transaction tx(connection, e.window.cache, Transaction::Wait::Not);
        if (e.identity && readSetIdentity(connection) != *e.identity) {
            dropLogged(e, QStringLiteral("the set was restored or replaced since"));
            return Outcome::Dropped;
        }
        if (e.window.write)
            e.window.write();
        for (const Statement& s : e.statements)
            execSqlOn(connection, s.sql, s.binds);
        tx.commit();
    } catch (const DbError& error) {
        if (error.kind() == DbError::Kind::Busy)
            return Outcome::Busy;
        if (raise)
            throw;
        return Outcome::Dropped; // the statement's error is in the log
    } catch (const std::exception& error) {
        if (raise)
            throw;
        dropLogged(e, QStringLiteral("it failed: ") + QString::fromLocal8Bit(error.what()));
        return Outcome::Dropped;
    }
    if (e.window.then)
        e.window.then();
    return Outcome::Written;
}

// Tries the entry once, without waiting. Raises a failure of a window's write where `raise`.
Outcome attempt(const Entry& e, bool raise) {
    if (e.ownerId && !e.owner)
        return Outcome::Dropped;
    if (e.dbFile == currentDatabaseFile())
        return writeOn(kWorkConnection, e, raise);
    // A window's write belongs to the set the window showed.
    if (e.ownerId)
        return Outcome::Dropped;
    try {
        if (isServerKey(e.dbFile))
            openServerDatabase(kSideConnection, serverTarget(e.dbFile));
        else
            openDatabaseFile(kSideConnection, e.path, true);
    } catch (const DbError& error) {
        closeConnection(kSideConnection);
        if (error.kind() == DbError::Kind::Busy)
            return Outcome::Busy;
        dropLogged(e, QStringLiteral("the set could not be opened: ") + error.message());
        return Outcome::Dropped;
    }
    Outcome outcome = Outcome::Dropped;
    try {
        outcome = writeOn(kSideConnection, e, false);
    } catch (...) {
        closeConnection(kSideConnection);
        throw;
    }
    closeConnection(kSideConnection);
    return outcome;
}

void tryKept();

// In the window's thread, whose event loop runs it; null without an application.
QTimer* retryTimer() {
    static QPointer<QTimer> t;
    if (!t && QCoreApplication::instance()) {
        t = new QTimer(QCoreApplication::instance());
        t->setInterval(KeptWrites::kRetryMs);
        QObject::connect(t, &QTimer::timeout, [] {
            if (idleBetweenCommands(kWorkConnection))
                tryKept();
        });
        // A commit of the program's own means the lock was free a moment ago: tried once the
        // event loop is back between commands (a try that comes while a transaction waits for
        // the lock, or long work runs, is put off to the timer).
        Transaction::addEndListener([](const QString& connection, Transaction::Ended ended) {
            if (connection != kWorkConnection || ended != Transaction::Ended::Committed ||
                kept().isEmpty())
                return;
            if (QTimer* timer = t)
                QMetaObject::invokeMethod(
                    timer,
                    [] {
                        if (idleBetweenCommands(kWorkConnection))
                            tryKept();
                    },
                    Qt::QueuedConnection);
        });
    }
    return t;
}

void followTimer() {
    if (QTimer* t = retryTimer()) {
        if (kept().isEmpty())
            t->stop();
        else if (!t->isActive())
            t->start();
    }
}

// Reads the identity of the set a kept entry was made for, where it is not known yet and the
// connection may be read now. A set of an older version has none until its upgrade at the login
// makes it: its writes go by the file or server key meanwhile.
void learnIdentity(Entry& e) {
    if (e.identity || LockWait::current() || LongWork::answering() ||
        e.dbFile != currentDatabaseFile())
        return;
    if (SetIdentity identity = readSetIdentity(kWorkConnection); !identity.isEmpty())
        e.identity = std::move(identity);
}

std::optional<qsizetype> indexOf(quint64 serial) {
    for (qsizetype i = 0; i < kept().size(); ++i)
        if (kept().at(i).serial == serial)
            return i;
    return std::nullopt;
}

// Keeps the entry, after what is kept already.
void keep(Entry e) {
    static quint64 serials = 0;
    e.serial = ++serials;
    learnIdentity(e);
    kept().append(std::move(e));
    followTimer();
}

// Tries what is kept, in order; the writes of a set after one that found its lock held wait for
// the next try with it. What a write runs may keep or drop others meanwhile.
void tryKept() {
    static bool running = false;
    if (running)
        return;
    running = true;
    const QScopeGuard done([] { running = false; });
    QList<quint64> serials;
    for (const Entry& e : kept())
        serials.append(e.serial);
    QSet<QString> held;
    for (const quint64 serial : serials) {
        const std::optional<qsizetype> i = indexOf(serial);
        if (!i)
            continue;
        Entry& entry = kept()[*i];
        if (held.contains(entry.dbFile))
            continue;
        if (entry.ownerId && entry.owner && entry.window.mayRun && !entry.window.mayRun())
            continue;
        Outcome outcome = Outcome::Dropped;
        // A copy: what the write runs may keep or drop others, moving the entry.
        std::optional<Entry> e;
        try {
            learnIdentity(entry);
            e = entry;
            outcome = attempt(*e, false);
        } catch (const DbError&) {
            // What the window showed of it failed after the commit, or its set could not be
            // read: the error log has it.
        } catch (...) {
            // Whatever failed, the entry is done with and the next ones are tried.
            writeErrorLog(QStringLiteral("A write kept for another program's lock failed (%1)")
                              .arg(described(e ? *e : entry)));
        }
        if (outcome == Outcome::Busy) {
            held.insert(e->dbFile);
        } else if (const std::optional<qsizetype> at = indexOf(serial)) {
            kept().removeAt(*at);
        }
    }
    followTimer();
}

// Drops what is kept under the same key and owner for the same set: the new write supersedes it.
void replace(const Entry& e) {
    if (e.key.isEmpty())
        return;
    kept().removeIf([&](const Entry& k) { return matches(k, e.dbFile, e.ownerId, e.key); });
}

// Writes the entry now where it may, else keeps it. True when written now.
bool writeOrKeep(Entry e, bool raise) {
    replace(e);
    if (mayWriteNow()) {
        const Outcome outcome = attempt(e, raise);
        if (outcome != Outcome::Busy) {
            followTimer();
            return outcome == Outcome::Written;
        }
    }
    keep(std::move(e));
    return false;
}

} // namespace

namespace KeptWrites {

bool write(const QString& key, const QList<Statement>& statements, const QVariant& value) {
    const QString dbFile = currentDatabaseFile();
    if (dbFile.isEmpty() || statements.isEmpty())
        return false;
    Entry e;
    e.key = key;
    e.dbFile = dbFile;
    e.path = isServerKey(dbFile) ? QString() : databasePath(dbFile);
    e.statements = statements;
    e.value = value;
    return writeOrKeep(std::move(e), false);
}

bool run(QObject& owner, const QString& key, WindowWrite write) {
    const QString dbFile = currentDatabaseFile();
    if (dbFile.isEmpty())
        return false;
    Entry e;
    e.key = key;
    e.ownerId = &owner;
    e.owner = &owner;
    e.dbFile = dbFile;
    e.window = std::move(write);
    return writeOrKeep(std::move(e), true);
}

void drop(const QObject& owner, const QString& key) {
    kept().removeIf([&](const Entry& e) { return e.ownerId == &owner && e.key == key; });
    followTimer();
}

void drop(const QString& key) {
    const QString dbFile = currentDatabaseFile();
    const QString within = key + QLatin1Char('.');
    kept().removeIf([&](const Entry& e) {
        return !e.ownerId && e.dbFile == dbFile && (e.key == key || e.key.startsWith(within));
    });
    followTimer();
}

void seeKept(QSqlRecord& row, const QString& table) {
    const QString dbFile = currentDatabaseFile();
    const QString within = table + QLatin1Char('.');
    std::optional<SetIdentity> now;
    for (const Entry& e : kept()) {
        if (e.ownerId || e.dbFile != dbFile || !e.value.isValid() || !e.key.startsWith(within))
            continue;
        // Only what will be written into the data read.
        if (e.identity) {
            if (!now)
                now = readSetIdentity(kWorkConnection);
            if (*now != *e.identity)
                continue;
        }
        const QString column = e.key.mid(within.size());
        if (row.indexOf(column) >= 0)
            row.setValue(column, e.value);
    }
}

void cleared(const QStringList& emptied, const SetIdentity& before, const SetIdentity& now) {
    const QString dbFile = currentDatabaseFile();
    for (qsizetype i = 0; i < kept().size();) {
        Entry& e = kept()[i];
        if (e.dbFile != dbFile) {
            ++i;
        } else if (!outlivesClearing(e, emptied)) {
            dropLogged(e, QStringLiteral("the set was cleared"));
            kept().removeAt(i);
        } else {
            // Kept for the data the clearing left as they were: the cleared data's.
            if (!now.isEmpty() && (!e.identity || *e.identity == before))
                e.identity = now;
            ++i;
        }
    }
    followTimer();
}

bool flush() {
    if (mayWriteNow())
        tryKept();
    return kept().isEmpty();
}

void flushAtExit() {
    if (flush())
        return;
    for (const Entry& e : kept())
        dropLogged(e, QStringLiteral("not written before the program ended"));
    kept().clear();
    followTimer();
}

} // namespace KeptWrites
