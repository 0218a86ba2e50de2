/*
 * Prepares a customer return fixture: three goods, an audited receipt of 10 of each, and an
 * audited sale to customer 100001. The helpers enter, save, read back and snapshot returns against
 * that fixture. After SetUp the warehouse holds G1 4 at 10, G2 6 at 20 and G3 10 at 30. The
 * customer owes 90 + 100 = 190. Documents go in as raw rows and then pass through the
 * application's audit, so every posting the tests inspect comes from the code under test. The
 * readers return rows as text for direct comparison.
 */
#include "XsthTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "engine/AuditGuards.h"
#include "engine/DiscountSpread.h"
#include "engine/Globals.h"
#include "engine/Numbering.h"
#include "engine/Parameters.h"
#include "engine/SalesPosting.h"
#include "platform/Clock.h"
#include "sales/XsthLogic.h"

#include <QDate>
#include <QSqlRecord>

namespace {

struct Line {
    QString goods;
    double qty;
    double price;
};

// Each entry reads as "goods qty price" separated by single spaces. A missing field becomes an
// empty goods or a zero number.
QList<Line> parse(const QStringList& lines) {
    QList<Line> out;
    for (const QString& l : lines) {
        const QStringList p = l.split(QLatin1Char(' '));
        out.append({p.value(0), p.value(1).toDouble(), p.value(2).toDouble()});
    }
    return out;
}

} // namespace

void CustomerReturnTest::SetUp() {
    AccountSetTest::SetUp();
    ASSERT_TRUE(loadParameters(prompt));
    usePlainLedgerParameters();
    // Goods G1..G3 get the prices 18·i, 17·i and 16·i, and start with no stock.
    for (int i = 1; i <= 3; ++i)
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,"
                               "g_kc,g_pjjj,g_cgpl,g_xspl,g_scjj,g_jj,g_sj,g_sj1,g_sj2,g_jy,g_sptm,"
                               "gc_sn) values (?,?,?,'个','','',0,0,0,0,0,0,?,?,?,0,'','1000')"),
                {QStringLiteral("G%1").arg(i), QStringLiteral("商品G%1").arg(i),
                 QStringLiteral("G%1").arg(i), 18.0 * i, 17.0 * i, 16.0 * i});
    auditedReceipt(
        {QStringLiteral("G1 10 10"), QStringLiteral("G2 10 20"), QStringLiteral("G3 10 30")});
    // Selling 6 × 15 and 4 × 25 leaves the customer owing 190.
    sale = auditedSale({QStringLiteral("G1 6 15"), QStringLiteral("G2 4 25")});
    ASSERT_FALSE(HasFailure());
    prompt.clear();
}

// These callbacks let the shared refund checks drive this document kind. Entering a return puts in
// one G1 line at 20.
ReturnRefundPaths CustomerReturnTest::refundPaths() {
    ReturnRefundPaths paths;
    paths.setAuditOnSave = [this](bool on) {
        setParameter(QStringLiteral("cs_shdj"), on ? QStringLiteral("1") : QStringLiteral("0"));
    };
    paths.enterReturn = [this] {
        const QString no = reserveReturn();
        returnLine(no, QStringLiteral("G1"), 1, 20);
        return no;
    };
    paths.save = [this](const QString& no, double refund) {
        return saveReturn(no, refund).headerId;
    };
    paths.dropLines = [](const QString& no) { deleteOwnLines(xsthKind(), no); };
    paths.auditDialog = [this](qint64 id, double refund) {
        return auditCustomerReturn(id, refund, QString(), prompt);
    };
    paths.audit = [this](qint64 id) { return checkCustomerReturn(id, prompt); };
    paths.tables = [this] { return snapshot(); };
    paths.headerTable = QStringLiteral("jxc_xsthd");
    return paths;
}

void CustomerReturnTest::setParameter(const QString& column, const QVariant& value) {
    // The column name is spliced into the statement text. Only the value is bound.
    execSql(QStringLiteral("update jxc_xtcs set %1=?").arg(column), {value});
    ASSERT_TRUE(loadParameters(prompt));
    // Reapplied after each reload, as in SetUp, so every parameter change keeps the same ledger
    // settings.
    usePlainLedgerParameters();
}

QString CustomerReturnTest::auditedReceipt(const QStringList& lines) {
    // The receipt number is taken from jxc_jhd with the prefix CJ. The header is written pending
    // and then audited through auditDocument.
    const QString no =
        newDocNo(QStringLiteral("jxc_jhd"), QStringLiteral("gl_djh"), QStringLiteral("CJ"));
    double due = 0;
    for (const Line& l : parse(lines)) {
        execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje,a_name,t_ph) "
                               "values (?,?,?,?,?,?,'')"),
                {no, l.goods, l.price, l.qty, l.price * l.qty, operatorName});
        // For example, "G1 4 16" adds 64 to the due.
        due += l.price * l.qty;
    }
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,j_yhje,"
                           "u_sn,j_note,j_status,j_checker,j_chkrq,j_jsfs,a_name) values "
                           "(?,'100001','100001',?,?,0,0,'100001','',0,'','',1,?)"),
            {no, today(), due, operatorName});
    // The header is inserted last, so lastInsertId is its id.
    EXPECT_EQ(auditDocument(QStringLiteral("CJ"), lastInsertId()), no);
    return no;
}

QString CustomerReturnTest::auditedSale(const QStringList& lines, double received, int settleMode) {
    const QString no =
        newDocNo(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"));
    double due = 0;
    for (const Line& l : parse(lines)) {
        // Each line's cost is the warehouse cost when the sale is made. G1 at 10 selling 6 gives a
        // cost of 10 and a total cost of 60.
        const double cost =
            getScalar(QStringLiteral("select kc_cbj from jxc_kcsp where ck_sn='100001' and g_sn=?"),
                      {l.goods})
                .toDouble();
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,"
                               "ls_zhje,ls_cbj,ls_zcb,a_name,t_ph,t_zp) values "
                               "(?,?,?,?,?,1,?,?,?,?,'','')"),
                {no, l.goods, l.price, l.qty, l.price * l.qty, l.price * l.qty, cost, cost * l.qty,
                 operatorName});
        due += l.price * l.qty;
    }
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,"
                           "ls_yhje,u_sn,ls_note,ls_status,ls_checker,ls_chkrq,ls_jsfs,ls_th,"
                           "a_name) values (?,'100001','100001',?,?,?,0,'100001','销售备注',0,'',"
                           "'',?,0,?)"),
            {no, today(), due, received, settleMode, operatorName});
    // Taken right after the header insert, before balanceDiscount runs its own statements.
    const qint64 header = lastInsertId();
    // Paid in full: the difference goes onto the lines, as the save puts it there.
    if (settleMode == 0 && due != received)
        balanceDiscount(saleSpreadColumns(), no, received, due);
    EXPECT_EQ(auditDocument(QStringLiteral("XS"), header), no);
    return no;
}

QString CustomerReturnTest::reserveReturn() {
    // Reserves the next return number, which starts with XT.
    return takeWindowNumber(xsthKind(), QString(), today());
}

qint64 CustomerReturnTest::returnLine(const QString& number, const QString& goods, double qty,
                                      double price) {
    DocTarget target;
    target.number = number;
    target.date = today();
    target.warehouse = QStringLiteral("100001");
    target.party = QStringLiteral("100001");
    LineValues line;
    line.goods = goods;
    line.price = price;
    line.qty = qty;
    line.amount = lineAmount(price, qty);
    // The line's cost comes from returnLineCost for this warehouse and date, not from the sale.
    line.extra = returnLineCost(goods, qty, target);
    return insertLine(xsthKind(), number, line);
}

SaveInput CustomerReturnTest::returnInput(const QString& number, double refund) {
    SaveInput in;
    in.number = number;
    in.date = today();
    in.party = QStringLiteral("100001");
    in.partyText = QStringLiteral("普通客户");
    in.warehouse = QStringLiteral("100001");
    in.warehouseText = QStringLiteral("默认仓库");
    in.handler = QStringLiteral("100001");
    in.handlerText = QStringLiteral("默认员工");
    // The spaces around the note let the tests show that the save trims it.
    in.note = QStringLiteral(" 退货 ");
    // The due is summed from the lines present now, so add the lines before building the input.
    return customerReturnSaveInput(in, customerReturnDue(number), refund);
}

SaveResult CustomerReturnTest::saveReturn(const QString& number, double refund) {
    // Yes answers every confirmation the save raises.
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    return saveDocument(xsthKind(), returnInput(number, refund), prompt);
}

QString CustomerReturnTest::today() {
    return Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
}

QString CustomerReturnTest::returnHeader(const QString& number) {
    // Gives due, refund, status and settle mode, for example "-30 -10 0 1". It is empty when no
    // header exists.
    return rowTexts(QStringLiteral("select th_yfje,th_sfje,th_status,th_jsfs from jxc_xsthd "
                                   "where gl_djh=?"),
                    {number})
        .join(QLatin1Char('/'));
}

QStringList CustomerReturnTest::ledgerOf(const QString& number) {
    return rowTexts(QStringLiteral("select gl_flag,g_sn,gl_sl,gl_dj,gl_zje,gl_cbj from "
                                   "jxc_goodslist where gl_djh=? order by id"),
                    {number});
}

QString CustomerReturnTest::stockOf(const QString& goods) {
    const QStringList r = rowTexts(
        QStringLiteral("select kc_sl,kc_cbj from jxc_kcsp where ck_sn='100001' and g_sn=?"),
        {goods});
    // Returns "none" when the goods has no stock row in warehouse 100001.
    return r.isEmpty() ? QStringLiteral("none") : r.first();
}

QString CustomerReturnTest::goodsOf(const QString& goods) {
    return rowTexts(QStringLiteral("select g_kc,g_pjjj from jxc_goods where g_sn=?"), {goods})
        .value(0);
}

QString CustomerReturnTest::customerBalance() {
    // Reads the running balance on the latest customer entry. Entries on the same date are ordered
    // by id.
    return num(getScalar(QStringLiteral("select k_ljje from jxc_ysyfk where k_type='kh' and "
                                        "k_ghskh='100001' order by k_rq desc,id desc limit 1")));
}

QStringList CustomerReturnTest::snapshot() {
    QStringList out;
    // Captures every table an audit or un-audit touches, row by row, so an un-audit can be
    // compared with the state before the audit.
    for (const char* table : {"jxc_xsthd", "jxc_xsthsp", "jxc_goodslist", "jxc_kcsp", "jxc_ysyfk",
                              "jxc_khxx", "jxc_lsxsd", "jxc_lsxssp", "jxc_khbj"})
        out << tableRows(QString::fromLatin1(table));
    // The goods but their sales counter, which an audited return raises and its un-audit
    // leaves as it is.
    out << rowTexts(QStringLiteral("select g_sn,g_kc,g_pjjj,g_scjj,g_cbj from jxc_goods order "
                                   "by id"));
    return out;
}
