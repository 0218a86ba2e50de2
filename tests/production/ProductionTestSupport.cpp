/*
 * Builds the fixture behind every production test. SetUp resets the parameter row, reloads it, and
 * adds a second warehouse, a department whose name holds a quote, and goods P1..P3 with barcodes
 * 69P1..69P3. The helpers line, save and produce are meant to be called in that order: they write
 * lines into jxc_scrksp, save them through saveStockDocument, and audit them with checkScrkDj. The
 * remaining helpers read headers, goods, stock and ledger rows back as text for comparison.
 */
#include "ProductionTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/ProductionPosting.h"
#include "production/ScrkLogic.h"
#include "support/LedgerPictures.h"
#include "support/documents/StockDocumentSave.h"

#include <QSqlRecord>

void ProductionTest::SetUp() {
    AccountSetTest::SetUp();
    // The whole parameter row is set so that every test starts from the same values, whatever the
    // account set held before.
    execSql(QStringLiteral("update jxc_xtcs set cs_shdj='0',cs_kc=0,cs_xsws=2,cs_cbjs=2,"
                           "cs_zjews=0,cs_cs009=0"));
    // The parameters are read into memory, so a table update alone would not reach the code under
    // test. setParameter reloads them for the same reason.
    ASSERT_TRUE(loadParameters(prompt));
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values (?,'二号仓')"), {kSecond});
    execSql(QStringLiteral("insert into jxc_dept (de_sn,de_name) values (?,?)"),
            {kQuoted, QStringLiteral("一'车间")});
    // Each goods item gets its own code as g_jm and "69" plus the code as its barcode. Either text
    // therefore finds the item.
    for (const char* sn : {"P1", "P2", "P3"})
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,"
                               "g_kc,g_pjjj,g_cgpl,g_xspl,g_scjj,g_jy,g_sptm) values "
                               "(?,?,?,'件','','',0,0,0,0,0,0,?)"),
                {QString::fromLatin1(sn), QStringLiteral("产品") + QString::fromLatin1(sn),
                 QString::fromLatin1(sn), QStringLiteral("69") + QString::fromLatin1(sn)});
}

void ProductionTest::setParameter(const QString& column, const QVariant& value) {
    // The column name is formatted into the SQL and only the value is bound, so callers may pass
    // only a real column name.
    execSql(QStringLiteral("update jxc_xtcs set %1=?").arg(column), {value});
    ASSERT_TRUE(loadParameters(prompt));
}

void ProductionTest::line(const QString& number, const QString& goods, double qty,
                          double unitCost) {
    // The amount comes from productionLineAmount, as the line dialog computes it. a_name ties the
    // line to the current operatorName, which a test changes to build a second operator's
    // document.
    execSql(QStringLiteral("insert into jxc_scrksp (gl_djh,g_sn,sc_dj,sc_sl,sc_zje,a_name,t_ph) "
                           "values (?,?,?,?,?,?,'')"),
            {number, goods, unitCost, qty, productionLineAmount(unitCost, qty), operatorName});
}

QString ProductionTest::save(const QString& number, const QString& date, const QString& warehouse,
                             const QString& department) {
    // The save asks one confirmation, and it is scripted as Yes.
    prompt.script({Prompt::Answer::Yes});
    // productionKind chooses the kind from the number: in these tests SC numbers save with sc_flag
    // 1, and ST numbers save with sc_flag -1 and negative totals. The padded note is read back in
    // the audit test as 第一批.
    return saveStockDocument(
        productionKind(number),
        {number, date, warehouse, QStringLiteral(" 第一批 "), department, QStringLiteral("部门")},
        prompt);
}

void ProductionTest::produce(const QString& number, const QString& date, const QString& goods,
                             double qty, double unitCost, const QString& warehouse) {
    line(number, goods, qty, unitCost);
    // A failed fatal assertion inside this helper only returns from the helper, so the calling
    // test goes on.
    ASSERT_EQ(save(number, date, warehouse), number);
    ASSERT_EQ(checkScrkDj(headerId(number)), number);
}

qint64 ProductionTest::headerId(const QString& number) {
    // If two headers share a number, the earliest is taken.
    return getScalar(QStringLiteral("select id from jxc_scrkd where gl_djh=? order by id limit 1"),
                     {number})
        .toLongLong();
}

QString ProductionTest::stockOf(const QString& goods, const QString& warehouse) {
    return stockPicture(goods, warehouse);
}

QString ProductionTest::goodsOf(const QString& goods) {
    // A missing goods code gives an empty string through value(0).
    return rowTexts(QStringLiteral("select g_kc,g_pjjj,g_cgpl,g_scjj from jxc_goods where g_sn=?"),
                    {goods})
        .value(0);
}

QString ProductionTest::headerOf(const QString& number) {
    // An unaudited header has a null checker, which coalesce turns into an empty string. That
    // gives the double space in "0  50 50". More than one header under a number shows as parts
    // joined by '/'.
    return rowTexts(QStringLiteral("select sc_status,coalesce(sc_checker,''),sc_yfje,sc_sfje from "
                                   "jxc_scrkd where gl_djh=? order by id"),
                    {number})
        .join(QLatin1Char('/'));
}

QStringList ProductionTest::ledgerOf(const QString& goods, const QString& warehouse) {
    return ledgerPicture(goods, warehouse);
}

QStringList ProductionTest::snapshot() {
    return databasePicture();
}

QStringList ProductionTest::changes(const QStringList& before, const QStringList& after) {
    return pictureChanges(before, after);
}
