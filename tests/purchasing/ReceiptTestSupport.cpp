/*
 * Shared fixture for the receipt tests: a fresh account set with parameters loaded and goods G1 to
 * G5, plus helpers that drive the receipt functions. A receipt is built in order: reserve a
 * number, enter lines against it, then save. Saving must come after the lines because input()
 * reads the due from the lines already stored; auditing with checkDj comes last. The read-back
 * helpers render table rows as text so tests can compare states before and after.
 */
#include "ReceiptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "engine/Parameters.h"
#include "platform/Clock.h"
#include "purchasing/CgjhLogic.h"
#include "purchasing/CgthLogic.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

void ReceiptTest::SetUp() {
    AccountSetTest::SetUp();
    ASSERT_TRUE(loadParameters(prompt));
    // G3, for example, gets average cost 30, last purchase price 31, price 32 and barcode 690003.
    for (int i = 1; i <= 5; ++i)
        addGoods(QStringLiteral("G%1").arg(i), 10.0 * i, QStringLiteral("69000%1").arg(i));
}

void ReceiptTest::setParameter(const QString& column, const QVariant& value) {
    // The update has no where clause, so it sets the column on every parameter row. Reloading
    // makes the cached parameters pick up the new value.
    execSql(QStringLiteral("update jxc_xtcs set %1=?").arg(column), {value});
    ASSERT_TRUE(loadParameters(prompt));
}

void ReceiptTest::addGoods(const QString& sn, double averageCost, const QString& barcode) {
    // Goods start with zero stock, and each name is 商品 followed by the code, which is the text the
    // print test looks for.
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,"
                           "g_kc,g_pjjj,g_cgpl,g_xspl,g_scjj,g_jj,g_jy,g_sptm,gc_sn) values "
                           "(?,?,?,'个','','',0,?,0,0,?,?,0,?,'1000')"),
            {sn, QStringLiteral("商品") + sn, sn, averageCost, averageCost + 1, averageCost + 2,
             barcode});
}

QString ReceiptTest::today() {
    return Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
}

QString ReceiptTest::reserve(const QString& date) {
    return takeWindowNumber(cgjhKind(), QString(), date);
}

qint64 ReceiptTest::enterLine(const QString& number, const QString& goods, double qty,
                              double price) {
    return enterLine(cgjhKind(), number, goods, qty, price);
}

qint64 ReceiptTest::enterLine(const DocKind& kind, const QString& number, const QString& goods,
                              double qty, double price) {
    LineValues line;
    line.goods = goods;
    line.price = price;
    line.qty = qty;
    // The amount comes from lineAmount rather than a plain product, so stored lines match what the
    // line dialog stores.
    line.amount = lineAmount(price, qty);
    return insertLine(kind, number, line);
}

SaveInput ReceiptTest::input(const QString& number, double paid, int settleMode,
                             const QString& date) {
    SaveInput in;
    in.number = number;
    in.date = date;
    in.party = QStringLiteral("100001");
    in.partyText = QStringLiteral("默认供货商");
    in.warehouse = QStringLiteral("100001");
    in.warehouseText = QStringLiteral("默认仓库");
    in.handler = QStringLiteral("100001");
    in.handlerText = QStringLiteral("经办人");
    in.note = QStringLiteral("测试");
    // The due is summed from the lines already entered under this number, so calling this before
    // enterLine gives a due without them.
    const double due = ownLinesDue(cgjhKind(), number);
    return receiptSaveInput(in, due, paid, settleMode);
}

SaveInput ReceiptTest::returnInput(const QString& number, double paid) {
    // The receipt values built by input() are dropped so that returnSaveInput builds them again
    // from the return's own due.
    SaveInput in = input(number, 0);
    in.values.clear();
    return returnSaveInput(in, returnDue(number), paid);
}

qint64 ReceiptTest::save(const QString& number, double paid, int settleMode) {
    // One scripted Yes answers the confirmation that the save asks. If the save fails, the
    // expectation prints every prompt text to explain why.
    prompt.script({Prompt::Answer::Yes});
    const SaveResult r = saveDocument(cgjhKind(), input(number, paid, settleMode), prompt);
    EXPECT_TRUE(r.saved) << prompt.texts().join(QLatin1Char('|')).toStdString();
    return r.headerId;
}

QString ReceiptTest::auditedReceipt() {
    const QString number = reserve();
    enterLine(number, QStringLiteral("G1"), 10, 10);
    enterLine(number, QStringLiteral("G2"), 5, 20);
    // Due is 10 × 10 + 5 × 20 = 200 with nothing paid under settle mode 1; checkDj audits by
    // header id and must answer the same number.
    EXPECT_EQ(checkDj(save(number, 0, 1)), number);
    return number;
}

void AuditedReceiptTest::SetUp() {
    ReceiptTest::SetUp();
    receipt = auditedReceipt();
    // A failed save or audit stops the setup here, so no test runs against a partly built receipt.
    ASSERT_FALSE(HasFailure());
    // Clearing the prompt means each test sees only the prompts raised by its own actions.
    prompt.clear();
}

QStringList ReceiptTest::snapshot() {
    QStringList out;
    // The table order is fixed, so two snapshots can be compared element by element.
    for (const char* table : {"jxc_jhd", "jxc_jhsp", "jxc_goodslist", "jxc_kcsp", "jxc_goods",
                              "jxc_ysyfk", "jxc_ghsxx"})
        out << tableRows(QString::fromLatin1(table));
    return out;
}

QStringList ReceiptTest::ledgerOf(const QString& number) {
    QStringList out;
    for (const QSqlRecord& r :
         selectRecords(QStringLiteral("select gl_flag,g_sn,gl_sl,gl_dj,gl_zje from jxc_goodslist "
                                      "where gl_djh=? order by id"),
                       {number}))
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(r.value(0).toString(), r.value(1).toString(), num(r.value(2)),
                        num(r.value(3)), num(r.value(4)));
    return out;
}

QString ReceiptTest::stockOf(const QString& goods) {
    const auto rows = selectRecords(
        QStringLiteral("select kc_sl,kc_cbj from jxc_kcsp where ck_sn='100001' and g_sn=?"),
        {goods});
    // A goods item that never entered warehouse 100001 has no stock row and shows as none.
    if (rows.isEmpty())
        return QStringLiteral("none");
    return num(rows.first().value(0)) + QLatin1Char(' ') + num(rows.first().value(1));
}

QString ReceiptTest::goodsOf(const QString& goods) {
    const auto r = selectRecords(
        QStringLiteral("select g_kc,g_pjjj,g_scjj from jxc_goods where g_sn=?"), {goods});
    return num(r.first().value(0)) + QLatin1Char(' ') + num(r.first().value(1)) + QLatin1Char(' ') +
           num(r.first().value(2));
}

QString ReceiptTest::supplierBalance() {
    // The last row is chosen by date, and by id within a date, so the latest running balance wins.
    return num(getScalar(QStringLiteral("select k_ljje from jxc_ysyfk where k_type='ghs' and "
                                        "k_ghskh='100001' order by k_rq desc,id desc limit 1")));
}
