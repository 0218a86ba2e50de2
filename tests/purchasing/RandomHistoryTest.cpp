// A long random history of receipts, purchase returns, sales and customer returns (back-dated ones,
// sales beyond the stock returned in parts, un-audits and re-audits, the negative-stock parameter
// switched, quantities and prices of many decimals) through the program's save and audit functions,
// with the books checked after every un-audit and at the end. Receipts and purchase returns go
// through the receipt and return windows' functions; sales and customer returns are entered as
// pending rows and go through the engine's audit. A fixed seed keeps the run small enough for every
// test run; JXC_HISTORY_STEPS (and JXC_HISTORY_SEED) ask for a longer one.

#include "ReceiptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "engine/AuditGuards.h"
#include "engine/DiscountSpread.h"
#include "engine/Globals.h"
#include "engine/LedgerNumbers.h"
#include "engine/Numbering.h"
#include "engine/Parameters.h"
#include "engine/Prices.h"
#include "engine/RecostStep.h"
#include "engine/SalesPosting.h"
#include "engine/TextUtils.h"
#include "engine/Unposting.h"
#include "platform/Numeric.h"
#include "purchasing/CgjhLogic.h"
#include "purchasing/CgthLogic.h"
#include "support/ReturnsInParts.h"

#include <QDate>
#include <QMap>
#include <QSqlRecord>
#include <cmath>
#include <optional>
#include <random>
#include <stdexcept>

namespace {

// One decimal setting of the suite. SetUp writes qty into cs_cbjs, amount into cs_xsws,
// roundTotals as 1 or 0 into cs_zjews and totalDecimals as text into cs_jews, and
// INSTANTIATE_TEST_SUITE_P turns name into the suffix of the test's name.
struct DecimalSetting {
    const char* name;
    int qty, amount;
    bool roundTotals;
    int totalDecimals;
};

// One document the history made: its kind, its number and its header row id, which is what audit,
// isAudited and unauditOne need to find it again.
struct Doc {
    QString type; // CJ CT XS XT
    QString number;
    qint64 headerId = 0;
};

// The table and column names of one kind. sign is -1 for the two return kinds, so checkDocuments
// negates their line quantities and amounts before comparing them with the ledger rows.
struct DocTables {
    QString header, lines, status, date, due, paid, settle, qty, amount;
    int sign; // line quantities and amounts on the ledger
};

const DocTables& tablesOf(const QString& type) {
    static const QHash<QString, DocTables> tables{
        {QStringLiteral("CJ"),
         {"jxc_jhd", "jxc_jhsp", "j_status", "j_jhrq", "j_yfje", "j_sfje", "j_jsfs", "jh_sl",
          "jh_zje", 1}},
        {QStringLiteral("CT"),
         {"jxc_thd", "jxc_thsp", "th_status", "th_thrq", "th_yfje", "th_sfje", "th_jsfs", "th_sl",
          "th_zje", -1}},
        {QStringLiteral("XS"),
         {"jxc_lsxsd", "jxc_lsxssp", "ls_status", "ls_xsrq", "ls_yfje", "ls_sfje", "ls_jsfs",
          "ls_sl", "ls_zje", 1}},
        {QStringLiteral("XT"),
         {"jxc_xsthd", "jxc_xsthsp", "th_status", "th_xsrq", "th_yfje", "th_sfje", "th_jsfs",
          "th_sl", "th_zje", -1}},
    };
    // The table is built once, on first use; any kind other than the four keys throws
    // invalid_argument, so a misspelt kind stops the step instead of building SQL with empty table
    // and column names.
    const auto found = tables.constFind(type);
    if (found == tables.cend())
        throw std::invalid_argument("no such document kind");
    return *found;
}

// Reads a positive integer from the environment. An unset, non-numeric, zero or negative value
// gives fallback, so JXC_HISTORY_STEPS=0 still runs 160 steps.
int envNumber(const char* name, int fallback) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

// The rng, the list of documents and the step counter are shared by every helper, and each helper
// draws from rng as it goes. A seed and a setting replay the same history only while the order of
// those draws stays the same; an added or moved draw changes every later choice.
class RandomHistoryTest : public ReceiptTest, public ::testing::WithParamInterface<DecimalSetting> {
protected:
    // Writes the decimal setting together with fixed values: cs_shdj 0, cs_kc 1 (the value run's
    // toggle flips, with 0 meaning negative stock forbidden) and cs_cs009 0. It then loads the
    // parameters and asserts the load succeeded, so the rest of the test works from the row just
    // written.
    void SetUp() override {
        ReceiptTest::SetUp();
        const DecimalSetting& d = GetParam();
        execSql(QStringLiteral("update jxc_xtcs set cs_cbjs=?,cs_xsws=?,cs_zjews=?,cs_jews=?,"
                               "cs_shdj=0,cs_kc=1,cs_cs009=0"),
                {d.qty, d.amount, d.roundTotals ? 1 : 0, QString::number(d.totalDecimals)});
        ASSERT_TRUE(loadParameters(prompt));
        // A second warehouse, supplier and customer, all numbered 100002 and starting at a balance
        // of 0, so warehouse() and party() can draw between two of each alongside the 100001 ones.
        execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_jm,ck_default,ck_pos,"
                               "ck_asn,ck_aname) values ('100002','二号仓库','EHCK',0,0,'','')"));
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,"
                               "ghs_default,ghs_pl,ghs_forbid) values ('100002','二号供货商',"
                               "'EH',0,0,0,0)"));
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_address,kh_lwje,"
                               "kh_default,kh_pl,kh_forbid,kt_sn) values ('100002','二号客户',"
                               "'EH','',0,0,0,0,'1000')"));
        // Every confirmation during the history is answered Yes, so a question never stops a save,
        // an audit or an un-audit.
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        rng.seed(envNumber("JXC_HISTORY_SEED", 20240613));
    }

    std::mt19937 rng;
    QList<Doc> docs;
    // The index of the current step in run; failed() and the parts-return assertion print it.
    int step = 0;

    // Both ends are inclusive: pick(0, 99) draws one of 100 values.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }
    // The list must not be empty. unauditOne and auditAPendingOne check for that first, and the
    // other callers pass fixed lists.
    template <typename T> const T& oneOf(const QList<T>& list) {
        return list.at(pick(0, int(list.size()) - 1));
    }

    // A quantity or price with more decimals than the settings keep.
    double decimal(double lo, double hi) {
        // Draws on a grid of 1/10000 between lo and hi, both included. For decimal(0.5, 60) that
        // is 0.5 + k/10000 with k from 0 to 595000, which has more decimals than the two-decimal
        // setting keeps.
        return lo + std::uniform_int_distribution<int>(0, int((hi - lo) * 10000))(rng) / 10000.0;
    }
    // Quantities are rounded to the setting's decimals, while prices from decimal() keep their
    // four.
    double quantity(double lo, double hi) { return roundTo(decimal(lo, hi), qtyDecimals); }
    double money(double x) { return roundTo(x, amountDecimals); }

    // One of 60 consecutive days from a fixed start. Documents therefore land back-dated among one
    // another in random order, and the ledger has to be re-walked.
    QString date() {
        return QDate(2024, 3, 1).addDays(pick(0, 59)).toString(QStringLiteral("yyyy-MM-dd"));
    }
    QString warehouse() { return oneOf(QList<QString>{"100001", "100002"}); }
    QString party() { return oneOf(QList<QString>{"100001", "100002"}); }
    // Between 1 and most distinct goods, in an order shuffled by rng.
    QStringList goods(int most) {
        QStringList all{"G1", "G2", "G3", "G4", "G5"};
        std::shuffle(all.begin(), all.end(), rng);
        return all.mid(0, pick(1, most));
    }

    // The header fields every saved receipt or return shares. The text fields repeat the codes,
    // and the handler is always 100001.
    SaveInput saveInput(const QString& number, const QString& day, const QString& where,
                        const QString& who) {
        SaveInput in;
        in.number = number;
        in.date = day;
        in.party = who;
        in.partyText = who;
        in.warehouse = where;
        in.warehouseText = where;
        in.handler = QStringLiteral("100001");
        in.handlerText = QStringLiteral("经办人");
        return in;
    }

    // Draws the balance mode cs_xsjgts as 1 or 0, with even chances, and writes it only when it
    // differs from the current paraBalanceMode.
    void chooseBalanceMode() {
        const QString mode = chance(0.5) ? QStringLiteral("1") : QStringLiteral("0");
        if (mode != paraBalanceMode)
            setParameter(QStringLiteral("cs_xsjgts"), mode);
    }

    // --- documents -----------------------------------------------------------------------

    void receipt() {
        // The balance mode is drawn before the save, because the check after the save depends on
        // it.
        chooseBalanceMode();
        const QString day = date();
        const QString number = takeWindowNumber(cgjhKind(), QString(), day);
        for (const QString& g : goods(3))
            enterLine(cgjhKind(), number, g, quantity(0.01, 40), decimal(0.5, 60));
        // The due is taken from the lines just entered under the number.
        const double due = ownLinesDue(cgjhKind(), number);
        // Settle 0 pays the due in full, or 97% of it; settle 1 pays nothing, or 40%, and leaves
        // the rest owed. With a due of 100, settle 0 pays 100 or 97, and settle 1 pays 0 or 40.
        int settle = chance(0.5) ? 0 : 1;
        const double paid = settle == 0 ? money(due * (chance(0.5) ? 1 : 0.97))
                                        : money(due * (chance(0.5) ? 0 : 0.4));
        const SaveResult saved = saveDocument(
            cgjhKind(),
            receiptSaveInput(saveInput(number, day, warehouse(), party()), due, paid, settle),
            prompt);
        ASSERT_TRUE(saved.saved) << prompt.last().toStdString();
        // Here a short payment is spread over the lines. A due of 100 paid with 97 stores 97 as
        // due and paid, and the lines' rounded sum is 97 as well.
        if (settle == 0 && paraBalanceMode == u"0") { // the spread keeps what was paid
            EXPECT_EQ(rowTexts(QStringLiteral("select j_yfje,j_sfje,(select round(sum(jh_zje),?) "
                                              "from jxc_jhsp where gl_djh=?) from jxc_jhd "
                                              "where id=?"),
                               {amountDecimals, saved.number, saved.headerId}),
                      QStringList{QStringLiteral("%1 %1 %1").arg(num(storedPaid(paid)))});
        }
        // The receipt is recorded before the audit, so a refused audit still leaves it in docs as
        // a pending document.
        const Doc doc{QStringLiteral("CJ"), saved.number, saved.headerId};
        docs.append(doc);
        audit(doc);
    }

    // A purchase return of up to two goods, with quantities from 0.01 to 8, saved through the
    // return window's functions.
    void purchaseReturn() {
        const QString day = date();
        const QString number = takeWindowNumber(cgthKind(), QString(), day);
        for (const QString& g : goods(2))
            enterLine(cgthKind(), number, g, quantity(0.01, 8), decimal(0.5, 60));
        const double due = returnDue(number);
        // The refund is either nothing or the whole due.
        const double paid = chance(0.5) ? 0.0 : due;
        const SaveResult saved = saveDocument(
            cgthKind(), returnSaveInput(saveInput(number, day, warehouse(), party()), due, paid),
            prompt);
        // The refused number's lines are deleted and the document is not recorded, so no later
        // step picks it.
        if (!saved.saved) { // refused: short stock with negative stock forbidden
            deleteOwnLines(cgthKind(), number);
            return;
        }
        const Doc doc{QStringLiteral("CT"), saved.number, saved.headerId};
        docs.append(doc);
        audit(doc);
    }

    // One line of a sales document, its day and warehouse, where they are not drawn at random.
    struct FixedLine {
        QString goods, where, day;
        double qty;
    };

    // A sale or customer return as the sales windows leave it pending, then audited.
    Doc salesDocument(const QString& type, const std::optional<FixedLine>& fixed = {}) {
        const bool isReturn = type == u"XT";
        const DocTables& t = tablesOf(type);
        QString day = fixed ? fixed->day : date();
        // 30% of random days get a time of day, such as " 14:27:00". day.left(10) strips it again
        // for the number and the cost lookup.
        if (!fixed && chance(0.3))
            day += QStringLiteral(" %1:%2:00").arg(pick(8, 20)).arg(pick(10, 59));
        const QString where = fixed ? fixed->where : warehouse();
        const QString number =
            newDocNoForDate(t.lines, QStringLiteral("gl_djh"), type, day.left(10));
        const QString p = isReturn ? QStringLiteral("th_") : QStringLiteral("ls_");
        double due = 0;
        for (const QString& g : fixed ? QStringList{fixed->goods} : goods(3)) {
            const double qty = fixed ? fixed->qty : quantity(0.01, isReturn ? 4 : 12);
            const double price = money(decimal(1, 90));
            const double amount = lineAmount(price, qty);
            // The cost in force at that warehouse on that day is stored as the line's unit cost,
            // and money(cost * qty) as its total cost.
            const double cost = costPriceAt(g, where, day.left(10));
            due += amount;
            // Only sales have gifts (10% of lines). A gift stores price and amount 0 and a t_zp
            // mark, and its amount is taken back out of due, so it adds nothing.
            const bool gift = !isReturn && chance(0.1);
            // Customer return lines have no t_zp column, so the column, its placeholder and its
            // bound value are appended only for sales.
            execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2dj,%2sl,%2zje,%2cbj,%2zcb,a_name,"
                                   "%2dzl,t_ph%3) values (?,?,?,?,?,?,?,'admin',1,''%4)")
                        .arg(t.lines, p, isReturn ? QString() : QStringLiteral(",t_zp"),
                             isReturn ? QString() : QStringLiteral(",?")),
                    QVariantList{number, g, gift ? 0.0 : price, qty, gift ? 0.0 : amount, cost,
                                 money(cost * qty)}
                        << (isReturn ? QVariantList{}
                                     : QVariantList{gift ? QStringLiteral("(赠品)") : QString()}));
            if (gift)
                due -= amount;
        }
        due = money(due);
        // Settle 0 (60%) receives the due; settle 1 receives nothing, or half.
        const int settle = chance(0.6) ? 0 : 1;
        double paid = settle == 1 ? money(due * (chance(0.5) ? 0 : 0.5)) : due;
        // A sale paid in full is, in 40% of cases, received at 95% with the shortfall balanced. A
        // due of 200 then receives 190; in mode 0 the lines are rescaled to 190 and due follows,
        // and in mode 1 due stays 200.
        if (!isReturn && settle == 0 && chance(0.4)) {
            chooseBalanceMode();
            paid = money(due * 0.95);
            balanceDiscount(saleSpreadColumns(), number, paid, due);
            if (paraBalanceMode == u"0") { // the lines add up to what was received
                EXPECT_EQ(num(getScalar(QStringLiteral("select round(sum(ls_zje),?) from "
                                                       "jxc_lsxssp where gl_djh=?"),
                                        {amountDecimals, number})),
                          num(paid));
                due = paid;
            }
        }
        const int sign = isReturn ? -1 : 1;
        // The header is written as pending (status 0), with due and paid negated for a customer
        // return. The columns u_sn, note and a_name take fixed values.
        execSql(QStringLiteral("insert into %1 (gl_djh,kh_sn,ck_sn,%2,%3,%4,u_sn,%5,a_name,%6,%7) "
                               "values (?,?,?,?,?,?,'100001','','admin',0,?)")
                    .arg(t.header, t.date, t.due, t.paid, p + QStringLiteral("note"), t.status,
                         t.settle),
                {number, party(), where, day, sign * due, sign * paid, settle});
        // The header id is the table's largest id read just after the insert, which holds only
        // while nothing else inserts into that header table in between.
        const Doc doc{type, number, lastInsertIdOf(type)};
        docs.append(doc);
        audit(doc);
        return doc;
    }

    // Where negative stock is allowed: a sale of more than the stock at its place in the
    // ledger, and customer returns of all of it in parts on its day, the first bringing the
    // stock up from below zero. Each comes in at the average the sale went out at, and the
    // stock is back at its quantity holding what it held less what the sale took plus what the
    // returns brought back.
    void saleBeyondStockReturnedInParts() {
        // With negative stock forbidden this step does nothing.
        if (!toBool(paraAllowNegativeStock))
            return;
        const QString g = goods(1).first();
        const QString where = warehouse();
        const QString day = date();
        const double beyond = quantity(0.01, 3);
        // The sale takes the stock at that place in the ledger (taken as 0 if below zero) plus
        // beyond. With 4.5 held and beyond 1.2, it sells 5.7.
        const double sold =
            roundTo(std::max(0.0, stockAtPlace(g, where, day)) + beyond, qtyDecimals);
        const Doc sale = salesDocument(QStringLiteral("XS"), FixedLine{g, where, day, sold});
        ASSERT_TRUE(isAudited(sale)) << sale.number.toStdString();
        QStringList returns;
        // Two or three returns, of the parts returnParts draws from sold and beyond, all on the
        // sale's day and at its warehouse; each must be audited.
        for (const double part : returnParts(sold, beyond, pick(2, 3), qtyDecimals, rng)) {
            const Doc back = salesDocument(QStringLiteral("XT"), FixedLine{g, where, day, part});
            ASSERT_TRUE(isAudited(back)) << back.number.toStdString();
            returns << back.number;
        }
        // An empty fault means the stock and costs came back as the comment above says.
        const QString fault = returnedInPartsFault(sale.number, returns, g, where);
        ASSERT_TRUE(fault.isEmpty()) << "step " << step << ": " << fault.toStdString();
        // The test fails at its end if no step got this far.
        ++soldBeyondAndReturned;
    }
    int soldBeyondAndReturned = 0;

    // Audits a pending document as its window does; false when the window would refuse.
    bool audit(const Doc& d) {
        // A receipt is audited half the time by checkDj, otherwise through auditReceipt with
        // dialog values: settle 0 pays the stored due in full or 90% of it, and settle 1 pays 30%.
        // The audit counts as done only when the call hands back the document's number.
        if (d.type == u"CJ") {
            if (chance(0.5))
                return checkDj(d.headerId) == d.number;
            chooseBalanceMode();
            const double due =
                getScalar(QStringLiteral("select j_yfje from jxc_jhd where id=?"), {d.headerId})
                    .toDouble();
            ReceiptAudit values;
            values.settleMode = chance(0.5) ? 0 : 1;
            values.paid =
                values.settleMode == 0 ? money(due * (chance(0.5) ? 1 : 0.9)) : money(due * 0.3);
            return auditReceipt(d.headerId, values, prompt) == d.number;
        }
        // A purchase return is audited by checkReturn, or through auditReturn with a refund of 0
        // and a note.
        if (d.type == u"CT") {
            if (chance(0.5))
                return checkReturn(d.headerId, prompt) == d.number;
            return auditReturn(d.headerId, 0, QStringLiteral("退"), prompt) == d.number;
        }
        const QString where = getScalar(
            QStringLiteral("select ck_sn from %1 where id=?").arg(tablesOf(d.type).header),
            {d.headerId});
        // With negative stock forbidden, a sale that negativeStockMessage objects to is left
        // pending, as its window would refuse it. Customer returns always go to auditDocument.
        if (d.type == u"XS" && !toBool(paraAllowNegativeStock) &&
            !negativeStockMessage(d.number, where, d.type).isEmpty())
            return false;
        return auditDocument(d.type, d.headerId) == d.number;
    }

    bool isAudited(const Doc& d) {
        const DocTables& t = tablesOf(d.type);
        // A document counts as audited when its status column reads 1.
        return getScalar(QStringLiteral("select %1 from %2 where id=?").arg(t.status, t.header),
                         {d.headerId}) == u"1";
    }

    // Un-audits a random audited document and checks the books at once, whatever the outcome. Half
    // of the successful un-audits are audited again, which makes later re-audits land amid
    // back-dated rows.
    void unauditOne() {
        QList<Doc> audited;
        for (const Doc& d : docs)
            if (isAudited(d))
                audited.append(d);
        if (audited.isEmpty())
            return;
        const Doc d = oneOf(audited);
        const UnpostOutcome outcome = unpostDocument(d.number, prompt);
        checkBooks(QStringLiteral("un-audit of ") + d.number);
        if (outcome == UnpostOutcome::Unposted && chance(0.5))
            audit(d);
    }

    // Picks any pending document, including one whose audit was refused before, and tries to audit
    // it again.
    void auditAPendingOne() {
        QList<Doc> pending;
        for (const Doc& d : docs)
            if (!isAudited(d))
                pending.append(d);
        if (!pending.isEmpty())
            audit(oneOf(pending));
    }

    // --- the books -----------------------------------------------------------------------

    void failed(const QString& when, const QString& what) {
        // ADD_FAILURE lets the current check go on, and run stops at the next step because
        // HasFailure() is then true.
        ADD_FAILURE() << "step " << step << " (" << when.toStdString()
                      << "): " << what.toStdString();
    }

    // Stock, goods totals, every running column, stock row costs, outbound costs and the goods'
    // averages against a fresh walk of every goods item, its rows of every warehouse in the
    // ledger's order: each warehouse's history starts, at its first row that moves something,
    // from the row's own price where it brings stock in at it, else from the goods' average
    // there (the warehouses holding stock then, weighted; else the latest row's average of
    // another warehouse; else the preset purchase price), and the goods' average after the last
    // row is the stocked warehouses' weighted average, else the latest row's average.
    void checkStock(const QString& when) {
        // Ledger values are kept to the totals' decimals when totals are rounded, else to the
        // amount decimals: 1 rather than 4 in the second setting.
        const int valueDecimals =
            toBool(paraRoundTotals) ? paraTotalDecimals.toInt() : amountDecimals;
        const RecostRules rules(qtyDecimals, amountDecimals, valueDecimals, false);
        // The state of one warehouse's walk: the running state, whether its history has started,
        // the range of prices paid so far, the signed sum of its quantities and the quantity sold.
        struct Pair {
            RunningState state;
            bool started = false;
            double lowest = 0, highest = 0; // every average is a price paid
            double sum = 0, sold = 0;
        };
        // The goods numbered 00000000 are left out of the walk; every other goods item is walked
        // in order of its code.
        for (const QSqlRecord& goodsRow :
             selectRecords(QStringLiteral("select g_sn,coalesce(g_jj,0),g_pjjj from jxc_goods "
                                          "where g_sn<>'00000000' order by g_sn"))) {
            const QString g = goodsRow.value(0).toString();
            QMap<QString, Pair> pairs;
            std::optional<double> latestAverage; // of the latest row that moved something
            // The goods' rows of every warehouse, in gl_kdrq then id order, which is the order the
            // walk expects the stored running columns to follow.
            for (const QSqlRecord& r : selectRecords(
                     QStringLiteral("select id,gl_flag,gl_sl,gl_zje,gl_dj,gl_sqsl,gl_sqje,gl_pjjj,"
                                    "gl_kc,gl_kczje,gl_cbj,gl_zcb,gl_lr,gl_djh,ck_sn from "
                                    "jxc_goodslist where g_sn=? order by gl_kdrq,id"),
                     {g})) {
                const QString ck = r.value(14).toString();
                const QString name = g + QLatin1Char('@') + ck;
                // The first row of a warehouse creates its Pair, which is not yet started.
                Pair& pair = pairs[ck];
                const QString flag = r.value(1).toString();
                LedgerMove move{moveKind(flag, r.value(2).toDouble()), r.value(2).toDouble(),
                                r.value(3).toDouble(), r.value(4).toDouble()};
                // A row that moves nothing neither starts a warehouse's history nor changes
                // latestAverage.
                const bool moves = !movesNothing(move, rules);
                // Without an incoming price of its own, a warehouse starts from the other
                // warehouses holding stock. With 2 held at 10 and 3 held at 20, it starts at (20 +
                // 60) / 5 = 16.
                if (moves && !pair.started) {
                    double held = 0, worth = 0;
                    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
                        if (it.key() != ck && it->started && roundTo(it->state.qty, 6) > 0) {
                            held += it->state.qty;
                            worth += it->state.average * it->state.qty;
                        }
                    const bool bringsIn =
                        (move.kind == MoveKind::Averages || move.kind == MoveKind::Opening) &&
                        move.qty > 0;
                    pair.state.average =
                        bringsIn        ? rules.stored(rules.amount(std::fabs(move.price)))
                        : held > 0      ? rules.stored(rules.amount(std::fabs(worth / held)))
                        : latestAverage ? *latestAverage
                                        : rules.stored(rules.amount(goodsRow.value(1).toDouble()));
                    pair.started = true;
                    // The range of prices paid starts at the starting average, so the first
                    // average always falls inside it.
                    pair.lowest = pair.highest = pair.state.average;
                }
                // Sales and other subtracting rows count negative in the stock sum; only Sale rows
                // add to the quantity sold.
                const bool subtracts =
                    move.kind == MoveKind::Sale || move.kind == MoveKind::Subtracts;
                pair.sum += subtracts ? -move.qty : move.qty;
                if (move.kind == MoveKind::Sale)
                    pair.sold += move.qty;
                const std::optional<RowRecost> fresh = recostRow(pair.state, move, rules);
                // A walk that cannot go on ends the whole stock check, and the remaining goods are
                // not checked in this call.
                if (!fresh)
                    return failed(when, name + QStringLiteral(": a walk from empty stock "
                                                              "needed a price range"));
                if (moves)
                    latestAverage = fresh->average;
                // Rows that bring stock in at a price widen the range by both the row's price and
                // its amount divided by its quantity.
                if ((move.kind == MoveKind::Averages || move.kind == MoveKind::Opening) &&
                    move.qty != 0)
                    for (const double paid : {move.price, move.amount / move.qty}) {
                        pair.lowest = std::min(pair.lowest, rules.amount(paid));
                        pair.highest = std::max(pair.highest, rules.amount(paid));
                    }
                // Stock values are rounded, so an average strays a little where the stock
                // is small; a value divided by a quantity near zero strays by far more.
                const double slack =
                    0.01 * pair.highest +
                    std::pow(10.0, -valueDecimals) /
                        std::max(std::fabs(fresh->qty), std::pow(10.0, -qtyDecimals));
                if (fresh->average < pair.lowest - slack || fresh->average > pair.highest + slack)
                    return failed(when, QStringLiteral("%1 row %2: average %3 outside the "
                                                       "prices paid, %4 to %5")
                                            .arg(name, variantText(r.value(0)))
                                            .arg(fresh->average)
                                            .arg(pair.lowest)
                                            .arg(pair.highest));
                // Columns 5 to 9 (gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje) must equal the walk
                // exactly, and a null in any of them fails too.
                const QList<double> want{fresh->qtyBefore, fresh->valueBefore, fresh->average,
                                         fresh->qty, fresh->value};
                for (int i = 0; i < 5; ++i)
                    if (r.value(5 + i).isNull() || r.value(5 + i).toDouble() != want[i])
                        return failed(when, QStringLiteral("%1 row %2 (%3): running column %4 "
                                                           "holds %5, a fresh walk gives %6")
                                                .arg(name, variantText(r.value(0)), flag)
                                                .arg(i)
                                                .arg(variantText(r.value(5 + i)))
                                                .arg(want[i]));
                // Costed rows must also match in gl_cbj, gl_zcb and gl_lr, and the lines of their
                // document must carry the row's cost.
                if (fresh->costed) {
                    const QList<double> cost{fresh->unitCost, fresh->totalCost, fresh->profit};
                    for (int i = 0; i < 3; ++i)
                        if (r.value(10 + i).toDouble() != cost[i])
                            return failed(when, QStringLiteral("%1 row %2 (%3): cost column %4 "
                                                               "holds %5, the running average "
                                                               "gives %6")
                                                    .arg(name, variantText(r.value(0)), flag)
                                                    .arg(i)
                                                    .arg(variantText(r.value(10 + i)))
                                                    .arg(cost[i]));
                    checkLineCost(when, flag, r.value(13).toString(), g, fresh->unitCost,
                                  fresh->totalCost / move.qty, valueDecimals);
                }
            }
            // After the walk, each stock row is compared with the totals of its warehouse's walk.
            double held = 0, worth = 0;
            for (const QSqlRecord& stock :
                 selectRecords(QStringLiteral("select ck_sn,kc_sl,kc_cbj,kc_xssl from jxc_kcsp "
                                              "where g_sn=? order by ck_sn"),
                               {g})) {
                const QString ck = stock.value(0).toString();
                const QString name = g + QLatin1Char('@') + ck;
                const Pair pair = pairs.value(ck);
                if (!sameAt(stock.value(1).toDouble(), pair.sum, qtyDecimals))
                    failed(when, QStringLiteral("%1: stock %2, its ledger rows sum to %3")
                                     .arg(name, variantText(stock.value(1)))
                                     .arg(pair.sum));
                if (!sameAt(stock.value(3).toDouble(), pair.sold, qtyDecimals))
                    failed(when, QStringLiteral("%1: quantity sold %2, the ledger says %3")
                                     .arg(name, variantText(stock.value(3)))
                                     .arg(pair.sold));
                // A stock row's cost is checked only where the warehouse has ledger rows for the
                // goods; pairs.value() gives an empty Pair otherwise.
                if (pairs.contains(ck) && stock.value(2).toDouble() != pair.state.average)
                    failed(when, QStringLiteral("%1: stock row cost %2, last average %3")
                                     .arg(name, variantText(stock.value(2)))
                                     .arg(pair.state.average));
                // Only warehouses holding more than zero, taken to six decimals, weigh in the
                // goods' average.
                if (roundTo(stock.value(1).toDouble(), 6) > 0) {
                    held += stock.value(1).toDouble();
                    worth += stock.value(2).toDouble() * stock.value(1).toDouble();
                }
            }
            const std::optional<double> average =
                held > 0 ? std::optional(rules.stored(rules.amount(std::fabs(worth / held))))
                         : latestAverage;
            // The goods' average is left unchecked when no warehouse holds stock and no row ever
            // moved anything.
            if (average && goodsRow.value(2).toDouble() != *average)
                failed(when, QStringLiteral("goods %1: average %2, the ledger gives %3")
                                 .arg(g, variantText(goodsRow.value(2)))
                                 .arg(*average));
        }
        // Each goods item's total stock g_kc must equal the sum of kc_sl over its warehouses.
        for (const QSqlRecord& r : selectRecords(QStringLiteral(
                 "select a.g_sn,a.g_kc,(select coalesce(sum(kc_sl),0) from jxc_kcsp b where "
                 "b.g_sn=a.g_sn) from jxc_goods a where a.g_sn<>'00000000'")))
            if (!sameAt(r.value(1).toDouble(), r.value(2).toDouble(), qtyDecimals))
                failed(when, QStringLiteral("goods %1: total %2, its warehouses hold %3")
                                 .arg(r.value(0).toString(), variantText(r.value(1)),
                                      variantText(r.value(2))));
    }

    // A sale's or return's lines show the row's cost, and their cost totals take their share of
    // the value the row moved (all of it for the goods item's one line).
    void checkLineCost(const QString& when, const QString& flag, const QString& number,
                       const QString& g, double cost, double valuePerUnit, int valueDecimals) {
        // The ledger flag xt selects customer return lines; any other flag reads sales lines.
        // Every line of the goods must carry exactly the row's cost, and its total cost must match
        // qty × valuePerUnit rounded: qty 2 at 3.333 per unit gives 6.67.
        const bool isReturn = flag == u"xt";
        const QString p = isReturn ? QStringLiteral("th_") : QStringLiteral("ls_");
        for (const QSqlRecord& line : selectRecords(
                 QStringLiteral("select %1cbj,%1zcb,%1sl from %2 where gl_djh=? and g_sn=?")
                     .arg(p,
                          isReturn ? QStringLiteral("jxc_xsthsp") : QStringLiteral("jxc_lsxssp")),
                 {number, g}))
            if (line.value(0).toDouble() != cost ||
                !sameAt(line.value(1).toDouble(),
                        roundTo(line.value(2).toDouble() * valuePerUnit, valueDecimals),
                        amountDecimals))
                failed(when,
                       QStringLiteral("%1 %2: line cost %3 %4, the ledger's %5")
                           .arg(number, g, variantText(line.value(0)), variantText(line.value(1)))
                           .arg(cost));
    }

    // Running balances and party balances against the receivable/payable ledger.
    void checkParties(const QString& when) {
        struct Party {
            const char* kind;
            const char* table;
            const char* sn;
            const char* balance;
        };
        // Suppliers are checked under k_type ghs and customers under kh, both against the same
        // receivable/payable table.
        for (const Party& p : {Party{"ghs", "jxc_ghsxx", "ghs_sn", "ghs_lwje"},
                               Party{"kh", "jxc_khxx", "kh_sn", "kh_lwje"}})
            for (const QSqlRecord& party : selectRecords(
                     QStringLiteral("select %1,%2 from %3").arg(p.sn, p.balance, p.table))) {
                double balance = 0;
                for (const QSqlRecord& r : selectRecords(
                         QStringLiteral("select id,k_qcje,k_yfje,k_sfje,k_ljje from jxc_ysyfk "
                                        "where k_type=? and k_ghskh=? order by k_rq,id"),
                         {QString::fromLatin1(p.kind), party.value(0)})) {
                    // Each row's running balance is the opening amount plus the previous balance
                    // plus the due, less the paid. From 0, a due of 20 with 15 paid runs to 5; the
                    // first mismatch ends the whole check.
                    balance = storedNumber(r.value(1).toDouble() + balance + r.value(2).toDouble() -
                                           r.value(3).toDouble());
                    if (r.value(4).toDouble() != balance)
                        return failed(when,
                                      QStringLiteral("party %1 row %2: balance %3, the "
                                                     "ledger sums to %4")
                                          .arg(variantText(party.value(0)), variantText(r.value(0)),
                                               variantText(r.value(4)))
                                          .arg(balance));
                }
                // The balance stored on the party must equal where its rows end; a party without
                // rows must stand at 0.
                if (party.value(1).toDouble() != balance)
                    failed(when, QStringLiteral("party %1: balance %2, the ledger ends at %3")
                                     .arg(variantText(party.value(0)), variantText(party.value(1)))
                                     .arg(balance));
            }
    }

    // Every audited document has exactly its ledger rows and one receivable/payable row that
    // books what its lines add up to; a pending one has none; no number is on two documents.
    void checkDocuments(const QString& when) {
        for (const QString& type : {QStringLiteral("CJ"), QStringLiteral("CT"),
                                    QStringLiteral("XS"), QStringLiteral("XT")}) {
            const DocTables& t = tablesOf(type);
            // Each header table is checked for a number that appears on more than one header row.
            if (getScalar(QStringLiteral("select count(*) from (select gl_djh from %1 group by "
                                         "gl_djh having count(*)>1) d")
                              .arg(t.header))
                    .toInt() != 0)
                failed(when, t.header + QStringLiteral(": a number on two documents"));
            // Columns: 0 number, 1 status, 2 warehouse, 3 date, 4 due, 5 paid, 6 settle mode.
            for (const QSqlRecord& h :
                 selectRecords(QStringLiteral("select gl_djh,%1,ck_sn,%2,%3,%4,%5 from %6")
                                   .arg(t.status, t.date, t.due, t.paid, t.settle, t.header))) {
                const QString number = h.value(0).toString();
                const bool audited = h.value(1).toInt() == 1;
                QStringList lines, ledger;
                double lineSum = 0;
                for (const QSqlRecord& l :
                     selectRecords(QStringLiteral("select g_sn,%1,%2 from %3 where gl_djh=? "
                                                  "order by id")
                                       .arg(t.qty, t.amount, t.lines),
                                   {number})) {
                    // A line is written as the ledger row that should match it: the kind in lower
                    // case as the flag, the goods, the header's warehouse and date, and the signed
                    // quantity and amount.
                    lines << QStringLiteral("%1 %2 %3 %4 %5 %6")
                                 .arg(type.toLower(), l.value(0).toString(), h.value(2).toString(),
                                      h.value(3).toString())
                                 .arg(t.sign * l.value(1).toDouble())
                                 .arg(t.sign * l.value(2).toDouble());
                    lineSum += t.sign * l.value(2).toDouble();
                }
                for (const QSqlRecord& l : selectRecords(
                         QStringLiteral("select gl_flag,g_sn,ck_sn,gl_kdrq,gl_sl,gl_zje from "
                                        "jxc_goodslist where gl_djh=? order by id"),
                         {number}))
                    ledger << QStringLiteral("%1 %2 %3 %4 %5 %6")
                                  .arg(l.value(0).toString(), l.value(1).toString(),
                                       l.value(2).toString(), l.value(3).toString())
                                  .arg(l.value(4).toDouble())
                                  .arg(l.value(5).toDouble());
                const QList<QSqlRecord> party = selectRecords(
                    QStringLiteral("select k_yfje,k_sfje,k_djlx from jxc_ysyfk where gl_djh=?"),
                    {number});
                if (!audited) {
                    if (!ledger.isEmpty() || !party.isEmpty())
                        failed(when, number + QStringLiteral(": pending, yet on the books"));
                    continue;
                }
                if (ledger != lines)
                    failed(when, QStringLiteral("%1: ledger rows %2, lines %3")
                                     .arg(number, ledger.join(QLatin1Char('/')),
                                          lines.join(QLatin1Char('/'))));
                // Exactly one receivable/payable row, whose k_djlx equals the document's kind.
                if (party.size() != 1 || party.first().value(2).toString() != type) {
                    failed(when, number + QStringLiteral(": not one receivable/payable row"));
                    continue;
                }
                const double booked = party.first().value(0).toDouble();
                // The row must book the paid amount under settle 0 and the due otherwise, and in
                // both cases the sum of the signed lines.
                const double expected =
                    h.value(6).toInt() == 0 ? h.value(5).toDouble() : h.value(4).toDouble();
                if (!sameAt(booked, expected, amountDecimals) ||
                    !sameAt(booked, lineSum, amountDecimals))
                    failed(when, QStringLiteral("%1: books %2, header says %3, lines add up to %4")
                                     .arg(number)
                                     .arg(booked)
                                     .arg(expected)
                                     .arg(lineSum));
            }
        }
    }

    // All three checks run, and each reports its own failures.
    void checkBooks(const QString& when) {
        checkStock(when);
        checkParties(when);
        checkDocuments(when);
    }

    // The 100 values of r split into receipts 28, purchase returns 10, sales 23, sales beyond the
    // stock 5, customer returns 10, un-audits 14, audits of pending documents 6 and switches of
    // the negative-stock parameter 4. The loop stops after the first step that fails.
    void run(int steps) {
        for (step = 0; step < steps && !HasFailure(); ++step) {
            const int r = pick(0, 99);
            if (r < 28)
                receipt();
            else if (r < 38)
                purchaseReturn();
            else if (r < 61)
                salesDocument(QStringLiteral("XS"));
            else if (r < 66)
                saleBeyondStockReturnedInParts();
            else if (r < 76)
                salesDocument(QStringLiteral("XT"));
            else if (r < 90)
                unauditOne();
            else if (r < 96)
                auditAPendingOne();
            else
                setParameter(QStringLiteral("cs_kc"), toBool(paraAllowNegativeStock) ? 0 : 1);
            // The books are checked after steps 24, 49, 74 and so on, as well as after every
            // un-audit.
            if (step % 25 == 24)
                checkBooks(QStringLiteral("periodic check"));
        }
        checkBooks(QStringLiteral("end"));
        // SQLite's integrity check is skipped where onTestServer() is true.
        if (!onTestServer()) {
            EXPECT_EQ(getScalar(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        }
        // Guards against a run that put nothing on the ledger and so checked nothing.
        EXPECT_GT(getScalar(QStringLiteral("select count(*) from jxc_goodslist")).toInt(), 0);
    }

    qint64 lastInsertIdOf(const QString& type) {
        return getScalar(QStringLiteral("select max(id) from %1").arg(tablesOf(type).header))
            .toLongLong();
    }
};

TEST_P(RandomHistoryTest, BooksStayRight) {
    // Runs 160 steps unless JXC_HISTORY_STEPS asks for another positive number.
    run(envNumber("JXC_HISTORY_STEPS", 160));
    EXPECT_GT(soldBeyondAndReturned, 0) << "no sale beyond the stock returned in parts";
}

// Two settings: two decimals throughout, and three quantity and four amount decimals with totals
// rounded to one.
INSTANTIATE_TEST_SUITE_P(Decimals, RandomHistoryTest,
                         ::testing::Values(DecimalSetting{"TwoDecimals", 2, 2, false, 2},
                                           DecimalSetting{"ManyDecimalsRoundedTotals", 3, 4, true,
                                                          1}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
