/*
 * Checks the guards around auditing and unauditing documents. canAudit and canUnaudit are tested
 * against stocktakes, and negativeStockMessage against returns and transfers under cs_kc. The
 * repair of a number shared by several operators' pending sales is tested, together with
 * auditDocument's use of it, its stop on refusal and on an already audited copy. Documents are
 * either planted by addDocument or posted into stock by post. Stocktakes are written as
 * jxc_kcpd/jxc_kcpdsp rows, or as 'pd' rows in jxc_goodslist for the unaudit check. canAudit and
 * canUnaudit answer "ok" or a message; negativeStockMessage answers empty or a message. Every
 * message is compared verbatim.
 */
#include "PostingTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/AuditGuards.h"
#include "engine/Globals.h"

#include <gtest/gtest.h>

namespace {

const QString kPending = QStringLiteral("还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n"
                                        "在库存盘点单未审核之前不能审核任何单据！");

// Builds the audit refusal for an audited stocktake dated after the document, quoting the
// document's number.
QString laterCount(const QString& docNo) {
    return QStringLiteral("在单据‘") + docNo +
           QStringLiteral("’之后已做过盘点，\r\n\r\n在盘点日期之前不能审核任何单据！");
}

// One header and one line, so each stocktake covers exactly one warehouse and one goods item.
void addStocktake(const QString& docNo, const QString& date, int status, const QString& warehouse,
                  const QString& goods) {
    execSql(QStringLiteral("insert into jxc_kcpd (gl_djh,pd_rq,pd_status,ck_sn,a_name) values "
                           "(?,?,?,?,'admin')"),
            {docNo, date, status, warehouse});
    execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,a_name) values "
                           "(?,?,0,0,'admin')"),
            {docNo, goods});
}

} // namespace

using AuditGuardsTest = PostingTest;

TEST_F(AuditGuardsTest, StocktakesOfTheWarehouseAndGoodsLockTheAudit) {
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','分仓')"));
    const QString docNo = QStringLiteral("XS24030510001");
    // The date carries a time. The stocktake dates do not, so they compare as text: "2024-03-05"
    // sorts before "2024-03-05 09:30:00", and a same-day pending stocktake counts as on or before
    // the sale.
    DocHeader h{QStringLiteral("2024-03-05 09:30:00")};
    h.status = 0;
    addDocument(QStringLiteral("XS"), docNo, h, {{"G1", 1, 5, 1}});
    struct Case {
        QString date;
        int status;
        QString warehouse, goods, expected;
    };
    // A pending stocktake locks when dated on or before the sale, an audited one when dated after.
    // Another warehouse or other goods never lock.
    const QList<Case> cases{
        {"2024-03-06", 0, "100001", "G1", "ok"},              // pending, after the sale
        {"2024-03-05", 0, "100001", "G1", kPending},          // pending, the same day
        {"2024-03-01", 0, "100001", "G1", kPending},          // pending, before
        {"2024-03-06", 1, "100001", "G1", laterCount(docNo)}, // audited after the sale
        {"2024-03-04", 1, "100001", "G1", "ok"},              // audited before
        {"2024-03-06", 1, "100002", "G1", "ok"},              // another warehouse
        {"2024-03-01", 0, "100001", "G2", "ok"},              // other goods
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toStdString() + " " + c.goods.toStdString());
        // Both tables are emptied so each case sees exactly one stocktake.
        execSql(QStringLiteral("delete from jxc_kcpd"));
        execSql(QStringLiteral("delete from jxc_kcpdsp"));
        addStocktake(QStringLiteral("PD24030110001"), c.date, c.status, c.warehouse, c.goods);
        EXPECT_EQ(canAudit(docNo, h.date), c.expected);
        // A number without a header is checked against every stocktake.
        const bool anyLocks = c.status == 0 ? c.date <= h.date : c.date > h.date;
        EXPECT_EQ(canAudit(QStringLiteral("XS24030599999"), h.date) != u"ok", anyLocks);
    }
}

TEST_F(AuditGuardsTest, LaterStocktakeOfTheGoodsLocksTheUnaudit) {
    post(QStringLiteral("CJ"), QStringLiteral("CJ24030110001"), {QStringLiteral("2024-03-01")},
         {{"G1", 5, 2}, {"G2", 5, 2}});
    const QString docNo = QStringLiteral("XS24030510001");
    post(QStringLiteral("XS"), docNo, {QStringLiteral("2024-03-05")}, {{"G1", 1, 5, 2}});
    EXPECT_EQ(canUnaudit(docNo), QStringLiteral("ok"));
    // Each row is a posted stocktake line dated 2024-03-06, the day after the sale.
    const auto addCountRow = [](const QString& number, const QString& goods,
                                const QString& warehouse) {
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,"
                               "gl_sl,gl_zje,gl_dj) values ('pd',?,'2024-03-06',?,?,0,0,0)"),
                {number, goods, warehouse});
    };
    addCountRow(QStringLiteral("PD24030610001"), QStringLiteral("G2"), QStringLiteral("100001"));
    addCountRow(QStringLiteral("PD24030610002"), QStringLiteral("G1"), QStringLiteral("100002"));
    // Matching goods in another warehouse, or another goods item in the same warehouse, do not
    // lock. Only both together do, and the message names that stocktake.
    EXPECT_EQ(canUnaudit(docNo), QStringLiteral("ok"));
    addCountRow(QStringLiteral("PD24030610003"), QStringLiteral("G1"), QStringLiteral("100001"));
    EXPECT_EQ(
        canUnaudit(docNo),
        QStringLiteral("在此单据‘XS24030510001’之后已做过库存盘点单，\r\n\r\n"
                       "单号为：【PD24030610003】，\r\n\r\n在库存盘点单之前的单据不能取消审核！"));
}

TEST_F(AuditGuardsTest, NegativeStockSumsTheLinesOfOneGoodsItem) {
    post(QStringLiteral("CJ"), QStringLiteral("CJ24030110001"), {QStringLiteral("2024-03-01")},
         {{"G1", 5, 2}, {"G2", 0.3, 2}, {"G3", 9, 1}});
    DocHeader h{QStringLiteral("2024-03-02")};
    h.status = 0;
    // G1: 3 + 3 of a stock of 5; G2: 0.1 + 0.2 of 0.3 is enough; G4 has no stock row.
    addDocument(QStringLiteral("CT"), QStringLiteral("CT24030210001"), h,
                {{"G4", 7, 1}, {"G2", 0.1, 1}, {"G1", 3, 1}, {"G2", 0.2, 1}, {"G1", 3, 1}});
    // G2's 0.1 + 0.2 exactly meets its 0.3 and G3's 9 meets its 9. Goods without a stock row, like
    // G4 in either document, are not named short for a return.
    addDocument(QStringLiteral("CT"), QStringLiteral("CT24030210002"), h,
                {{"G2", 0.1, 1}, {"G4", 7, 1}, {"G2", 0.2, 1}, {"G3", 9, 1}});
    // cs_kc 0 refuses outright. With 1 the same names end in a question instead.
    setParameter(QStringLiteral("cs_kc"), 0);
    const QString shortOfG1 = QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G1");
    EXPECT_EQ(negativeStockMessage(QStringLiteral("CT24030210001"), QStringLiteral("100001"),
                                   QStringLiteral("CT")),
              shortOfG1 + QStringLiteral("”：不能退货！"));
    EXPECT_EQ(negativeStockMessage(QStringLiteral("CT24030210002"), QStringLiteral("100001"),
                                   QStringLiteral("CT")),
              QString());
    setParameter(QStringLiteral("cs_kc"), 1);
    EXPECT_EQ(negativeStockMessage(QStringLiteral("CT24030210001"), QStringLiteral("100001"),
                                   QStringLiteral("CT")),
              shortOfG1 + QStringLiteral("”：退货将会出现负库存，是否继续？"));
    // Types without a check answer nothing.
    EXPECT_EQ(negativeStockMessage(QStringLiteral("CT24030210001"), QStringLiteral("100001"),
                                   QStringLiteral("BS")),
              QString());
}

TEST_F(AuditGuardsTest, TransferOutOfTooLittleStockIsCaught) {
    post(QStringLiteral("CJ"), QStringLiteral("CJ24030110001"), {QStringLiteral("2024-03-01")},
         {{"G1", 5, 2}});
    // A transfer line without any header is enough for the check: 6 of G1 against a stock of 5.
    execSql(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl,a_name) values "
                           "('DB24030210001','G1',6,'admin')"));
    setParameter(QStringLiteral("cs_kc"), 0);
    EXPECT_EQ(negativeStockMessage(QStringLiteral("DB24030210001"), QStringLiteral("100001"),
                                   QStringLiteral("DB")),
              QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能调拨！"));
}

// The message names every goods item the document is short of, in goods order; past ten the
// rest are counted. Transfers count goods without a stock row as none in stock.
TEST_F(AuditGuardsTest, NegativeStockNamesEveryGoodsItemShort) {
    post(QStringLiteral("CJ"), QStringLiteral("CJ24030110001"), {QStringLiteral("2024-03-01")},
         {{"G1", 5, 2}, {"G2", 5, 2}});
    const QString head = QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n");
    QStringList twelve;
    // Two-digit numbering keeps text order equal to numeric order, so H10 follows H09.
    for (int i = 1; i <= 12; ++i)
        twelve << QStringLiteral("H%1").arg(i, 2, 10, QLatin1Char('0'));
    struct Case {
        const char* name;
        QList<QPair<QString, double>> lines;
        QString named; // between the head and the ending's "：..."
    };
    const QList<Case> cases{
        {"one of two", {{"G2", 6}, {"G1", 5}}, QStringLiteral("“G2”")},
        {"two", {{"G2", 6}, {"G1", 3}, {"G1", 3}}, QStringLiteral("“G1”、“G2”")},
        {"twelve without stock",
         [&] {
             QList<QPair<QString, double>> l;
             // Added in reverse and none was posted, so all twelve are short. The first ten are
             // named in goods order and the remaining two are counted.
             for (auto it = twelve.crbegin(); it != twelve.crend(); ++it)
                 l << qMakePair(*it, 1.0);
             return l;
         }(),
         QStringLiteral("“") + twelve.mid(0, 10).join(QStringLiteral("”、“")) +
             QStringLiteral("”……另有2种")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(QStringLiteral("delete from jxc_dbsp"));
        for (const auto& [goods, qty] : c.lines)
            execSql(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl,a_name) values "
                                   "('DB24030210001',?,?,'admin')"),
                    {goods, qty});
        setParameter(QStringLiteral("cs_kc"), 0);
        EXPECT_EQ(negativeStockMessage(QStringLiteral("DB24030210001"), QStringLiteral("100001"),
                                       QStringLiteral("DB")),
                  head + c.named + QStringLiteral("：不能调拨！"));
        setParameter(QStringLiteral("cs_kc"), 1);
        EXPECT_EQ(negativeStockMessage(QStringLiteral("DB24030210001"), QStringLiteral("100001"),
                                       QStringLiteral("DB")),
                  head + c.named + QStringLiteral("：调拨将会出现负库存，是否继续？"));
    }
}

// Pending sales of three operators under one number, none audited.
TEST_F(AuditGuardsTest, ClashRepairKeepsTheNumberForTheFirstOperator) {
    const QString docNo = QStringLiteral("XS24030110001");
    QHash<QString, qint64> ids;
    int day = 1;
    // Headers dated the 1st, 2nd and 3rd, in the order of this list.
    for (const char* name : {"wang", "admin", "li"}) {
        DocHeader h{QStringLiteral("2024-03-0%1 08:00:00").arg(day++)};
        h.status = 0;
        h.operatorName = QString::fromLatin1(name);
        ids[h.operatorName] = addDocument(QStringLiteral("XS"), docNo, h, {{"G1", 1, 5, 1}});
    }
    operatorName = QStringLiteral("zhao"); // the operator whose audit runs the repair
    resolveDocNoClash(docNo, QStringLiteral("XS"));
    operatorName = QStringLiteral("admin");

    // admin keeps it; li and wang get numbers of their own dates, and their lines follow.
    EXPECT_EQ(columnTexts(QStringLiteral("select a_name||' '||gl_djh from jxc_lsxsd order by id")),
              QStringList({"wang XS24030110002", "admin XS24030110001", "li XS24030310001"}));
    EXPECT_EQ(columnTexts(QStringLiteral("select a_name||' '||gl_djh from jxc_lsxssp order by id")),
              QStringList({"wang XS24030110002", "admin XS24030110001", "li XS24030310001"}));
    // Each number is handed out to the operator whose sale carries it, whoever repaired it.
    EXPECT_EQ(columnTexts(QStringLiteral("select a_name||' '||gl_djh||' '||yl_zt from jxc_djyl "
                                         "order by gl_djh")),
              QStringList({"admin XS24030110001 1", "wang XS24030110002 1", "li XS24030310001 1"}));
    // Looking a header up by id returns the number it carries after the repair.
    EXPECT_EQ(resolveDocNoClashFor(QStringLiteral("XS"), ids.value("li")),
              QStringLiteral("XS24030310001"));
}

// Operators whose pending headers hold no lines of their own still get numbers of their own.
TEST_F(AuditGuardsTest, ClashRepairGivesHeadersWithoutLinesDistinctNumbers) {
    const QString docNo = QStringLiteral("XS24030110001");
    DocHeader h{QStringLiteral("2024-03-01")};
    h.status = 0;
    addDocument(QStringLiteral("XS"), docNo, h, {{"G1", 1, 5, 1}});
    // Two more pending headers under the number, with no lines.
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,a_name,ls_status,ls_xsrq) values "
                           "(?,'li',0,'2024-03-01'),(?,'wang',0,'2024-03-01')"),
            {docNo, docNo});
    resolveDocNoClash(docNo, QStringLiteral("XS"));
    // Both headerless operators get distinct numbers of the shared date, in name order.
    EXPECT_EQ(columnTexts(QStringLiteral("select a_name||' '||gl_djh from jxc_lsxsd order by id")),
              QStringList({"admin XS24030110001", "li XS24030110002", "wang XS24030110003"}));
}

TEST_F(AuditGuardsTest, ClashWithAnAuditedCopyRenumbersEveryOtherOperator) {
    const QString docNo = QStringLiteral("XS24030110001");
    DocHeader h{QStringLiteral("2024-03-01")};
    h.status = 1;
    addDocument(QStringLiteral("XS"), docNo, h, {{"G1", 1, 5, 1}});
    h.status = 0;
    // A second, pending header of the same operator who holds the audited copy.
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,a_name,ls_status,ls_xsrq) values "
                           "(?,'admin',0,'2024-03-01')"),
            {docNo});
    h.operatorName = QStringLiteral("li");
    addDocument(QStringLiteral("XS"), docNo, h, {{"G2", 1, 5, 1}});
    resolveDocNoClash(docNo, QStringLiteral("XS"));

    // That pending duplicate is gone and the audited copy keeps the number. Only the other
    // operator's sale is renumbered.
    EXPECT_EQ(columnTexts(QStringLiteral("select a_name||' '||gl_djh||' '||ls_status from "
                                         "jxc_lsxsd order by id")),
              QStringList({"admin XS24030110001 1", "li XS24030110002 0"}));
}

// li and wang saved sales under one number; wang audits his own. li keeps the number (his
// name sorts first), wang's sale moves to a new number and is the one that is posted.
TEST_F(AuditGuardsTest, AuditAfterAClashPostsTheChosenDocument) {
    post(QStringLiteral("CJ"), QStringLiteral("CJ24030110001"), {QStringLiteral("2024-03-01")},
         {{"G1", 5, 2}, {"G2", 5, 2}});
    const QString docNo = QStringLiteral("XS24030210001");
    DocHeader h{QStringLiteral("2024-03-02")};
    h.status = 0;
    h.operatorName = QStringLiteral("li");
    addDocument(QStringLiteral("XS"), docNo, h, {{"G1", 1, 5, 2}});
    h.operatorName = QStringLiteral("wang");
    const qint64 wang = addDocument(QStringLiteral("XS"), docNo, h, {{"G2", 2, 5, 2}});

    QStringList asked;
    // The callback receives the number and header record about to be audited. Here it is called
    // once, after the repair, with the moved sale.
    const QString audited = auditDocument(
        QStringLiteral("XS"), wang, [&asked](const QString& number, const QSqlRecord& r) {
            asked << number + QLatin1Char(' ') + r.value("a_name").toString();
            return true;
        });

    EXPECT_EQ(audited, QStringLiteral("XS24030210002"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("XS24030210002 wang")});
    EXPECT_EQ(columnTexts(QStringLiteral("select a_name||' '||gl_djh||' '||ls_status from "
                                         "jxc_lsxsd order by id")),
              QStringList({"li XS24030210001 0", "wang XS24030210002 1"}));
    EXPECT_EQ(columnTexts(QStringLiteral("select gl_djh||' '||g_sn from jxc_goodslist where "
                                         "gl_flag='xs'")),
              QStringList{QStringLiteral("XS24030210002 G2")});
    // G1 is untouched because the sale that kept the number stays pending. G2 falls from 5 to 3.
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("5 2 0"));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("3 2 2"));
}

TEST_F(AuditGuardsTest, AuditStopsWhenRefusedOrAlreadyAudited) {
    const QString docNo = QStringLiteral("XS24030210001");
    DocHeader h{QStringLiteral("2024-03-02")};
    h.status = 0;
    const qint64 pending = addDocument(QStringLiteral("XS"), docNo, h, {{"G1", 1, 5, 2}});
    const QStringList before = dumpPostingTables(QStringLiteral("jxc_lsxsd"), docNo);
    // A callback answering false stops the audit. The result is empty and the dump shows no table
    // changed.
    EXPECT_EQ(auditDocument(QStringLiteral("XS"), pending,
                            [](const QString&, const QSqlRecord&) { return false; }),
              QString());
    EXPECT_EQ(dumpPostingTables(QStringLiteral("jxc_lsxsd"), docNo), before);

    // Audited meanwhile by the same operator under the same number: only the pending copy
    // goes, nothing is posted twice.
    h.status = 1;
    addDocument(QStringLiteral("XS"), docNo, h, {});
    // Without a callback the audit finds the same operator's audited copy. It drops the pending
    // one and posts nothing, as the empty goods list shows.
    EXPECT_EQ(auditDocument(QStringLiteral("XS"), pending), QString());
    EXPECT_EQ(columnTexts(QStringLiteral("select ls_status from jxc_lsxsd")),
              QStringList{QStringLiteral("1")});
    EXPECT_TRUE(columnTexts(QStringLiteral("select id from jxc_goodslist")).isEmpty());
}
