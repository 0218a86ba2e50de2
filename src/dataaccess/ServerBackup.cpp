#include "dataaccess/ServerBackup.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ErrorLog.h"
#include "dataaccess/LockWait.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/Schema.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/UnfinishedCopy.h"
#include "dataaccess/WorkMeter.h"
#include "platform/Paths.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kToolTimeoutMs = 60 * 60 * 1000; // a dump of years of data takes a while

// What is given to a tool's standard input at a time.
constexpr qint64 kInputChunk = 1024 * 1024;

// How long the window waits for a tool at a time before it looks whether to beat.
constexpr int kToolSliceMs = LongWork::kBeatMs / 4;

// The turns in which the restore's drop waits for a table another session reads: between two,
// the server looks whether the program still waits (kGoOnLockClass).
constexpr int kTableLockTurnMs = 100;

// The class of the advisory lock the program holds on its working connection while the
// restore's drop may go on waiting for another session's reading (the key: the connection's
// server process); free, the drop gives up.
constexpr int kGoOnLockClass = 74886712;

// How long a drop told to give up may take to end before its psql is ended.
constexpr int kStopGraceMs = 5000;

// What psql writes to its error output (unbuffered) once the set's tables are dropped: nobody
// else reads them any more.
const QByteArray kTablesDropped = "jxc-tables-dropped";
// What the server tells psql (a notice, which it does not log) once a turn found a table that
// another session reads.
const QByteArray kTableHeld = "jxc-table-held";
// What psql writes where the drop gave up, the program no longer waiting; it then ends having
// changed nothing.
const QByteArray kDropStopped = "jxc-drop-stopped";

bool fail(QString* out, const QString& why) {
    if (out)
        *out = why;
    return false;
}

QString missingTool(const QString& program) {
    return QStringLiteral("本机没有安装PostgreSQL的%1程序，无法备份或恢复服务器上的帐套！\r\n\r\n"
                          "请安装 postgresql-client 软件包后再试。")
        .arg(program);
}

// A password typed at login, for a tool run: a password file that lives in memory only (the
// tool reads it as /proc/self/fd/<n>), so that nothing holding the password is ever written to a
// disk or left behind, however the program ends. Its descriptor is closed on exec except in the
// tool's own process.
class ToolPassword {
public:
    explicit ToolPassword(const ServerTarget& target) {
        const QString password = rememberedServerPassword(target);
        if (password.isEmpty())
            return;
        m_fd = ::memfd_create("pgpass", MFD_CLOEXEC);
        // host:port:database:user:password, with : and \ escaped.
        const auto escaped = [](QString s) {
            return s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char(':'), QStringLiteral("\\:"));
        };
        const QByteArray line = QStringLiteral("*:%1:*:%2:%3\n")
                                    .arg(target.port)
                                    .arg(escaped(target.user), escaped(password))
                                    .toUtf8();
        // The server's client library refuses a password file that others may read.
        if (m_fd >= 0 && (::fchmod(m_fd, 0600) != 0 ||
                          ::write(m_fd, line.constData(), size_t(line.size())) != line.size())) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ToolPassword() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ToolPassword(const ToolPassword&) = delete;
    ToolPassword& operator=(const ToolPassword&) = delete;

    int fd() const { return m_fd; }
    // The tool's environment: the user's own, naming the password file when there is one.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (m_fd >= 0)
            env.insert(QStringLiteral("PGPASSFILE"), QStringLiteral("/proc/self/fd/%1").arg(m_fd));
        return env;
    }

private:
    int m_fd = -1;
};

QStringList connectionArguments(const ServerTarget& target) {
    QStringList args;
    if (!target.host.isEmpty())
        args << QStringLiteral("--host=") + target.host;
    args << QStringLiteral("--port=") + QString::number(target.port)
         << QStringLiteral("--username=") + target.user << QStringLiteral("--no-password");
    return args;
}

// What a tool run takes beyond its arguments: where its output goes, what it reads, and what the
// window does while it runs.
struct ToolRun {
    QByteArray* output = nullptr; // its standard output, whole, at the end
    // Each line it writes to its standard output or its error output, as it comes.
    std::function<void(const QByteArray& line)> line;
    // Called about every kToolSliceMs while it runs (else LongWork::beat): false ends the tool,
    // killed.
    std::function<bool()> goOn;
    // Fed to its standard input one after the other as it takes them.
    QList<QIODevice*> input;
};

// What a tool said on its error output once its progress lines (--verbose) are left out: its
// errors, details and hints, else its last line.
QString toolComplaint(const QByteArray& said) {
    const QStringList lines =
        QString::fromLocal8Bit(said).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    static const QRegularExpression tagged(
        QStringLiteral("(error|fatal|detail|hint|warning|错误|致命错误|详细信息|提示|警告)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList kept;
    for (const QString& l : lines)
        if (tagged.match(l).hasMatch())
            kept << l.trimmed();
    if (kept.isEmpty() && !lines.isEmpty())
        kept << lines.last().trimmed();
    return kept.join(QLatin1Char('\n'));
}

// Runs a tool to its end; false with what it said on failure, or with the empty reason and
// *stopped where `run.goOn` ended it.
bool runTool(const QString& program, const QStringList& args, const ServerTarget& target,
             QString* error, const ToolRun& run = {}, bool* stopped = nullptr) {
    if (stopped)
        *stopped = false;
    const QString path = serverToolPath(program);
    if (path.isEmpty())
        return fail(error, missingTool(program));
    const ToolPassword password(target);
    QProcess process;
    process.setProcessEnvironment(password.environment());
    const pid_t self = ::getpid();
    const int passwordFd = password.fd();
    process.setChildProcessModifier([self, passwordFd] {
        // The tool ends with the program: a restore or backup killed part way does not go on
        // replacing the set's data or writing its file by itself.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != self)
            ::_exit(127);
        if (passwordFd >= 0)
            ::fcntl(passwordFd, F_SETFD, 0);
    });
    LongWork::beat();
    process.start(path, args);
    if (!process.waitForStarted())
        return fail(error, missingTool(program));
    QList<QIODevice*> input = run.input;
    if (input.isEmpty())
        process.closeWriteChannel();
    QByteArray out, err, outLine, errLine;
    // Each complete line of a stream to run.line.
    const auto lines = [&run](QByteArray& pending, const QByteArray& more) {
        pending += more;
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            if (run.line)
                run.line(pending.left(end));
            pending.remove(0, end + 1);
        }
    };
    // Long work waiting for the tool keeps the window answering.
    QElapsedTimer waited;
    waited.start();
    bool ended = false;
    for (;;) {
        if (!input.isEmpty() && process.bytesToWrite() < kInputChunk) {
            const QByteArray chunk = input.first()->read(kInputChunk);
            if (chunk.isEmpty()) {
                input.removeFirst();
                if (input.isEmpty())
                    process.closeWriteChannel();
            } else {
                process.write(chunk);
            }
        }
        if (process.waitForFinished(kToolSliceMs) || process.state() == QProcess::NotRunning) {
            ended = true;
        }
        const QByteArray more = process.readAllStandardOutput();
        if (run.output)
            out += more;
        lines(outLine, more);
        const QByteArray said = process.readAllStandardError();
        err += said;
        lines(errLine, said);
        if (ended)
            break;
        if (waited.elapsed() >= kToolTimeoutMs)
            break;
        if (!run.goOn) {
            LongWork::beat();
        } else if (!run.goOn()) {
            process.kill();
            process.waitForFinished();
            if (stopped)
                *stopped = true;
            return fail(error, QString());
        }
    }
    LongWork::beat();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return fail(error, QStringLiteral("%1 运行超时").arg(program));
    }
    if (run.output)
        *run.output = out;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QString said = toolComplaint(err);
        if (said.isEmpty())
            said = process.exitStatus() != QProcess::NormalExit
                       ? QStringLiteral("%1 异常终止").arg(program)
                       : QStringLiteral("%1 运行失败（退出代码 %2）")
                             .arg(program)
                             .arg(process.exitCode());
        writeErrorLog(program + QStringLiteral(": ") + said);
        return fail(error, said);
    }
    return true;
}

// Drops every table, view, sequence, operator, function and type of the set's schema that no
// extension made, so that the dump's statements make the set as it was backed up: a table,
// column, function or use of an extension the set gained since goes with the rest (the
// extensions themselves stay, and the dump's are made when missing).
// A table another session reads (its backup, a long report) is waited for in turns of
// kTableLockTurnMs, each rolled back when a table stayed held, which is no error (nothing in the
// server's log); after the first such turn the server tells psql so (kTableHeld), and between
// two it looks whether the program still waits: its lock of class kGoOnLockClass, keyed by psql's
// variable jxc_go_on, found free ends the drop having dropped nothing, and psql then ends at once
// (kDropStopped) without running what follows. Once every table is dropped, psql says so
// (kTablesDropped) and the rest waits as long as ever.
const char kDropEverything[] = R"(set client_min_messages = warning;
set local jxc.go_on = :'jxc_go_on';
set local lock_timeout = %1;
do $$
declare
    statement text;
    statements text[];
    dropped boolean := false;
    told boolean := false;
begin
    with ours as (select current_schema() as name,
                         cast(current_schema() as regnamespace) as schema),
    -- what an extension made, by its catalogue and its key there
    made as (select classid, objid from pg_depend where deptype = 'e'),
    drops as (
        select case c.relkind when 'v' then 2 when 'm' then 2 when 'S' then 3 else 1 end as pass,
               format('drop %s if exists %I.%I cascade',
                      case c.relkind when 'v' then 'view' when 'm' then 'materialized view'
                                     when 'S' then 'sequence' when 'f' then 'foreign table'
                                     else 'table' end, ours.name, c.relname) as sql
        from pg_class c, ours
        where c.relnamespace = ours.schema and c.relkind in ('r', 'p', 'f', 'v', 'm', 'S')
          and (c.tableoid, c.oid) not in (select * from made)
        union all
        select 4, format('drop operator if exists %I.%s (%s, %s) cascade', ours.name,
                         o.oprname, coalesce(format_type(nullif(o.oprleft, 0), null), 'none'),
                         coalesce(format_type(nullif(o.oprright, 0), null), 'none'))
        from pg_operator o, ours
        where o.oprnamespace = ours.schema and (o.tableoid, o.oid) not in (select * from made)
        union all
        select 5, format('drop %s if exists %I.%I(%s) cascade',
                         case p.prokind when 'p' then 'procedure' when 'a' then 'aggregate'
                                        else 'function' end,
                         ours.name, p.proname, pg_get_function_identity_arguments(p.oid))
        from pg_proc p, ours
        where p.pronamespace = ours.schema and (p.tableoid, p.oid) not in (select * from made)
        union all
        select 6, format('drop %s if exists %I.%I cascade',
                         case t.typtype when 'd' then 'domain' else 'type' end, ours.name,
                         t.typname)
        from pg_type t, ours
        where t.typnamespace = ours.schema and t.typtype in ('c', 'd', 'e', 'r')
          and (t.typrelid = 0 or (select relkind from pg_class where oid = t.typrelid) = 'c')
          and (t.tableoid, t.oid) not in (select * from made))
    select array_agg(sql order by pass) into statements from drops;
    loop
        begin
            foreach statement in array coalesce(statements, '{}') loop
                execute statement;
            end loop;
            dropped := true;
        exception when lock_not_available then
            null;
        end;
        exit when dropped;
        if not told then
            perform set_config('client_min_messages', 'notice', true);
            raise notice '%2';
            perform set_config('client_min_messages', 'warning', true);
            told := true;
        end if;
        exit when pg_try_advisory_xact_lock_shared(%4, cast(current_setting('jxc.go_on') as integer));
    end loop;
    perform set_config('jxc.tables_dropped', cast(dropped as text), true);
end $$;
set local lock_timeout to default;
select cast(current_setting('jxc.tables_dropped') as boolean) as jxc_tables_dropped \gset
\if :jxc_tables_dropped
\warn %3
\else
\warn %5
\q
\endif
)";

// The program's lock that lets the restore's drop go on waiting for another session's reading
// (kGoOnLockClass), held on the working connection, whose transaction holds the set's write lock,
// while psql runs; keyed by the connection's server process. Let go (the operator stopped
// waiting) or gone (the program ended), the drop gives up. Without the working connection on a
// server there is none, and a drop that finds a table read gives up at once.
class GoOnLock {
public:
    GoOnLock() {
        if (!onServer(kWorkConnection))
            return;
        try {
            const qint64 pid = variantText(selectRecords(QStringLiteral("select pg_backend_pid()"),
                                                         {}, kWorkConnection)
                                               .value(0)
                                               .value(0))
                                   .toLongLong();
            execSqlOn(kWorkConnection, QStringLiteral("select pg_advisory_lock(?, ?)"),
                      {kGoOnLockClass, pid});
            m_key = pid;
        } catch (const DbError&) {
            // None: the drop gives up at the first table it finds read.
        }
    }
    ~GoOnLock() { release(); }
    GoOnLock(const GoOnLock&) = delete;
    GoOnLock& operator=(const GoOnLock&) = delete;

    // The key psql's drop looks at; 0 where none is held.
    qint64 key() const { return m_key; }

    void release() {
        if (m_key == 0)
            return;
        const qint64 key = m_key;
        m_key = 0;
        try {
            execSqlOn(kWorkConnection, QStringLiteral("select pg_advisory_unlock(?, ?)"),
                      {kGoOnLockClass, key});
        } catch (const DbError&) {
            // The connection is gone, and its locks with it.
        }
    }

private:
    qint64 m_key = 0;
};

// Run after the dump's statements, in their transaction: the set's identity (psql's variables
// jxc_id and jxc_stamp) replaces the dump's, when the dump's data have the table for it (a dump
// of an older version gets its identity from the upgrade). The dump's statements left the
// search path empty.
QByteArray identityScript() {
    QString script = QStringLiteral("reset search_path;\n"
                                    "select to_regclass('jxc_ztbs') is not null as "
                                    "jxc_has_identity \\gset\n"
                                    "\\if :jxc_has_identity\n");
    for (const QString& statement :
         setIdentityStatements(QStringLiteral(":'jxc_id'"), QStringLiteral(":'jxc_stamp'")))
        script += statement + QStringLiteral(";\n");
    return (script + QStringLiteral("\\endif\n")).toUtf8();
}

// The rows of a table's data in a script pg_restore wrote: "COPY <schema>.<table> (<columns>)
// FROM stdin;", one line a row with a tab between values, then "\.".
struct CopiedTable {
    QStringList columns;
    QList<QStringList> rows;
};

// A value of a COPY row: \N is null, a backslash escapes the character after it (\t, \n and
// the other control characters, an octal or hexadecimal byte).
QString copiedValue(const QByteArray& field) {
    if (field == "\\N")
        return {};
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\' || i + 1 == field.size()) {
            out += c;
            continue;
        }
        const char e = field[++i];
        const auto digits = [&](int most, int base) {
            int value = 0;
            int taken = 0;
            while (taken < most && i + 1 < field.size()) {
                bool ok = false;
                const int d = QByteArray(1, field[i + 1]).toInt(&ok, base);
                if (!ok)
                    break;
                value = value * base + d;
                ++i;
                ++taken;
            }
            return char(value);
        };
        switch (e) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'v':
            out += '\v';
            break;
        case 'x':
            out += digits(2, 16);
            break;
        default:
            if (e >= '0' && e <= '7') {
                --i;
                out += digits(3, 8);
            } else {
                out += e;
            }
        }
    }
    return QString::fromUtf8(out);
}

QHash<QString, CopiedTable> copiedTables(const QByteArray& script) {
    static const QRegularExpression header(
        QStringLiteral("^COPY (?:[^ .]+\\.)?\"?([^ \"]+)\"? \\((.*)\\) FROM stdin;$"));
    QHash<QString, CopiedTable> tables;
    CopiedTable* current = nullptr;
    for (const QByteArray& line : script.split('\n')) {
        if (current) {
            if (line == "\\.") {
                current = nullptr;
                continue;
            }
            QStringList row;
            for (const QByteArray& field : line.split('\t'))
                row << copiedValue(field);
            current->rows << row;
            continue;
        }
        const QRegularExpressionMatch m = header.match(QString::fromUtf8(line));
        if (!m.hasMatch())
            continue;
        current = &tables[m.captured(1)];
        for (const QString& column : m.captured(2).split(QLatin1Char(',')))
            current->columns << column.trimmed().remove(QLatin1Char('"'));
    }
    return tables;
}

// The value of `column` in the table's row of the smallest id, as the set's own data is read
// ("order by id limit 1"); empty when there is none.
QString firstRowValue(const CopiedTable& table, const QString& column) {
    const qsizetype at = table.columns.indexOf(column);
    const qsizetype idAt = table.columns.indexOf(QStringLiteral("id"));
    const QStringList* first = nullptr;
    for (const QStringList& row : table.rows) {
        if (row.size() != table.columns.size())
            continue;
        if (!first || (idAt >= 0 && row[idAt].toLongLong() < (*first)[idAt].toLongLong()))
            first = &row;
    }
    return at >= 0 && first ? (*first)[at] : QString();
}

} // namespace

QString serverToolPath(const QString& program) {
    const QString onPath = QStandardPaths::findExecutable(program);
    if (!onPath.isEmpty())
        return onPath;
    // Debian keeps the programs of each installed version beside its server.
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString candidate = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, program);
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return {};
}

bool isServerDump(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "PGDMP";
}

bool dumpServerDatabase(const ServerTarget& target, const QString& targetPath, QString* error,
                        WorkMeter* meter) {
    if (!QFileInfo(QFileInfo(targetPath).absolutePath()).isDir())
        return fail(error, QStringLiteral("文件夹不存在"));
    UnfinishedCopy part(targetPath);
    if (!part.made())
        return fail(error, QStringLiteral("文件无法建立"));
    const QStringList args = connectionArguments(target)
                             << QStringLiteral("--format=custom") << QStringLiteral("--no-owner")
                             << QStringLiteral("--verbose")
                             << QStringLiteral("--file=") + part.path()
                             << QStringLiteral("--dbname=") + target.database;
    // The progress: the tables whose rows it has written, of the set's tables.
    const qsizetype tables = accountSetTables().size();
    qsizetype dumped = 0;
    ToolRun run;
    run.line = [&](const QByteArray& line) {
        if (line.contains("dumping contents of table"))
            tellMeter(meter, ++dumped, tables);
    };
    if (!runTool(QStringLiteral("pg_dump"), args, target, error, run))
        return false;
    if (!part.complete())
        return fail(error, QStringLiteral("文件无法替换"));
    tellMeter(meter, 1, 1);
    return true;
}

namespace {

// The entries of a dump's table of contents (pg_restore --list); false with the tool's reason.
bool dumpContents(const QString& path, QString* contents, QString* error) {
    QByteArray list;
    ToolRun run;
    run.output = &list;
    if (!runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), path}, {}, error, run))
        return false;
    *contents = QString::fromUtf8(list);
    return true;
}

} // namespace

bool checkServerDump(const QString& path, QString* error, bool* damaged) {
    if (damaged)
        *damaged = false;
    if (!isServerDump(path))
        return fail(error, QStringLiteral("文件不是数据库服务器的备份"));
    QString text;
    if (!dumpContents(path, &text, error)) {
        // A dump the tool cannot read (cut short, overwritten in part), if the tool is there.
        if (damaged)
            *damaged = !serverToolPath(QStringLiteral("pg_restore")).isEmpty();
        return false;
    }
    for (const char* table : {"jxc_xtcs", "jxc_admin"})
        if (!text.contains(QStringLiteral(" TABLE public %1 ").arg(QLatin1String(table))) &&
            !text.contains(QStringLiteral(" TABLE DATA public %1 ").arg(QLatin1String(table))))
            return fail(error, QStringLiteral("文件中没有本系统的数据表"));
    return true;
}

SetMarks readServerDumpMarks(const QString& path) {
    QByteArray script;
    ToolRun run;
    run.output = &script;
    if (!runTool(QStringLiteral("pg_restore"),
                 {QStringLiteral("--data-only"), QStringLiteral("--table=jxc_ztbs"),
                  QStringLiteral("--table=jxc_company"), QStringLiteral("--file=-"), path},
                 {}, nullptr, run))
        return {};
    const QHash<QString, CopiedTable> tables = copiedTables(script);
    SetMarks marks;
    const CopiedTable identity = tables.value(QStringLiteral("jxc_ztbs"));
    marks.identity = {firstRowValue(identity, QStringLiteral("zt_bs")),
                      firstRowValue(identity, QStringLiteral("zt_hf"))};
    marks.company =
        firstRowValue(tables.value(QStringLiteral("jxc_company")), QStringLiteral("c_name"))
            .trimmed();
    return marks;
}

bool restoreServerDatabase(const ServerTarget& target, const QString& dumpPath,
                           const SetIdentity& identity, QString* error, bool* damaged,
                           WorkMeter* meter) {
    if (damaged)
        *damaged = false;
    // The dump's statements go into a file of the data folder's (a set of years makes a large
    // one, too large for a temporary folder in memory), then run after kDropEverything in one
    // transaction of the server.
    QTemporaryDir folder(dataPath(QStringLiteral("tmp/restore-XXXXXX")));
    if (!folder.isValid())
        return fail(error, QStringLiteral("临时文件夹无法建立"));
    const QString script = folder.filePath(QStringLiteral("restore.sql"));
    if (!createPrivateFile(script))
        return fail(error, QStringLiteral("临时文件无法写入"));
    // Its statements written out, the tables' data telling how far (a fifth of the whole).
    QString contents;
    dumpContents(dumpPath, &contents, nullptr);
    const qsizetype tables = contents.count(QStringLiteral(" TABLE DATA "));
    qsizetype written = 0;
    ToolRun writing;
    writing.line = [&](const QByteArray& line) {
        if (line.contains("processing data for table"))
            tellMeter(meter, ++written * 200 / std::max<qsizetype>(tables, 1), 1000);
    };
    if (!runTool(QStringLiteral("pg_restore"),
                 {QStringLiteral("--no-owner"), QStringLiteral("--verbose"),
                  QStringLiteral("--file=") + script, dumpPath},
                 {}, error, writing)) {
        // The dump's statements could not all be read from it: nothing was sent to the server.
        if (damaged)
            *damaged = !serverToolPath(QStringLiteral("pg_restore")).isEmpty();
        return false;
    }
    // The drop, the dump's statements and the identity are given to psql as it takes them, as
    // one input (so that a drop that gave up ends it before the rest), telling how far it is
    // (the rest of the whole). Where another session reads a table, the wait is shown from the
    // drop's first turn that found it until the tables are free or the operator stops waiting
    // (the go-on lock then let go, the drop gives up within a turn); it ends once psql says the
    // tables are dropped.
    QFile statements(script);
    if (!statements.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("临时文件无法读取"));
    const qint64 size = std::max<qint64>(statements.size(), 1);
    GoOnLock goOnLock;
    QBuffer drop;
    drop.setData(QString::fromUtf8(kDropEverything)
                     .arg(QString::number(kTableLockTurnMs), QString::fromLatin1(kTableHeld),
                          QString::fromLatin1(kTablesDropped), QString::number(kGoOnLockClass),
                          QString::fromLatin1(kDropStopped))
                     .toUtf8());
    QBuffer stamp;
    QStringList args =
        connectionArguments(target)
        << QStringLiteral("--no-psqlrc") << QStringLiteral("--quiet")
        << QStringLiteral("--single-transaction") << QStringLiteral("--set=ON_ERROR_STOP=1")
        << QStringLiteral("--set=jxc_go_on=") + QString::number(goOnLock.key())
        << QStringLiteral("--dbname=") + target.database << QStringLiteral("--file=-");
    ToolRun running;
    running.input = {&drop, &statements};
    if (!identity.isEmpty()) {
        stamp.setData(identityScript());
        // The values go as psql's variables, which it quotes as literals.
        args << QStringLiteral("--set=jxc_id=") + identity.id
             << QStringLiteral("--set=jxc_stamp=") + identity.stamp;
        running.input << &stamp;
    }
    for (QBuffer* b : {&drop, &stamp})
        b->open(QIODevice::ReadOnly);
    std::optional<LockWait> wait;
    bool dropped = false;
    bool gaveUp = false;
    QElapsedTimer sinceStopped; // valid once the operator stopped waiting
    running.line = [&](const QByteArray& line) {
        if (line.trimmed() == kTablesDropped) {
            dropped = true;
            wait.reset();
        } else if (line.trimmed() == kDropStopped) {
            gaveUp = true;
        } else if (line.contains(kTableHeld) && !dropped && !sinceStopped.isValid()) {
            wait.emplace(kWorkConnection, true, LockWait::Holder::Reader);
        }
    };
    running.goOn = [&] {
        tellMeter(meter, 200 + statements.pos() * 800 / size, 1000);
        if (wait) {
            if (!wait->goOn()) {
                wait.reset();
                goOnLock.release();
                sinceStopped.start();
            }
            return true;
        }
        LongWork::beat();
        // A drop told to give up ends within a turn; psql is ended if it does not.
        return !sinceStopped.isValid() || sinceStopped.elapsed() < kStopGraceMs;
    };
    bool killed = false;
    const bool ran = runTool(QStringLiteral("psql"), args, target, error, running, &killed);
    wait.reset();
    goOnLock.release();
    if (gaveUp || killed)
        return fail(error, QStringLiteral("其他程序正在读取帐套的数据（例如正在备份帐套或"
                                          "统计报表），恢复已停止等待。"));
    if (!ran)
        return false;
    tellMeter(meter, 1, 1);
    return true;
}
