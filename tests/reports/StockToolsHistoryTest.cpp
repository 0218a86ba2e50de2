// A random history over every kind of stock document (opening stock, purchase receipts and
// returns, sales and customer returns, losses, overflows, transfers and stocktakes; back-dated
// ones, timed sales, un-audits and re-audits), posted through the program's own posting and
// audit routines; then the stock tools must find the books sound: the stock check lists
// nothing, the ledger recompute from the first day changes no stored value, and the outbound
// cost sync changes nothing either. A fixed seed keeps it small enough for every test run;
// JXC_HISTORY_STEPS and JXC_HISTORY_SEED ask for another one.

#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "engine/Parameters.h"
#include "engine/PurchasePosting.h"
#include "engine/SalesPosting.h"
#include "engine/StockRepair.h"
#include "engine/Unposting.h"
#include "platform/Numeric.h"
#include "stock/BsbyLogic.h"
#include "stock/KcdbAudit.h"
#include "stock/KcdbLogic.h"
#include "stock/KcpdAudit.h"
#include "stock/KcpdLogic.h"
#include "stock/QcjzLogic.h"

#include <QDate>
#include <random>

namespace {

const QStringList kGoods{"G1", "G2", "G3", "G4"};
const QStringList kWarehouses{"100001", "100002", "100003"};

int envNumber(const char* name, int fallback) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

class StockToolsHistoryTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        execSql(QStringLiteral("update jxc_xtcs set cs_shdj='0',cs_kc=1,cs_xsws=2,cs_cbjs=2,"
                               "cs_zjews=0,cs_cs009=0"));
        ASSERT_TRUE(loadParameters(prompt));
        for (const QString& w : kWarehouses.mid(1))
            execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values (?,?)"),
                    {w, QStringLiteral("仓库") + w});
        for (const QString& g : kGoods)
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,"
                                   "color_name,gc_sn,g_kc,g_pjjj,g_cgpl,g_xspl,g_scjj,g_sj,g_jy) "
                                   "values (?,?,?,'个','','','1000',0,0,0,0,0,12,0)"),
                    {g, QStringLiteral("商品") + g, g});
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        rng.seed(envNumber("JXC_HISTORY_SEED", 20241213));
    }

    std::mt19937 rng;
    QStringList audited; // numbers posted and not un-audited since
    QStringList pending; // numbers un-audited, to audit again
    int serial = 10000;
    int stocktakes = 0;

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }
    const QString& oneOf(const QStringList& list) { return list.at(pick(0, int(list.size()) - 1)); }
    double qty(double hi) { return roundTo(pick(1, int(hi * 100)) / 100.0, 2); }
    double price() { return roundTo(pick(100, 4000) / 100.0, 2); }
    QString day() {
        return QDate(2024, 3, 1).addDays(pick(0, 44)).toString(QStringLiteral("yyyy-MM-dd"));
    }
    QString number(const char* prefix, const QString& date) {
        return QString::fromLatin1(prefix) + date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2) +
               QString::number(++serial);
    }

    // --- purchase and sales documents, audited rows posted by the engine ---------------

    void purchase(bool isReturn) {
        const QString date = day();
        const QString no = number(isReturn ? "CT" : "CJ", date);
        const QString w = oneOf(kWarehouses);
        double total = 0;
        for (int i = pick(1, 2); i > 0; --i) {
            const double q = qty(isReturn ? 4 : 30), p = price();
            total += roundTo(q * p, 2);
            execSql(QStringLiteral("insert into %1 (gl_djh,%2_dj,%2_sl,%2_zje,g_sn,a_name,t_ph) "
                                   "values (?,?,?,?,?,'admin','')")
                        .arg(isReturn ? QStringLiteral("jxc_thsp") : QStringLiteral("jxc_jhsp"),
                             isReturn ? QStringLiteral("th") : QStringLiteral("jh")),
                    {no, p, q, roundTo(q * p, 2), oneOf(kGoods)});
        }
        const double due = isReturn ? -total : total;
        if (isReturn)
            execSql(QStringLiteral("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,"
                                   "th_sfje,u_sn,th_note,a_name,th_status,th_jsfs,th_checker,"
                                   "th_chkrq) values (?,'100001',?,?,?,?,'100001','','admin',1,0,"
                                   "'admin',?)"),
                    {no, w, date, due, due, date});
        else
            execSql(QStringLiteral("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,"
                                   "u_sn,j_note,a_name,j_status,j_jsfs,j_yhje,j_checker,j_chkrq) "
                                   "values (?,'100001',?,?,?,?,'100001','','admin',1,0,0,'admin',"
                                   "?)"),
                    {no, w, date, due, due, date});
        isReturn ? postPurchaseReturn(no) : postPurchase(no);
        audited << no;
    }

    void sale(bool isReturn) {
        QString date = day();
        if (chance(0.3))
            date += QStringLiteral(" %1:%2:00").arg(pick(10, 20)).arg(pick(10, 59));
        const QString no = number(isReturn ? "XT" : "XS", date);
        const QString w = oneOf(kWarehouses);
        const QString p = isReturn ? QStringLiteral("th_") : QStringLiteral("ls_");
        double total = 0;
        for (int i = pick(1, 2); i > 0; --i) {
            const double q = qty(isReturn ? 3 : 8), pr = price();
            total += roundTo(q * pr, 2);
            execSql(
                QStringLiteral("insert into %1 (gl_djh,g_sn,%2dj,%2sl,%2zje,%2cbj,%2zcb,a_name,"
                               "%2dzl,t_ph) values (?,?,?,?,?,0,0,'admin',1,'')")
                    .arg(isReturn ? QStringLiteral("jxc_xsthsp") : QStringLiteral("jxc_lsxssp"), p),
                {no, oneOf(kGoods), pr, q, roundTo(q * pr, 2)});
        }
        const double due = isReturn ? -total : total;
        execSql(QStringLiteral("insert into %1 (gl_djh,kh_sn,ck_sn,%2,%3yfje,%3sfje,u_sn,%3note,"
                               "a_name,%3status,%3jsfs,%3checker,%3chkrq) values (?,'100001',?,?,?,"
                               "?,'100001','','admin',1,0,'admin',?)")
                    .arg(isReturn ? QStringLiteral("jxc_xsthd") : QStringLiteral("jxc_lsxsd"),
                         isReturn ? QStringLiteral("th_xsrq") : QStringLiteral("ls_xsrq"), p),
                {no, w, date, due, due, date.left(10)});
        isReturn ? postCustomerReturn(no) : postSale(no);
        audited << no;
    }

    // --- stock documents, saved and audited through their windows' functions -----------

    SaveInput input(const QString& no, const QString& date, const QString& w) {
        SaveInput in;
        in.number = no;
        in.date = date;
        in.warehouse = w;
        in.warehouseText = w;
        in.handler = QStringLiteral("100001");
        in.handlerText = QStringLiteral("经办人");
        return in;
    }

    void lossOrOverflow(bool overflow) {
        const QString date = day();
        const DocKind& kind = overflow ? byKind() : bsKind();
        const QString no = reserveDocNo(kind, date);
        const QString w = oneOf(kWarehouses);
        const DocTarget target{false, no, date, w, {}, 0};
        for (const QString& g : QStringList{oneOf(kGoods)})
            insertLine(kind, no, kind.proposeLine(g, qty(3), target));
        const SaveResult saved = saveDocument(kind, input(no, date, w), prompt);
        ASSERT_TRUE(saved.saved) << prompt.last().toStdString();
        if (overflow ? checkDJBy(saved.number, prompt) : checkDJ(saved.number, prompt))
            audited << saved.number;
    }

    void transfer() {
        const QString date = day();
        const QString no = reserveDocNo(kcdbKind(), date);
        const QString out = oneOf(kWarehouses);
        QString in = oneOf(kWarehouses);
        while (in == out)
            in = oneOf(kWarehouses);
        const DocTarget target{false, no, date, out, in, 0};
        insertLine(kcdbKind(), no, proposeTransferLine(oneOf(kGoods), qty(5), target));
        SaveInput header = input(no, date, out);
        header.party = in;
        header.partyText = in;
        const SaveResult saved = saveDocument(kcdbKind(), header, prompt);
        ASSERT_TRUE(saved.saved) << prompt.last().toStdString();
        if (kcdb::checkDj(saved.number, prompt) == kcdb::AuditOutcome::Posted)
            audited << saved.number;
    }

    // Counts are dated after the business so far (a count before later business is refused).
    void stocktake() {
        const QString date =
            QDate(2024, 4, 15).addDays(stocktakes++).toString(QStringLiteral("yyyy-MM-dd"));
        const QString no = reserveDocNo(kcpdKind(), date);
        const QString w = oneOf(kWarehouses);
        const QString g = oneOf(kGoods);
        const BookStock book = bookStock(g, w);
        const double counted = std::max(0.0, roundTo(book.qty + pick(-300, 300) / 100.0, 2));
        execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,"
                               "a_name) values (?,?,?,?,?,?,'admin')"),
                {no, g, counted, book.qty, book.cost, countAmount(book.cost, counted, book.qty)});
        const SaveResult saved = saveDocument(kcpdKind(), input(no, date, w), prompt);
        if (!saved.saved) { // a later count or business refuses the date
            execSql(QStringLiteral("delete from jxc_kcpdsp where gl_djh=?"), {no});
            return;
        }
        if (auditStocktake({saved.number, date}, prompt))
            audited << saved.number;
    }

    void opening() {
        OpeningStock o;
        o.goods = oneOf(kGoods);
        o.warehouse = oneOf(kWarehouses);
        o.qty = qty(20);
        o.cost = price();
        addOpeningBalance(o, prompt); // refused once the pair has business
    }

    void unaudit() {
        if (audited.isEmpty())
            return;
        const QString no = oneOf(audited);
        const UnpostOutcome outcome =
            no.startsWith(u"DB") ? unauditTransfer(no, prompt) : unpostDocument(no, prompt);
        if (outcome != UnpostOutcome::Unposted)
            return;
        audited.removeAll(no);
        pending << no;
    }

    void reaudit() {
        if (pending.isEmpty())
            return;
        const QString no = oneOf(pending);
        bool done = false;
        if (no.startsWith(u"BS"))
            done = checkDJ(no, prompt);
        else if (no.startsWith(u"BY"))
            done = checkDJBy(no, prompt);
        else if (no.startsWith(u"DB"))
            done = kcdb::checkDj(no, prompt) == kcdb::AuditOutcome::Posted;
        else if (no.startsWith(u"PD"))
            done = auditStocktake({no, getScalar(QStringLiteral("select pd_rq from jxc_kcpd where "
                                                                "gl_djh=?"),
                                                 {no})},
                                  prompt);
        if (done) {
            pending.removeAll(no);
            audited << no;
        }
    }

    // Every stored value the tools may rewrite.
    static QStringList books() {
        return columnTexts(QStringLiteral(
                   "select id||' '||gl_flag||' '||gl_sl||' '||coalesce(''||gl_dj,'')||' '||"
                   "coalesce(''||gl_zje,'')||' '||gl_sqsl||' '||gl_sqje||' '||gl_kc||' '||gl_pjjj||"
                   "' '||gl_kczje||' '||coalesce(''||gl_cbj,'')||' '||coalesce(''||gl_zcb,'')||' "
                   "'||"
                   "coalesce(''||gl_lr,'') from jxc_goodslist order by id")) +
               columnTexts(QStringLiteral("select g_sn||' '||ck_sn||' '||kc_sl||' '||kc_cbj||' '||"
                                          "coalesce(''||kc_xssl,'') from jxc_kcsp order by id")) +
               columnTexts(QStringLiteral("select g_sn||' '||g_kc from jxc_goods order by g_sn")) +
               columnTexts(QStringLiteral("select gl_djh||' '||g_sn||' '||ls_cbj||' '||ls_zcb from "
                                          "jxc_lsxssp order by id")) +
               columnTexts(QStringLiteral("select gl_djh||' '||g_sn||' '||th_cbj||' '||th_zcb from "
                                          "jxc_xsthsp order by id")) +
               columnTexts(QStringLiteral("select gl_djh||' '||g_sn||' '||bs_dj||' '||bs_zje from "
                                          "jxc_bssp order by id")) +
               columnTexts(QStringLiteral("select gl_djh||' '||g_sn||' '||by_dj||' '||by_zje from "
                                          "jxc_bysp order by id"));
    }
};

TEST_F(StockToolsHistoryTest, TheToolsFindNothingToRepairAfterAnyHistory) {
    const int steps = envNumber("JXC_HISTORY_STEPS", 400);
    for (int step = 0; step < steps; ++step) {
        const int op = pick(0, 99);
        if (op < 6)
            opening();
        else if (op < 30)
            purchase(false);
        else if (op < 36)
            purchase(true);
        else if (op < 56)
            sale(false);
        else if (op < 62)
            sale(true);
        else if (op < 68)
            lossOrOverflow(false);
        else if (op < 72)
            lossOrOverflow(true);
        else if (op < 80)
            transfer();
        else if (op < 84)
            stocktake();
        else if (op < 94)
            unaudit();
        else
            reaudit();
        if (HasFatalFailure())
            return;
        if (qEnvironmentVariableIsSet("JXC_HISTORY_TRACE")) {
            const QStringList now = books();
            Transaction tx;
            recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
            const QStringList after = books();
            if (after != now) {
                ADD_FAILURE() << "step " << step << " op " << op << " last "
                              << (audited.isEmpty() ? "" : audited.last().toStdString());
                for (int i = 0; i < now.size(); ++i)
                    if (now[i] != after.value(i))
                        ADD_FAILURE()
                            << now[i].toStdString() << " -> " << after.value(i).toStdString();
                return;
            }
        }
    }
    for (const char* flag : {"qc", "cj", "ct", "xs", "xt", "bs", "by", "db", "pd"})
        EXPECT_NE(getScalar(QStringLiteral("select count(*) from jxc_goodslist where gl_flag=?"),
                            {QString::fromLatin1(flag)}),
                  QStringLiteral("0"))
            << "no " << flag << " row in the history";

    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());
    const QStringList before = books();
    recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
    const QStringList recomputed = books();
    for (int i = 0; i < std::min(before.size(), recomputed.size()); ++i)
        if (before[i] != recomputed[i]) {
            ADD_FAILURE() << "the recompute changed " << before[i].toStdString() << " into "
                          << recomputed[i].toStdString();
            break;
        }
    EXPECT_EQ(recomputed.size(), before.size());
    syncOutboundCost(QStringLiteral("2000-01-01"), kAllWarehousesKey);
    const QStringList synced = books();
    for (int i = 0; i < std::min(before.size(), synced.size()); ++i)
        if (before[i] != synced[i]) {
            ADD_FAILURE() << "the outbound cost sync changed " << before[i].toStdString()
                          << " into " << synced[i].toStdString();
            break;
        }
}

} // namespace
