#include "engine/Recost.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/PendingRowValues.h"
#include "dataaccess/Transaction.h"
#include "engine/LedgerNumbers.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"

#include <QSqlQuery>
#include <cmath>
#include <vector>

namespace {

// How a ledger row moves its goods item's running state.
struct RowKind {
    bool subtracts = false; // the row holds the partner's view: Q − gl_sl
    bool averages = false;  // first average rule (value-weighted average)
    bool byPrice = false;   // second average rule (back to zero: the row's own price)
};

RowKind rowKind(const QString& flag, double qty) {
    const QString f = flag.toLower();
    RowKind k;
    if (f == u"xs" || f == u"xt" || f == u"ly" || f == u"lt" || f == u"dh" || f == u"jh") {
        k.subtracts = true;
        return k;
    }
    const bool inbound = f == u"cj" || f == u"ct" || f == u"sc" || f == u"st" || f == u"pd" ||
                         (f == u"db" && qty > 0);
    k.averages = inbound || f == u"qc";
    k.byPrice = inbound;
    return k;
}

// Starting types whose re-costing refreshes the stock row's cost.
bool setsStockCost(const QString& flag) {
    static const QStringList types{QStringLiteral("cj"), QStringLiteral("ct"), QStringLiteral("sc"),
                                   QStringLiteral("st"), QStringLiteral("qc"), QStringLiteral("db"),
                                   QStringLiteral("pd")};
    return types.contains(flag.toLower());
}

// roundTo with the power of ten worked out once: the walk rounds several numbers per row.
// Gives exactly what roundTo gives.
class Rounding {
public:
    explicit Rounding(int decimals) : m_scale(std::pow(10.0, decimals)) {
        // Below this a rounded value is also what the ledger stores for it: its decimal text
        // of at most 15 significant digits reads back as the same number.
        m_exactBelow = 1e14 / m_scale;
    }
    double operator()(double value) const {
        if (!std::isfinite(value))
            return value;
        const double r = std::round((value + 1e-9) * m_scale) / m_scale;
        return r == 0.0 ? 0.0 : r;
    }
    // The rounded value as the ledger stores it.
    double stored(double value) const {
        return std::fabs(value) < m_exactBelow ? value : storedNumber(value);
    }

private:
    double m_scale;
    double m_exactBelow;
};

using RowState = PendingRowValues::Values; // gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje

// One walked row: its movement and the running state it holds now.
struct WalkRow {
    qint64 id = 0;
    QString flag;
    double qty = 0, amount = 0, price = 0;
    RowState stored{};
    bool anyNull = false; // a state column is still empty
};

} // namespace

void recostGoodsLedger(const QString& goods, const QString& warehouse, const QString& fromDate,
                       const QString& excludeId, const QString& startFlag) {
    Transaction tx;
    const Rounding qtyRound(qtyDecimals);
    const Rounding amountRound(amountDecimals);
    const Rounding valueRound(toBool(paraRoundTotals) ? paraTotalDecimals.toInt() : amountDecimals);

    // Opening state: the last row of an earlier date.
    double q = 0, a = 0, v = 0;
    {
        QSqlQuery& opening = cachedQuery(
            QStringLiteral("select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn=? and "
                           "ck_sn=? and gl_kdrq<? order by gl_kdrq desc,id desc limit 1"));
        opening.bindValue(0, goods);
        opening.bindValue(1, warehouse);
        opening.bindValue(2, fromDate);
        execCached(opening);
        if (opening.next()) {
            q = storedNumber(opening.value(0).toDouble());
            a = opening.value(1).toDouble();
            v = storedNumber(opening.value(2).toDouble());
        } else {
            QSqlQuery& average =
                cachedQuery(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"));
            average.bindValue(0, goods);
            execCached(average);
            a = average.next() ? average.value(0).toDouble() : 0.0;
            average.finish();
        }
        opening.finish();
    }

    // The rows of that date and later, read whole before any is rewritten.
    QString range = QStringLiteral("g_sn=? and ck_sn=? and gl_kdrq>=?");
    QVariantList binds{goods, warehouse, fromDate};
    if (!excludeId.isEmpty()) {
        range += QStringLiteral(" and id<>?");
        binds.append(excludeId.toLongLong());
    }
    std::vector<WalkRow> rows;
    {
        QSqlQuery& select = cachedQuery(
            QStringLiteral("select id,gl_flag,gl_sl,gl_zje,gl_dj,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,"
                           "gl_kczje from jxc_goodslist where %1 order by gl_kdrq,id")
                .arg(range));
        for (int i = 0; i < binds.size(); ++i)
            select.bindValue(i, binds.at(i));
        execCached(select);
        while (select.next()) {
            WalkRow& r = rows.emplace_back();
            r.id = select.value(0).toLongLong();
            r.flag = select.value(1).toString();
            r.qty = select.value(2).toDouble();
            r.amount = select.value(3).toDouble();
            r.price = select.value(4).toDouble();
            for (int i = 0; i < 5; ++i) {
                const QVariant value = select.value(5 + i);
                r.anyNull = r.anyNull || value.isNull();
                r.stored[i] = value.toDouble();
            }
        }
        select.finish();
    }

    PendingRowValues changed;
    double t = 0;
    for (const WalkRow& r : rows) {
        const double qBefore = q;
        const double vBefore = v;
        const RowKind kind = rowKind(r.flag, r.qty);
        if (kind.subtracts) {
            q -= r.qty;
        } else {
            const bool opposite = (q > 0 && r.qty < 0) || (q < 0 && r.qty > 0);
            t = opposite ? std::fabs(q) + std::fabs(r.qty) : q + r.qty;
            q += r.qty;
        }
        if (kind.averages && q != 0) {
            q = qtyRound(q);
            if (q != 0)
                a = std::fabs((r.amount + v) / q);
        }
        if (kind.byPrice && q == 0 && t != 0)
            a = r.price;
        a = amountRound.stored(amountRound(a));
        q = qtyRound.stored(qtyRound(q));
        v = q == 0 ? 0.0 : a * q;
        v = amountRound.stored(amountRound(valueRound(v)));

        const RowState state{qBefore, vBefore, a, q, v};
        if (r.anyNull || state != r.stored)
            changed.set(r.id, state);
    }

    // Every changed row in one statement over the same range.
    changed.write(QStringLiteral("jxc_goodslist"),
                  QStringLiteral("gl_sqsl=pending_value(id,0),gl_sqje=pending_value(id,1),"
                                 "gl_pjjj=pending_value(id,2),gl_kc=pending_value(id,3),"
                                 "gl_kczje=pending_value(id,4)"),
                  range, binds);

    if (!toBool(paraFixedCost) && setsStockCost(startFlag)) {
        QSqlQuery& cost =
            cachedQuery(QStringLiteral("update jxc_kcsp set kc_cbj=? where ck_sn=? and g_sn=?"));
        cost.bindValue(0, storedNumber(a));
        cost.bindValue(1, warehouse);
        cost.bindValue(2, goods);
        execCached(cost);
    }
    tx.commit();
}

void recostLedger(const QString& ledgerId, const QString& mode) {
    const QList<QSqlRecord> start = selectRecords(
        QStringLiteral("select g_sn,ck_sn,gl_kdrq,gl_flag from jxc_goodslist where id=?"),
        {ledgerId.toLongLong()});
    if (start.isEmpty())
        return;
    const QSqlRecord& r = start.first();
    recostGoodsLedger(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                      mode == u"1" ? ledgerId : QString(), r.value(3).toString());
}
