#include "engine/DiscountSpread.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Transaction.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QSqlRecord>
#include <cmath>

DiscountSpread spreadCut(const QList<double>& amounts, double cut, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const auto units = [&](double value) { return std::llround(roundTo(value, decimals) * scale); };
    QList<qint64> lines;
    lines.reserve(amounts.size());
    for (double amount : amounts)
        lines << units(amount);
    qint64 rest = units(cut);
    const qint64 n = lines.size();

    if (rest < 0 && n > 0) {
        const qint64 raise = -rest;
        for (qint64 i = 0; i < n; ++i)
            lines[i] += raise / n + (i < raise % n ? 1 : 0);
        rest = 0;
    }
    QList<qsizetype> taking;
    for (qsizetype i = 0; i < n; ++i)
        taking << i;
    while (rest > 0 && !taking.isEmpty()) {
        const qint64 share = rest / taking.size();
        if (share == 0) {
            for (qsizetype i : taking) {
                if (rest > 0 && lines[i] > 0) {
                    --lines[i];
                    --rest;
                }
            }
            break;
        }
        QList<qsizetype> took;
        for (qsizetype i : taking) {
            if (lines[i] >= share) {
                lines[i] -= share;
                rest -= share;
                took << i;
            }
        }
        taking = took;
    }

    DiscountSpread spread;
    spread.amounts.reserve(lines.size());
    for (qint64 line : lines)
        spread.amounts << double(line) / scale;
    spread.unplaced = double(rest) / scale;
    return spread;
}

const SpreadColumns& saleSpreadColumns() {
    static const SpreadColumns c{QStringLiteral("jxc_lsxssp"),
                                 QStringLiteral("ls_zje"),
                                 QStringLiteral("ls_dj"),
                                 QStringLiteral("ls_sl"),
                                 QStringLiteral("coalesce(t_zp,'')=''"),
                                 QStringLiteral("jxc_lsxsd"),
                                 QStringLiteral("ls_yfje"),
                                 QStringLiteral("ls_sfje"),
                                 QStringLiteral("实收金额"),
                                 QStringLiteral("应收金额")};
    return c;
}

const SpreadColumns& receiptSpreadColumns() {
    static const SpreadColumns c{QStringLiteral("jxc_jhsp"),
                                 QStringLiteral("jh_zje"),
                                 QStringLiteral("jh_dj"),
                                 QStringLiteral("jh_sl"),
                                 QString(),
                                 QStringLiteral("jxc_jhd"),
                                 QStringLiteral("j_yfje"),
                                 QStringLiteral("j_sfje"),
                                 QStringLiteral("实付金额"),
                                 QStringLiteral("应付金额")};
    return c;
}

namespace {

struct SpreadLine {
    qint64 id = 0;
    double amount = 0;
    double qty = 0;
};

// The document's lines but the discount line, in entry order, and the spread of what their
// total exceeds `paid` by over the lines that take part.
struct PlannedSpread {
    QList<SpreadLine> takingPart;
    DiscountSpread spread;
};

PlannedSpread planSpread(const SpreadColumns& c, const QString& docNo, double paid,
                         const QString& owner) {
    QString sql =
        QStringLiteral("select id,coalesce(%1,0),coalesce(%2,0),case when %2>0%3 then 1 "
                       "else 0 end from %4 where gl_djh=? and g_sn<>?")
            .arg(c.amount, c.qty,
                 c.takesPart.isEmpty() ? QString() : QStringLiteral(" and ") + c.takesPart,
                 c.lines);
    QVariantList binds{docNo, posting::kDiscountGoods};
    if (!owner.isEmpty()) {
        sql += QStringLiteral(" and a_name=?");
        binds << owner;
    }
    sql += QStringLiteral(" order by id");

    PlannedSpread plan;
    double total = 0;
    QList<double> amounts;
    for (const QSqlRecord& r : selectRecords(sql, binds)) {
        const double amount = roundTo(r.value(1).toDouble(), amountDecimals);
        total += amount;
        if (r.value(3).toInt() == 1) {
            plan.takingPart << SpreadLine{r.value(0).toLongLong(), amount, r.value(2).toDouble()};
            amounts << amount;
        }
    }
    plan.spread = spreadCut(amounts, roundTo(total - paid, amountDecimals), amountDecimals);
    return plan;
}

// How much of the difference between the document's lines (the discount line left out) and
// `paid` the spread could not place: 0 when it fits. `owner` limits the lines to one
// operator's, the lines of an unsaved document.
double unplacedSpread(const SpreadColumns& columns, const QString& docNo, double paid,
                      const QString& owner) {
    return planSpread(columns, docNo, paid, owner).spread.unplaced;
}

// The refusal of a spread that could not place `unplaced`.
QString spreadRefusal(const SpreadColumns& columns, double unplaced) {
    return QStringLiteral("%1与%2的差额中有 %3 无法平摊到商品上，请修改%1！")
        .arg(columns.paidName, columns.dueName,
             QString::number(std::abs(unplaced), 'f', amountDecimals));
}

} // namespace

bool spreadFits(const SpreadColumns& columns, const QString& docNo, int settleMode, double due,
                double paid, Prompt& prompt, const QString& owner) {
    if (settleMode != 0 || paraBalanceMode != u"0" || sameAt(due, paid, amountDecimals))
        return true;
    const double unplaced = unplacedSpread(columns, docNo, paid, owner);
    if (unplaced == 0)
        return true;
    prompt.inform(spreadRefusal(columns, unplaced));
    return false;
}

void spreadOverLines(const SpreadColumns& columns, const QString& docNo, double paid) {
    Transaction tx;
    const PlannedSpread plan = planSpread(columns, docNo, paid, QString());
    if (!plan.spread.placed())
        throw DbError(spreadRefusal(columns, plan.spread.unplaced));
    for (qsizetype i = 0; i < plan.takingPart.size(); ++i) {
        const SpreadLine& line = plan.takingPart.at(i);
        const double amount = plan.spread.amounts.at(i);
        if (sameAt(amount, line.amount, amountDecimals))
            continue;
        execSql(QStringLiteral("update %1 set %2=?,%3=? where id=?")
                    .arg(columns.lines, columns.amount, columns.price),
                {amount, roundTo(amount / line.qty, 3), line.id});
    }
    execSql(QStringLiteral("update %1 set %2=?,%3=? where gl_djh=?")
                .arg(columns.header, columns.due, columns.paid),
            {paid, paid, docNo});
    tx.commit();
}
