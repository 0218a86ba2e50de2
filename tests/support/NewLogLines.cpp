#include "support/NewLogLines.h"

#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/ErrorLog.h"
#include "dataaccess/ServerDatabase.h"

#include <QFile>
#include <QRegularExpression>

namespace {

qint64 sizeOf(const QString& path) {
    QFile file(path);
    return path.isEmpty() || !file.exists() ? 0 : file.size();
}

// What a file holds from `from` on, as text.
QString readFrom(const QString& path, qint64 from) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || !file.seek(from))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The entries of a log's text: a line that starts with its time begins one, the others continue
// the entry before them.
QStringList entries(const QString& text) {
    static const QRegularExpression start(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:"));
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (out.isEmpty() || start.match(line).hasMatch())
            out << line;
        else
            out.last() += QLatin1Char('\n') + line;
    }
    return out;
}

} // namespace

QString testServerLogPath() {
    if (!onTestServer())
        return {};
    return serverTarget(testServer()).host + QStringLiteral("/server.log");
}

NewLogLines::NewLogLines(const QString& database)
    : m_database(database), m_programFrom(sizeOf(errorLogPath())),
      m_serverFrom(sizeOf(testServerLogPath())) {
    if (!onTestServer())
        return;
    EXPECT_FALSE(m_database.isEmpty()) << "the test's database names its server log entries";
    EXPECT_TRUE(
        getScalar(QStringLiteral("select current_setting('log_line_prefix')")).contains("%d"))
        << "the test server names no database in its log: start it with scripts/pg-test-server";
}

QStringList NewLogLines::program() const {
    return entries(readFrom(errorLogPath(), m_programFrom));
}

QStringList NewLogLines::server() const {
    // scripts/pg-test-server has each entry of a session name its database: "... [<database>] ".
    const QString tag = QLatin1Char('[') + m_database + QStringLiteral("] ");
    QStringList out;
    for (const QString& entry : entries(readFrom(testServerLogPath(), m_serverFrom)))
        if (entry.section(QLatin1Char('\n'), 0, 0).contains(tag))
            out << entry;
    return out;
}
