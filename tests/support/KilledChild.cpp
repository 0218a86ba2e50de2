/*
 * Lets a test kill a copy of its own program partway through an operation. runAndKill starts this
 * binary filtered to one disabled child test and kills it once its output, or a file it makes,
 * shows it got there. In the child, a SQLite VFS installed as the default passes every file call
 * to the real one but blocks forever at the first write into a file whose name ends with a chosen
 * suffix, after printing STOPPED. killDuringTheCopy uses that VFS for a file set, or a pg_dump
 * wrapper on PATH for the test server.
 */
#include "support/KilledChild.h"

#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/ServerBackup.h"
#include "engine/Globals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <iostream>
#include <sqlite3.h>
#include <unistd.h>

namespace {

namespace stopping {

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;
QByteArray g_stopAt;

// SQLite allocates szOsFile bytes per file: this header, then the real VFS's file object right
// behind it, which real points to.
struct File {
    sqlite3_file base;
    sqlite3_file* real; // the real file system's, right after this
    bool stops;
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}
const sqlite3_io_methods& io(sqlite3_file* f) {
    return *real(f)->pMethods;
}

// Whether a file stops is decided once, by name suffix; a null name, as for temporary files, never
// stops. pMethods is set only when the real open filled its own, so a failed open leaves nothing
// for SQLite to close.
int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = reinterpret_cast<File*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->stops = name && QByteArray(name).endsWith(g_stopAt);
    const int rc = g_real->xOpen(g_real, name, f->real, flags, outFlags);
    file->pMethods = f->real->pMethods ? &g_methods : nullptr;
    return rc;
}

void install(const QByteArray& stopAt) {
    g_stopAt = stopAt;
    g_real = sqlite3_vfs_find(nullptr);
    // Copying the default VFS keeps its other entries; only the name, size and open differ.
    g_vfs = *g_real;
    g_vfs.zName = "stopping";
    // Example: with a 200-byte real file object, SQLite allocates sizeof(File) plus 200, room for
    // both.
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.xOpen = open;
    // Version 3 lets SQLite use the shared-memory and fetch entries forwarded below.
    g_methods.iVersion = 3;
    g_methods.xClose = [](sqlite3_file* f) { return io(f).xClose(real(f)); };
    g_methods.xRead = [](sqlite3_file* f, void* data, int n, sqlite3_int64 at) {
        return io(f).xRead(real(f), data, n, at);
    };
    g_methods.xWrite = [](sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
        // Pausing forever leaves the file as it was before this write, so the parent's kill lands
        // exactly here; endl flushes the line for the parent to see.
        if (reinterpret_cast<File*>(f)->stops) {
            std::cout << "STOPPED " << g_stopAt.constData() << std::endl;
            for (;;)
                ::pause();
        }
        return io(f).xWrite(real(f), data, n, at);
    };
    g_methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        return io(f).xTruncate(real(f), size);
    };
    g_methods.xSync = [](sqlite3_file* f, int flags) { return io(f).xSync(real(f), flags); };
    g_methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        return io(f).xFileSize(real(f), size);
    };
    g_methods.xLock = [](sqlite3_file* f, int level) { return io(f).xLock(real(f), level); };
    g_methods.xUnlock = [](sqlite3_file* f, int level) { return io(f).xUnlock(real(f), level); };
    g_methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return io(f).xCheckReservedLock(real(f), out);
    };
    g_methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return io(f).xFileControl(real(f), op, arg);
    };
    g_methods.xSectorSize = [](sqlite3_file* f) { return io(f).xSectorSize(real(f)); };
    g_methods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return io(f).xDeviceCharacteristics(real(f));
    };
    g_methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return io(f).xShmMap(real(f), page, size, extend, out);
    };
    g_methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return io(f).xShmLock(real(f), offset, n, flags);
    };
    g_methods.xShmBarrier = [](sqlite3_file* f) { io(f).xShmBarrier(real(f)); };
    g_methods.xShmUnmap = [](sqlite3_file* f, int remove) {
        return io(f).xShmUnmap(real(f), remove);
    };
    g_methods.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return io(f).xFetch(real(f), at, n, out);
    };
    g_methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* page) {
        return io(f).xUnfetch(real(f), at, page);
    };
    // Registered as the default, so connections opened afterwards go through it; it must be
    // installed before the connection opens the file.
    sqlite3_vfs_register(&g_vfs, 1);
}

} // namespace stopping

} // namespace

QString runAndKill(const QString& childTest, const QMap<QString, QString>& env,
                   const std::function<bool(const QString& output)>& ready) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        environment.insert(it.key(), it.value());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=") + childTest});
    QString output;
    // Two minutes in all; each round waits at most 50 ms for output, then asks ready.
    const QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired() && child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(50);
        output += QString::fromUtf8(child.readAll());
        if (ready(output)) {
            ::kill(pid_t(child.processId()), SIGKILL);
            child.waitForFinished();
            return output + QStringLiteral("\nKILLED");
        }
    }
    // Reached when the deadline passes or the child ends on its own; the rest of its output is
    // added without the KILLED marker.
    child.kill();
    child.waitForFinished();
    return output + QString::fromUtf8(child.readAll());
}

void stopAtFirstWriteInto(const QByteArray& stopAt) {
    stopping::install(stopAt);
}

std::unique_ptr<TF_DataModule> logInAsTheParentDid() {
    auto module = std::make_unique<TF_DataModule>();
    // The set name comes from the parent's environment (childOfTheSetLoggedIn); the module exists
    // before the connection is made.
    dbFileName = qEnvironmentVariable("JXC_CHILD_SET");
    logInAsTheSeedAdministrator();
    connectDatabase(dbFileName);
    return module;
}

QMap<QString, QString> childOfTheSetLoggedIn() {
    return {{QStringLiteral("JXC_CHILD_SET"), dbFileName}};
}

void writeScript(const QString& folder, const QString& name, const QByteArray& body) {
    QFile f(QDir(folder).filePath(name));
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write("#!/bin/sh\n" + body);
    f.close();
    // Owner-only read, write and execute, so the script runs as a command found on PATH.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString killDuringTheCopy(const QString& childTest, QMap<QString, QString> env,
                          const QByteArray& at) {
    // For a file set the child installs the stopping VFS from JXC_KILL_AT, and the parent waits
    // for its STOPPED line.
    if (!onTestServer()) {
        env.insert(QStringLiteral("JXC_KILL_AT"), QString::fromUtf8(at));
        return runAndKill(childTest, env, [](const QString& out) {
            return out.contains(QLatin1String("STOPPED "));
        });
    }
    // The server's own pg_dump, which then waits to be killed with the program.
    const QTemporaryDir tools;
    const QString dumped = tools.filePath(QStringLiteral("dumped"));
    // The wrapper runs the real pg_dump with the same arguments and exits with its status on
    // failure; otherwise it creates the JXC_DUMPED marker and sleeps, so the dump is whole but the
    // program never goes on.
    writeScript(tools.path(), QStringLiteral("pg_dump"),
                "\"" + serverToolPath(QStringLiteral("pg_dump")).toUtf8() +
                    "\" \"$@\" || exit $?\n"
                    ": > \"$JXC_DUMPED\"\n"
                    "exec sleep 600\n");
    // First on PATH, so the child finds the wrapper before the real pg_dump.
    env.insert(QStringLiteral("PATH"),
               tools.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("JXC_DUMPED"), dumped);
    // tools lives until runAndKill returns, so the wrapper and marker folder last the whole run.
    return runAndKill(childTest, env, [&](const QString&) { return QFileInfo::exists(dumped); });
}

void stopWhereTheParentSays() {
    // An empty or unset JXC_KILL_AT leaves the default file system in place.
    const QByteArray at = qgetenv("JXC_KILL_AT");
    if (!at.isEmpty())
        stopAtFirstWriteInto(at);
}
