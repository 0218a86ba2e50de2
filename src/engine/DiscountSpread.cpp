#include "engine/DiscountSpread.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Transaction.h"
#include "engine/AmountChecks.h"
#include "engine/Globals.h"
#include "engine/LineAmounts.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace {

// The spread of amounts that cannot be counted exactly: nothing moves, nothing is placed.
DiscountSpread outOfRangeSpread(const QList<double>& amounts) {
    return DiscountSpread{amounts, 0, true};
}

// The magnitudes of the amounts added up: within the range, every partial sum of the amounts
// is exact too. Not finite when one of them is not.
double heldTogether(const QList<double>& amounts) {
    double held = 0;
    for (double amount : amounts)
        held += std::fabs(amount);
    return held;
}

} // namespace

DiscountSpread spreadCut(const QList<double>& amounts, double cut, int decimals) {
    // Within the range every amount and the cut count a whole number of units a double holds
    // exactly, far below what a 64-bit count overflows at.
    if (!amountInRange(heldTogether(amounts), decimals) || !amountInRange(cut, decimals))
        return outOfRangeSpread(amounts);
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
    // Each round shares what is left over the lines still holding an amount; a line below
    // its share gives up what it holds, and the rest of its share waits for the next round.
    // Every round but the last empties a line, so there are at most n + 1 of them.
    QList<qsizetype> holding;
    while (rest > 0) {
        holding.clear();
        for (qsizetype i = 0; i < n; ++i) {
            if (lines[i] > 0)
                holding << i;
        }
        if (holding.isEmpty())
            break;
        const qint64 share = rest / holding.size();
        if (share == 0) { // fewer units than lines, each holding at least one
            for (qsizetype i : holding.first(rest)) {
                --lines[i];
                --rest;
            }
            break;
        }
        for (qsizetype i : holding) {
            const qint64 taken = std::min(share, lines[i]);
            lines[i] -= taken;
            rest -= taken;
        }
    }

    DiscountSpread spread;
    spread.amounts.reserve(lines.size());
    for (qint64 line : lines) {
        if (line > kMaxAmountUnits || line < -kMaxAmountUnits) // a raise beyond the range
            return outOfRangeSpread(amounts);
        spread.amounts << double(line) / scale;
    }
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
                                 QStringLiteral("应收金额"),
                                 QStringLiteral("ls_dzl,ls_zhje,t_ph,t_zp,ls_cbj,ls_zcb"),
                                 QStringLiteral("1,0,'','',0,0")};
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
                                 QStringLiteral("应付金额"),
                                 QStringLiteral("t_ph"),
                                 QStringLiteral("''")};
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
    double held = 0; // heldTogether of every line
    QList<double> amounts;
    for (const QSqlRecord& r : selectRecords(sql, binds)) {
        const double amount = roundTo(r.value(1).toDouble(), amountDecimals);
        total += amount;
        held += std::fabs(amount);
        if (r.value(3).toInt() == 1) {
            plan.takingPart << SpreadLine{r.value(0).toLongLong(), amount, r.value(2).toDouble()};
            amounts << amount;
        }
    }
    // The total of every line is exact only while the lines' amounts are within the range.
    plan.spread = amountInRange(held, amountDecimals)
                      ? spreadCut(amounts, roundTo(total - paid, amountDecimals), amountDecimals)
                      : outOfRangeSpread(amounts);
    return plan;
}

// The refusal of a spread that could not be placed: the part the lines could not hold, or
// amounts beyond the range.
QString spreadRefusal(const SpreadColumns& columns, const DiscountSpread& spread) {
    if (spread.outOfRange)
        return QStringLiteral("%1与%2的差额超出可以平摊的范围（金额不能超过 %3），"
                              "请修改%1或商品金额！")
            .arg(columns.paidName, columns.dueName, maxAmountText(amountDecimals));
    return QStringLiteral("%1与%2的差额中有 %3 无法平摊到商品上，请修改%1！")
        .arg(columns.paidName, columns.dueName,
             QString::number(std::abs(spread.unplaced), 'f', amountDecimals));
}

// The spread of paid against the lines, written: the lines that change and the header.
void spreadOverLines(const SpreadColumns& columns, const QString& docNo, double paid) {
    const PlannedSpread plan = planSpread(columns, docNo, paid, QString());
    if (!plan.spread.placed())
        throw DbError(spreadRefusal(columns, plan.spread));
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
}

// The discount line of the document takes paid - due.
void putOnDiscountLine(const SpreadColumns& c, const QString& docNo, double paid, double due) {
    const double difference = roundTo(paid - due, amountDecimals);
    if (execSql(
            QStringLiteral("update %1 set %2=? where g_sn=? and gl_djh=?").arg(c.lines, c.amount),
            {difference, posting::kDiscountGoods, docNo}) == 0)
        execSql(QStringLiteral("insert into %1 (gl_djh,%2,%3,%4,g_sn,a_name,%5) values "
                               "(?,0,0,?,?,?,%6)")
                    .arg(c.lines, c.price, c.qty, c.amount, c.discountColumns, c.discountValues),
                {docNo, difference, posting::kDiscountGoods, operatorName});
}

} // namespace

bool balanceFits(const SpreadColumns& columns, const QString& docNo, int settleMode, double due,
                 double paid, Prompt& prompt, const QString& owner) {
    const QString refused = typedAmountRefusal(columns.paidName, paid);
    if (!refused.isEmpty()) {
        prompt.inform(refused);
        return false;
    }
    if (settleMode != 0 || paraBalanceMode != u"0" || sameAt(due, paid, amountDecimals))
        return true;
    const DiscountSpread spread = planSpread(columns, docNo, paid, owner).spread;
    if (spread.placed())
        return true;
    prompt.inform(spreadRefusal(columns, spread));
    return false;
}

bool auditBalanceFits(const SpreadColumns& columns, qint64 headerId, int settleMode,
                      double typedPaid, Prompt& prompt) {
    const auto rows = selectRecords(
        QStringLiteral("select gl_djh,%1 from %2 where id=?").arg(columns.due, columns.header),
        {headerId});
    if (rows.isEmpty())
        return true;
    return balanceFits(columns, rows.first().value(0).toString(), settleMode,
                       rows.first().value(1).toDouble(), paidAmount(typedPaid), prompt);
}

void balanceDiscount(const SpreadColumns& columns, const QString& docNo, double paid, double due) {
    const QString refused = typedAmountRefusal(columns.paidName, paid);
    if (!refused.isEmpty())
        throw DbError(refused);
    Transaction tx;
    if (paraBalanceMode == u"1")
        putOnDiscountLine(columns, docNo, paid, due);
    else if (paraBalanceMode == u"0")
        spreadOverLines(columns, docNo, paid);
    tx.commit();
}
