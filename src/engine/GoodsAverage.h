#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>
#include <utility>

// The goods' average cost at a place of the stock ledger, which every walk of a goods item and
// warehouse without an earlier row starts from, and the goods' stored average g_pjjj, that figure
// after the ledger's last row. Both follow from the ledger's rows alone: no figure an earlier
// posting or walk stored (g_pjjj itself, a first row's stored average) starts a walk.

// A place in the ledger's walk order (gl_kdrq, then id): before the row of that date and id.
struct LedgerPlace {
    QString date;
    qint64 id = std::numeric_limits<qint64>::max(); // the default: after every row of the date
    bool operator<(const LedgerPlace& o) const {
        return date < o.date || (date == o.date && id < o.id);
    }
};

// After every row of the ledger.
LedgerPlace ledgerEnd();

// A row's place and the running state after it.
struct RunningRow {
    LedgerPlace place;
    double qty = 0;     // gl_kc
    double average = 0; // gl_pjjj
    double value = 0;   // gl_kczje
};

// The pair's last row before `place` that moves something (a settlement's carried row and the
// average-cost edit always do), `excluded` left out; none where it holds no such row.
std::optional<RunningRow> lastMovingRowBefore(const QString& goods, const QString& warehouse,
                                              const LedgerPlace& place, qint64 excluded = 0);

// The goods' warehouses that hold ledger rows of it (those with its stock row), in order.
QStringList ledgerWarehouses(const QString& goods);

// The same, read once when first asked for.
class LedgerWarehouses {
public:
    explicit LedgerWarehouses(QString goods) : m_goods(std::move(goods)) {}
    const QStringList& operator()() const {
        if (!m_list)
            m_list = ledgerWarehouses(m_goods);
        return *m_list;
    }

private:
    QString m_goods;
    mutable std::optional<QStringList> m_list;
};

// The goods' warehouses but `warehouse` without a row that moves something before `place`
// (`excluded` left out): those whose history may start after it.
QStringList warehousesStartingAfter(const QString& goods, const QString& warehouse,
                                    const LedgerPlace& place, qint64 excluded);

// The goods' average just before `place`, for a pair (`warehouse`) whose history starts there:
// the quantity-weighted average of the other warehouses holding stock then (each at the running
// average of its last row before it), rounded as an amount; where none holds any, the running
// average of the goods' last row before it in any warehouse; where the goods has no row before
// it, the goods' preset purchase price g_jj. Rows that move nothing and the row `excluded` (one
// about to be deleted) count for nothing. `warehouses`: the goods' warehouses of the ledger.
double goodsAverageAt(const QString& goods, const QString& warehouse, const LedgerPlace& place,
                      qint64 excluded, const LedgerWarehouses& warehouses);

// The pair's first row dated `fromDate` or later that moves something (not `excluded`): its place
// and the price it brings stock in at, where it brings stock in at its own price (a receipt, an
// opening, a count above the books, a department return); none where it holds no such row.
struct FirstMove {
    LedgerPlace place;
    std::optional<double> ownPrice;
};
std::optional<FirstMove> firstMovingRow(const QString& goods, const QString& warehouse,
                                        const QString& fromDate, qint64 excluded = 0);

// g_pjjj := the goods' average after the ledger's last row: the quantity-weighted average of
// the warehouses holding stock (stockedAverageSql, as 当前库存查询's 所有仓库 shows it); where
// none holds any, the running average of the goods' last row that moves something, in any
// warehouse; unchanged for goods without such a row. Every walk of a goods item ends with it,
// so every posting, un-posting, stock tool and recompute keeps it.
// `excluded`: a row about to be deleted, which counts for nothing.
void keepGoodsAverage(const QString& goods, const LedgerWarehouses& warehouses,
                      qint64 excluded = 0);
