/*
 * Builds the account set the report tests share and the helpers that put business into it. SetUp
 * runs the base set-up, loads the parameters and inserts a second warehouse, two customers and
 * four employees. addGoods, receive, sell and takeBack insert header and line rows with bound
 * values, then call the engine's posting routines, so stock and ledger figures come from real
 * postings. receipt and receivable go through saveRegistration and then auditRegistration. rows
 * reads any statement back as one text per record, with the named columns joined by '/'.
 */
#include "ReportsTestSupport.h"

#include "accounts/AccountKinds.h"
#include "accounts/RegistrationLogic.h"
#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"
#include "engine/PurchasePosting.h"
#include "engine/SalesPosting.h"

#include <QSqlRecord>

void ReportsTest::SetUp() {
    AccountSetTest::SetUp();
    // ASSERT_TRUE returns from SetUp when the load fails, so none of the inserts below run on an
    // account set without parameters.
    ASSERT_TRUE(loadParameters(prompt));
    usePlainLedgerParameters();
    // The second warehouse, 100002, is not the default one (ck_default 0); its ck_asn holds its
    // own number followed by a comma.
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_jm,ck_asn,ck_default) values "
                           "('100002','分仓库','FCK','100002,',0)"));
    // The numbers are plain ASCII and are read with fromLatin1; the names are Chinese literals in
    // UTF-8 and need fromUtf8, or they would be stored garbled.
    for (const auto& [sn, name] : {std::pair{"100002", "华北商贸"}, {"100003", "江南百货"}})
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,"
                               "kh_address,kh_lwje,kh_default,kh_pl,kh_forbid,kt_sn) values "
                               "(?,?,'','','','',0,0,0,0,'1000')"),
                {QString::fromLatin1(sn), QString::fromUtf8(name)});
    // The local row type for the employee inserts: rate goes to u_tc and disabled to u_jy; u_xs is
    // 1 for every one of them.
    struct Employee {
        const char* sn;
        const char* name;
        double rate;
        int disabled;
    };
    // 王五 is the one row with u_jy 1. 100005 gets an empty name, so the reports can be checked for
    // how they treat an employee without a name.
    for (const Employee& e : {Employee{"100002", "张三", 5, 0}, Employee{"100003", "李四", 10, 0},
                              Employee{"100004", "王五", 8, 1}, Employee{"100005", "", 20, 0}})
        execSql(QStringLiteral("insert into jxc_user (u_sn,u_name,u_jm,u_tc,u_cg,u_xs,u_kc,u_jy) "
                               "values (?,?,'',?,0,1,0,?)"),
                {QString::fromLatin1(e.sn), QString::fromUtf8(e.name), e.rate, e.disabled});
}

// The goods number also fills g_jm. minStock, kind and commission go to g_zdkc, g_tclb and g_tc.
// Stock and average start at 0, so only later postings give the item a cost.
void ReportsTest::addGoods(const QString& sn, const QString& name, int minStock, int kind,
                           double commission, bool disabled) {
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,"
                           "g_bz,g_kc,g_pjjj,g_cgpl,g_xspl,g_scjj,g_zdkc,g_tclb,g_tc,g_jy) values "
                           "(?,?,?,'个','','','',0,0,0,0,0,?,?,?,?)"),
            {sn, name, sn, minStock, kind, commission, disabled ? 1 : 0});
}

void ReportsTest::receive(const QString& number, const QString& date, const QString& goods,
                          double qty, double price, const QString& warehouse) {
    // The due and paid amounts are both qty * price, so the receipt is settled in full; for
    // example, 100 at 60 stores 6000 in both. Supplier and handler are the seed rows 100001.
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,"
                           "j_note,a_name,j_status,j_jsfs,j_yhje) values "
                           "(?,'100001',?,?,?,?,'100001','','admin',1,0,0)"),
            {number, warehouse, date, qty * price, qty * price});
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name,t_ph) "
                           "values (?,?,?,?,?,'admin','')"),
            {number, price, qty, qty * price, goods});
    // Posting comes after the header and its single line are both inserted, because it reads the
    // document back by its number.
    postPurchase(number);
}

namespace {

// Sales and customer returns share one layout and differ in table and column prefix: "ls" with
// jxc_lsxsd/jxc_lsxssp, or "th" with jxc_xsthd/jxc_xsthsp. The header's due and paid are negated
// for a return, so due 100 and paid 50 are stored as -100 and -50. Line quantities and amounts
// stay positive for both kinds.
void enterSalesDocument(bool isReturn, const SaleDoc& doc, const QList<SaleLine>& lines) {
    const QString p = isReturn ? QStringLiteral("th") : QStringLiteral("ls");
    const double sign = isReturn ? -1 : 1;
    // %1 is the header table and every %2 is the prefix. The audited flag is written as the status
    // column; the settlement column is always 1.
    execSql(QStringLiteral("insert into %1 (gl_djh,kh_sn,ck_sn,%2_xsrq,%2_yfje,%2_sfje,u_sn,"
                           "%2_note,a_name,%2_status,%2_jsfs) values (?,?,?,?,?,?,?,'','admin',"
                           "?,1)")
                .arg(isReturn ? QStringLiteral("jxc_xsthd") : QStringLiteral("jxc_lsxsd"), p),
            {doc.number, doc.customer, doc.warehouse, doc.date, sign * doc.due, sign * doc.paid,
             doc.employee, doc.audited ? 1 : 0});
    for (const SaleLine& l : lines) {
        // The order of the values matches the column list below: unit price, quantity, amount =
        // qty * price, unit cost, total cost = qty * cost, goods. Each line's %2_dzl is fixed at
        // 1.
        QVariantList values{doc.number, l.price,        l.qty,  l.qty * l.price,
                            l.cost,     l.qty * l.cost, l.goods};
        QString gift;
        // Only sale lines carry t_zp. The column name in %3 and the extra "?" in %4 are added
        // together with the eighth value, so the placeholders always match the bound values (7 for
        // a return, 8 for a sale).
        if (!isReturn) {
            gift = QStringLiteral(",t_zp");
            values << (l.gift ? QStringLiteral("(赠品)") : QString());
        }
        execSql(QStringLiteral("insert into %1 (gl_djh,%2_dj,%2_sl,%2_zje,%2_cbj,%2_zcb,%2_dzl,"
                               "g_sn,a_name,t_ph%3) values (?,?,?,?,?,?,1,?,'admin',''%4)")
                    .arg(isReturn ? QStringLiteral("jxc_xsthsp") : QStringLiteral("jxc_lsxssp"), p,
                         gift, gift.isEmpty() ? QString() : QStringLiteral(",?")),
                values);
    }
    // An unaudited document stays pending: its rows exist, but it moves no stock and no ledger
    // row.
    if (!doc.audited)
        return;
    if (isReturn)
        postCustomerReturn(doc.number);
    else
        postSale(doc.number);
}

// Shared by receipt and receivable, which differ only in the EntryKind. EXPECT_* records a failure
// but does not stop the test, so the number is returned even when empty. A failed audit prints the
// number that was saved.
QString auditedEntry(const EntryKind& kind, const QString& customer, const QString& date,
                     double amount, const QString& employee, Prompt& prompt) {
    RegistrationInput in;
    in.party = customer;
    in.date = date;
    in.amount = amount;
    in.handler = employee;
    const QString number = saveRegistration(kind, in, prompt);
    EXPECT_FALSE(number.isEmpty());
    EXPECT_TRUE(auditRegistration(kind, number)) << number.toStdString();
    return number;
}

} // namespace

void ReportsTest::sell(const SaleDoc& doc, const QList<SaleLine>& lines) {
    enterSalesDocument(false, doc, lines);
}

void ReportsTest::takeBack(const SaleDoc& doc, const QList<SaleLine>& lines) {
    enterSalesDocument(true, doc, lines);
}

// An audited receipt (SK) through the registration logic; prompt is the fixture's own.
QString ReportsTest::receipt(const QString& customer, const QString& date, double amount,
                             const QString& employee) {
    return auditedEntry(receiptKind(), customer, date, amount, employee, prompt);
}

// An audited receivable (YS), by the same path as receipt.
QString ReportsTest::receivable(const QString& customer, const QString& date, double amount,
                                const QString& employee) {
    return auditedEntry(receivableKind(), customer, date, amount, employee, prompt);
}

// Each record becomes one string, with its columns in the order given. A column missing from the
// record yields an invalid QVariant, which falls to variantText.
QStringList ReportsTest::rows(const QString& sql, const QVariantList& binds,
                              const QStringList& columns) {
    QStringList out;
    for (const QSqlRecord& r : selectRecords(sql, binds)) {
        QStringList values;
        for (const QString& c : columns) {
            const QVariant v = r.value(c);
            const int type = v.metaType().id();
            // Only Double, LongLong and Int values are treated as numbers and formatted by num.
            // Dates, texts and nulls go through variantText, so "2025-03-05" stays as it is
            // stored.
            const bool number =
                type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int;
            values << (number ? num(v) : variantText(v));
        }
        // For example, the columns u_sn, u_name and yfje become "100002/张三/1000".
        out << values.join(QLatin1Char('/'));
    }
    return out;
}
