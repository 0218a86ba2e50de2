/*
 * Gives each test its own account set in a per-test data folder named by JXC_HOME. That folder
 * holds copies of the built-in and catalogue databases, which are made once per program in a
 * shared temporary folder. When JXC_TEST_DATABASE names a server, the test also gets a PostgreSQL
 * database cloned from a template built once per table schema, and the catalogue's built-in set is
 * pointed at it. SetUp and TearDown keep a strict order: the template folder is made before
 * JXC_HOME moves to the test's folder, and end checks run while the database is still open. The
 * free helpers render query results as text, with numbers going through num().
 */
#include "support/AccountSetFixture.h"

#include "dataaccess/AccountSetFiles.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/Schema.h"
#include "dataaccess/ServerDatabase.h"
#include "dataaccess/SessionLock.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>

namespace {

// The built-in databases are made once per test program and copied for each test.
QString templateDataDir() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        // JXC_HOME points at the shared folder only while ensureBuiltInDatabases runs, so the
        // files land there; SetUp moves it to the test's folder afterwards.
        qputenv("JXC_HOME", dir.path().toUtf8());
        ensureBuiltInDatabases();
        made = true;
    }
    return dir.path();
}

const QString kAdminConnection = QStringLiteral("jxc_test_admin");

ServerTarget maintenanceTarget() {
    return serverTarget(testServer());
}

// A template database holding every table with its seed rows, made once per schema (its
// name carries a hash of the tables' definitions) by whichever test comes first.
QString templateDatabase() {
    static QString name;
    if (!name.isEmpty())
        return name;
    // The name depends on every table's create statement, its seed rows and the server functions,
    // so any schema change produces a new template instead of reusing an outdated one.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const TableDef& d : accountSetTables())
        hash.addData((createTableSql(d, d.name, DbKind::Server) + d.seeds.join(u'\n')).toUtf8());
    hash.addData(serverFunctionStatements().join(u'\n').toUtf8());
    const QString wanted =
        QStringLiteral("jxc_tmpl_") + QString::fromLatin1(hash.result().toHex().left(12));
    // The advisory lock serialises test programs that share the server. Only one of them builds a
    // missing template; the others wait and then find it.
    execSqlOn(kAdminConnection, QStringLiteral("select pg_advisory_lock(7488)"));
    if (selectRecords(QStringLiteral("select 1 from pg_database where datname=?"), {wanted},
                      kAdminConnection)
            .isEmpty()) {
        // The template is built under a temporary name and renamed only when complete, so an
        // interrupted build never leaves a half-made database under the wanted name. A leftover
        // from such a build is dropped first.
        const QString building = wanted + QStringLiteral("_new");
        execSqlOn(kAdminConnection, QStringLiteral("drop database if exists %1").arg(building));
        execSqlOn(kAdminConnection, QStringLiteral("create database %1").arg(building));
        ServerTarget t = maintenanceTarget();
        t.database = building;
        openServerDatabase(kWorkConnection, t);
        createAllTables();
        closeDatabase();
        // The work connection is closed before this point because PostgreSQL will not rename a
        // database that still has connections.
        execSqlOn(kAdminConnection,
                  QStringLiteral("alter database %1 rename to %2").arg(building, wanted));
    }
    execSqlOn(kAdminConnection, QStringLiteral("select pg_advisory_unlock(7488)"));
    name = wanted;
    return name;
}

// The databases made for the test that runs, dropped when it ends.
QStringList& madeDatabases() {
    static QStringList names;
    return names;
}

// A new database for one test, from the template (or without tables).
QString newServerDatabase(bool empty = false) {
    static int made = 0;
    // The admin connection opens on first use and stays open, because TearDown drops the made
    // databases through it.
    if (!QSqlDatabase::database(kAdminConnection, false).isOpen())
        openServerDatabase(kAdminConnection, maintenanceTarget());
    // template0 gives a database without tables. The name carries the process id and a counter, so
    // process 4321's third database is jxc_t4321_3 and concurrent test programs do not collide.
    const QString tmpl = empty ? QStringLiteral("template0") : templateDatabase();
    const QString name =
        QStringLiteral("jxc_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    execSqlOn(kAdminConnection, QStringLiteral("drop database if exists %1").arg(name));
    execSqlOn(kAdminConnection, QStringLiteral("create database %1 template %2").arg(name, tmpl));
    madeDatabases() << name;
    return name;
}

} // namespace

ServerTarget emptyServerDatabase() {
    ServerTarget t = maintenanceTarget();
    t.database = newServerDatabase(true);
    return t;
}

QString testServerPassword() {
    QFile file(qEnvironmentVariable("PGPASSFILE"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Returns an empty string when the file cannot be opened. Otherwise it reads the first line
    // and returns everything from its fifth colon-separated field on, the password of a
    // host:port:database:user:password line.
    return QString::fromUtf8(file.readLine()).trimmed().section(QLatin1Char(':'), 4);
}

QString testServer() {
    return qEnvironmentVariable("JXC_TEST_DATABASE");
}

bool onTestServer() {
    return !testServer().isEmpty();
}

void AccountSetTest::SetUp() {
    // The shared template folder is made here, before JXC_HOME is switched to the test's own
    // folder below.
    const QString source = templateDataDir() + QStringLiteral("/data");
    home = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(home->isValid());
    qputenv("JXC_HOME", home->path().toUtf8());
    QDir().mkpath(home->path() + QStringLiteral("/data"));
    for (const QString& f : {kBuiltInDbFile, kCatalogDbFile})
        ASSERT_TRUE(QFile::copy(source + QLatin1Char('/') + f,
                                home->path() + QStringLiteral("/data/") + f));
    module = std::make_unique<TF_DataModule>();
    module->DataModuleCreate();
    dbFileName = kBuiltInDbFile;
    if (onTestServer()) {
        serverDatabase = newServerDatabase();
        ServerTarget t = maintenanceTarget();
        t.database = serverDatabase;
        // On the server, the connection key takes the place of the file name. Catalogue set 100001
        // is rewritten to that key with kind pgsql before connecting, so the account set opens the
        // test's database.
        dbFileName = serverKey(t);
        connectCatalog();
        execSqlOn(kCatalogConnection,
                  QStringLiteral("update jxc_xtzt set zt_dbname=?,zt_dbkind='pgsql' where "
                                 "zt_sn='100001'"),
                  {dbFileName});
        disconnectCatalog();
        connectDatabase(dbFileName);
    }
    logInAsTheSeedAdministrator();
    setAppPrompt(&prompt);
}

void logInAsTheSeedAdministrator() {
    operatorName = QStringLiteral("admin");
    operatorSn = QStringLiteral("100001");
    roleSn = QStringLiteral("100001");
    accountSetName = QStringLiteral("默认帐套");
}

std::vector<std::function<void()>>& testEndChecks() {
    static std::vector<std::function<void()>> checks;
    return checks;
}

void AccountSetTest::TearDown() {
    // End checks run first, while the prompt and the database are still in place for them to
    // inspect.
    for (const auto& check : testEndChecks())
        check();
    setAppPrompt(nullptr);
    currentSession().release();
    module.reset();
    closeDatabase();
    disconnectCatalog();
    // Each database made for this test is dropped with force, which also ends any connections
    // still open on it; the list is then cleared for the next test.
    for (const QString& name : std::as_const(madeDatabases()))
        execSqlOn(kAdminConnection,
                  QStringLiteral("drop database if exists %1 with (force)").arg(name));
    madeDatabases().clear();
    // The data folder is removed last, after every connection to files inside it has been closed.
    home.reset();
}

QString AccountSetTest::dataFile(const QString& relative) const {
    return home->path() + QLatin1Char('/') + relative;
}

QStringList columnTexts(const QString& sql, const QVariantList& binds) {
    QStringList out;
    for (const auto& r : selectRecords(sql, binds))
        out.append(variantText(r.value(0)));
    return out;
}

QStringList rowTexts(const QString& sql, const QVariantList& binds) {
    QStringList out;
    for (const QSqlRecord& r : selectRecords(sql, binds)) {
        QStringList cells;
        for (int c = 0; c < r.count(); ++c) {
            const QVariant v = r.value(c);
            // Double, int and long long cells go through num(); cells of every other type are
            // shown by toString.
            cells << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                              v.typeId() == QMetaType::Int
                          ? num(v)
                          : v.toString());
        }
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

QList<double> storedNumbers(const QString& sql, const QVariantList& binds) {
    QList<double> out;
    for (const QSqlRecord& r : selectRecords(sql, binds))
        out << r.value(0).toDouble();
    return out;
}

QMap<QString, int> rowCounts() {
    QMap<QString, int> counts;
    // Table names are double-quoted, so each is matched exactly as defined.
    for (const TableDef& d : accountSetTables())
        counts[d.name] =
            getScalar(QStringLiteral("select count(*) from \"%1\"").arg(d.name)).toInt();
    return counts;
}

QString num(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("null");
    // Formats with six fixed decimals, then cuts trailing zeros and a bare point: 12.5 gives
    // 12.500000 and then 12.5, and 3 gives 3. -0.0000001 gives -0.000000, then -0, which is shown
    // as 0.
    QString s = QString::number(v.toDouble(), 'f', 6);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

void AccountSetTest::usePlainLedgerParameters() {
    amountDecimals = 2;
    qtyDecimals = 2;
    paraRoundTotals = QStringLiteral("False");
    paraTotalDecimals = QStringLiteral("2");
    paraFixedCost = QStringLiteral("False");
}

QStringList tableRows(const QString& table) {
    QStringList out;
    for (const QSqlRecord& r :
         selectRecords(QStringLiteral("select * from %1 order by id").arg(table))) {
        QStringList cells;
        for (int c = 0; c < r.count(); ++c)
            cells << variantText(r.value(c));
        out << table + QLatin1Char(':') + cells.join(QLatin1Char('|'));
    }
    return out;
}
