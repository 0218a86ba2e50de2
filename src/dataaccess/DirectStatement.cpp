#include "dataaccess/DirectStatement.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <memory>
#include <sqlite3.h>

namespace {

using Statements = QHash<QString, std::shared_ptr<DirectStatement>>;

QHash<QString, Statements>& cache() {
    static QHash<QString, Statements> statements;
    return statements;
}

sqlite3* handleOf(const QString& connection) {
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("数据库连接未打开"));
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace

DirectStatement& DirectStatement::cached(const QString& sql) {
    Statements& statements = cache()[kWorkConnection];
    auto it = statements.find(sql);
    if (it == statements.end())
        it = statements.insert(sql, std::shared_ptr<DirectStatement>(
                                        new DirectStatement(handleOf(kWorkConnection), sql)));
    DirectStatement& s = **it;
    sqlite3_reset(s.m_stmt);
    sqlite3_clear_bindings(s.m_stmt);
    return s;
}

DirectStatement::DirectStatement(sqlite3* db, const QString& sql) : m_db(db), m_sql(sql) {
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_stmt, nullptr) != SQLITE_OK)
        fail();
}

DirectStatement::~DirectStatement() {
    sqlite3_finalize(m_stmt);
}

void DirectStatement::fail() const {
    throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral("\n") + m_sql);
}

DirectStatement& DirectStatement::bind(int index, double value) {
    sqlite3_bind_double(m_stmt, index + 1, value);
    return *this;
}

DirectStatement& DirectStatement::bind(int index, qint64 value) {
    sqlite3_bind_int64(m_stmt, index + 1, value);
    return *this;
}

DirectStatement& DirectStatement::bind(int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(m_stmt, index + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

DirectStatement& DirectStatement::bindText(int index, QByteArrayView utf8) {
    sqlite3_bind_text(m_stmt, index + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

DirectStatement& DirectStatement::bindNull(int index) {
    sqlite3_bind_null(m_stmt, index + 1);
    return *this;
}

bool DirectStatement::next() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    sqlite3_reset(m_stmt);
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

void DirectStatement::finish() {
    sqlite3_reset(m_stmt);
}

int DirectStatement::run() {
    while (next()) {
    }
    return sqlite3_changes(m_db);
}

bool DirectStatement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

double DirectStatement::real(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

qint64 DirectStatement::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

QString DirectStatement::text(int column) const {
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(utf8, sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView DirectStatement::utf8(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(bytes, sqlite3_column_bytes(m_stmt, column));
}

bool DirectStatement::textIs(int column, const char* ascii) const {
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return value && sqlite3_stricmp(value, ascii) == 0;
}

void finalizeDirectStatements(const QString& connection) {
    cache().remove(connection);
}
