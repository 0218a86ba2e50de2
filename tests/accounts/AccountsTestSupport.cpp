/*
 * Provides the fixture behind the account tests. SetUp adds one customer and one supplier, both
 * keyed 100002, on top of the base account set. addEntry saves a pending registration through
 * saveRegistration, and addAudited then audits it. balances and masterBalance read the results
 * back from the party ledger and the master table. joinRows turns any select into slash-joined row
 * texts for comparison.
 */
#include "AccountsTestSupport.h"

#include "accounts/RegistrationLogic.h"
#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"

#include <QSqlRecord>

QStringList joinRows(const QString& sql, const QVariantList& binds) {
    QStringList out;
    for (const QSqlRecord& r : selectRecords(sql, binds)) {
        QStringList values;
        for (int i = 0; i < r.count(); ++i)
            values << variantText(r.value(i));
        // A row holding 100002, 2024-02-01 and 70 becomes "100002/2024-02-01/70".
        out << values.join(QLatin1Char('/'));
    }
    return out;
}

void AccountsTest::SetUp() {
    AccountSetTest::SetUp();
    // On failure ASSERT_TRUE returns from SetUp, so the parameters and inserts below are skipped.
    ASSERT_TRUE(loadParameters(prompt));
    usePlainLedgerParameters();
    execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_tele,kh_address,kh_lwje,"
                           "kh_default,kh_pl,kh_forbid,kt_sn) values ('100002','华北商贸',"
                           "'HBSM','010-1234','北京',0,0,0,0,'1000')"));
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,"
                           "ghs_pl,ghs_forbid) values ('100002','华东制造','HDZZ',0,0,0,0)"));
}

QString AccountsTest::addEntry(const EntryKind& kind, const QString& party, const QString& date,
                               double amount, const QString& note) {
    RegistrationInput in;
    in.party = party;
    in.date = date;
    in.amount = amount;
    in.handler = QStringLiteral("100001");
    in.note = note;
    return saveRegistration(kind, in, prompt);
}

QString AccountsTest::addAudited(const EntryKind& kind, const QString& party, const QString& date,
                                 double amount) {
    const QString number = addEntry(kind, party, date, amount);
    // A refused save yields an empty number, which the failed audit then reports.
    EXPECT_TRUE(auditRegistration(kind, number)) << number.toStdString();
    return number;
}

QStringList AccountsTest::balances(const PartySide& side, const QString& party) {
    return columnTexts(QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? "
                                      "order by k_rq,id"),
                       {side.kType, party});
}

QString AccountsTest::masterBalance(const PartySide& side, const QString& party) {
    // The side supplies the column, table and key, so one query serves both customers and
    // suppliers.
    return getScalar(
        QStringLiteral("select %1 from %2 where %3=?").arg(side.balance, side.table, side.key),
        {party});
}
