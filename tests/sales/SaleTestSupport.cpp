/*
 * Provides the sales test fixture and a workbook writer. SetUp builds on the account-set fixture:
 * it seeds three goods, posts a purchase receipt dated yesterday for G1 and G2, and then empties
 * the log. The helpers reserve a sale number, enter lines, build the save input and save with
 * every question answered Yes. The remaining helpers read rows back as text so tests can compare
 * them. writeSaleWorkbook writes an xlsx file through libxlsxwriter.
 */
#include "SaleTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Schema.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "engine/Parameters.h"
#include "engine/PurchasePosting.h"
#include "platform/Clock.h"
#include "sales/SpxsLogic.h"

#include <xlsxwriter.h>

#include <QDate>
#include <QSqlRecord>

void SaleTest::SetUp() {
    AccountSetTest::SetUp();
    // Parameters are loaded before any seeding, so the fixture's inserts and the later sales
    // helpers see the current settings.
    ASSERT_TRUE(loadParameters(prompt));
    // For i = 2 this gives name 商品G2, average and purchase prices 20, barcode 690002, preset price
    // 30 and level prices 29 down to 25.
    for (int i = 1; i <= 3; ++i)
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,"
                               "color_name,g_kc,g_pjjj,g_cgpl,g_xspl,g_scjj,g_jj,g_jy,g_sptm,"
                               "gc_sn,g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5) values (?,?,?,'个',"
                               "'','',0,?,0,0,?,?,0,?,'1000',?,?,?,?,?,?)"),
                {QStringLiteral("G%1").arg(i), QStringLiteral("商品G%1").arg(i),
                 QStringLiteral("G%1").arg(i), 10.0 * i, 10.0 * i, 10.0 * i,
                 QStringLiteral("69000%1").arg(i), 15.0 * i, 15.0 * i - 1, 15.0 * i - 2,
                 15.0 * i - 3, 15.0 * i - 4, 15.0 * i - 5});
    // The receipt number is CJ, then yesterday as yyMMdd, then 10001, so it matches the header's
    // date.
    const QString receipt = QStringLiteral("CJ") +
                            Clock::today().addDays(-1).toString(QStringLiteral("yyMMdd")) +
                            QStringLiteral("10001");
    // The totals of 300 equal the two lines below: 10 × 10 plus 10 × 20.
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,"
                           "j_note,a_name,j_status,j_jsfs,j_yhje) values (?,'100001','100001',?,"
                           "300,300,'100001','','admin',1,0,0)"),
            {receipt, yesterday()});
    // Each line's amount is price × 10, so G1 gives 100 and G2 gives 200.
    for (const auto& [goods, price] : {std::pair{"G1", 10.0}, std::pair{"G2", 20.0}})
        execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje,a_name,"
                               "t_ph) values (?,?,?,10,?,'admin','')"),
                {receipt, QString::fromLatin1(goods), price, price * 10});
    postPurchase(receipt);
    // Clearing the log after posting means lastLog only ever returns entries made by the test
    // itself.
    execSql(QStringLiteral("delete from jxc_log"));
}

void SaleTest::setParameter(const QString& column, const QVariant& value) {
    // The update has no where clause, so it changes every row of jxc_xtcs. The column name is
    // placed into the SQL as given, and reloading afterwards keeps the in-memory parameters in
    // step.
    execSql(QStringLiteral("update jxc_xtcs set %1=?").arg(column), {value});
    ASSERT_TRUE(loadParameters(prompt));
}

QString SaleTest::today() {
    return Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
}

QString SaleTest::yesterday() {
    return Clock::today().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
}

QString SaleTest::reserve() {
    // The number is taken for the sales kind with today's date.
    return takeWindowNumber(spxsKind(), QString(), today());
}

DocTarget SaleTest::target(const QString& number) const {
    DocTarget t;
    t.number = number;
    t.date = today();
    t.warehouse = QStringLiteral("100001");
    t.party = QStringLiteral("100001");
    return t;
}

// The amount comes from lineAmount, and the extras come from the unit cost and quantity. The line
// is stored under the unsaved number, and its new id is returned.
qint64 SaleTest::enterLine(const QString& number, const QString& goods, double qty, double price,
                           double cost) {
    LineValues line;
    line.goods = goods;
    line.price = price;
    line.qty = qty;
    line.amount = lineAmount(price, qty);
    line.extra = saleLineExtras(cost, qty);
    return insertLine(spxsKind(), number, line);
}

SaveInput SaleTest::input(const QString& number, double received, int settleMode) {
    SaveInput in;
    in.number = number;
    in.date = today();
    in.party = QStringLiteral("100001");
    in.partyText = QStringLiteral("普通客户");
    in.warehouse = QStringLiteral("100001");
    in.warehouseText = QStringLiteral("主仓库");
    in.handler = QStringLiteral("100001");
    in.handlerText = QStringLiteral("经办人");
    in.note = QStringLiteral("测试");
    // The due amount is summed from the lines already stored under the number, so lines must be
    // entered before this is called.
    return saleSaveInput(in, saleTotals(number, 0).due, received, settleMode);
}

qint64 SaleTest::save(const QString& number, double received, int settleMode) {
    // Yes applies only to this save; resetting to No afterwards keeps later prompts in the test at
    // their default. When the save fails, the expectation message shows every prompt text joined
    // with '|'.
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    const SaveResult r = saveDocument(spxsKind(), input(number, received, settleMode), prompt);
    prompt.setDefaultAnswer(Prompt::Answer::No);
    EXPECT_TRUE(r.saved) << prompt.texts().join(QLatin1Char('|')).toStdString();
    return r.headerId;
}

QStringList SaleTest::everyTable() {
    QStringList out;
    for (const TableDef& d : accountSetTables()) {
        // The log is skipped so snapshots are not affected by log entries the actions write.
        if (d.name == u"jxc_log")
            continue;
        for (const QString& row :
             rowTexts(QStringLiteral("select * from \"%1\" order by 1").arg(d.name), {}))
            out << d.name + QLatin1Char(':') + row;
    }
    return out;
}

QStringList SaleTest::ledgerOf(const QString& number) {
    return rowTexts(QStringLiteral("select gl_flag,g_sn,gl_sl,gl_dj,gl_zje,gl_cbj,gl_lr from "
                                   "jxc_goodslist where gl_djh=? order by id"),
                    {number});
}

QString SaleTest::stockOf(const QString& goods) {
    const QStringList rows = rowTexts(QStringLiteral("select kc_sl,kc_cbj,coalesce(kc_xssl,0) from "
                                                     "jxc_kcsp where ck_sn='100001' and g_sn=?"),
                                      {goods});
    // After SetUp, G3 returns "none" because the receipt gave it no stock row.
    return rows.isEmpty() ? QStringLiteral("none") : rows.first();
}

QString SaleTest::goodsOf(const QString& goods) {
    return rowTexts(QStringLiteral("select g_kc,g_pjjj,g_xspl from jxc_goods where g_sn=?"),
                    {goods})
        .value(0);
}

QString SaleTest::customerBalance() {
    return num(getScalar(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'")));
}

QString SaleTest::header(const QString& number) {
    const QStringList rows =
        rowTexts(QStringLiteral("select ls_yfje,ls_sfje,ls_yhje,ls_status from "
                                "jxc_lsxsd where gl_djh=? order by id"),
                 {number});
    return rows.isEmpty() ? QStringLiteral("none") : rows.first();
}

QStringList SaleTest::lines(const QString& number) {
    return rowTexts(QStringLiteral("select g_sn,ls_sl,ls_dj,ls_zje,ls_dzl,ls_cbj from jxc_lsxssp "
                                   "where gl_djh=? order by id"),
                    {number});
}

QString SaleTest::lastLog() {
    return getScalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1"));
}

bool writeSaleWorkbook(const QString& path, const QList<SaleWorkbookRow>& rows) {
    lxw_workbook* book = workbook_new(path.toLocal8Bit().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // Row 0 holds the six titles; columns 3 (discount) and 5 (note) are never written for data
    // rows, so they stay empty.
    const char* titles[] = {"商品编号", "商品名称", "单价", "折扣", "数量", "备注"};
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c], nullptr);
    lxw_row_t r = 1;
    for (const SaleWorkbookRow& row : rows) {
        worksheet_write_string(sheet, r, 0, row.goods, nullptr);
        worksheet_write_string(sheet, r, 1, row.name, nullptr);
        worksheet_write_number(sheet, r, 2, row.price, nullptr);
        worksheet_write_number(sheet, r, 4, row.qty, nullptr);
        ++r;
    }
    // Only the status of workbook_close decides the result, since that is when the file is
    // actually written.
    return workbook_close(book) == LXW_NO_ERROR;
}
