#include "support/AccountSetFixture.h"

#include "dataaccess/AccountSetFiles.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/Schema.h"
#include "dataaccess/SessionLock.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"

#include <QDir>
#include <QFile>

namespace {

// The built-in databases are made once per test program and copied for each test.
QString templateDataDir() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        qputenv("JXC_HOME", dir.path().toUtf8());
        ensureBuiltInDatabases();
        made = true;
    }
    return dir.path();
}

} // namespace

void AccountSetTest::SetUp() {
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
    // Logged in as the seed administrator.
    operatorName = QStringLiteral("admin");
    operatorSn = QStringLiteral("100001");
    roleSn = QStringLiteral("100001");
    accountSetName = QStringLiteral("默认帐套");
    dbFileName = kBuiltInDbFile;
    setAppPrompt(&prompt);
}

std::vector<std::function<void()>>& testEndChecks() {
    static std::vector<std::function<void()>> checks;
    return checks;
}

void AccountSetTest::TearDown() {
    for (const auto& check : testEndChecks())
        check();
    setAppPrompt(nullptr);
    currentSession().release();
    module.reset();
    closeDatabase();
    disconnectCatalog();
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
            cells << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                              v.typeId() == QMetaType::Int
                          ? num(v)
                          : v.toString());
        }
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

QMap<QString, int> rowCounts() {
    QMap<QString, int> counts;
    for (const TableDef& d : accountSetTables())
        counts[d.name] =
            getScalar(QStringLiteral("select count(*) from \"%1\"").arg(d.name)).toInt();
    return counts;
}

QString num(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("null");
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
