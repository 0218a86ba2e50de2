#pragma once

#include "dataaccess/ServerDatabase.h"
#include "platform/Prompt.h"

#include <QMap>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "dataaccess/DataModule.h"

#include <QString>
#include <ostream>

// Texts in a failed expectation read as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// A fresh account set in a data folder of its own (JXC_HOME), with the data module connected
// to it and a scripted prompt that answers and records every message.
class AccountSetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Two decimals for amounts and quantities, totals not rounded, costs by moving average:
    // the parameters the worked ledger examples assume.
    static void usePlainLedgerParameters();

    // The path of a file in the test's data folder.
    QString dataFile(const QString& relative) const;

    ScriptedPrompt prompt;
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<TF_DataModule> module;
    QString serverDatabase; // the test's database on the test server
};

// The login's globals as the fixture sets them: the seed administrator on 默认帐套.
void logInAsTheSeedAdministrator();

// The server the tests run on when JXC_TEST_DATABASE names one ("pgsql:host=...;port=...;
// dbname=<maintenance database>;user=..."): each test then gets a database of its own there,
// made from a template with the tables, and the built-in set of the catalogue names it.
// Empty when the tests run on SQLite files.
QString testServer();
bool onTestServer();
// A new database without tables on the test server, dropped when the test ends.
ServerTarget emptyServerDatabase();
// The password of the test server's user, as its password file holds it.
QString testServerPassword();
// Skips a test of what only a database file has (its permissions, its journal, its bytes).
#define SKIP_ON_TEST_SERVER()                                                                      \
    if (onTestServer())                                                                            \
    GTEST_SKIP() << "a database file's own behaviour"

// What every account-set test checks at its end, besides the fixture itself (the window
// tests' support adds that no awaited dialog was left unopened).
std::vector<std::function<void()>>& testEndChecks();

// A number as the ledger compares it: rounded to 6 decimals, shortest text.
QString num(const QVariant& v);

// Rows of a select as "cell cell ...", numbers through num().
QStringList rowTexts(const QString& sql, const QVariantList& binds = {});
// The first column's numbers, each the exact double stored, in row order.
QList<double> storedNumbers(const QString& sql, const QVariantList& binds = {});

// Row counts of every table of an account set, by table.
QMap<QString, int> rowCounts();

// Every row of the table as "table:cell|cell|...", in id order.
QStringList tableRows(const QString& table);

// Values of one column of a query, in row order, as text.
QStringList columnTexts(const QString& sql, const QVariantList& binds = {});
