/*
 * Seeds a small stock history into the test database and appends each movement as a ledger row
 * carrying running quantity and value balances. SetUp adds classes before goods, and goods before
 * postings, because post copies each goods item's name, unit and size from jxc_goods. Postings of
 * one goods/warehouse pair go in date order, since post takes that pair's newest row as the
 * opening for the next.
 */
#include "MovementHistory.h"

#include "dataaccess/DataAccess.h"

#include <QSqlRecord>

namespace {

// Adds a class under the given parent key, with gc_cid fixed at 0 and an empty gc_jm.
void addClass(const char* sn, const char* name, int key, int parent) {
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_pid,gc_cid,gc_sn,gc_jm,gc_key) "
                           "values (?,?,0,?,'',?)"),
            {QString::fromUtf8(name), parent, QString::fromLatin1(sn), key});
}

// Adds a goods item whose gc_sn links it to a class. Its short code is its serial, its unit is 个,
// and stock, prices and limits start at zero.
void addGoodsOf(const char* sn, const char* name, const char* cls, const char* size = "") {
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,dw_name,gg_name,"
                           "color_name,g_bz,g_kc,g_pjjj,g_zdkc,g_jy) values "
                           "(?,?,?,?,'个',?,'','',0,0,0,0)"),
            {QString::fromLatin1(sn), QString::fromUtf8(name), QString::fromLatin1(sn),
             QString::fromLatin1(cls), QString::fromUtf8(size)});
}

// Puts table, column and key names straight into the SQL text, so only fixed identifiers belong in
// the first three arguments; the serial is bound.
QString nameOf(const QString& table, const QString& column, const QString& key, const QString& sn) {
    return getScalar(QStringLiteral("select %1 from %2 where %3=?").arg(column, table, key), {sn});
}

} // namespace

void MovementTest::SetUp() {
    ReportsTest::SetUp();
    addClass("1001", "饮料", 3, 1);
    addClass("1002", "食品", 4, 1);
    addClass("100201", "饼干", 5, 4);
    addGoodsOf("G1", "苹果汁", "1001", "1L");
    addGoodsOf("G11", "苹果汁饮料", "1001");
    addGoodsOf("C", "饼干", "100201");
    addGoodsOf("D", "矿泉水", "1001");
    const QString supplier = QStringLiteral("100001");
    const QString dept = QStringLiteral("100001");
    const QString north = QStringLiteral("100002");
    const QString south = QStringLiteral("100003");
    const QString other = QStringLiteral("100004");
    post("qc", {}, "2025-01-15", "C", kMain, 7, 3);
    post("qc", {}, "2025-02-01", "G1", kMain, 10, 5);
    post("cj", "CJ25021000001", "2025-02-10", "G1", kMain, 20, 5, supplier);
    post("qc", {}, "2025-02-10", "G11", kBranch, 5, 4);
    post("cj", "CJ25022000001", "2025-02-20", "D", kMain, 10, 5, supplier);
    post("cj", "CJ25022000001", "2025-02-20", "D", kBranch, 4, 5, supplier);
    post("cj", "CJ25030100001", "2025-03-01", "G1", kMain, 10, 6, supplier);
    // Supplier returns carry a negative quantity and are not flipped. G1 in 主 goes from 40/210 to
    // 38/198 at price 6.
    post("ct", "CT25030200001", "2025-03-02", "G1", kMain, -2, 6, supplier);
    post("xs", "XS25030500001", "2025-03-05 10:30:00", "G1", kMain, 10, 12, north, 8,
         QStringLiteral("张三"));
    // The customer return is flipped: -2 raises the stock by 2, from 28 to 30. Its value rises at
    // cost, 2 × 8 = 16, taking 118 to 134.
    post("xt", "XT25030600001", "2025-03-06 09:00:00", "G1", kMain, -2, 12, north, 8);
    // A transfer is two rows under one number: -5 in 主 and +5 in 分.
    post("db", "DB25030700001", "2025-03-07", "G1", kMain, -5, 5);
    post("db", "DB25030700001", "2025-03-07", "G1", kBranch, 5, 5);
    post("pd", "PD25030800001", "2025-03-08", "G1", kMain, -2, 5);
    post("bs", "BS25030900001", "2025-03-09", "G1", kBranch, -1, 5);
    post("by", "BY25031000001", "2025-03-10", "G11", kBranch, 3, 4);
    post("ly", "LY25031100001", "2025-03-11", "G1", kMain, 3, 5, dept);
    post("lt", "LT25031200001", "2025-03-12", "G1", kMain, -1, 5, dept);
    post("sc", "SC25031300001", "2025-03-13", "G11", kMain, 4, 4, dept);
    post("st", "ST25031400001", "2025-03-14", "G11", kMain, -1, 4, dept);
    post("cj", "CJ25031500001", "2025-03-15", "00000000", kMain, 1, -10, other);
    post("xs", "XS25031600001", "2025-03-16 08:00:00", "00000000", kMain, 1, -5, other);
    post("xs", "XS25031800001", "2025-03-18 11:00:00", "D", kMain, 3, 9, south, 5);
    post("xs", "XS25032000001", "2025-03-20 15:00:00", "G11", kMain, -1, 10, south, 4);
    post("xs", "XS25033100001", "2025-03-31 23:30:00", "G1", kMain, 1, 12, south, 8,
         QStringLiteral("张"));
    post("cj", "CJ25040100001", "2025-04-01", "G1", kMain, 5, 6, supplier);
}

void MovementTest::post(const QString& flag, const QString& number, const QString& date,
                        const QString& goods, const QString& warehouse, double qty, double price,
                        const QString& partner, double cost, const QString& employee) {
    // Newest by date, then by id, so a later post on the same day builds on an earlier one.
    const QList<QSqlRecord> last = selectRecords(
        QStringLiteral("select gl_kc,gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? order "
                       "by gl_kdrq desc,id desc limit 1"),
        {goods, warehouse});
    // A pair with no earlier row opens at zero quantity and zero value.
    const double before = last.isEmpty() ? 0 : last.first().value(0).toDouble();
    const double valueBefore = last.isEmpty() ? 0 : last.first().value(1).toDouble();
    // These flags store issues as positive quantities, so delta negates them. A sale of 10 takes
    // 10 off the stock.
    const bool against = flag == u"xs" || flag == u"xt" || flag == u"ly" || flag == u"lt";
    const bool sales = flag == u"xs" || flag == u"xt";
    const double delta = against ? -qty : qty;
    const double after = before + delta;
    // Sales and customer returns move value at cost, all other kinds at their price. The sale of
    // 10 at cost 8 takes 198 down to 118.
    const double valueAfter = valueBefore + delta * (sales ? cost : price);
    const double amount = qty * price;
    const QString partnerTable = sales ? QStringLiteral("jxc_khxx") : QStringLiteral("jxc_ghsxx");
    const QString p = sales ? QStringLiteral("kh") : QStringLiteral("ghs");
    QString partnerName;
    // Department kinds look up the name in jxc_dept. Other kinds use customers for sales and
    // suppliers otherwise. An empty partner leaves the name empty.
    if (flag == u"ly" || flag == u"lt" || flag == u"sc" || flag == u"st")
        partnerName = nameOf(QStringLiteral("jxc_dept"), QStringLiteral("de_name"),
                             QStringLiteral("de_sn"), partner);
    else if (!partner.isEmpty())
        partnerName =
            nameOf(partnerTable, p + QStringLiteral("_name"), p + QStringLiteral("_sn"), partner);
    // Insert…select writes nothing when the goods serial is not in jxc_goods. The average price is
    // valueAfter / after, or 0 when the stock is zero. Profit is kept only for sales, the check
    // date is the date's first ten characters, and only sales get an address.
    execSql(QStringLiteral(
                "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,"
                "gl_cbj,gl_zcb,gl_sl,gl_zje,gl_lr,gl_kc,gl_pjjj,gl_kczje,gl_sqsl,gl_sqje,"
                "gl_checker,gl_chkrq,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,"
                "color_name,gl_fdmc,gl_note,t_ph) select ?,?,?,g_sn,g_name,g_jm,dw_name,?,?,?,?,?,"
                "?,?,?,?,?,?,'admin',?,?,'admin',?,(select ck_name from jxc_ckxx where ck_sn=?),"
                "?,?,gg_name,color_name,?,'','' from jxc_goods where g_sn=?"),
            {flag,
             number,
             date,
             price,
             cost,
             qty * cost,
             qty,
             amount,
             sales ? amount - qty * cost : 0.0,
             after,
             after != 0 ? valueAfter / after : 0.0,
             valueAfter,
             before,
             valueBefore,
             date.left(10),
             employee,
             warehouse,
             warehouse,
             partner,
             partnerName,
             sales ? QStringLiteral("地址") + partner : QString(),
             goods});
}
