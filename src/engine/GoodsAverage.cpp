#include "engine/GoodsAverage.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DirectStatement.h"
#include "dataaccess/LedgerTypes.h"
#include "engine/LedgerNumbers.h"
#include "engine/Parameters.h"
#include "engine/Recost.h"
#include "engine/RecostStep.h"
#include "platform/Numeric.h"

#include <cmath>
#include <vector>

namespace {

// Rows are read this many at a time while rows that move nothing are passed over (a server reads
// a statement's result whole).
constexpr int kRowsAtATime = 16;

// The columns a row is told moving or not by, then its place and running state.
const QString kColumns = QStringLiteral(
    "select gl_flag,gl_sl,gl_zje,ghs_name,gl_kdrq,id,gl_kc,gl_pjjj,gl_kczje,gl_dj,gl_djh from "
    "jxc_goodslist where g_sn=? and ck_sn=? and id<>? and ");

struct ReadRow {
    LedgerPlace place;
    LedgerMove move;
    bool moving = false;
    double qty = 0, average = 0, value = 0;
    QString transfer; // the number of the transfer the row is of
};

ReadRow readRow(const DirectStatement& q, const RecostRules& rules) {
    ReadRow r;
    const double qty = q.isNull(1) ? 0.0 : q.real(1);
    r.move = {moveKind(q.text(0), qty), qty, q.isNull(2) ? 0.0 : q.real(2),
              q.isNull(9) ? 0.0 : q.real(9)};
    const bool carried =
        r.move.kind == MoveKind::Opening && q.utf8(3) == QByteArrayView(kCarriedForwardName);
    r.moving = carried || !movesNothing(r.move, rules);
    r.place = {q.text(4), q.integer(5)};
    r.qty = q.isNull(6) ? 0.0 : q.real(6);
    r.average = q.isNull(7) ? 0.0 : q.real(7);
    r.value = q.isNull(8) ? 0.0 : q.real(8);
    if (q.textIs(0, "db"))
        r.transfer = q.text(10);
    return r;
}

// The pair's first row that moves something in walk order: the latest before `place`
// (`backwards`), else the first dated `place.date` or later.
std::optional<ReadRow> firstMoving(const QString& goods, const QString& warehouse,
                                   LedgerPlace place, qint64 excluded, bool backwards) {
    const RecostRules rules = walkRules();
    for (bool first = true;; first = false) {
        const bool fromDate = !backwards && first;
        DirectStatement& q = DirectStatement::cached(
            kColumns +
            (backwards  ? QStringLiteral("(gl_kdrq,id)<(?,?) order by gl_kdrq desc,id desc limit ?")
             : fromDate ? QStringLiteral("gl_kdrq>=? order by gl_kdrq,id limit ?")
                        : QStringLiteral("(gl_kdrq,id)>(?,?) order by gl_kdrq,id limit ?")));
        q.bind(0, goods).bind(1, warehouse).bind(2, excluded).bind(3, place.date);
        if (fromDate)
            q.bind(4, kRowsAtATime);
        else
            q.bind(4, place.id).bind(5, kRowsAtATime);
        int read = 0;
        while (q.next()) {
            ++read;
            const ReadRow r = readRow(q, rules);
            if (r.moving) {
                q.finish();
                return r;
            }
            place = r.place;
        }
        if (read < kRowsAtATime)
            return std::nullopt;
    }
}

// The last row that moves something of each of the goods' warehouses but `warehouse` before the
// place.
std::vector<RunningRow> othersBefore(const QString& goods, const QString& warehouse,
                                     const LedgerPlace& place, qint64 excluded,
                                     const LedgerWarehouses& warehouses) {
    std::vector<RunningRow> out;
    for (const QString& w : warehouses()) {
        if (w == warehouse)
            continue;
        if (const std::optional<RunningRow> row = lastMovingRowBefore(goods, w, place, excluded))
            out.push_back(*row);
    }
    return out;
}

// The running average of the latest of the rows.
std::optional<double> latestAverage(const std::vector<RunningRow>& rows) {
    const RunningRow* latest = nullptr;
    for (const RunningRow& r : rows)
        if (!latest || latest->place < r.place)
            latest = &r;
    return latest ? std::optional(latest->average) : std::nullopt;
}

} // namespace

LedgerPlace ledgerEnd() {
    // After every date a row can carry ("yyyy-MM-dd HH:mm:ss" included).
    return {QStringLiteral("9999-12-31 99"), std::numeric_limits<qint64>::max()};
}

QStringList ledgerWarehouses(const QString& goods) {
    // Every warehouse that holds ledger rows of the goods item has its stock row (postings and
    // openings write it before the ledger row; the recompute walks those pairs alone).
    DirectStatement& q = DirectStatement::cached(QStringLiteral(
        "select distinct ck_sn from jxc_kcsp where g_sn=? and ck_sn is not null order by ck_sn"));
    q.bind(0, goods);
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

QStringList warehousesStartingAfter(const QString& goods, const QString& warehouse,
                                    const LedgerPlace& place, qint64 excluded) {
    // The condition tells a row that moves something as movesNothing does (quantities at the
    // stored places, amounts at the amount decimals), a settlement's carried row and the
    // average-cost edit always.
    DirectStatement& q = DirectStatement::cached(QStringLiteral(
        "select distinct k.ck_sn from jxc_kcsp k where k.g_sn=? and k.ck_sn<>? and not exists "
        "(select 1 from jxc_goodslist x where x.g_sn=k.g_sn and x.ck_sn=k.ck_sn and "
        "(x.gl_kdrq,x.id)<(?,?) and x.id<>? and (jround(coalesce(x.gl_sl,0),?)<>0 or "
        "jround(coalesce(x.gl_zje,0),?)<>0 or x.gl_flag='tj' or (x.gl_flag='qc' and "
        "x.ghs_name=?))) order by k.ck_sn"));
    q.bind(0, goods).bind(1, warehouse).bind(2, place.date).bind(3, place.id).bind(4, excluded);
    q.bind(5, kStoredDecimals).bind(6, amountDecimals);
    q.bind(7, QString::fromUtf8(kCarriedForwardName));
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

std::optional<RunningRow> lastMovingRowBefore(const QString& goods, const QString& warehouse,
                                              const LedgerPlace& place, qint64 excluded) {
    const std::optional<ReadRow> r = firstMoving(goods, warehouse, place, excluded, true);
    if (!r)
        return std::nullopt;
    return RunningRow{r->place, storedNumber(r->qty), r->average, storedNumber(r->value)};
}

std::optional<FirstMove> firstMovingRow(const QString& goods, const QString& warehouse,
                                        const QString& fromDate, qint64 excluded) {
    const std::optional<ReadRow> r = firstMoving(goods, warehouse, {fromDate, 0}, excluded, false);
    if (!r)
        return std::nullopt;
    FirstMove out{r->place, std::nullopt};
    // A transfer moves its stock out and in at once: a history that starts with one of its rows
    // starts before all of them (its inbound rows are written first), so that the start of
    // neither side counts the other.
    if (!r->transfer.isEmpty()) {
        DirectStatement& rows = DirectStatement::cached(QStringLiteral(
            "select min(id) from jxc_goodslist where gl_djh=? and g_sn=? and gl_flag='db'"));
        rows.bind(0, r->transfer).bind(1, goods);
        if (rows.next()) {
            out.place.id = std::min(out.place.id, rows.integer(0));
            rows.finish();
        }
    }
    const bool bringsIn =
        ((r->move.kind == MoveKind::Averages || r->move.kind == MoveKind::Opening) &&
         r->move.qty > 0) ||
        (r->move.kind == MoveKind::TakesBack && r->move.qty < 0);
    if (bringsIn)
        out.ownPrice = std::fabs(r->move.price);
    return out;
}

double goodsAverageAt(const QString& goods, const QString& warehouse, const LedgerPlace& place,
                      qint64 excluded, const LedgerWarehouses& warehouses) {
    const std::vector<RunningRow> others =
        othersBefore(goods, warehouse, place, excluded, warehouses);
    const RecostRules rules = walkRules();
    double held = 0, worth = 0;
    for (const RunningRow& r : others)
        if (roundTo(r.qty, kStoredDecimals) > 0) {
            held += r.qty;
            worth += r.average * r.qty;
        }
    if (held > 0)
        return rules.stored(rules.amount(std::fabs(worth / held)));
    if (const std::optional<double> last = latestAverage(others))
        return *last;
    DirectStatement& preset =
        DirectStatement::cached(QStringLiteral("select g_jj from jxc_goods where g_sn=?"));
    preset.bind(0, goods);
    double price = 0;
    if (preset.next()) {
        price = preset.isNull(0) ? 0.0 : preset.real(0);
        preset.finish();
    }
    return rules.stored(rules.amount(price));
}

void keepGoodsAverage(const QString& goods, const LedgerWarehouses& warehouses, qint64 excluded) {
    QVariantList binds;
    const QString stocked = stockedAverageSql(QStringLiteral("k"), binds);
    DirectStatement& q = DirectStatement::cached(
        QStringLiteral("select %1 from jxc_kcsp k where k.g_sn=?").arg(stocked));
    for (int i = 0; i < binds.size(); ++i)
        q.bind(i, binds.at(i).toInt());
    q.bind(int(binds.size()), goods);
    std::optional<double> average;
    if (q.next()) {
        if (!q.isNull(0))
            average = q.real(0);
        q.finish();
    }
    if (!average)
        average = latestAverage(othersBefore(goods, QString(), ledgerEnd(), excluded, warehouses));
    if (!average)
        return;
    DirectStatement::cached(QStringLiteral("update jxc_goods set g_pjjj=? where g_sn=? and "
                                           "(g_pjjj is null or g_pjjj<>?)"))
        .bind(0, *average)
        .bind(1, goods)
        .bind(2, *average)
        .run();
}
