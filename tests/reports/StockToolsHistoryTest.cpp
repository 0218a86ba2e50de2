// A random history over every kind of stock document (opening stock, purchase receipts and returns,
// sales and customer returns, losses, overflows, transfers, stocktakes, requisitions and department
// returns; back-dated ones, timed sales, sales beyond the stock returned in parts, un-audits and
// re-audits), posted through the program's own posting and audit routines. After every operation
// the stock value is money carried forward (each row changes it by what the movement summary counts
// it at, but for the stated revaluations), value moved inside the business is conserved (a
// transfer's inbound rows hold what left its outbound ones, a department return brings back what
// the department is credited) and the ledger recompute from the first day changes nothing; at the
// end the stock tools find the books sound: the stock check lists nothing, and neither the
// recompute nor the outbound cost sync changes a stored value. A settlement in the middle of such a
// history changes nothing that the later business leaves. A fixed seed keeps it small enough for
// every test run; JXC_HISTORY_STEPS and JXC_HISTORY_SEED ask for another one.

#include "support/AccountSetFixture.h"
#include "support/PendingTarget.h"

#include "accounts/NzjsLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/LedgerMovements.h"
#include "dataaccess/ServerBackup.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "engine/Backup.h"
#include "engine/Globals.h"
#include "engine/OpeningStockPosting.h"
#include "engine/Parameters.h"
#include "engine/PurchasePosting.h"
#include "engine/SalesPosting.h"
#include "engine/StockRepair.h"
#include "engine/TextUtils.h"
#include "engine/Unposting.h"
#include "platform/Clock.h"
#include "platform/Numeric.h"
#include "production/BmlyLogic.h"
#include "production/BmthLogic.h"
#include "production/DeptKinds.h"
#include "reports/JxchzLogic.h"
#include "reports/JxcmxLogic.h"
#include "reports/KccxLogic.h"
#include "stock/BsbyLogic.h"
#include "stock/KcdbAudit.h"
#include "stock/KcdbLogic.h"
#include "stock/KcpdAudit.h"
#include "stock/KcpdLogic.h"
#include "stock/QcjzLogic.h"
#include "support/ReturnsInParts.h"

#include <QDate>
#include <QSqlRecord>
#include <algorithm>
#include <array>
#include <cmath>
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

    QString onDay; // the date every new document takes, where set

    // Later business only: documents dated after this date, and un-audits of those.
    QString settledTo = QStringLiteral("");
    QHash<QString, QString> dateOf; // of every document posted

    void posted(const QString& no, const QString& date) {
        audited << no;
        dateOf[no] = date.left(10);
    }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }
    const QString& oneOf(const QStringList& list) { return list.at(pick(0, int(list.size()) - 1)); }
    double qty(double hi) {
        return qtyPlaces > 2 ? finerQty(hi) : roundTo(pick(1, int(hi * 100)) / 100.0, 2);
    }
    double price() { return roundTo(pick(100, 4000) / 100.0, 2); }
    QString day() {
        if (!onDay.isEmpty())
            return onDay;
        QDate first = settledTo.isEmpty() ? QDate(2024, 3, 1)
                                          : QDate::fromString(settledTo, Qt::ISODate).addDays(1);
        QDate last(2024, 4, 14);
        if (onItsDays) { // the clock's day or a few days before, now and then a few after
            last = Clock::today();
            first = std::max(first, last.addDays(-6));
            if (chance(0.08))
                return Clock::today().addDays(pick(1, 5)).toString(QStringLiteral("yyyy-MM-dd"));
        }
        return first.addDays(pick(0, int(first.daysTo(last))))
            .toString(QStringLiteral("yyyy-MM-dd"));
    }
    // Documents are dated on the clock's day or shortly before it, as a shop enters them.
    bool onItsDays = false;
    QString number(const char* prefix, const QString& date) {
        return QString::fromLatin1(prefix) + date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2) +
               QString::number(++serial);
    }

    // --- quantities at more decimals, and no crumbs in a stored quantity ----------------

    // The quantity decimals the history's quantities are drawn at (cs_cbjs): above two, each
    // quantity has two decimals or more, up to these.
    int qtyPlaces = 2;

    double finerQty(double hi) {
        const int places = pick(2, qtyPlaces);
        const double scale = std::pow(10.0, places);
        return roundTo(pick(1, int(hi * scale)) / scale, places);
    }

    // Every stored quantity is stored at the quantity decimals: the stock rows and goods
    // totals, the ledger's quantities and running balances, the documents' line quantities and
    // what requisition lines and the settlement's record of them keep returned. Answers the
    // first that is not (quantities added as binary numbers leave crumbs such as -2.78e-17),
    // '' when none.
    static QString quantityCrumbFault() {
        const std::pair<const char*, const char*> kQuantities[] = {
            {"jxc_kcsp", "kc_sl,kc_xssl"},
            {"jxc_goods", "g_kc"},
            {"jxc_goodslist", "gl_sl,gl_sqsl,gl_kc"},
            {"jxc_jhsp", "jh_sl"},
            {"jxc_thsp", "th_sl"},
            {"jxc_lsxssp", "ls_sl"},
            {"jxc_xsthsp", "th_sl"},
            {"jxc_bssp", "bs_sl"},
            {"jxc_bysp", "by_sl"},
            {"jxc_dbsp", "db_sl"},
            {"jxc_kcpdsp", "pd_sl,kc_sl"},
            {"jxc_kcpd", "pd_sl,kc_sl"},
            {"jxc_bmlysp", "ly_sl,ly_hhsl,ly_qxsl"},
            {"jxc_njly", "ly_sl,ly_hhsl,ly_qxsl"},
        };
        for (const auto& [table, columns] : kQuantities)
            for (const QString& column : QString::fromLatin1(columns).split(QLatin1Char(','))) {
                const QStringList crumbs = rowTexts(
                    QStringLiteral("select id,%1 from %2 where %1<>jround(%1,?) order by id "
                                   "limit 1")
                        .arg(column, QLatin1String(table)),
                    {qtyDecimals});
                if (!crumbs.isEmpty())
                    return QStringLiteral("%1.%2 not at %3 decimals: ")
                               .arg(QLatin1String(table), column)
                               .arg(qtyDecimals) +
                           crumbs.first();
            }
        return QString();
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
        posted(no, date);
    }

    void sale(bool isReturn) {
        QString date = day();
        if (chance(0.3))
            date += QStringLiteral(" %1:%2:00").arg(pick(10, 20)).arg(pick(10, 59));
        const QString w = oneOf(kWarehouses);
        QList<TradeLine> lines;
        for (int i = pick(1, 2); i > 0; --i) {
            const double q = qty(isReturn ? 3 : 8), pr = price();
            lines.append({oneOf(kGoods), q, pr});
        }
        trade(isReturn, date, w, lines);
    }

    struct TradeLine {
        QString goods;
        double qty, price;
    };

    // A sale or customer return of the lines, audited and posted; answers its number.
    QString trade(bool isReturn, const QString& date, const QString& w,
                  const QList<TradeLine>& lines) {
        const QString no = number(isReturn ? "XT" : "XS", date);
        const QString p = isReturn ? QStringLiteral("th_") : QStringLiteral("ls_");
        double total = 0;
        for (const TradeLine& l : lines) {
            total += roundTo(l.qty * l.price, 2);
            execSql(
                QStringLiteral("insert into %1 (gl_djh,g_sn,%2dj,%2sl,%2zje,%2cbj,%2zcb,a_name,"
                               "%2dzl,t_ph) values (?,?,?,?,?,0,0,'admin',1,'')")
                    .arg(isReturn ? QStringLiteral("jxc_xsthsp") : QStringLiteral("jxc_lsxssp"), p),
                {no, l.goods, l.price, l.qty, roundTo(l.qty * l.price, 2)});
        }
        const double due = isReturn ? -total : total;
        execSql(QStringLiteral("insert into %1 (gl_djh,kh_sn,ck_sn,%2,%3yfje,%3sfje,u_sn,%3note,"
                               "a_name,%3status,%3jsfs,%3checker,%3chkrq) values (?,'100001',?,?,?,"
                               "?,'100001','','admin',1,0,'admin',?)")
                    .arg(isReturn ? QStringLiteral("jxc_xsthd") : QStringLiteral("jxc_lsxsd"),
                         isReturn ? QStringLiteral("th_xsrq") : QStringLiteral("ls_xsrq"), p),
                {no, w, date, due, due, date.left(10)});
        isReturn ? postCustomerReturn(no) : postSale(no);
        posted(no, date);
        return no;
    }

    // A sale of more than the stock at its place in the ledger, and customer returns of all of
    // it in parts on its day, the first bringing the stock up from below zero: each comes in at
    // the average the sale went out at, and the stock is back at its quantity holding what it
    // held less what the sale took plus what the returns brought back.
    void saleReturnedInParts() {
        const QString date = day();
        const QString w = oneOf(kWarehouses);
        const QString g = oneOf(kGoods);
        const double onHand = std::max(0.0, stockAtPlace(g, w, date));
        const double beyond = qty(2);
        const double sold = roundTo(onHand + beyond, qtyDecimals);
        const QString saleNo = trade(false, date, w, {{g, sold, price()}});
        QStringList returns;
        for (const double part : returnParts(sold, beyond, pick(2, 3), qtyDecimals, rng))
            returns << trade(true, date, w, {{g, part, price()}});
        // With fixed cost prices the documents keep the cost they were entered at.
        const QString fault =
            toBool(paraFixedCost) ? QString() : returnedInPartsFault(saleNo, returns, g, w);
        ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
        ++soldBeyondAndReturned;
    }
    int soldBeyondAndReturned = 0; // sales beyond the stock returned in parts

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
        const QString no = takeWindowNumber(kind, QString(), date);
        const QString w = oneOf(kWarehouses);
        const DocTarget target{false, no, date, w, {}, 0};
        for (const QString& g : QStringList{oneOf(kGoods)})
            insertLine(kind, no, kind.proposeLine(g, qty(3), target));
        const SaveResult saved = saveDocument(kind, input(no, date, w), prompt);
        ASSERT_TRUE(saved.saved) << prompt.last().toStdString();
        if (overflow ? auditPendingOverflow(saved.number, prompt)
                     : auditPendingLoss(saved.number, prompt))
            posted(saved.number, date);
    }

    void transfer() {
        const QString date = day();
        const QString no = takeWindowNumber(kcdbKind(), QString(), date);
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
            posted(saved.number, date);
    }

    // A requisition of one goods item for the default department.
    void requisition() {
        const QString date = day();
        const QString no = takeWindowNumber(bmlyKind(), QString(), date);
        const QString w = oneOf(kWarehouses);
        const DocTarget target{false, no, date, w, {}, 0};
        insertLine(bmlyKind(), no, bmlyKind().proposeLine(oneOf(kGoods), qty(4), target));
        saveDept(bmlyKind(), no, date, w, bmly::checkDj);
        if (!HasFatalFailure() && !audited.isEmpty() && audited.last().startsWith(u"LY") &&
            chance(0.3))
            returnInParts(audited.last());
    }

    // Saves a department document of the default department and audits it.
    void saveDept(const DocKind& kind, const QString& no, const QString& date, const QString& w,
                  bool (*audit)(const QString&, Prompt&)) {
        SaveInput header = input(no, date, w);
        header.party = QStringLiteral("100001");
        header.partyText = QStringLiteral("默认部门");
        const SaveResult saved = saveDocument(kind, header, prompt);
        ASSERT_TRUE(saved.saved) << prompt.last().toStdString();
        if (audit(saved.number, prompt))
            posted(saved.number, date);
    }

    // A return of part of what an audited requisition line still has out, dated at random on
    // or after its requisition (one dated before it is refused).
    void deptReturn() {
        const QStringList open = columnTexts(
            QStringLiteral(
                "select l.id from jxc_bmlysp l join jxc_bmlyd h on h.gl_djh=l.gl_djh where "
                "h.ly_status=1 and h.ly_flag=1 and l.ly_flag=1 and l.ly_sl>l.ly_hhsl+l.ly_qxsl and "
                "h.ly_rq>? order by l.id"),
            {settledTo});
        if (open.isEmpty())
            return;
        const QString line = oneOf(open);
        const auto source = selectRecords(QStringLiteral("select h.ck_sn,h.ly_rq from jxc_bmlysp l "
                                                         "join jxc_bmlyd h on h.gl_djh=l.gl_djh "
                                                         "where l.id=?"),
                                          {line.toLongLong()});
        const QString w = source.first().value(0).toString();
        const QString date = std::max(day(), source.first().value(1).toString());
        const QString no = takeWindowNumber(bmthKind(), QString(), date);
        LineValues v = bmth::proposeReturnLine(line, entryTargetOf(no));
        if (v.qty <= 0)
            return;
        v.qty = std::min(v.qty, qty(2));
        v.amount = roundTo(v.qty * v.price, 2);
        insertLine(bmthKind(), no, v);
        saveDept(bmthKind(), no, date, w, bmth::checkDj);
    }

    // --- requisition lines returned in parts ---------------------------------------------

    // The whole of requisition `ly`'s line returned in two or three parts, each audited, dated
    // at random on or after the requisition (so one may come before a part audited earlier).
    void returnInParts(const QString& ly) {
        const auto source = selectRecords(QStringLiteral("select l.id,h.ck_sn,h.ly_rq from "
                                                         "jxc_bmlysp l join jxc_bmlyd h on "
                                                         "h.gl_djh=l.gl_djh where l.gl_djh=? and "
                                                         "h.ly_status=1 order by l.id limit 1"),
                                          {ly});
        if (source.isEmpty())
            return;
        const QString line = source.first().value(0).toString();
        const QString w = source.first().value(1).toString();
        const QString from = source.first().value(2).toString();
        bool whole = true;
        for (int parts = pick(2, 3); parts > 0 && !HasFatalFailure(); --parts) {
            const QString date = std::max(day(), from);
            const QString no = takeWindowNumber(bmthKind(), QString(), date);
            LineValues v = bmth::proposeReturnLine(line, entryTargetOf(no, date));
            if (v.qty <= 0)
                return;
            if (parts > 1)
                v.qty = std::max(roundTo(v.qty * pick(20, 70) / 100.0, qtyDecimals),
                                 roundTo(std::pow(10.0, -qtyDecimals), qtyDecimals));
            v.amount = roundTo(v.qty * v.price, 2);
            insertLine(bmthKind(), no, v);
            const int before = int(audited.size());
            saveDept(bmthKind(), no, date, w, bmth::checkDj);
            whole = whole && int(audited.size()) > before;
        }
        if (whole)
            ++returnedInParts;
    }
    int returnedInParts = 0; // requisition lines returned whole in parts

    // '' when the statement finds no row, else `what` and its first row.
    static QString firstFound(const char* what, const QString& sql) {
        const QStringList found = rowTexts(sql);
        return found.isEmpty() ? QString() : QString::fromUtf8(what) + found.first();
    }

    // A requisition line returned whole by audited returns dated on or after it: the returns
    // bring back exactly what the line took out. Answers the first that does not, '' when none.
    static QString partsFault() {
        return firstFound(
            "returned in parts ",
            QStringLiteral(
                "select l.gl_djh,l.g_sn,l.gl_sl,l.gl_zje,r.q,r.v from jxc_goodslist l join (select "
                "id2,-sum(gl_sl) as q,-sum(gl_zje) as v,min(gl_kdrq) as d from jxc_goodslist "
                "where gl_flag='lt' group by id2) r on r.id2=l.id2 where l.gl_flag='ly' and "
                "abs(r.q-l.gl_sl)<0.0000001 and r.d>=l.gl_kdrq and abs(r.v-l.gl_zje)>0.0000001"));
    }

    // Every stock row keeps the value after its pair's last ledger row, none where the pair has
    // no row: no walk or writer leaves it off the ledger. Answers the first that differs, ''
    // when none.
    static QString keptValueFault() {
        return firstFound(
            "kept value ",
            QStringLiteral(
                "select g_sn,ck_sn,kc_zje,v from (select k.g_sn,k.ck_sn,k.kc_zje,(select "
                "x.gl_kczje from jxc_goodslist x where x.g_sn=k.g_sn and x.ck_sn=k.ck_sn order by "
                "x.gl_kdrq desc,x.id desc limit 1) as v from jxc_kcsp k) s where (kc_zje is null "
                "and v is not null) or (kc_zje is not null and v is null) or "
                "abs(kc_zje-v)>0.0000001"));
    }

    // Counts are dated after the business so far (a count before later business is refused).
    void stocktake() {
        const QString date =
            QDate(2024, 4, 15).addDays(stocktakes++).toString(QStringLiteral("yyyy-MM-dd"));
        const QString no = takeWindowNumber(kcpdKind(), QString(), date);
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
        if (auditStocktake({saved.headerId, saved.number, date}, prompt))
            posted(saved.number, date);
    }

    void opening() {
        if (chance(0.8)) {
            if (chance(0.65))
                changeOpening();
            else
                stockSync();
            return;
        }
        OpeningStock o;
        o.goods = oneOf(kGoods);
        o.warehouse = oneOf(kWarehouses);
        // Now and then an opening of nothing, which moves no stock and sets no cost.
        const bool nothing = chance(0.3);
        o.qty = nothing ? 0 : qty(20);
        o.cost = nothing ? 0 : price();
        addOpeningBalance(o, prompt); // refused once the pair has a stock row
    }

    // --- opening balances modified and deleted, stock syncs ------------------------------

    // "goods warehouse" of the pairs the statement selects (g_sn, ck_sn), in order.
    static QStringList pairsOf(const QString& sql) {
        return columnTexts(QStringLiteral("select g_sn||' '||ck_sn from (") + sql +
                           QStringLiteral(") p order by g_sn,ck_sn"));
    }

    // An opening balance modified or deleted, now and then modified and then deleted: most
    // often of a goods item just set up (openingAlone), else of any pair with an opening. Its
    // pair's ledger may hold other rows after it (a document's, an average-cost edit, a stock
    // sync): then the change is refused and the books stay as they were. Done, the pair holds
    // what the opening brings in and nothing else, in the ledger and in the stock row's kept
    // value; deleted, it holds nothing.
    void changeOpening() {
        QString g, w;
        if (chance(0.75)) {
            const auto [alone, in] = openingAlone();
            g = alone;
            w = in;
        } else {
            const QStringList pairs =
                pairsOf(QStringLiteral("select distinct g_sn,ck_sn from jxc_goodslist where ") +
                        openingRowCondition());
            if (pairs.isEmpty())
                return;
            const QStringList pair = oneOf(pairs).split(QLatin1Char(' '));
            g = pair.at(0);
            w = pair.at(1);
        }
        if (changeOpeningOf(g, w, chance(0.6)))
            changeOpeningOf(g, w, false);
    }

    // Answers, after a modification, whether to delete the opening next.
    bool changeOpeningOf(const QString& g, const QString& w, bool modify) {
        const bool alone = !hasBusiness(g, w);
        const QStringList before = books();
        const bool done = modify ? modifyOpeningBalance({g, w, qty(20), price()}, prompt)
                                 : deleteOpeningBalance(g, w, prompt);
        [&] {
            ASSERT_EQ(done, alone) << (modify ? "modify " : "delete ") << g.toStdString() << " in "
                                   << w.toStdString() << ": " << prompt.last().toStdString();
        }();
        if (!done) {
            ++openingsRefused;
            EXPECT_EQ(books(), before) << "the refused change of the opening of " << g.toStdString()
                                       << " in " << w.toStdString();
            return false;
        }
        ++(modify ? openingsModified : openingsDeleted);
        const QVariantList binds{g, w};
        const QStringList left =
            rowTexts(QStringLiteral("select gl_flag,gl_sl,gl_zje,gl_kc,gl_kczje from "
                                    "jxc_goodslist where g_sn=? and ck_sn=?"),
                     binds);
        const QStringList stock = rowTexts(
            QStringLiteral("select kc_sl,kc_zje from jxc_kcsp where g_sn=? and ck_sn=?"), binds);
        EXPECT_EQ(goodsTotalFault(g), QString());
        if (!modify) {
            EXPECT_EQ(left, QStringList()) << "deleted, the ledger keeps " << g.toStdString();
            EXPECT_EQ(stock, QStringList());
            return false;
        }
        if (left.size() != 1) {
            ADD_FAILURE() << g.toStdString() << " in " << w.toStdString() << " holds "
                          << left.join(u',').toStdString();
            return false;
        }
        const QStringList row = left.first().split(QLatin1Char(' '));
        // What it brings in, kept in the ledger and in the stock row.
        EXPECT_EQ(row.at(1), row.at(3));
        EXPECT_EQ(row.at(2), row.at(4));
        EXPECT_EQ(stock, QStringList{row.at(3) + QLatin1Char(' ') + row.at(4)});
        return chance(0.5);
    }
    int openingsModified = 0, openingsDeleted = 0, openingsRefused = 0;

    // The goods total is the sum of its stock rows: '' or the two.
    static QString goodsTotalFault(const QString& goods) {
        const QStringList totals = rowTexts(
            QStringLiteral("select g_kc,coalesce((select jround(sum(kc_sl),?) from jxc_kcsp k "
                           "where k.g_sn=g.g_sn),0) from jxc_goods g where g_sn=? and "
                           "jround(g_kc,?)<>coalesce((select jround(sum(kc_sl),?) from jxc_kcsp "
                           "k where k.g_sn=g.g_sn),0)"),
            {qtyDecimals, goods, qtyDecimals, qtyDecimals});
        return totals.isEmpty() ? QString() : goods + QLatin1Char(' ') + totals.first();
    }

    // A goods item set up now with an opening in one warehouse, which no document reaches
    // (the pair answered): it stands alone until it is changed, or after an average-cost edit or
    // a stock sync of its own.
    std::pair<QString, QString> openingAlone() {
        const QString g =
            QStringLiteral("Q%1").arg(getScalar(QStringLiteral("select count(*)+1 from jxc_goods "
                                                               "where g_sn like 'Q%'")));
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,"
                               "color_name,gc_sn,g_kc,g_pjjj,g_cgpl,g_xspl,g_scjj,g_sj,g_jy) "
                               "values (?,?,?,'个','','','1000',0,0,0,0,0,12,0)"),
                {g, QStringLiteral("商品") + g, g});
        const QString w = oneOf(kWarehouses);
        EXPECT_TRUE(addOpeningBalance({g, w, qty(20), price()}, prompt));
        if (chance(0.3))
            EXPECT_EQ(editAverageCost(g, w, price()), QString());
        else if (chance(0.3))
            syncPair(g, w);
        return {g, w};
    }

    // Stock that moved outside the ledger (a stock row and the goods total changed as an old
    // set may hold them), brought back by the stock check's sync: most often the ledger follows
    // the stock with a row of its own (库存同步), else the stock the ledger. The sync row brings
    // in what it adds at the cost there, and later business walks past it. After it the stock
    // check lists nothing.
    void stockSync() {
        const QStringList pairs = pairsOf(QStringLiteral(
            "select g_sn,ck_sn from jxc_kcsp k where g_sn<>'00000000' and exists (select 1 "
            "from jxc_goodslist x where x.g_sn=k.g_sn and x.ck_sn=k.ck_sn)"));
        if (pairs.isEmpty())
            return;
        const QStringList pair = oneOf(pairs).split(QLatin1Char(' '));
        syncPair(pair.at(0), pair.at(1));
    }

    void syncPair(const QString& g, const QString& w) {
        const double stock =
            getScalar(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w})
                .toDouble();
        double moved = qty(3);
        if (stock >= moved && chance(0.4))
            moved = -moved;
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=jround(kc_sl+?,?) where g_sn=? and "
                               "ck_sn=?"),
                {moved, qtyDecimals, g, w});
        execSql(QStringLiteral("update jxc_goods set g_kc=jround(g_kc+?,?) where g_sn=?"),
                {moved, qtyDecimals, g});
        QList<StockMismatch> listed = stockMismatches(w, g);
        listed.removeIf([&](const StockMismatch& m) { return m.goods != g; });
        ASSERT_EQ(listed.size(), 1) << g.toStdString() << " in " << w.toStdString();
        ASSERT_EQ(syncStock(listed, chance(0.8) ? StockSyncMode::LedgerFromStock
                                                : StockSyncMode::StockFromLedger),
                  1);
        ++stockSyncs;
        EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty())
            << "after the sync of " << g.toStdString() << " in " << w.toStdString();
        EXPECT_EQ(goodsTotalFault(g), QString());
    }
    int stockSyncs = 0;

    // A document dated up to `settledTo`, which one copy settled away, or a return of a
    // requisition so dated (gone on that copy).
    bool settledAway(const QString& no) const {
        if (settledTo.isEmpty())
            return false;
        if (dateOf.value(no) <= settledTo)
            return true;
        if (!no.startsWith(u"LT"))
            return false;
        const QString requisition = getScalar(
            QStringLiteral("select min(h.ly_rq) from jxc_bmlysp l left join jxc_bmlyd h on "
                           "h.gl_djh=l.gl_djh2 where l.gl_djh=?"),
            {no});
        return requisition.isEmpty() || requisition <= settledTo;
    }

    void unaudit() {
        if (audited.isEmpty())
            return;
        QString no = oneOf(audited);
        // Requisitions that audited returns brought goods back on are tried often: they stay
        // audited under their returns, and the refusal leaves the books as they were.
        const QStringList returned = columnTexts(QStringLiteral(
            "select distinct l.gl_djh from jxc_bmlysp l join jxc_bmlyd h on h.gl_djh=l.gl_djh "
            "and h.ly_status=1 and h.ly_flag=1 join jxc_bmlysp r on r.id2=l.id and "
            "r.ly_flag=-1 join jxc_bmlyd rh on rh.gl_djh=r.gl_djh and rh.ly_status=1 and "
            "rh.ly_flag=-1 where l.ly_flag=1 order by l.gl_djh"));
        if (!returned.isEmpty() && chance(0.5))
            no = oneOf(returned);
        // Documents whose row starts a pair's history are tried often: the pairs of the goods
        // item whose history starts after it start anew. (Not in business after a settlement,
        // which one copy of it settled away: both copies choose alike.)
        const bool firstRow = chance(0.4);
        const QStringList first = settledTo.isEmpty() ? firstRowDocuments() : QStringList();
        if (firstRow && !first.isEmpty())
            no = oneOf(first);
        if (settledAway(no))
            return;
        const QStringList before = books();
        const UnpostOutcome outcome =
            no.startsWith(u"DB") ? unauditTransfer(no, prompt) : unpostDocument(no, prompt);
        if (returned.contains(no)) {
            EXPECT_EQ(outcome, UnpostOutcome::Refused)
                << no.toStdString() << " was un-audited under its returns";
        }
        if (outcome != UnpostOutcome::Unposted) {
            const QStringList after = books();
            EXPECT_EQ(after, before)
                << "the refused un-audit of " << no.toStdString() << " changed the books";
            return;
        }
        audited.removeAll(no);
        pending << no;
    }

    // The audited documents (of this history) holding a pair's first row that moves something.
    QStringList firstRowDocuments() const {
        QStringList out;
        for (const QString& no : columnTexts(QStringLiteral(
                 "select distinct f.gl_djh from jxc_goodslist f where f.gl_djh<>'' and "
                 "(f.gl_sl<>0 or f.gl_zje<>0) and not exists (select 1 from jxc_goodslist e "
                 "where e.g_sn=f.g_sn and e.ck_sn=f.ck_sn and (e.gl_sl<>0 or e.gl_zje<>0 or "
                 "e.gl_djh='') and (e.gl_kdrq<f.gl_kdrq or e.gl_kdrq=f.gl_kdrq and e.id<f.id)) "
                 "order by f.gl_djh")))
            if (audited.contains(no))
                out << no;
        return out;
    }

    void reaudit() {
        if (pending.isEmpty())
            return;
        const QString no = oneOf(pending);
        if (settledAway(no))
            return;
        bool done = false;
        if (no.startsWith(u"BS"))
            done = auditPendingLoss(no, prompt);
        else if (no.startsWith(u"BY"))
            done = auditPendingOverflow(no, prompt);
        else if (no.startsWith(u"DB"))
            done = kcdb::checkDj(no, prompt) == kcdb::AuditOutcome::Posted;
        else if (no.startsWith(u"LY"))
            done = bmly::checkDj(no, prompt);
        else if (no.startsWith(u"LT"))
            done = bmth::checkDj(no, prompt);
        else if (no.startsWith(u"PD")) {
            const auto count =
                selectRecords(QStringLiteral("select id,pd_rq from jxc_kcpd where gl_djh=?"), {no});
            done = auditStocktake(
                {count.first().value(0).toLongLong(), no, count.first().value(1).toString()},
                prompt);
        }
        if (done) {
            pending.removeAll(no);
            audited << no;
        }
    }

    // Every stored value the tools may rewrite.
    // `sold`: with the stock rows' quantities sold, which the recompute counts again from the
    // ledger's sales (after a settlement, those after its date).
    static QStringList books(bool sold = true) {
        return columnTexts(QStringLiteral(
                   "select id||' '||gl_flag||' '||gl_sl||' '||coalesce(''||gl_dj,'')||' '||"
                   "coalesce(''||gl_zje,'')||' '||gl_sqsl||' '||gl_sqje||' '||gl_kc||' '||gl_pjjj||"
                   "' '||gl_kczje||' '||coalesce(''||gl_cbj,'')||' '||coalesce(''||gl_zcb,'')||' "
                   "'||"
                   "coalesce(''||gl_lr,'') from jxc_goodslist order by id")) +
               columnTexts(
                   QStringLiteral("select g_sn||' '||ck_sn||' '||kc_sl||' '||kc_cbj||' '||"
                                  "%1||' '||coalesce(''||kc_zje,'') from jxc_kcsp order by id")
                       .arg(sold ? QStringLiteral("coalesce(''||kc_xssl,'')")
                                 : QStringLiteral("''"))) +
               columnTexts(QStringLiteral("select g_sn||' '||g_kc||' '||coalesce(''||g_pjjj,'') "
                                          "from jxc_goods order by g_sn")) +
               columnTexts(QStringLiteral("select gl_djh||' '||g_sn||' '||ls_cbj||' '||ls_zcb from "
                                          "jxc_lsxssp order by id")) +
               columnTexts(QStringLiteral("select gl_djh||' '||g_sn||' '||th_cbj||' '||th_zcb from "
                                          "jxc_xsthsp order by id")) +
               columnTexts(QStringLiteral("select gl_djh||' '||g_sn||' '||bs_dj||' '||bs_zje from "
                                          "jxc_bssp order by id")) +
               columnTexts(QStringLiteral("select gl_djh||' '||g_sn||' '||by_dj||' '||by_zje from "
                                          "jxc_bysp order by id")) +
               columnTexts(QStringLiteral("select gl_djh||' '||g_sn||' '||ly_dj||' '||ly_zje from "
                                          "jxc_bmlysp order by id")) +
               columnTexts(QStringLiteral("select gl_djh||' '||ly_zje from jxc_bmlyd order by id"));
    }

    // Value moved inside the business is conserved, row by row: each transfer's inbound row
    // holds the negated amount of its outbound row, and a department return's row holds what
    // its line credits the department (that the stock gains exactly these is moneyFault's).
    // Answers the first fault, '' when none.
    static QString conservationFault() {
        const QStringList transfers = rowTexts(QStringLiteral(
            "select o.gl_djh,o.g_sn,o.gl_zje,i.gl_zje,o.gl_sl,o.gl_pjjj from jxc_goodslist o "
            "join jxc_goodslist i on i.gl_djh=o.gl_djh and i.g_sn=o.g_sn and i.gl_flag='db' and "
            "i.gl_sl=-o.gl_sl where o.gl_flag='db' and o.gl_sl<0 and abs(o.gl_zje+i.gl_zje)>"
            "0.0000001"));
        if (!transfers.isEmpty())
            return QStringLiteral("transfer ") + transfers.first();
        const QStringList unpaired = rowTexts(QStringLiteral(
            "select o.gl_djh,o.g_sn from jxc_goodslist o where o.gl_flag='db' and o.gl_sl<0 and "
            "not exists (select 1 from jxc_goodslist i where i.gl_djh=o.gl_djh and "
            "i.g_sn=o.g_sn and i.gl_flag='db' and i.gl_sl=-o.gl_sl)"));
        if (!unpaired.isEmpty())
            return QStringLiteral("transfer without its inbound row ") + unpaired.first();
        const QStringList credits = rowTexts(QStringLiteral(
            "select g.gl_djh,g.g_sn,g.gl_zje,l.ly_zje from jxc_goodslist g join jxc_bmlysp l on "
            "l.gl_djh=g.gl_djh and l.g_sn=g.g_sn and l.id2=g.id2 where g.gl_flag='lt' and "
            "abs(g.gl_zje+l.ly_zje)>0.0000001"));
        if (!credits.isEmpty())
            return QStringLiteral("return credit ") + credits.first();
        return QString();
    }

    // What a ledger row books at cost, as the movement summary counts it: received less issued.
    static QString bookedAtCost() {
        return QStringLiteral("((%1)-(%2))")
            .arg(LedgerMovements::kReceivedAmountAtCost, LedgerMovements::kIssuedAmountAtCost);
    }

    // The stock value is money carried forward, row by row: each row starts from what the row
    // before it in its goods item and warehouse left (a pair's first row from nothing, a
    // settlement's carried row too), and changes the value by exactly what the movement summary
    // counts it at (received less issued at cost), except where a rule revalues on purpose:
    // - a re-averaging row (a receipt, purchase return, production, rework, count, opening,
    //   transfer in or department return) that starts at or below zero stock or leaves stock
    //   below zero: the stock left is worth what the row paid a unit, |gl_zje / gl_sl| × gl_kc;
    // - a row at the average that brings stock in where the books know no cost (an overflow,
    //   a loss or requisition taken back, at no stock and average 0) books its own amount and
    //   is taken as a re-averaging row is: the stock left is worth |gl_zje / gl_sl| × gl_kc;
    // - any row that leaves no stock: no value;
    // - a re-averaging row that takes stock out and leaves some: an average held within the
    //   prices the stock was built from, the value that average × gl_kc.
    // Answers the first fault, '' when none.
    static QString moneyFault() {
        const QString booked = bookedAtCost();
        const QString chain = QStringLiteral(
            "select id,gl_flag,g_sn,ck_sn,gl_sqsl,gl_sqje,pq,pv from (select id,gl_flag,g_sn,ck_sn,"
            "gl_sqsl,gl_sqje,lag(gl_kc,1,0.0) over w as pq,lag(gl_kczje,1,0.0) over w as pv from "
            "jxc_goodslist where g_sn<>'00000000' window w as (partition by g_sn,ck_sn order by "
            "gl_kdrq,id)) r where abs(gl_sqsl-pq)>0.000001 or abs(gl_sqje-pv)>0.000001");
        const QStringList broken = rowTexts(chain);
        if (!broken.isEmpty())
            return QStringLiteral("not carried forward ") + broken.first();
        const QString reaverages = QStringLiteral(
            "(gl_flag in ('cj','ct','sc','st','pd','qc','lt') or gl_flag='db' and gl_sl>0)");
        // What a row at its own amount paid a unit: its price where its amount is that price
        // times its quantity rounded, else its amount over its quantity.
        const QString paid = QStringLiteral(
            "(case when abs(jround(abs(gl_dj*gl_sl),2)-abs(gl_zje))<0.000001 then abs(gl_dj) "
            "else abs(gl_zje/gl_sl) end)");
        const QString revalued =
            QStringLiteral("(%1 and (gl_sqsl<=0 or gl_kc<0) and gl_sl<>0 and gl_kc<>0 and "
                           "abs(gl_kczje-jround(%2*gl_kc,2))<0.000001) or "
                           "(gl_kc=0 and gl_kczje=0) or (%1 and gl_flag<>'lt' and gl_sl<0 and "
                           "gl_sqsl>0 and gl_kc>0 and abs(gl_kczje-jround(gl_pjjj*gl_kc,2))<=0.01)")
                .arg(reaverages, paid) +
            QStringLiteral(" or (gl_flag in ('by','bs','ly') and gl_sqsl<=0 and "
                           "gl_sl*(case gl_flag when 'ly' then -1 else 1 end)>0 and gl_kc<>0 and "
                           "abs(gl_kczje-jround(%1*gl_kc,2))<0.000001)")
                .arg(paid) +
            // A row at the average that brings stock held below zero (at another price: taken out
            // at its own amount where the books knew no cost) above zero holds what is left at
            // the average.
            QStringLiteral(" or (gl_flag in ('by','xt') and gl_sqsl<0 and gl_kc>0 and "
                           "abs(gl_kczje-jround(gl_pjjj*gl_kc,2))<0.000001)") +
            QStringLiteral(" or gl_flag='tj'"); // costEditFault
        const QStringList unbooked = rowTexts(
            QStringLiteral("select id,gl_flag,g_sn,ck_sn,gl_sl,gl_zje,gl_zcb,gl_sqsl,gl_sqje,gl_kc,"
                           "gl_pjjj,gl_kczje from jxc_goodslist where g_sn<>'00000000' and "
                           "abs(gl_kczje-gl_sqje-%1)>0.000001 and not (%2)")
                .arg(booked, revalued));
        if (!unbooked.isEmpty())
            return QStringLiteral("value not booked ") + unbooked.first();
        return QString();
    }

    // The movement summary at cost (按成本价统计) over a period: every goods item's row foots
    // with the revaluation it shows, opening + received - issued + revalued = closing to the
    // cent, and what it shows as revalued is what the rows of the period revalued
    // (moneyFault's rules), summed over the item's warehouses. Answers the first row that does
    // not, '' when none.
    static QString summaryFault(const QString& from, const QString& to) {
        MovementSummaryFilter f{from, to};
        f.atCost = true;
        f.periodOnly = false;
        collectMovementSummary(f, operatorName);
        QVariantList binds;
        const QString sql = movementSummarySql(f, operatorName, binds);
        const QString booked = bookedAtCost();
        QHash<QString, double> revalued;
        for (const QSqlRecord& r : selectRecords(
                 QStringLiteral("select g_sn,sum(gl_kczje-gl_sqje-%1) from jxc_goodslist where "
                                "gl_kdrq>=? and gl_kdrq<=? group by g_sn")
                     .arg(booked),
                 {from, to + QStringLiteral(" 23:59:59")}))
            revalued.insert(r.value(0).toString(), r.value(1).toDouble());
        for (const QSqlRecord& r : selectRecords(sql, binds)) {
            const QString goods = r.value(QStringLiteral("g_sn")).toString();
            const double opening = r.value(QStringLiteral("gl_kczje")).toDouble();
            const double in = r.value(QStringLiteral("rkzje")).toDouble();
            const double out = r.value(QStringLiteral("ckzje")).toDouble();
            const double shown = r.value(QStringLiteral("cgje")).toDouble();
            const double closing = r.value(QStringLiteral("glkczje")).toDouble();
            if (r.value(QStringLiteral("cgje")).isNull() ||
                std::fabs(opening + in - out + shown - closing) > 0.000001)
                return QStringLiteral("%1 %2..%3: %4 + %5 - %6 + %7 <> %8")
                    .arg(goods, from, to)
                    .arg(opening)
                    .arg(in)
                    .arg(out)
                    .arg(shown)
                    .arg(closing);
            if (std::fabs(shown - revalued.value(goods)) > 0.000001)
                return QStringLiteral("%1 %2..%3: revalued %4 shown, %5 by the rows")
                    .arg(goods, from, to)
                    .arg(shown)
                    .arg(revalued.value(goods));
        }
        return QString();
    }

    // 当前库存查询's rows for the warehouse (kAllWarehousesKey: over all of them).
    static QList<QSqlRecord> currentStock(const QString& warehouse) {
        CurrentStockFilter f;
        f.warehouse = warehouse;
        f.showDisabled = true;
        QVariantList binds;
        const QString sql = currentStockSql(f, binds);
        return selectRecords(sql, binds);
    }

    // The current stock query shows, for every goods item in each warehouse and over all of
    // them, the value the ledger holds: the value after the pair's last row, summed over the
    // warehouses. Answers the first value that differs, '' when none.
    static QString stockQueryFault() {
        QHash<QString, double> held; // "goods warehouse" and "goods" -> value
        for (const QSqlRecord& r : selectRecords(QStringLiteral(
                 "select x.g_sn,x.ck_sn,x.gl_kczje from jxc_goodslist x where x.g_sn<>'00000000' "
                 "and x.id=(select y.id from jxc_goodslist y where y.g_sn=x.g_sn and "
                 "y.ck_sn=x.ck_sn order by y.gl_kdrq desc,y.id desc limit 1)"))) {
            const QString goods = r.value(0).toString();
            const double value = r.value(2).toDouble();
            held[goods + QLatin1Char(' ') + r.value(1).toString()] += value;
            held[goods] += value;
        }
        QStringList scopes = kWarehouses;
        scopes << kAllWarehousesKey;
        for (const QString& warehouse : scopes) {
            for (const QSqlRecord& r : currentStock(warehouse)) {
                const QString goods = r.value(QStringLiteral("g_sn")).toString();
                const QString key =
                    warehouse == kAllWarehousesKey ? goods : goods + QLatin1Char(' ') + warehouse;
                const double shown = r.value(QStringLiteral("kczje")).toDouble();
                if (!sameAt(shown, held.value(key), 2))
                    return QStringLiteral("%1 in %2: shown %3, the ledger holds %4")
                        .arg(goods, warehouse)
                        .arg(shown)
                        .arg(held.value(key));
            }
        }
        return QString();
    }

    // The goods' average is the one 当前库存查询 shows over all warehouses wherever one of them
    // holds stock: '' or the first goods item whose average differs.
    static QString goodsAverageFault() {
        for (const QSqlRecord& r : currentStock(kAllWarehousesKey)) {
            const QString goods = r.value(QStringLiteral("g_sn")).toString();
            if (getScalar(QStringLiteral("select count(*) from jxc_kcsp where g_sn=? and "
                                         "jround(kc_sl,6)>0"),
                          {goods}) == u"0")
                continue;
            const QString stored =
                getScalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {goods});
            if (stored != variantText(r.value(QStringLiteral("cbjj"))))
                return QStringLiteral("%1: average %2, 当前库存查询 shows %3")
                    .arg(goods, stored, variantText(r.value(QStringLiteral("cbjj"))));
        }
        return QString();
    }

    // The recompute from the first day (rolled back) changes no stored value: '' or the
    // first change.
    static QString recomputeChange() {
        const QStringList now = books();
        Transaction tx;
        recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
        const QStringList after = books();
        for (int i = 0; i < std::max(now.size(), after.size()); ++i)
            if (now.value(i) != after.value(i))
                return now.value(i) + QStringLiteral(" -> ") + after.value(i);
        return QString();
    }

    // A new average for the stock of one goods item as it stands, in one warehouse or (now and
    // then) in all of them: a stated revaluation, which later business walks past.
    void averageEdit() {
        const QString w = chance(0.2) ? kAllWarehousesKey : oneOf(kWarehouses);
        ASSERT_EQ(editAverageCost(oneOf(kGoods), w, price()), QString());
    }

    // --- average-cost edits on the day of the documents under them ----------------------

    // A receipt and perhaps a sale dated today, a new average for one of the receipt's goods
    // (its warehouse or all), then un-audits of those documents, most of them audited again at
    // once, one after the other in any order. The edit keeps what it set: audited again, the
    // documents stand before it as they did, and it stands on the stock and holds the value it
    // did. The documents then leave the ledger (un-audited), so that the counts of the history,
    // dated before today, are not refused for business after them; the edits stay.
    void costEditOnItsDay() {
        const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
        onDay = today;
        QStringList day;
        purchase(false);
        day << audited.takeLast();
        if (chance(0.5)) {
            sale(false);
            day << audited.takeLast();
        }
        onDay.clear();
        const QList<QSqlRecord> pair = selectRecords(
            QStringLiteral("select g_sn,ck_sn from jxc_goodslist where gl_djh=? order by id"),
            {day.first()});
        const QString goods = pair.first().value(0).toString();
        const QString w = chance(0.2) ? kAllWarehousesKey : pair.first().value(1).toString();
        const qint64 before =
            getScalar(QStringLiteral("select max(id) from jxc_goodslist")).toLongLong();
        ASSERT_EQ(editAverageCost(goods, w, price()), QString());
        // What each edit set: the stock it stands on and the value it gives it (what that
        // changes depends on the order the documents of the day come back in).
        const QString edits = QStringLiteral(
            "select ck_sn||' '||gl_kdrq||' '||gl_dj||' '||gl_sqsl||' '||gl_kc||' '||gl_kczje from "
            "jxc_goodslist where gl_flag='tj' and g_sn=? and id>? order by ck_sn");
        const QStringList set = columnTexts(edits, {goods, before});
        ASSERT_FALSE(set.isEmpty());

        QStringList undone;
        for (const QString& no : day)
            if (chance(0.7)) {
                ASSERT_EQ(unpostDocument(no, prompt), UnpostOutcome::Unposted) << no.toStdString();
                undone << no;
            }
        std::shuffle(undone.begin(), undone.end(), rng);
        bool allBack = true;
        for (const QString& no : undone) {
            if (chance(0.15))
                allBack = false;
            else
                auditTradeAgain(no);
        }
        if (allBack) {
            EXPECT_EQ(columnTexts(edits, {goods, before}), set)
                << "the edit of " << goods.toStdString() << " after "
                << day.join(u',').toStdString();
            if (!undone.isEmpty())
                ++editsKept;
        }
        for (const QString& no : day) {
            if (getScalar(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"),
                          {no}) != u"0") {
                ASSERT_EQ(unpostDocument(no, prompt), UnpostOutcome::Unposted) << no.toStdString();
            }
        }
    }
    int editsKept = 0; // edits that documents under them were un-audited and audited again

    // A purchase receipt or a sale un-audited, audited again as the history posts it.
    void auditTradeAgain(const QString& no) {
        const bool sale = no.startsWith(u"XS");
        execSql(QStringLiteral("update %1 set %2status=1,%2checker='admin' where gl_djh=?")
                    .arg(sale ? QStringLiteral("jxc_lsxsd") : QStringLiteral("jxc_jhd"),
                         sale ? QStringLiteral("ls_") : QStringLiteral("j_")),
                {no});
        sale ? postSale(no) : postPurchase(no);
    }

    // Every average-cost edit's row sets the stock it stands on to its average (its unit price)
    // and states what that changed as its amount, to the cent. Answers the first that does not,
    // '' when none.
    static QString costEditFault() {
        const QStringList wrong = rowTexts(QStringLiteral(
            "select id,g_sn,ck_sn,gl_dj,gl_sqsl,gl_sqje,gl_kc,gl_kczje,gl_zje from jxc_goodslist "
            "where gl_flag='tj' and (gl_sqsl<>gl_kc or abs(gl_kczje-gl_sqje-gl_zje)>0.000001 or "
            "abs(gl_kczje-case when gl_kc=0 then 0 else jround(gl_dj*gl_kc,2) end)>0.000001)"));
        return wrong.isEmpty() ? QString() : QStringLiteral("cost edit ") + wrong.first();
    }

    // For every goods item, the stock value it holds is what came in less what went out (at
    // cost, as the movement summary counts them) plus the revaluations stated: the edits'
    // amounts and what the walk's rules revalued (moneyFault tells those apart row by row).
    // The movement summary over all time shows exactly that as 本期重估, and the movement detail
    // as its rows' 重估. Answers the first goods item that differs, '' when none.
    static QString revaluationFault() {
        const QString booked = bookedAtCost();
        QHash<QString, std::array<double, 3>> ledger; // in less out, edits, other revaluations
        for (const QSqlRecord& r : selectRecords(
                 QStringLiteral("select g_sn,sum(%1),sum(case when gl_flag='tj' then gl_zje else "
                                "0 end),sum(case when gl_flag='tj' then 0 else gl_kczje-gl_sqje-%1 "
                                "end) from jxc_goodslist where g_sn<>'00000000' group by g_sn")
                     .arg(booked)))
            ledger.insert(r.value(0).toString(),
                          {r.value(1).toDouble(), r.value(2).toDouble(), r.value(3).toDouble()});
        QHash<QString, double> held;
        for (const QSqlRecord& r : selectRecords(QStringLiteral(
                 "select x.g_sn,x.gl_kczje from jxc_goodslist x where x.g_sn<>'00000000' and "
                 "x.id=(select y.id from jxc_goodslist y where y.g_sn=x.g_sn and y.ck_sn=x.ck_sn "
                 "order by y.gl_kdrq desc,y.id desc limit 1)")))
            held[r.value(0).toString()] += r.value(1).toDouble();
        const QString from = QStringLiteral("2000-01-01"), to = QStringLiteral("9999-12-31");
        MovementSummaryFilter f{from, to};
        f.atCost = true;
        f.periodOnly = false;
        collectMovementSummary(f, operatorName);
        QVariantList binds;
        QHash<QString, double> summary;
        for (const QSqlRecord& r : selectRecords(movementSummarySql(f, operatorName, binds), binds))
            summary.insert(r.value(QStringLiteral("g_sn")).toString(),
                           r.value(QStringLiteral("cgje")).toDouble());
        MovementDetailFilter d{from, to};
        d.atCost = true;
        binds.clear();
        QHash<QString, double> detail;
        for (const QSqlRecord& r : selectRecords(movementDetailSql(d, binds), binds))
            detail[r.value(QStringLiteral("g_sn")).toString()] +=
                r.value(QStringLiteral("cgje")).toDouble();
        for (auto it = ledger.cbegin(); it != ledger.cend(); ++it) {
            const auto& [moved, edits, rules] = it.value();
            const double stated = edits + rules;
            const QString g = it.key();
            if (std::fabs(held.value(g) - (moved + stated)) > 0.005)
                return QStringLiteral("%1 holds %2, %3 moved and %4 + %5 revalued")
                    .arg(g)
                    .arg(held.value(g))
                    .arg(moved)
                    .arg(edits)
                    .arg(rules);
            if (std::fabs(summary.value(g) - stated) > 0.005 ||
                std::fabs(detail.value(g) - stated) > 0.005)
                return QStringLiteral("%1: %2 revalued, the summary shows %3, the detail %4")
                    .arg(g)
                    .arg(stated)
                    .arg(summary.value(g))
                    .arg(detail.value(g));
        }
        return QString();
    }

    // One random step of the history.
    void randomStep() {
        const int op = pick(0, 99);
        if (op < 6)
            opening();
        else if (op < 26)
            purchase(false);
        else if (op < 32)
            purchase(true);
        else if (op < 46)
            sale(false);
        else if (op < 50)
            saleReturnedInParts();
        else if (op < 55)
            sale(true);
        else if (op < 60)
            lossOrOverflow(false);
        else if (op < 63)
            lossOrOverflow(true);
        else if (op < 70)
            transfer();
        else if (op < 74)
            stocktake();
        else if (op < 80)
            requisition();
        else if (op < 84)
            deptReturn();
        else if (op < 92)
            unaudit();
        else if (op < 94)
            averageEdit();
        else if (op < 96)
            costEditOnItsDay();
        else
            reaudit();
    }

    // What the business after `settledTo` leaves, by goods item, warehouse and party: the rows
    // after the date with their running state and costs, stock and goods totals and costs,
    // the costs and margins of the documents' lines and the balances.
    QStringList laterBooks() const {
        const QVariantList date{settledTo};
        QStringList out = rowTexts(
            QStringLiteral("select id,gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje,gl_cbj,"
                           "gl_zcb,gl_lr,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist "
                           "where gl_kdrq>? order by id"),
            date);
        out << rowTexts(QStringLiteral("select g_sn,ck_sn,kc_sl,kc_cbj from jxc_kcsp order by "
                                       "g_sn,ck_sn"));
        out << rowTexts(QStringLiteral("select g_sn,g_kc,g_pjjj from jxc_goods order by g_sn"));
        for (const auto& [lines, header, column, cost] :
             {std::tuple{"jxc_lsxssp", "jxc_lsxsd", "ls_xsrq", "l.ls_cbj,l.ls_zcb"},
              {"jxc_xsthsp", "jxc_xsthd", "th_xsrq", "l.th_cbj,l.th_zcb"},
              {"jxc_bssp", "jxc_bsd", "bs_bsrq", "l.bs_dj,l.bs_zje"},
              {"jxc_bysp", "jxc_byd", "by_byrq", "l.by_dj,l.by_zje"},
              {"jxc_bmlysp", "jxc_bmlyd", "ly_rq", "l.ly_dj,l.ly_zje,h.ly_zje"}})
            out << rowTexts(QStringLiteral("select l.id,l.g_sn,%1 from %2 l join %3 h on "
                                           "h.gl_djh=l.gl_djh where h.%4>? order by l.id")
                                .arg(QLatin1String(cost), QLatin1String(lines),
                                     QLatin1String(header), QLatin1String(column)),
                            date);
        out << rowTexts(QStringLiteral("select kh_sn,kh_lwje from jxc_khxx order by kh_sn"));
        out << rowTexts(QStringLiteral("select ghs_sn,ghs_lwje from jxc_ghsxx order by ghs_sn"));
        out << rowTexts(QStringLiteral("select id,k_type,k_ghskh,k_rq,k_ljje from jxc_ysyfk "
                                       "where k_rq>? order by id"),
                        date);
        return out;
    }

    // The later business: random steps dated after `settledTo`, then the recompute and the
    // outbound cost sync from the first day.
    void laterBusiness(int steps) {
        for (int i = 0; i < steps && !HasFatalFailure(); ++i)
            randomStep();
        recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
        syncOutboundCost(QStringLiteral("2000-01-01"), kAllWarehousesKey);
    }
};

TEST_F(StockToolsHistoryTest, TheToolsFindNothingToRepairAfterAnyHistory) {
    const int steps = envNumber("JXC_HISTORY_STEPS", 400);
    for (int step = 0; step < steps; ++step) {
        randomStep();
        if (HasFatalFailure())
            return;
        const QString last = audited.isEmpty() ? QString() : audited.last();
        const QString fault = conservationFault();
        ASSERT_TRUE(fault.isEmpty())
            << "step " << step << " after " << last.toStdString() << ": " << fault.toStdString();
        const QString money = moneyFault();
        ASSERT_TRUE(money.isEmpty())
            << "step " << step << " after " << last.toStdString() << ": " << money.toStdString();
        const QString edit = costEditFault();
        ASSERT_TRUE(edit.isEmpty())
            << "step " << step << " after " << last.toStdString() << ": " << edit.toStdString();
        const QString change = recomputeChange();
        ASSERT_TRUE(change.isEmpty()) << "step " << step << " after " << last.toStdString()
                                      << ": the recompute changed " << change.toStdString();
        const QString crumbs = quantityCrumbFault();
        ASSERT_TRUE(crumbs.isEmpty())
            << "step " << step << " after " << last.toStdString() << ": " << crumbs.toStdString();
        for (const QString& found : {partsFault(), keptValueFault(), goodsAverageFault()})
            ASSERT_TRUE(found.isEmpty()) << "step " << step << " after " << last.toStdString()
                                         << ": " << found.toStdString();
    }
    EXPECT_GT(returnedInParts, 0) << "no requisition line returned whole in parts";
    EXPECT_GT(soldBeyondAndReturned, 0) << "no sale beyond the stock returned in parts";
    for (const char* flag :
         {"qc", "cj", "ct", "xs", "xt", "bs", "by", "db", "pd", "ly", "lt", "tj"})
        EXPECT_NE(getScalar(QStringLiteral("select count(*) from jxc_goodslist where gl_flag=?"),
                            {QString::fromLatin1(flag)}),
                  QStringLiteral("0"))
            << "no " << flag << " row in the history";

    EXPECT_GT(editsKept, 0) << "no edit had documents un-audited and audited again under it";
    EXPECT_GT(openingsModified, 0) << "no opening modified";
    EXPECT_GT(openingsDeleted, 0) << "no opening deleted";
    EXPECT_GT(openingsRefused, 0) << "no opening change refused";
    EXPECT_GT(stockSyncs, 0) << "no stock sync";
    EXPECT_EQ(revaluationFault(), QString());
    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());
    for (const auto& [from, to] :
         {std::pair{"2000-01-01", "2024-12-31"}, std::pair{"2024-03-01", "2024-03-31"},
          std::pair{"2024-03-10", "2024-04-10"}})
        EXPECT_EQ(summaryFault(QString::fromLatin1(from), QString::fromLatin1(to)), QString());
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
    EXPECT_EQ(stockQueryFault(), QString());
}

// A history at four quantity decimals, with quantities of two, three and four: value is
// conserved and money carried forward after every operation, no stored quantity carries
// crumbs, and the stock check and the recompute find nothing to repair.
TEST_F(StockToolsHistoryTest, QuantitiesOfFourDecimalsLeaveNoCrumbs) {
    execSql(QStringLiteral("update jxc_xtcs set cs_cbjs=4"));
    ASSERT_TRUE(loadParameters(prompt));
    qtyPlaces = 4;
    const int steps = envNumber("JXC_HISTORY_STEPS", 400) / 2;
    for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
        randomStep();
        const QString last = audited.isEmpty() ? QString() : audited.last();
        for (const QString& fault : {conservationFault(), moneyFault(), quantityCrumbFault(),
                                     partsFault(), keptValueFault()})
            ASSERT_TRUE(fault.isEmpty()) << "step " << step << " after " << last.toStdString()
                                         << ": " << fault.toStdString();
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(getScalar(QStringLiteral("select count(*) from jxc_goodslist where "
                                       "gl_sl<>jround(gl_sl,3)")),
              QStringLiteral("0"))
        << "no quantity of four decimals in the history";
    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());
    EXPECT_EQ(recomputeChange(), QString());
    EXPECT_EQ(stockQueryFault(), QString());
}

// A whole history settled at a date before its end, then recomputed over every warehouse:
// every row keeps what its posting (or the settlement) gave it, and so do the stock, its value
// and the costs of the documents' lines. At two quantity and amount decimals, and at four and
// three.
class SettledHistoryTest : public StockToolsHistoryTest,
                           public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SettledHistoryTest, ARecomputeAfterTheSettlementChangesNoRow) {
    const auto [quantityPlaces, amountPlaces] = GetParam();
    execSql(QStringLiteral("update jxc_xtcs set cs_cbjs=?,cs_xsws=?"),
            {quantityPlaces, amountPlaces});
    ASSERT_TRUE(loadParameters(prompt));
    qtyPlaces = quantityPlaces;
    const int steps = envNumber("JXC_HISTORY_STEPS", 400);
    for (int step = 0; step < steps && !HasFatalFailure(); ++step)
        randomStep();
    ASSERT_FALSE(HasFatalFailure());
    settlePeriod(QStringLiteral("2024-03-25"), QStringLiteral("2024-04-20"));
    const QStringList settled = books(false);
    recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
    const QStringList recomputed = books(false);
    EXPECT_EQ(settled.size(), recomputed.size());
    int differ = 0;
    for (int i = 0; i < std::min(settled.size(), recomputed.size()); ++i)
        if (settled[i] != recomputed[i] && ++differ <= 10)
            ADD_FAILURE() << "settled " << settled[i].toStdString() << " recomputed "
                          << recomputed[i].toStdString();
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Decimals, SettledHistoryTest,
                         ::testing::Values(std::pair{2, 2}, std::pair{4, 3}));

// A history on its own days: the clock stands at each day of the business, whose documents
// are dated on it or a few days before, and whose openings, stock syncs and average-cost edits
// are dated on it, so that they stand among the documents and after the settlements' carried
// rows. It is settled half-way and again near its end. After each settlement and at the end,
// the recompute from the first day and from the day after the last settlement gives every row
// what its posting (or the settlement) gave it, the stock rows and the lines' costs too; with
// fixed cost prices as well.
class HistoryOnItsDaysTest : public StockToolsHistoryTest,
                             public ::testing::WithParamInterface<bool> {
protected:
    // '' or the first row a recompute from `from` (rolled back) gives otherwise than posted.
    static QString recomputedOtherwise(const QString& from) {
        const QStringList posted = books(false);
        Transaction tx;
        recomputeStockLedger(from, kAllWarehousesKey);
        const QStringList recomputed = books(false);
        for (int i = 0; i < std::max(posted.size(), recomputed.size()); ++i)
            if (posted.value(i) != recomputed.value(i))
                return QStringLiteral("from %1: %2 -> %3")
                    .arg(from, posted.value(i), recomputed.value(i));
        return QString();
    }
};

TEST_P(HistoryOnItsDaysTest, EveryRecomputeGivesWhatPostingGave) {
    if (GetParam()) {
        execSql(QStringLiteral("update jxc_xtcs set cs_cs009=1"));
        ASSERT_TRUE(loadParameters(prompt));
    }
    onItsDays = true;
    const QDate start(2024, 3, 1);
    FixedClock clock(QDateTime(start, QTime(9, 0)));
    const int steps = envNumber("JXC_HISTORY_STEPS", 400);
    const auto checked = [&](const char* when) {
        const QString dayAfter =
            settledTo.isEmpty()
                ? QStringLiteral("2024-03-20")
                : QDate::fromString(settledTo, Qt::ISODate).addDays(1).toString(Qt::ISODate);
        for (const QString& from : {QStringLiteral("2000-01-01"), dayAfter})
            EXPECT_EQ(recomputedOtherwise(from), QString()) << when;
    };
    int settlements = 0;
    for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
        const QDate today = start.addDays(step * 60 / steps);
        clock.set(QDateTime(today, QTime(9, 0)));
        randomStep();
        if (step == steps / 2 || step == steps * 9 / 10) {
            const QString date = today.addDays(-3).toString(Qt::ISODate);
            if (date <= settledTo)
                continue;
            ASSERT_EQ(futureSettlementRefusal(date, today.toString(Qt::ISODate)), QString());
            settlePeriod(date, today.toString(Qt::ISODate));
            settledTo = date;
            ++settlements;
            checked("after the settlement");
        }
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(settlements, 2);
    EXPECT_GT(stockSyncs, 0) << "no stock sync";
    checked("at the end");
    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(CostPrices, HistoryOnItsDaysTest, ::testing::Values(false, true),
                         [](const auto& param) {
                             return param.param ? std::string("Fixed") : std::string("Average");
                         });

// A history settled at a middle date on one copy and not on the other: the same later
// documents, un-audits and re-audits, the recompute and the outbound cost sync leave the same
// rows after the date, stock, costs, margins and balances on both. The day changes between the
// history and the later business, which runs on the next day on both copies: what either writes
// with the day's date (average edits, openings) is dated alike.
TEST_F(StockToolsHistoryTest, LaterBusinessIsTheSameWithOrWithoutASettlement) {
    const QDate day(2025, 12, 31);
    FixedClock clock(QDateTime(day, QTime(23, 59, 59)));
    const QDateTime nextDay(day.addDays(1), QTime(0, 0, 1));
    const int steps = envNumber("JXC_HISTORY_STEPS", 400);
    for (int step = 0; step < steps / 2 && !HasFatalFailure(); ++step)
        randomStep();
    ASSERT_FALSE(HasFatalFailure());
    const QString unsettledCopy = databasePath(QStringLiteral("unsettled.db"));
    ASSERT_TRUE(backupDatabase(unsettledCopy));

    settledTo = QStringLiteral("2024-03-20");
    const std::mt19937 rngThen = rng;
    const QStringList auditedThen = audited, pendingThen = pending;
    const QHash<QString, QString> datesThen = dateOf;
    const int serialThen = serial, stocktakesThen = stocktakes;
    clock.set(nextDay);
    settlePeriod(settledTo, QStringLiteral("2024-04-20"));
    laterBusiness(steps / 2);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList settled = laterBooks();
    EXPECT_EQ(quantityCrumbFault(), QString());

    QString unsettled = QStringLiteral("unsettled.db");
    if (onTestServer()) {
        const ServerTarget copy = emptyServerDatabase();
        QString why;
        ASSERT_TRUE(restoreServerDatabase(copy, unsettledCopy, {}, &why)) << why.toStdString();
        unsettled = serverKey(copy);
    }
    connectDatabase(unsettled);
    ASSERT_TRUE(loadParameters(prompt));
    rng = rngThen;
    audited = auditedThen;
    pending = pendingThen;
    dateOf = datesThen;
    serial = serialThen;
    stocktakes = stocktakesThen;
    clock.set(nextDay);
    laterBusiness(steps / 2);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList plain = laterBooks();
    EXPECT_EQ(quantityCrumbFault(), QString());

    EXPECT_EQ(settled.size(), plain.size());
    int differ = 0;
    for (int i = 0; i < std::min(settled.size(), plain.size()); ++i)
        if (settled[i] != plain[i] && ++differ <= 10)
            ADD_FAILURE() << "settled " << settled[i].toStdString() << " unsettled "
                          << plain[i].toStdString();
    EXPECT_EQ(differ, 0);
}

} // namespace
