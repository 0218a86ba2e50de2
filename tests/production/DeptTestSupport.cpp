/*
 * Implements the DeptTest helpers: SetUp adds G1 and G2 to the stock fixture, requisitionLine and
 * returnLine write bare lines straight into jxc_bmlysp, and saveDept then saves whatever lines
 * stand under a number as a document. requisitionWithPendingReturn chains these in the order the
 * data needs, and lineOf, openOf and headerEdit read saved rows back as input for later calls.
 */
#include "DeptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "production/BmlyLogic.h"
#include "production/DeptKinds.h"
#include "support/documents/StockDocumentSave.h"

void DeptTest::SetUp() {
    StocktakeTest::SetUp();
    receiveG1G2();
    // Cleared after the receipts, so a test's prompt holds only what its own steps raise.
    prompt.clear();
}

void DeptTest::requisitionLine(const QString& number, const QString& goods, double qty,
                               const QString& date, const QString& warehouse) {
    DocTarget target;
    target.number = number;
    target.date = date;
    target.warehouse = warehouse;
    // Price and amount come from the kind's own proposal for this number, date and warehouse, so
    // the line carries the cost the picker would show; only the line is written here, and the
    // header comes from saveDept.
    const LineValues v = bmlyKind().proposeLine(goods, qty, target);
    execSql(QStringLiteral(
                "insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,"
                "ly_flag,t_ph,gl_djh2,ly_hhsl,ly_qxsl) values (?,?,?,?,?,'admin',1,'','',0,0)"),
            {number, goods, v.qty, v.price, v.amount});
}

void DeptTest::returnLine(const QString& number, qint64 requisitionLine, double qty) {
    // The return copies goods and unit price from the requisition line and prices the quantity at
    // it: ly_dj 5 and qty 4 give ly_zje 20. gl_djh2 and id2 point back to the source line, and
    // ly_flag -1 marks a return.
    execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,"
                           "ly_flag,t_ph,ly_hhsl,ly_qxsl,gl_djh2,id2) select ?,g_sn,?,ly_dj,"
                           "ly_dj*?,'admin',-1,'',0,0,gl_djh,id from jxc_bmlysp where id=?"),
            {number, qty, qty, requisitionLine});
}

QString DeptTest::saveDept(const QString& number, const QString& date, const QString& warehouse,
                           const QString& department) {
    // One Yes is scripted for the save's question.
    prompt.script({Prompt::Answer::Yes});
    return saveStockDocument(deptKindOf(number),
                             {number, date, warehouse, QStringLiteral(" 车间'领料 "), department,
                              QStringLiteral("部门")},
                             prompt);
}

void DeptTest::requisitionWithPendingReturn(const QString& ly, const QString& lt, double qty,
                                            double returned, const QString& returnDay) {
    requisitionLine(ly, QStringLiteral("G1"), qty);
    ASSERT_EQ(saveDept(ly), ly);
    ASSERT_TRUE(bmly::checkDj(ly, prompt));
    // Runs only after the audit, so the return copies the unit price the requisition line holds
    // once audited.
    returnLine(lt, lineOf(ly, QStringLiteral("G1")), returned);
    ASSERT_EQ(saveDept(lt, returnDay), lt);
}

qint64 DeptTest::lineOf(const QString& number, const QString& goods) {
    // When the goods appear on several lines, the lowest id is taken.
    return getScalar(QStringLiteral("select id from jxc_bmlysp where gl_djh=? and g_sn=? order "
                                    "by id limit 1"),
                     {number, goods})
        .toLongLong();
}

QString DeptTest::openOf(qint64 line) {
    // An id with no row gives an empty string.
    return rowTexts(QStringLiteral("select ly_sl,ly_hhsl,ly_qxsl from jxc_bmlysp where id=?"),
                    {line})
        .value(0);
}

HeaderEditInput DeptTest::headerEdit(const QString& number, const QString& date,
                                     const QString& warehouse, const QString& department) {
    HeaderEditInput in;
    // The header id and original date are read from the saved jxc_bmlyd row, so the number must be
    // saved before this is called.
    in.headerId =
        getScalar(QStringLiteral("select id from jxc_bmlyd where gl_djh=?"), {number}).toLongLong();
    in.number = number;
    in.originalDate =
        getScalar(QStringLiteral("select ly_rq from jxc_bmlyd where gl_djh=?"), {number});
    in.date = date;
    in.warehouse = warehouse;
    in.party = department;
    in.handler = QStringLiteral("100001");
    return in;
}
