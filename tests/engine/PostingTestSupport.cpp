/*
 * Implements the PostingTest fixture. Each test gets loaded parameters and goods G1 to G5, plus
 * helpers for four document types: purchases (CJ), purchase returns (CT), sales (XS) and customer
 * returns (XT). The helpers insert these documents straight into their header and line tables,
 * post them through the engine, and read the ledger, stock and goods rows back as short text. post
 * chains addDocument and postAudited, so a test describes a document once. It then checks the
 * effect with ledgerOf, stockOf and goodsTotals, or compares dumpPostingTables taken before and
 * after.
 */
#include "PostingTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"
#include "engine/PurchasePosting.h"
#include "engine/SalesPosting.h"

#include <QSqlRecord>

// The base SetUp must run first so that the account set exists before parameters are read from it.
void PostingTest::SetUp() {
    AccountSetTest::SetUp();
    ASSERT_TRUE(loadParameters(prompt));
    for (const char* sn : {"G1", "G2", "G3", "G4", "G5"})
        addGoods(QString::fromLatin1(sn));
}

// Parameters are reloaded after the update so that the changed column takes effect in the loaded
// values.
void PostingTest::setParameter(const QString& column, const QVariant& value) {
    execSql(QStringLiteral("update jxc_xtcs set %1=?").arg(column), {value});
    ASSERT_TRUE(loadParameters(prompt));
}

// A new goods item starts with no stock, zero purchase and sales counts, and the given average
// cost.
void PostingTest::addGoods(const QString& sn, double averageCost) {
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,"
                           "g_kc,g_pjjj,g_cgpl,g_xspl,g_scjj,g_jy) values "
                           "(?,?,?,'个','',  '',0,?,0,0,0,0)"),
            {sn, QStringLiteral("商品") + sn, sn, averageCost});
}

qint64 PostingTest::addDocument(const QString& type, const QString& docNo, const DocHeader& h,
                                const QList<DocLine>& lines) {
    double total = 0;
    for (const DocLine& l : lines)
        if (l.goods != QLatin1String("00000000"))
            total += l.lineAmount();
    // A negative due or paid means "use the default": due falls back on the line total, and paid
    // falls back on the due.
    double due = h.due >= 0 ? h.due : total;
    double paid = h.paid >= 0 ? h.paid : due;
    // Returns store their header amounts negated; for example, a CT of 3 x 4 with defaults stores
    // due -12 and paid -12.
    const bool isReturn = type == u"CT" || type == u"XT";
    if (isReturn) {
        due = -due;
        paid = -paid;
    }
    // Per type: header table and columns (party, date, due, paid, note, status, settlement,
    // and the discount column where the type has one), line table and columns (price, qty,
    // amount; sales documents also cost, total cost and the scale).
    struct Tables {
        const char* header;
        const char* headerColumns;
        const char* discount; // nullptr: none
        const char* lines;
        const char* lineColumns;
        bool costs;
    };
    // The column lists here must stay in step with the placeholders in the inserts below.
    static const QHash<QString, Tables> kTables{
        {QStringLiteral("CJ"),
         {"jxc_jhd", "ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_status,j_jsfs",
          "j_yhje", "jxc_jhsp", "jh_dj,jh_sl,jh_zje", false}},
        {QStringLiteral("CT"),
         {"jxc_thd", "ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,th_note,a_name,th_status,th_jsfs",
          nullptr, "jxc_thsp", "th_dj,th_sl,th_zje", false}},
        {QStringLiteral("XS"),
         {"jxc_lsxsd", "kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,a_name,ls_status,ls_jsfs",
          "ls_yhje", "jxc_lsxssp", "ls_dj,ls_sl,ls_zje,ls_cbj,ls_zcb,ls_dzl", true}},
        {QStringLiteral("XT"),
         {"jxc_xsthd", "kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,th_note,a_name,th_status,th_jsfs",
          nullptr, "jxc_xsthsp", "th_dj,th_sl,th_zje,th_cbj,th_zcb,th_dzl", true}},
    };
    // Only CJ, CT, XS and XT have entries, so type must be one of them.
    const Tables& t = kTables[type];
    const QString header = QString::fromLatin1(t.header);
    // Ten placeholders bind the ten values in column order, and the literal 100001 fills u_sn, the
    // seventh column. A discount column, where present, is appended with a literal 0; for example,
    // CJ ends "...,j_jsfs,j_yhje) values (...,?,0)".
    execSql(QStringLiteral("insert into %1 (gl_djh,%2%3) values (?,?,?,?,?,?,'100001',?,?,?,?%4)")
                .arg(header, QString::fromLatin1(t.headerColumns),
                     t.discount ? QStringLiteral(",") + QString::fromLatin1(t.discount) : QString(),
                     t.discount ? QStringLiteral(",0") : QString()),
            {docNo, h.party, h.warehouse, h.date, due, paid, h.note, h.operatorName, h.status,
             h.settleMode});
    for (const DocLine& l : lines) {
        // Values follow the column order: gl_djh, the type's line columns, then g_sn and a_name.
        // t_ph always gets the empty literal, and the gift mark is added for sales.
        QVariantList values{docNo, l.price, l.qty, l.lineAmount()};
        QString marks = QStringLiteral("?,?,?,?");
        if (t.costs) {
            // Sales and customer returns also carry the unit cost and the total cost (4 at 10
            // gives 40), and the scale column is fixed at 1.
            values << l.cost << l.cost * l.qty;
            marks += QStringLiteral(",?,?,1");
        }
        values << l.goods << h.operatorName;
        QString extra;
        // Only XS lines get the gift column; XT shares the cost columns but not t_zp.
        if (type == u"XS") {
            extra = QStringLiteral(",t_zp");
            values << l.gift;
        }
        execSql(QStringLiteral("insert into %1 (gl_djh,%2,g_sn,a_name,t_ph%3) values (%4,?,?,''%5)")
                    .arg(QString::fromLatin1(t.lines), QString::fromLatin1(t.lineColumns), extra,
                         marks, extra.isEmpty() ? QString() : QStringLiteral(",?")),
                values);
    }
    // The id is read back as the largest id in the header table, which is the row just inserted as
    // long as ids only grow.
    return lastInsertIdOf(type);
}

// Any type other than CJ, CT or XS maps to the customer return table.
qint64 PostingTest::lastInsertIdOf(const QString& type) {
    const QString table = type == u"CJ"   ? QStringLiteral("jxc_jhd")
                          : type == u"CT" ? QStringLiteral("jxc_thd")
                          : type == u"XS" ? QStringLiteral("jxc_lsxsd")
                                          : QStringLiteral("jxc_xsthd");
    return getScalar(QStringLiteral("select max(id) from %1").arg(table)).toLongLong();
}

void PostingTest::post(const QString& type, const QString& docNo, const DocHeader& header,
                       const QList<DocLine>& lines) {
    // The header is copied and set to status 1, so posting sees an audited header whatever status
    // the test set.
    DocHeader audited = header;
    audited.status = 1;
    addDocument(type, docNo, audited, lines);
    postAudited(type, docNo);
}

// Anything other than CJ, CT or XS is posted as a customer return.
void PostingTest::postAudited(const QString& type, const QString& docNo) {
    if (type == u"CJ")
        postPurchase(docNo);
    else if (type == u"CT")
        postPurchaseReturn(docNo);
    else if (type == u"XS")
        postSale(docNo);
    else
        postCustomerReturn(docNo);
}

// Rows are ordered by date, then by id, so a back-dated document appears among the rows of its
// date rather than last.
QStringList PostingTest::ledgerOf(const QString& goods, const QString& warehouse) {
    QStringList out;
    for (const QSqlRecord& r : selectRecords(
             QStringLiteral("select gl_flag,gl_sl,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from "
                            "jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq,id"),
             {goods, warehouse}))
        out << QStringLiteral("%1 %2 | %3 %4 | %5 %6 %7")
                   .arg(r.value(0).toString(), num(r.value(1)), num(r.value(2)), num(r.value(3)),
                        num(r.value(4)), num(r.value(5)), num(r.value(6)));
    return out;
}

QString PostingTest::stockOf(const QString& goods, const QString& warehouse) {
    const auto rows = selectRecords(QStringLiteral("select kc_sl,kc_cbj,kc_xssl from jxc_kcsp "
                                                   "where g_sn=? and ck_sn=?"),
                                    {goods, warehouse});
    // A goods item with no stock row, such as the discount code 00000000, reads as none.
    if (rows.isEmpty())
        return QStringLiteral("none");
    const QSqlRecord& r = rows.first();
    return QStringLiteral("%1 %2 %3").arg(num(r.value(0)), num(r.value(1)), num(r.value(2)));
}

QString PostingTest::goodsTotals(const QString& goods) {
    const auto rows = selectRecords(QStringLiteral("select g_kc,g_pjjj,g_cgpl,g_xspl from "
                                                   "jxc_goods where g_sn=?"),
                                    {goods});
    // The goods must have a jxc_goods row, because the first row is read without a check.
    const QSqlRecord& r = rows.first();
    return QStringLiteral("%1 %2 %3 %4")
        .arg(num(r.value(0)), num(r.value(1)), num(r.value(2)), num(r.value(3)));
}

// Each table's rows are written pipe-separated and followed by a -- marker, so two dumps are equal
// only when every table matches row for row.
QStringList PostingTest::dumpPostingTables(const QString& headerTable, const QString& docNo) {
    QStringList out;
    const auto dump = [&out](const QString& sql, const QVariantList& binds = {}) {
        for (const QSqlRecord& r : selectRecords(sql, binds)) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i)
                cells << variantText(r.value(i));
            out << cells.join(QLatin1Char('|'));
        }
        out << QStringLiteral("--");
    };
    dump(QStringLiteral("select * from jxc_goodslist order by id"));
    dump(QStringLiteral("select * from jxc_kcsp order by id"));
    dump(QStringLiteral("select * from jxc_goods order by id"));
    dump(QStringLiteral("select * from jxc_ysyfk order by id"));
    dump(QStringLiteral("select * from jxc_khxx order by id"));
    dump(QStringLiteral("select * from jxc_ghsxx order by id"));
    dump(QStringLiteral("select * from jxc_khbj order by id"));
    dump(QStringLiteral("select * from jxc_log order by id"));
    // Only the given document's header rows are included, so other documents cannot change the
    // comparison.
    dump(QStringLiteral("select * from %1 where gl_djh=? order by id").arg(headerTable), {docNo});
    return out;
}
