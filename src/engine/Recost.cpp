#include "engine/Recost.h"

#include "dataaccess/CachePolicy.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/DirectStatement.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/PendingRowValues.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/Transaction.h"
#include "engine/CostEdits.h"
#include "engine/GoodsAverage.h"
#include "engine/LedgerNumbers.h"
#include "engine/Parameters.h"
#include "engine/RecostStep.h"
#include "engine/ReturnCost.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"

#include <QSet>
#include <QSqlRecord>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kKeep = std::numeric_limits<double>::quiet_NaN();

// One walked row: its movement and what it holds now (cost columns NaN when empty).
struct WalkRow {
    qint64 id = 0;
    LedgerMove move;
    // gl_sqsl gl_sqje gl_pjjj gl_kc gl_kczje gl_cbj gl_zcb gl_lr
    std::array<double, 8> stored{};
    bool anyNull = false; // a running column is still empty
    CostLines lines = CostLines::None;
    qint64 source = 0;    // id2: the requisition line a requisition or return row stands for
    bool carried = false; // the row a period settlement carried forward
    PriceRange carriedRange;
};

// A row whose cost changed: the cost goes on its document lines too.
struct LineCost {
    std::string document; // gl_djh
    CostLines lines = CostLines::None;
    double cost = 0;   // the unit cost shown
    double total = 0;  // the row's value at cost (gl_zcb of a sale, else gl_zje)
    double qty = 0;    // the row's gl_sl
    qint64 source = 0; // Requisition, DeptReturn: the requisition line (id2)
    qint64 row = 0;    // the ledger row's id
};

// Losses, overflows, requisitions and transfers out move stock at its cost: their price is the
// average shown before them, their amount the value they take out of the stock (or bring in,
// an overflow at the average). Where the books know no cost yet (average 0) the row keeps the
// price it was entered at.
bool valuedAtCost(CostLines lines) {
    return lines == CostLines::Loss || lines == CostLines::Overflow ||
           lines == CostLines::Requisition || lines == CostLines::TransferOut;
}

// The price range a carried row keeps: the stock on hand it carries was built from these
// prices. A set settled before the range was kept knows only the carried average.
PriceRange carriedRange(double qty, double average, double low, double high) {
    PriceRange range;
    if (qty <= 0)
        return range;
    range.include(std::isnan(low) ? average : low);
    range.include(std::isnan(high) ? average : high);
    return range;
}

bool isCarriedName(QByteArrayView name) {
    return name == QByteArrayView(kCarriedForwardName);
}

bool sameState(const RowRecost& r, const WalkRow& w) {
    return !w.anyNull && r.qtyBefore == w.stored[0] && r.valueBefore == w.stored[1] &&
           r.average == w.stored[2] && r.qty == w.stored[3] && r.value == w.stored[4];
}

bool sameCost(const RowRecost& r, const WalkRow& w) {
    return !r.costed ||
           (r.unitCost == w.stored[5] && r.totalCost == w.stored[6] && r.profit == w.stored[7]);
}

// The price range of the stock on hand after the rows dated before `date` (`through`: on or
// before it): those rows, back to the last one that left the stock at or below zero or to the
// row a settlement carried forward with its range, replayed with the running columns they
// hold.
PriceRange storedPriceRange(const QString& goods, const QString& warehouse, const QString& date,
                            bool through) {
    struct Stored {
        LedgerMove move;
        double qtyBefore, qtyAfter, average;
    };
    std::vector<Stored> rows;
    PriceRange range;
    const RecostRules rules = walkRules();
    const QString columns = QStringLiteral(
        "select gl_flag,gl_sl,gl_zje,gl_dj,gl_sqsl,gl_kc,gl_pjjj,ghs_name,gl_zdjj,gl_zgjj from "
        "jxc_goodslist where g_sn=? and ck_sn=? and ");
    DirectStatement& q = DirectStatement::cached(
        columns + (through ? QStringLiteral("gl_kdrq<=?") : QStringLiteral("gl_kdrq<?")) +
        QStringLiteral(" order by gl_kdrq desc,id desc"));
    q.bind(0, goods).bind(1, warehouse).bind(2, date);
    while (q.next()) {
        const double qtyAfter = q.real(5);
        if (qtyAfter <= 0)
            break;
        if (q.textIs(0, "qc") && isCarriedName(q.utf8(7))) {
            range = carriedRange(qtyAfter, q.real(6), q.isNull(8) ? kKeep : q.real(8),
                                 q.isNull(9) ? kKeep : q.real(9));
            break;
        }
        const double qty = q.real(1);
        const LedgerMove move{moveKind(q.text(0), qty), qty, q.real(2), q.real(3)};
        if (movesNothing(move, rules)) // as the walk, which passes it by
            continue;
        rows.push_back({move, q.real(4), qtyAfter, q.real(6)});
        if (rows.back().qtyBefore <= 0)
            break;
    }
    q.finish();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        carryPriceRange(range, it->move, it->qtyBefore, it->qtyAfter, it->average);
    return range;
}

// The price range of the stock on hand before the walk's first row.
PriceRange priceRangeBefore(const QString& goods, const QString& warehouse,
                            const QString& fromDate) {
    return storedPriceRange(goods, warehouse, fromDate, false);
}

// How many times one walk of a goods item may walk one of its pairs.
constexpr int kMostWalks = 1000;

// The walk reads this many rows, then writes those that changed in one statement, then
// reads on: the rows are not rewritten under the reading statement, and a long history is
// not held at once.
constexpr int kBatchRows = 4096;

// A position in walk order: a row's date and id.
struct WalkKey {
    std::string date;
    qint64 id = 0;
};

// The columns of a walked row (rowOf), for a statement that goes on "from jxc_goodslist".
const QString kWalkColumns =
    QStringLiteral("select id,gl_kdrq,gl_flag,gl_sl,gl_zje,gl_dj,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,"
                   "gl_kczje,gl_cbj,gl_zcb,gl_lr,gl_djh,id2,ghs_name,gl_zdjj,gl_zgjj,gl_djh2 ");

// The rows of that date and later (but excludeId) in walk order; with `after`, those after it.
DirectStatement& rowsFrom(const QString& goods, const QString& warehouse, const QString& fromDate,
                          qint64 excludeId, const std::optional<WalkKey>& after) {
    const QString columns =
        kWalkColumns + QStringLiteral("from jxc_goodslist where g_sn=? and ck_sn=? and ");
    if (!after) {
        DirectStatement& q = DirectStatement::cached(
            columns + QStringLiteral("gl_kdrq>=? and id<>? order by gl_kdrq,id limit ?"));
        q.bind(0, goods).bind(1, warehouse).bind(2, fromDate).bind(3, excludeId);
        q.bind(4, kBatchRows);
        return q;
    }
    DirectStatement& q = DirectStatement::cached(
        columns + QStringLiteral("(gl_kdrq,id)>(?,?) and id<>? order by gl_kdrq,id limit ?"));
    q.bind(0, goods).bind(1, warehouse).bindText(2, after->date).bind(3, after->id);
    q.bind(4, excludeId).bind(5, kBatchRows);
    return q;
}

WalkRow rowOf(const DirectStatement& q) {
    WalkRow r;
    r.id = q.integer(0);
    r.move.qty = q.real(3);
    const QByteArrayView flag = q.utf8(2);
    const LedgerTypes::Face& face =
        LedgerTypes::faceOf(QLatin1String(flag.data(), flag.size()), r.move.qty);
    r.move.kind = face.recost;
    r.move.amount = q.real(4);
    r.move.price = q.real(5);
    for (int i = 0; i < 8; ++i) {
        const bool null = q.isNull(6 + i);
        if (i < 5)
            r.anyNull = r.anyNull || null;
        r.stored[i] = null ? kKeep : q.real(6 + i);
    }
    r.lines = face.costLines;
    if (r.lines == CostLines::Requisition || r.lines == CostLines::DeptReturn)
        r.source = q.isNull(15) ? 0 : q.integer(15);
    if (r.move.kind == MoveKind::Opening && isCarriedName(q.utf8(16))) {
        r.carried = true;
        r.carriedRange = carriedRange(r.move.qty, r.move.price, q.isNull(17) ? kKeep : q.real(17),
                                      q.isNull(18) ? kKeep : q.real(18));
    }
    return r;
}

// Where a walk of a pair from a date starts.
struct WalkStart {
    RunningState state;
    bool earlierRow = false; // a row before the date moves something
    QString from;            // the walk's first date
};

// The state before the pair's rows dated fromDate or later (`through`: after those too): the
// state after its last earlier row that moves something (rows that move nothing hold it after
// it). Without one: no stock at the goods' average where the pair's history starts
// (goodsAverageAt, at its first row that moves something; the row's own price where it brings
// stock in at it), and the walk goes back to the pair's first row, so that rows before that one
// hold the average too.
// `warehouses`: the goods' warehouses of the ledger.
WalkStart walkStart(const QString& goods, const QString& warehouse, const QString& fromDate,
                    qint64 excluded, const LedgerWarehouses& warehouses, bool through = false) {
    WalkStart start;
    start.from = fromDate;
    const LedgerPlace place =
        through ? LedgerPlace{fromDate} : LedgerPlace{fromDate, 0}; // before its rows
    if (const std::optional<RunningRow> row =
            lastMovingRowBefore(goods, warehouse, place, excluded)) {
        start.state.qty = row->qty;
        start.state.average = row->average;
        start.state.value = row->value;
        start.earlierRow = true;
        if (start.state.qty > 0)
            start.state.range = PriceRange::unknown();
        return start;
    }
    if (through) {
        start.state.average = goodsAverageAt(goods, warehouse, place, excluded, warehouses);
        return start;
    }
    DirectStatement& first = DirectStatement::cached(
        QStringLiteral("select gl_kdrq from jxc_goodslist where g_sn=? and ck_sn=? and id<>? "
                       "order by gl_kdrq,id limit 1"));
    first.bind(0, goods).bind(1, warehouse).bind(2, excluded);
    if (first.next()) {
        start.from = std::min(start.from, first.text(0));
        first.finish();
    }
    const std::optional<FirstMove> move = firstMovingRow(goods, warehouse, start.from, excluded);
    // A first row that brings stock in at its own price owes the goods' average nothing: the
    // pair starts from that price.
    const RecostRules rules = walkRules();
    start.state.average = move && move->ownPrice
                              ? rules.stored(rules.amount(*move->ownPrice))
                              : goodsAverageAt(goods, warehouse, move ? move->place : ledgerEnd(),
                                               excluded, warehouses);
    return start;
}

// A statement on the sale lines and one on the customer-return lines, from a pattern naming the
// table (%1), the unit cost (%2), the total cost (%3) and the quantity (%4).
std::array<QString, 2> onSaleLines(const QString& pattern) {
    return {pattern.arg(QStringLiteral("jxc_lsxssp"), QStringLiteral("ls_cbj"),
                        QStringLiteral("ls_zcb"), QStringLiteral("ls_sl")),
            pattern.arg(QStringLiteral("jxc_xsthsp"), QStringLiteral("th_cbj"),
                        QStringLiteral("th_zcb"), QStringLiteral("th_sl"))};
}

bool isSaleLine(CostLines lines) {
    return lines == CostLines::Sale || lines == CostLines::CustomerReturn;
}

// The condition on a line table naming the line the ledger row ?<row> stands for: of the
// document ?<document>'s lines of the goods item ?<goods>, the one in the place the row holds
// among the document's rows of that goods item (rows and lines pair up in the order they were
// written; a document's rows are all of its type). None when the document has no line there.
QString pairedLineWhere(const QString& table, int document, int goods, int row) {
    return QStringLiteral("id=(select id from %1 where gl_djh=?%2 and g_sn=?%3 order by id limit 1 "
                          "offset (select count(*) from jxc_goodslist where gl_djh=?%2 and "
                          "g_sn=?%3 and id<?%4))")
        .arg(table)
        .arg(document)
        .arg(goods)
        .arg(row);
}

// The update of the line of a loss, an overflow or a requisition (by its table and column
// prefix) that a row stands for.
QString valuedLineUpdate(const QString& table, const char* prefix) {
    return QStringLiteral("update %1 set %2_dj=?1,%2_zje=jround(case when cast(?2 as double "
                          "precision)=0 then 0 else %2_sl*?3/?2 end,?4) where %3")
        .arg(table, QLatin1String(prefix), pairedLineWhere(table, 5, 6, 7));
}

// The cost of a row on its document line, as on its ledger row: a line of the row's own
// (a requisition's or a department return's, by id2) takes the row's value, and so does the
// line in the row's place among its document's lines of the goods item.
void writeLineCost(const QString& goods, const LineCost& line, const RecostRules& rules,
                   int valueDecimals) {
    if (line.lines == CostLines::TransferOut)
        return; // passTransferCost
    if (isSaleLine(line.lines)) {
        static const std::array<QString, 2> kUpdate = [] {
            std::array<QString, 2> out = onSaleLines(QStringLiteral(
                "update %1 set %2=?1,%3=jround(jround(case when cast(?2 as double precision)=0 "
                "then 0 else %4*?3/?2 end,?4),?5) where %5"));
            out[0] = out[0].arg(pairedLineWhere(QStringLiteral("jxc_lsxssp"), 6, 7, 8));
            out[1] = out[1].arg(pairedLineWhere(QStringLiteral("jxc_xsthsp"), 6, 7, 8));
            return out;
        }();
        DirectStatement& q =
            DirectStatement::cached(kUpdate[line.lines == CostLines::CustomerReturn ? 1 : 0]);
        q.bind(0, line.cost).bind(1, line.qty).bind(2, line.total).bind(3, valueDecimals);
        q.bind(4, rules.amountDecimals).bindText(5, line.document).bind(6, goods);
        q.bind(7, line.row).run();
        return;
    }
    const bool ownLine =
        (line.lines == CostLines::DeptReturn || line.lines == CostLines::Requisition) &&
        line.source != 0;
    if (ownLine) {
        DirectStatement::cached(
            QStringLiteral("update jxc_bmlysp set ly_dj=?1,ly_zje=abs(?2) where gl_djh=?3 and "
                           "g_sn=?4 and id2=?5"))
            .bind(0, line.cost)
            .bind(1, line.total)
            .bindText(2, line.document)
            .bind(3, goods)
            .bind(4, line.source)
            .run();
    } else if (line.lines != CostLines::DeptReturn) {
        static const std::array<QString, 3> kValued{
            valuedLineUpdate(QStringLiteral("jxc_bssp"), "bs"),
            valuedLineUpdate(QStringLiteral("jxc_bysp"), "by"),
            valuedLineUpdate(QStringLiteral("jxc_bmlysp"), "ly")};
        const int table = line.lines == CostLines::Loss       ? 0
                          : line.lines == CostLines::Overflow ? 1
                                                              : 2;
        DirectStatement& q = DirectStatement::cached(kValued[table]);
        q.bind(0, line.cost).bind(1, line.qty).bind(2, line.total);
        q.bind(3, rules.amountDecimals).bindText(4, line.document).bind(5, goods);
        q.bind(6, line.row).run();
    }
    // A return's header total is negative.
    if (line.lines == CostLines::Requisition || line.lines == CostLines::DeptReturn)
        DirectStatement::cached(
            QStringLiteral("update jxc_bmlyd set ly_zje=(case when ly_flag=-1 then -1 else 1 end)*"
                           "(select coalesce(sum(ly_zje),0) from jxc_bmlysp where gl_djh=?1) "
                           "where gl_djh=?1"))
            .bindText(0, line.document)
            .run();
}

// The cost a department return at `at` takes from the requisition line it returns: as this
// walk left the line, else as the line's ledger row holds it when the requisition's row comes
// before the return in the ledger. None (the return keeps its cost) when the line is gone
// (settled), holds no cost, is not posted, or is posted after the return: a return dated
// before its requisition keeps the value it came back with, so that walking the pair again
// changes nothing.
std::optional<RequisitionLineCost>
requisitionLineCost(qint64 line, const WalkKey& at,
                    const std::unordered_map<qint64, RequisitionLineCost>& walked) {
    if (line == 0)
        return std::nullopt;
    if (const auto it = walked.find(line); it != walked.end())
        return it->second;
    DirectStatement& q = DirectStatement::cached(QStringLiteral(
        "select g.gl_dj,g.gl_zje,g.gl_sl,g.gl_kdrq,g.id from jxc_bmlysp l join jxc_goodslist g "
        "on g.gl_djh=l.gl_djh and g.id2=l.id and g.gl_flag='ly' where l.id=? order by g.id "
        "limit 1"));
    q.bind(0, line);
    std::optional<RequisitionLineCost> cost;
    if (q.next()) {
        const QByteArrayView date = q.utf8(3);
        const std::string_view posted(date.data(), size_t(date.size()));
        const double qty = q.real(2);
        if ((posted < at.date || (posted == at.date && q.integer(4) < at.id)) && qty != 0)
            cost = RequisitionLineCost{q.real(0), q.real(1) / qty, qty, q.real(1)};
    }
    q.finish();
    if (cost && cost->price == 0 && cost->perUnit == 0)
        cost.reset();
    return cost;
}

// An array literal of the server ("{...}") holding the ids, or the numbers (null for NaN).
QString arrayLiteral(const std::vector<qint64>& ids) {
    QStringList items;
    for (const qint64 id : ids)
        items << QString::number(id);
    return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString arrayLiteral(const std::vector<double>& numbers) {
    QStringList items;
    for (const double n : numbers)
        items << (std::isnan(n) ? QStringLiteral("NULL") : QString::number(n, 'g', 17));
    return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The costs of one batch on the goods item's sale and customer-return lines, on a server: one
// statement per table rather than one per row, each a round trip. Each row's cost goes on the
// line in its place among its document's lines of the goods item (pairedLineWhere).
void writeSaleLineCostsOnServer(const std::vector<LineCost>& lines, const RecostRules& rules,
                                int valueDecimals) {
    for (const CostLines kind : {CostLines::Sale, CostLines::CustomerReturn}) {
        std::vector<qint64> rows;
        std::vector<double> costs, totals, qtys;
        for (const LineCost& line : lines) {
            if (line.lines != kind)
                continue;
            rows.push_back(line.row);
            costs.push_back(line.cost);
            totals.push_back(line.total);
            qtys.push_back(line.qty);
        }
        if (rows.empty())
            continue;
        static const std::array<QString, 2> kUpdate = onSaleLines(QStringLiteral(
            "update %1 set %2=v.c,%3=jround(jround(case when v.q=0 then 0 else %4*v.t/v.q end,"
            "?),?) from (select p.c,p.t,p.q,(select l.id from %1 l where l.g_sn=g.g_sn and "
            "l.gl_djh=g.gl_djh order by l.id limit 1 offset (select count(*) from jxc_goodslist "
            "x where x.gl_djh=g.gl_djh and x.g_sn=g.g_sn and x.id<g.id)) as line from (select "
            "unnest(cast(? as bigint[])) as r,unnest(cast(? as double precision[])) as c,"
            "unnest(cast(? as double precision[])) as t,unnest(cast(? as double precision[])) "
            "as q) p join jxc_goodslist g on g.id=p.r) v where %1.id=v.line"));
        DirectStatement::cached(kUpdate[kind == CostLines::CustomerReturn ? 1 : 0])
            .bind(0, valueDecimals)
            .bind(1, rules.amountDecimals)
            .bind(2, arrayLiteral(rows))
            .bind(3, arrayLiteral(costs))
            .bind(4, arrayLiteral(totals))
            .bind(5, arrayLiteral(qtys))
            .run();
    }
}

// The costs of one batch on their document lines; on a server the sale and customer-return
// lines go together.
void writeLineCosts(const QString& goods, const std::vector<LineCost>& lines,
                    const RecostRules& rules, int valueDecimals) {
    const bool server = onServer(kWorkConnection);
    if (server)
        writeSaleLineCostsOnServer(lines, rules, valueDecimals);
    for (const LineCost& line : lines)
        if (!server || !isSaleLine(line.lines))
            writeLineCost(goods, line, rules, valueDecimals);
}

// The new running state and cost of the changed rows of one batch, from `first` to `last` in
// walk order, as `changed` holds them (NaN costs stay as they are). The price and amount of
// rows valued at cost (`priced`) are written by a statement of their own: the amount is in
// several indexes of the ledger, which an update naming it rewrites for every row it touches.
void writeRows(const PendingRowValues& changed, bool priced, const QString& goods,
               const QString& warehouse, const WalkKey& first, const WalkKey& last) {
    if (changed.isEmpty())
        return;
    const auto run = [&](DirectStatement& q) {
        q.bind(0, goods).bind(1, warehouse).bindText(2, first.date).bind(3, first.id);
        q.bindText(4, last.date).bind(5, last.id).run();
    };
    run(DirectStatement::cached(QStringLiteral(
        "update jxc_goodslist set gl_sqsl=pending_value(id,0),gl_sqje=pending_value(id,1),"
        "gl_pjjj=pending_value(id,2),gl_kc=pending_value(id,3),gl_kczje=pending_value(id,4),"
        "gl_cbj=coalesce(pending_value(id,5),gl_cbj),gl_zcb=coalesce(pending_value(id,6),gl_zcb),"
        "gl_lr=coalesce(pending_value(id,7),gl_lr) where g_sn=? and ck_sn=? and "
        "(gl_kdrq,id)>=(?,?) and (gl_kdrq,id)<=(?,?) and pending_value(id,-1)=1")));
    if (priced)
        run(DirectStatement::cached(QStringLiteral(
            "update jxc_goodslist set gl_dj=pending_value(id,8),gl_zje=pending_value(id,9) "
            "where g_sn=? and ck_sn=? and (gl_kdrq,id)>=(?,?) and (gl_kdrq,id)<=(?,?) and "
            "pending_value(id,8) is not null and pending_value(id,-1)=1")));
}

// The pairs of one goods item still to walk. A whole walk goes from a date to the pair's last
// row; a walk of a pair whose history starts after a place another walk changed goes from its
// first row and stops where it finds the state it stored (a start walk). The earliest first:
// a whole walk by its date, a start walk by the date its history starts, then in the order they
// came. A pair asked for again before its walk keeps the earlier date.
class PairQueue {
public:
    struct Start {
        QString warehouse;
        QString from;  // the walk's first date
        QString order; // its place in the queue
        bool whole = true;
    };
    void push(const QString& warehouse, const QString& date) { push({warehouse, date, date}); }
    void pushStart(const QString& warehouse, const QString& historyStarts) {
        push({warehouse, QString(""), historyStarts, false});
    }
    std::optional<Start> pop() {
        if (m_starts.empty())
            return std::nullopt;
        auto next = m_starts.begin();
        for (auto it = m_starts.begin(); it != m_starts.end(); ++it)
            if (it->order < next->order)
                next = it;
        Start out = *next;
        m_starts.erase(next);
        return out;
    }

private:
    void push(const Start& start) {
        for (Start& s : m_starts)
            if (s.warehouse == start.warehouse && s.whole == start.whole) {
                s.from = std::min(s.from, start.from);
                s.order = std::min(s.order, start.order);
                return;
            }
        m_starts.push_back(start);
    }
    std::vector<Start> m_starts;
};

// A transfer's outbound rows of the goods item have taken their value out of the stock: its
// inbound rows receive exactly that value, each the negated amount of the outbound row of the
// same line (rows and lines pair up in the order they were written), and its lines show that
// cost and value. Queues the inbound warehouse's walk from the transfer's date.
void passTransferCost(const QString& goods, const std::string& document, qint64 excluded,
                      PairQueue& queue) {
    const QString number = QString::fromStdString(document);
    struct Row {
        qint64 id;
        double price, amount;
    };
    std::vector<Row> outbound, inbound;
    QString warehouse, date;
    DirectStatement& rows = DirectStatement::cached(
        QStringLiteral("select id,gl_sl,gl_dj,gl_zje,ck_sn,gl_kdrq from jxc_goodslist where "
                       "gl_djh=? and g_sn=? and gl_flag='db' and gl_sl<>0 order by id"));
    rows.bind(0, number).bind(1, goods);
    while (rows.next()) {
        const Row row{rows.integer(0), rows.real(2), rows.real(3)};
        if (rows.real(1) < 0) {
            outbound.push_back(row);
            continue;
        }
        inbound.push_back(row);
        warehouse = rows.text(4);
        date = rows.text(5);
    }
    rows.finish();
    bool moved = false; // an inbound row takes another value
    for (std::size_t i = 0; i < inbound.size() && i < outbound.size(); ++i) {
        const Row& out = outbound[i];
        if (inbound[i].price == out.price && inbound[i].amount == -out.amount)
            continue;
        moved = true;
        DirectStatement::cached(
            QStringLiteral("update jxc_goodslist set gl_dj=?,gl_zje=? where id=?"))
            .bind(0, out.price)
            .bind(1, -out.amount)
            .bind(2, inbound[i].id)
            .run();
    }

    std::vector<qint64> lines;
    DirectStatement& lineRows = DirectStatement::cached(
        QStringLiteral("select id from jxc_dbsp where gl_djh=? and g_sn=? order by id"));
    lineRows.bind(0, number).bind(1, goods);
    while (lineRows.next())
        lines.push_back(lineRows.integer(0));
    lineRows.finish();
    for (std::size_t i = 0; i < lines.size() && i < outbound.size(); ++i)
        DirectStatement::cached(QStringLiteral("update jxc_dbsp set db_dj=?,db_zje=? where id=?"))
            .bind(0, outbound[i].price)
            .bind(1, -outbound[i].amount)
            .bind(2, lines[i])
            .run();

    const bool onlyExcluded = inbound.size() == 1 && inbound.front().id == excluded;
    if (moved && !onlyExcluded)
        queue.push(warehouse, date);
}

// One pair's walk (see walkGoodsLedger); the pairs its transfers out reach go into `queue`.
// None where it moved an average-cost edit after documents audited again under it
// (engine/CostEdits.h): the pair is then walked again.
// Whether two price ranges are one.
bool sameRange(const PriceRange& a, const PriceRange& b) {
    return a.state == b.state && a.state != PriceRange::State::Unknown &&
           (a.state != PriceRange::State::Known || (a.low == b.low && a.high == b.high));
}

// What one walk of a pair did.
struct PairWalk {
    bool anyRow = false;                  // the pair has ledger rows
    std::optional<LedgerPlace> changedAt; // the first row whose state or cost it rewrote
};

// One pair's walk (see walkGoodsLedger); the pairs its transfers out reach go into `queue`. A
// walk that is not `whole` (a start walk, PairQueue) stops at the first row after which the
// state and price range are those its stored rows hold: from there on the pair is as a walk
// leaves it. None where it moved an average-cost edit after documents audited again under it
// (engine/CostEdits.h): the pair is then walked again.
std::optional<PairWalk> walkPairOnce(const QString& goods, const QString& warehouse,
                                     const QString& fromDate, const WalkOptions& options,
                                     const RecostRules& rules, const LedgerWarehouses& warehouses,
                                     PairQueue& queue, bool whole) {
    const int valueDecimals = toBool(paraRoundTotals) ? paraTotalDecimals.toInt() : amountDecimals;

    const qint64 excluded = options.excludeId.isEmpty() ? 0 : options.excludeId.toLongLong();
    const WalkStart start = walkStart(goods, warehouse, fromDate, excluded, warehouses);
    if (whole)
        MonthBalances::noteWalk(goods, warehouse, start.from);
    bool anyRow = start.earlierRow;
    RunningState state = start.state;
    // The state as the stored rows hold it: where a start walk finds the stored state and the
    // price range that goes with it, it stops.
    PriceRange storedRange = state.range;
    bool stopped = false;
    // A requisition line that takes another value moves the department returns of it after it,
    // whatever the state: the walk goes on to the end.
    bool toTheEnd = whole;
    PairWalk out;
    const auto noteChange = [&](const WalkKey& at) {
        if (!out.changedAt)
            out.changedAt = LedgerPlace{QString::fromStdString(at.date), at.id};
    };
    PendingRowValues changed;
    bool priced = false; // a changed row of the batch takes a new price and amount
    std::vector<LineCost> lineCosts;
    // The cost of every requisition line walked.
    std::unordered_map<qint64, RequisitionLineCost> requisitionCosts;
    std::optional<WalkKey> last;
    for (bool more = true; more;) {
        DirectStatement& rows = rowsFrom(goods, warehouse, start.from, excluded, last);
        WalkKey first;
        int read = 0;
        while (rows.next()) {
            const WalkRow row = rowOf(rows);
            // An average-cost edit that documents un-audited under it are back after: it moves
            // after them, and the pair is walked again.
            if (row.move.kind == MoveKind::Revalues && !rows.isNull(19)) {
                const QString noted = rows.text(19);
                const QStringList again =
                    noted.isEmpty()
                        ? QStringList()
                        : costEdits::reaudited(goods, warehouse, row.id, rows.text(1), noted);
                if (!again.isEmpty()) {
                    rows.finish();
                    costEdits::placeAfter(row.id, noted, again);
                    return std::nullopt;
                }
            }
            if (!last)
                last.emplace();
            const QByteArrayView date = rows.utf8(1);
            last->date.assign(date.data(), size_t(date.size()));
            last->id = row.id;
            if (read++ == 0)
                first = *last;
            // A settlement's carried row holds the state the settled rows left, its price range
            // too: every walk, from whatever day, goes on from the carried state as a posting
            // after it does (nothing is written before it; a set an older version wrote so is
            // mended as it is opened, carriedRowsFirst).
            if (row.carried) {
                anyRow = true;
                state = {row.move.qty, row.move.price, row.move.amount, row.carriedRange};
                storedRange = row.carriedRange;
                // It brings the carried stock in: nothing before it.
                const RowRecost carried{0, 0, state.average, state.qty, state.value};
                if (!sameState(carried, row)) {
                    noteChange(*last);
                    changed.set(row.id,
                                {carried.qtyBefore, carried.valueBefore, carried.average,
                                 carried.qty, carried.value, kKeep, kKeep, kKeep, kKeep, kKeep});
                } else if (!toTheEnd) {
                    stopped = true;
                    rows.finish();
                    break;
                }
                continue;
            }
            anyRow = true;
            // A department return comes back at the cost of the requisition line it returns
            // (the value the department is credited), re-averaging the stock at that value.
            // A row books its amount as the document shows it (one stored with more decimals,
            // by an older version, is stored so below).
            LedgerMove move = row.move;
            move.amount = rules.stored(rules.amount(move.amount));
            if (!rules.fixedCost && row.lines == CostLines::DeptReturn) {
                if (const auto taken = requisitionLineCost(row.source, *last, requisitionCosts)) {
                    // Its share after the returns before it, what remains of the line's value
                    // when it brings the last units back.
                    const double back = returnedBefore(
                        row.source, QString::fromStdString(last->date), last->id, excluded);
                    move.price = taken->price;
                    move.amount =
                        -rules.stored(taken->amountFor(-move.qty, back, rules.qty, rules.amount));
                }
            }
            std::optional<RowRecost> step = recostRow(state, move, rules);
            if (!step) { // a return out of stock built before the walk
                state.range.learnBefore(priceRangeBefore(goods, warehouse, start.from));
                step = recostRow(state, move, rules);
            }
            if (!movesNothing(move, rules) && !row.anyNull)
                carryPriceRange(storedRange, move, row.stored[0], row.stored[3], row.stored[2]);
            bool costChanged = !sameCost(*step, row);
            double price = kKeep, amount = kKeep;
            // Stock moved out at its cost; a transfer whatever the cost rules, as it only moves
            // value between warehouses.
            if (!rules.fixedCost || row.lines == CostLines::TransferOut) {
                if (valuedAtCost(row.lines) && step->atAverage) {
                    price = step->cost != 0 ? step->cost : row.move.price;
                    amount = step->amountAtAverage;
                } else if (row.lines == CostLines::DeptReturn) {
                    price = move.price;
                    amount = move.amount;
                }
                if (row.lines == CostLines::Requisition && row.source != 0) {
                    const double value = std::isnan(amount) ? move.amount : amount;
                    requisitionCosts[row.source] = {std::isnan(price) ? row.move.price : price,
                                                    row.move.qty == 0 ? 0.0 : value / row.move.qty,
                                                    row.move.qty, value};
                }
            }
            // The average-cost edit's amount is what it changed where it stands.
            if (row.move.kind == MoveKind::Revalues) {
                price = row.move.price;
                amount = step->revaluation;
            }
            if (std::isnan(amount) && move.amount != row.move.amount) {
                price = row.move.price;
                amount = move.amount;
            }
            if (!std::isnan(price)) {
                if (price == row.move.price && amount == row.move.amount)
                    price = amount = kKeep;
                else
                    costChanged = true;
            }
            if (costChanged && row.lines == CostLines::Requisition)
                toTheEnd = true;
            if (!costChanged && sameState(*step, row)) {
                if (!toTheEnd && sameRange(state.range, storedRange)) {
                    stopped = true;
                    rows.finish();
                    break;
                }
                continue;
            }
            noteChange(*last);
            const bool costed = costChanged && step->costed;
            priced = priced || !std::isnan(price);
            changed.set(row.id,
                        {step->qtyBefore, step->valueBefore, step->average, step->qty, step->value,
                         costed ? step->unitCost : kKeep, costed ? step->totalCost : kKeep,
                         costed ? step->profit : kKeep, price, amount});
            if (costChanged && row.lines != CostLines::None) {
                const QByteArrayView document = rows.utf8(14);
                lineCosts.push_back({std::string(document.data(), size_t(document.size())),
                                     row.lines, costed ? step->unitCost : price,
                                     costed ? step->totalCost : amount, row.move.qty, row.source,
                                     row.id});
            }
        }
        more = read == kBatchRows && !stopped;
        if (read > 0)
            writeRows(changed, priced, goods, warehouse, first, *last);
        changed.clear();
        priced = false;
        std::string passed; // the last transfer whose value went to its inbound rows
        for (const LineCost& line : lineCosts)
            if (line.lines == CostLines::TransferOut && line.document != passed) {
                passTransferCost(goods, line.document, excluded, queue);
                passed = line.document;
            }
        writeLineCosts(goods, lineCosts, rules, valueDecimals);
        lineCosts.clear();
    }

    out.anyRow = anyRow;
    if (!whole && out.changedAt)
        MonthBalances::noteWalk(goods, warehouse, out.changedAt->date);
    // A start walk that stopped left the rest of the pair, and its stock row, as they were.
    if (stopped)
        return out;
    // The stock row takes the final average, whatever the walk started from, and keeps the
    // value after the pair's last row.
    const bool takesAverage = !toBool(paraFixedCost) && (anyRow || !options.keepCostWithoutRows);
    keepStockValueFromLedger(goods, warehouse,
                             takesAverage ? std::optional(state.average) : std::nullopt, excluded);
    return out;
}

PairWalk walkPair(const QString& goods, const QString& warehouse, const QString& fromDate,
                  const WalkOptions& options, const RecostRules& rules,
                  const LedgerWarehouses& warehouses, PairQueue& queue, bool whole) {
    for (;;)
        if (const std::optional<PairWalk> walk =
                walkPairOnce(goods, warehouse, fromDate, options, rules, warehouses, queue, whole))
            return *walk;
}

// Queues a start walk of every other warehouse of the goods item whose history starts after
// `changed` (its first row that moves something, `excluded` left out; a pair without one at
// the ledger's end): its start, the goods' average there, may have moved. A pair whose first
// row brings stock in at its own price starts from that price.
void queueLaterStarts(const QString& goods, const QString& warehouse, const LedgerPlace& changed,
                      qint64 excluded, PairQueue& queue) {
    for (const QString& other : warehousesStartingAfter(goods, warehouse, changed, excluded)) {
        const std::optional<FirstMove> first = firstMovingRow(goods, other, QString(""), excluded);
        if (first && first->ownPrice)
            continue;
        const LedgerPlace starts = first ? first->place : ledgerEnd();
        if (changed < starts)
            queue.pushStart(other, starts.date);
    }
}

} // namespace

RecostRules walkRules(bool costOutbound) {
    const int valueDecimals = toBool(paraRoundTotals) ? paraTotalDecimals.toInt() : amountDecimals;
    // The running quantity stands at the set's quantity decimals, as the stock row does, but
    // where a row's own quantity carries more places (written when the set kept more decimals,
    // 0.004 at three, two since): such rows add up as they did.
    return RecostRules(kStoredDecimals, amountDecimals, valueDecimals,
                       toBool(paraFixedCost) && !costOutbound, qtyDecimals);
}

bool walkGoodsPairs(const QString& goods, const QList<QPair<QString, QString>>& starts,
                    const WalkOptions& options) {
    Transaction tx;
    const RecostRules rules = walkRules(options.costOutbound);
    const qint64 excluded = options.excludeId.isEmpty() ? 0 : options.excludeId.toLongLong();
    // The row left out goes from its pair's history: the pairs whose history starts after it
    // may start otherwise.
    std::optional<QPair<QString, LedgerPlace>> leaving;
    if (excluded != 0) {
        DirectStatement& q = DirectStatement::cached(
            QStringLiteral("select ck_sn,gl_kdrq from jxc_goodslist where id=? and g_sn=?"));
        q.bind(0, excluded).bind(1, goods);
        if (q.next()) {
            leaving = {q.text(0), LedgerPlace{q.text(1), excluded}};
            q.finish();
        }
    }
    PairQueue queue;
    QSet<QString> changedFrom; // the starts whose date the ledger changed at
    for (const auto& [warehouse, date] : starts) {
        queue.push(warehouse, date);
        if (options.ledgerChanged)
            changedFrom.insert(warehouse);
    }
    const LedgerWarehouses warehouses(goods);
    QHash<QString, int> walks;
    std::optional<bool> firstHasRows;
    while (const std::optional<PairQueue::Start> next = queue.pop()) {
        const QString& warehouse = next->warehouse;
        const PairWalk walk =
            walkPair(goods, warehouse, next->from, options, rules, warehouses, queue, next->whole);
        if (!firstHasRows && !starts.isEmpty() && warehouse == starts.first().first)
            firstHasRows = walk.anyRow;
        std::optional<LedgerPlace> changed = walk.changedAt;
        const auto changedAt = [&](const LedgerPlace& at) {
            if (!changed || at < *changed)
                changed = at;
        };
        if (next->whole && changedFrom.remove(warehouse))
            changedAt({next->from, 0});
        if (leaving && leaving->first == warehouse)
            changedAt(leaving->second);
        if (!changed)
            continue;
        // Value that stays where it is moves nowhere: a pair walked again and again means a
        // fault in the walk's rules, told rather than run forever.
        if (++walks[warehouse] > kMostWalks)
            throw DbError(
                QStringLiteral("商品【%1】的成本计算未能完成，请与软件供应商联系！").arg(goods));
        queueLaterStarts(goods, warehouse, *changed, excluded, queue);
    }
    keepGoodsAverage(goods, warehouses, excluded);
    tx.commit();
    return firstHasRows.value_or(false);
}

bool walkGoodsLedger(const QString& goods, const QString& warehouse, const QString& fromDate,
                     const WalkOptions& options) {
    return walkGoodsPairs(goods, {{warehouse, fromDate}}, options);
}

void recostGoodsLedger(const QString& goods, const QString& warehouse, const QString& fromDate,
                       const QString& excludeId) {
    WalkOptions options;
    options.excludeId = excludeId;
    options.ledgerChanged = true;
    walkGoodsLedger(goods, warehouse, fromDate, options);
}

void keepStockValueFromLedger(const QString& goods, const QString& warehouse,
                              std::optional<double> average, qint64 leavingOut) {
    // The value after the pair's last row but the one given.
    const auto lastValue = [](const char* leaving) {
        return QStringLiteral("(select x.gl_kczje from jxc_goodslist x where x.g_sn=jxc_kcsp.g_sn "
                              "and x.ck_sn=jxc_kcsp.ck_sn and x.id<>%1 order by x.gl_kdrq desc,"
                              "x.id desc limit 1)")
            .arg(QLatin1String(leaving));
    };
    if (goods.isEmpty()) {
        // Over every pair it seeks the last ledger row of each, reading most pages once.
        const CacheFor seeking(CachePurpose::Seeking);
        execSql(QStringLiteral("update jxc_kcsp set kc_zje=") + lastValue("0"));
        return;
    }
    DirectStatement& q = DirectStatement::cached(
        average ? QStringLiteral("update jxc_kcsp set kc_zje=%1,kc_cbj=?4 where g_sn=?2 and "
                                 "ck_sn=?3")
                      .arg(lastValue("?1"))
                : QStringLiteral("update jxc_kcsp set kc_zje=%1 where g_sn=?2 and ck_sn=?3")
                      .arg(lastValue("?1")));
    q.bind(0, leavingOut).bind(1, goods).bind(2, warehouse);
    if (average)
        q.bind(3, *average);
    q.run();
}

QString stockedAverageSql(const QString& alias, QVariantList& binds) {
    const QString held = QStringLiteral("jround(%1.kc_sl,?)>0").arg(alias);
    binds << kStoredDecimals << kStoredDecimals << amountDecimals;
    return QStringLiteral("abs(jround(sum(case when %2 then %1.kc_cbj*%1.kc_sl end)/sum(case when "
                          "%2 then %1.kc_sl end),?))")
        .arg(alias, held);
}

void recostLedger(const QString& ledgerId, const QString& mode) {
    const QList<QSqlRecord> start =
        selectRecords(QStringLiteral("select g_sn,ck_sn,gl_kdrq from jxc_goodslist where id=?"),
                      {ledgerId.toLongLong()});
    if (start.isEmpty())
        return;
    const QSqlRecord& r = start.first();
    recostGoodsLedger(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                      mode == u"1" ? ledgerId : QString());
}

PriceRange stockPriceRangeThrough(const QString& goods, const QString& warehouse,
                                  const QString& date) {
    return storedPriceRange(goods, warehouse, date, true);
}

namespace {

RecostRules currentRules(bool fixedCost) {
    const int valueDecimals = toBool(paraRoundTotals) ? paraTotalDecimals.toInt() : amountDecimals;
    return RecostRules(qtyDecimals, amountDecimals, valueDecimals, fixedCost);
}

} // namespace

OutboundCosting::OutboundCosting(const QString& warehouse, const QString& date,
                                 bool fixedCostApplies)
    : m_warehouse(warehouse), m_date(date), m_rules(currentRules(false)),
      m_keepOwn(fixedCostApplies && toBool(paraFixedCost)) {}

RunningState& OutboundCosting::stateOf(const QString& goods) {
    const auto it = m_states.find(goods);
    if (it != m_states.end())
        return *it;
    return *m_states.insert(
        goods, walkStart(goods, m_warehouse, m_date, 0, LedgerWarehouses(goods), true).state);
}

OutboundCosting::Cost OutboundCosting::take(const QString& goods, double qty, double ownPrice,
                                            double ownAmount) {
    if (m_keepOwn)
        return {ownPrice, std::fabs(ownAmount)};
    RunningState& state = stateOf(goods);
    const LedgerMove move{MoveKind::Subtracts, qty, -std::fabs(ownAmount), ownPrice};
    const std::optional<RowRecost> step = recostRow(state, move, m_rules);
    if (!step || !step->atAverage)
        return {ownPrice, std::fabs(ownAmount)};
    return {step->cost != 0 ? step->cost : ownPrice, std::fabs(step->amountAtAverage)};
}
