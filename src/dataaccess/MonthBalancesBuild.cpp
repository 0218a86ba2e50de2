#include "dataaccess/MonthBalancesBuild.h"

#include "dataaccess/AsideReadConnection.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/LedgerMovements.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace MonthBalancesBuild {

// ---- statements

QSqlQuery& Runner::run(const QString& sql, const QVariantList& binds) {
    if (m_stopped && m_stopped())
        throw DbError(DbError::Kind::Failed, QStringLiteral("interrupted"),
                      QStringLiteral("interrupted before\n") + sql);
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        QSqlQuery q(QSqlDatabase::database(threadConnection(m_connection), false));
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw quietStatementError(q.lastError(), sql);
        it = m_prepared.insert(sql, q);
    }
    QSqlQuery& q = *it;
    q.finish();
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    if (!q.exec())
        throw quietStatementError(q.lastError(), sql);
    return q;
}

int Runner::exec(const QString& sql, const QVariantList& binds) {
    QSqlQuery& q = run(sql, binds);
    const int rows = q.numRowsAffected();
    q.finish();
    return rows;
}

QString Runner::scalar(const QString& sql, const QVariantList& binds) {
    QSqlQuery& q = run(sql, binds);
    const QString value = q.next() ? variantText(q.value(0)) : QString();
    q.finish();
    return value;
}

QList<QSqlRecord> Runner::select(const QString& sql, const QVariantList& binds) {
    QSqlQuery& q = run(sql, binds);
    QList<QSqlRecord> rows;
    while (q.next())
        rows.append(q.record());
    if (q.lastError().isValid())
        throw quietStatementError(q.lastError(), sql);
    q.finish();
    return rows;
}

// ---- months

QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate firstOfMonth(const QDate& d) {
    return QDate(d.year(), d.month(), 1);
}

QString monthKey(const QDate& monthStart) {
    return monthStart.toString(QStringLiteral("yyyy-MM"));
}

QDate monthStart(const QString& ny) {
    return QDate::fromString(ny + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
}

const QStringList& totalTerms() {
    using namespace LedgerMovements;
    static const QStringList terms{kCountedRow,         kReceivedQty,  kReceivedAmount,
                                   kIssuedQty,          kIssuedAmount, kReceivedAmountAtCost,
                                   kIssuedAmountAtCost, kDetailDiffers};
    return terms;
}

QString totalsOfRows() {
    QStringList sums;
    for (int i = 0; i < kTotals.size(); ++i)
        sums << QStringLiteral("total(%1) as %2").arg(totalTerms().at(i), kTotals.at(i));
    return sums.join(QLatin1Char(','));
}

QString eachTotal(const QString& pattern) {
    QStringList parts;
    for (const QString& total : kTotals)
        parts << QString(pattern).replace(QStringLiteral("%1"), total);
    return parts.join(QLatin1Char(','));
}

namespace {

// " and <column> in (<goods>)" where the goods are given, else nothing. On the ledger the
// column is written "+g_sn": the goods only filter the rows found by date, else the query would
// read each goods item's whole history.
QString goodsIn(const GoodsSelect& goods, const QString& column, QVariantList& binds) {
    if (!goods)
        return {};
    return QStringLiteral(" and %1 in (").arg(column) + goods(binds) + QLatin1Char(')');
}

QString insertInto(const QString& table) {
    return QStringLiteral("insert into %1 (ny,g_sn,ck_sn,%2) ").arg(table, kFigures);
}

} // namespace

QString keptSql(const QString& ny, QVariantList& binds, const GoodsSelect& goods) {
    binds << ny;
    return QStringLiteral("select g_sn,ck_sn,%1 from jxc_kcye where ny=?").arg(kFigures) +
           goodsIn(goods, QStringLiteral("g_sn"), binds);
}

QString balanceBefore(const QString& pair, const QDate& bound, QVariantList& binds) {
    const QString last = QStringLiteral(
        "(select l.%1 from jxc_goodslist l where l.g_sn=%2.g_sn and l.ck_sn=%2.ck_sn and "
        "l.gl_kdrq<? order by l.gl_kdrq desc,l.id desc limit 1) as %3");
    binds << dayText(bound) << dayText(bound);
    return last.arg(QStringLiteral("gl_kc"), pair, QStringLiteral("kc")) + QLatin1Char(',') +
           last.arg(QStringLiteral("gl_kczje"), pair, QStringLiteral("kczje"));
}

namespace {

// The figures kept for `ny` of the pairs not in p (the pairs with rows a carry reads), each
// total as `total` makes it of its name.
QString keptOutsideOf(const QString& ny, const QString& total, QVariantList& binds,
                      const GoodsSelect& goods) {
    binds << ny;
    return QStringLiteral("select k.g_sn,k.ck_sn,k.kc,k.kczje,") + eachTotal(total) +
           QStringLiteral(" from jxc_kcye k where k.ny=?") +
           goodsIn(goods, QStringLiteral("k.g_sn"), binds) +
           QStringLiteral(" and not exists (select 1 from p where p.g_sn=k.g_sn and "
                          "p.ck_sn=k.ck_sn)");
}

} // namespace

// The pairs with rows in [from, to) are grouped once (their totals, and the key of each one's
// last row); each takes its balance from that last row, read by its key, and adds the kept
// totals, looked up; the kept pairs without such rows are read as they are kept.
QString carriedSql(const QString& ny, const QDate& from, const QDate& to, QVariantList& binds,
                   Totals totals, const GoodsSelect& goods) {
    using namespace LedgerMovements;
    // The key orders the rows as the ledger does: by date (a date alone before the same date
    // with a time), then by id.
    const QString key = QStringLiteral("max(gl_kdrq||char(1)||printf('%015d',id)) as m");
    QString sql = QStringLiteral("select * from (with p as materialized (select g_sn,ck_sn,");
    if (totals == Totals::Added)
        // Every row read for its movements.
        sql += totalsOfRows() + QLatin1Char(',');
    else
        // Only the key of each pair's last row, from the date index alone.
        sql += eachTotal(QStringLiteral("0 as %1")) + QLatin1Char(',');
    binds << dayText(from) << dayText(to);
    sql += key +
           QStringLiteral(" from jxc_goodslist indexed by ix_jxc_goodslist_3 where gl_kdrq>=? "
                          "and gl_kdrq<?") +
           goodsIn(goods, QStringLiteral("+g_sn"), binds) +
           QStringLiteral(" group by g_sn,ck_sn) ");
    const QString lastRow =
        QStringLiteral("join jxc_goodslist x on x.g_sn=p.g_sn and x.ck_sn=p.ck_sn and "
                       "x.gl_kdrq=substr(p.m,1,instr(p.m,char(1))-1) and "
                       "x.id=cast(substr(p.m,instr(p.m,char(1))+1) as integer)");
    if (ny.isEmpty())
        return sql + QStringLiteral("select p.g_sn,p.ck_sn,x.gl_kc as kc,x.gl_kczje as kczje,") +
               eachTotal(QStringLiteral("p.%1")) + QStringLiteral(" from p ") + lastRow +
               QLatin1Char(')');
    sql += keptOutsideOf(ny, QStringLiteral("k.%1"), binds, goods) + QStringLiteral(" union all ");
    binds << ny;
    return sql + QStringLiteral("select p.g_sn,p.ck_sn,x.gl_kc,x.gl_kczje,") +
           eachTotal(QStringLiteral("coalesce(k.%1,0)+p.%1")) + QStringLiteral(" from p ") +
           lastRow +
           QStringLiteral(" left join jxc_kcye k on k.ny=? and k.g_sn=p.g_sn and k.ck_sn=p.ck_sn)");
}

// The pairs with rows in [from, until) are found once; each takes its balance from its last row
// before `from`, sought by the ledger's key (none where it has none), and the kept pairs without
// such rows are read as they are kept. Balances only: the totals are 0.
QString carriedBackSql(const QString& ny, const QDate& from, const QDate& until,
                       QVariantList& binds, const GoodsSelect& goods) {
    binds << dayText(from);
    QString sql = QStringLiteral("select * from (with p as materialized (select g_sn,ck_sn from "
                                 "jxc_goodslist indexed by ix_jxc_goodslist_3 where gl_kdrq>=?");
    if (until.isValid()) {
        sql += QStringLiteral(" and gl_kdrq<?");
        binds << dayText(until);
    }
    sql +=
        goodsIn(goods, QStringLiteral("+g_sn"), binds) + QStringLiteral(" group by g_sn,ck_sn) ");
    // Each call appends its values in turn: the kept part's before the pairs'.
    sql += keptOutsideOf(ny, QStringLiteral("0 as %1"), binds, goods);
    sql += QStringLiteral(" union all select * from (select p.g_sn,p.ck_sn,");
    sql += balanceBefore(QStringLiteral("p"), from, binds) + QLatin1Char(',');
    return sql + eachTotal(QStringLiteral("0 as %1")) +
           QStringLiteral(" from p) where kc is not null)");
}

QStringList keptMonths(Runner& db) {
    QStringList months;
    for (const QSqlRecord& r : db.select(QStringLiteral("select ny from jxc_kcyeny order by ny")))
        months << r.value(0).toString();
    return months;
}

QString firstRowDate(Runner& db) {
    return db.scalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist"));
}

void buildMonth(Runner& db, const QString& into, const QDate& start, From from,
                const QString& previous) {
    const QString ny = monthKey(start);
    if (from == From::Previous) {
        QVariantList binds{ny};
        QString sql =
            insertInto(into) + QStringLiteral("select ?,g_sn,ck_sn,%1 from (").arg(kFigures);
        sql += carriedSql(previous, start, start.addMonths(1), binds);
        db.exec(sql + QLatin1Char(')'), binds);
        return;
    }
    // Every pair's rows up to the month's end totalled in the ledger's own order, and the last
    // of them sought for its balance.
    const QDate end = start.addMonths(1);
    QVariantList binds{ny};
    const QString balance = balanceBefore(QStringLiteral("s"), end, binds);
    binds << dayText(end);
    db.exec(insertInto(into) + QStringLiteral("select ?,g_sn,ck_sn,") + balance + QLatin1Char(',') +
                kTotals.join(QLatin1Char(',')) + QStringLiteral(" from (select g_sn,ck_sn,") +
                totalsOfRows() +
                QStringLiteral(" from jxc_goodslist where gl_kdrq<? group by g_sn,ck_sn) s"),
            binds);
}

void buildLatest(Runner& db, const QString& into, const QDate& start) {
    QVariantList binds{kLatestKey};
    QString sql = insertInto(into) + QStringLiteral("select ?,g_sn,ck_sn,%1 from (").arg(kFigures);
    sql += carriedSql(monthKey(start), start.addMonths(1), kLatest.addMonths(1), binds);
    db.exec(sql + QLatin1Char(')'), binds);
}

void keepMonth(Runner& db, const QString& ny, const QString& from) {
    db.exec(QStringLiteral("delete from jxc_kcye where ny=?"), {ny});
    db.exec(insertInto(QStringLiteral("jxc_kcye")) +
                QStringLiteral("select ny,g_sn,ck_sn,%1 from %2").arg(kFigures, from),
            {});
    db.exec(QStringLiteral("insert or ignore into jxc_kcyeny (ny) values (?)"), {ny});
}

namespace {

// The most figures repairWalkedPairs seeks again, a ledger seek each; past it, the months are
// built anew instead.
constexpr qsizetype kMostSought = 20000;

} // namespace

QString scratchTable(Runner& db) {
    const QString table = QStringLiteral("temp.jxc_kcye_build");
    db.exec(QStringLiteral("create temp table if not exists jxc_kcye_build (ny text not null,g_sn "
                           "text collate nocase not null,ck_sn text collate nocase not null,kc "
                           "real,kczje real,") +
            eachTotal(QStringLiteral("%1 real")) +
            QStringLiteral(",primary key (ny,g_sn,ck_sn)) without rowid"));
    db.exec(QStringLiteral("delete from ") + table);
    return table;
}

bool repairWalkedPairs(Runner& db, const std::function<void()>& beforeWriting) {
    const QStringList months = keptMonths(db);
    // The pairs are counted, up to one more than are worth seeking, before any is held: a
    // recompute marks every pair of the ledger (tens of thousands), and holding them all only to
    // learn that no kept month is left to seek or that the months are built anew took megabytes
    // while the work ran.
    const qsizetype countedUpTo = months.isEmpty() ? 1 : kMostSought / months.size() + 1;
    const qsizetype walkedPairs =
        db.scalar(QStringLiteral("select count(*) from (select 1 from jxc_kcyegx group by "
                                 "g_sn,ck_sn limit ?)"),
                  {countedUpTo})
            .toLongLong();
    if (walkedPairs == 0)
        return false;
    if (months.isEmpty()) {
        if (beforeWriting)
            beforeWriting();
        db.exec(QStringLiteral("delete from jxc_kcyegx"));
        return true;
    }
    if (walkedPairs * months.size() > kMostSought) {
        if (beforeWriting)
            beforeWriting();
        db.exec(
            QStringLiteral("delete from jxc_kcyeny where ny>=(select min(ny) from jxc_kcyegx)"));
        db.exec(QStringLiteral("delete from jxc_kcyegx"));
        return true;
    }
    // Every figure is sought into a scratch table first and written at the end, so that the
    // work of a background connection holds the database for the writing alone.
    const QString scratch = scratchTable(db);
    // A month's figures of the pair: its last row's balance, the totals of its rows since the
    // kept month before (none: since the first row) added to those kept there (in `kept`: the
    // table, or the scratch table where that month was sought again too).
    const auto repair = [&](const QString& kept) {
        return insertInto(scratch) + QStringLiteral("select ?,l.g_sn,l.ck_sn,l.gl_kc,l.gl_kczje,") +
               eachTotal(QStringLiteral("s.%1+coalesce(b.%1,0)")) +
               QStringLiteral(" from (select g_sn,ck_sn,gl_kc,gl_kczje from jxc_goodslist where "
                              "g_sn=? and ck_sn=? and gl_kdrq<? order by gl_kdrq desc,id desc "
                              "limit 1) l join (select ") +
               totalsOfRows() +
               QStringLiteral(" from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? and "
                              "gl_kdrq<?) s left join %1 b on b.ny=? and b.g_sn=? and b.ck_sn=?")
                   .arg(kept);
    };
    const QList<QSqlRecord> walked =
        db.select(QStringLiteral("select g_sn,ck_sn,min(ny) from jxc_kcyegx group by g_sn,ck_sn"));
    const QString fromKept = repair(QStringLiteral("jxc_kcye"));
    const QString fromSought = repair(scratch);
    struct Sought {
        QString ny, goods, warehouse;
    };
    QList<Sought> replaced;
    for (const QSqlRecord& pair : walked) {
        const QString goods = pair.value(0).toString();
        const QString warehouse = pair.value(1).toString();
        const QString from = pair.value(2).toString();
        // Empty text, not null: before the first kept month the totals start at the first row.
        QString previous = QStringLiteral("");
        QString previousEnd = QStringLiteral("");
        for (const QString& ny : months) {
            const QString end = dayText(monthStart(ny).addMonths(1));
            if (ny >= from) {
                db.exec(previous >= from ? fromSought : fromKept,
                        {ny, goods, warehouse, end, goods, warehouse, previousEnd, end, previous,
                         goods, warehouse});
                replaced.append({ny, goods, warehouse});
            }
            previous = ny;
            previousEnd = end;
        }
    }
    if (beforeWriting)
        beforeWriting();
    for (const Sought& s : replaced)
        db.exec(QStringLiteral("delete from jxc_kcye where ny=? and g_sn=? and ck_sn=?"),
                {s.ny, s.goods, s.warehouse});
    db.exec(insertInto(QStringLiteral("jxc_kcye")) +
            QStringLiteral("select ny,g_sn,ck_sn,%1 from %2").arg(kFigures, scratch));
    db.exec(QStringLiteral("delete from jxc_kcyegx"));
    return true;
}

} // namespace MonthBalancesBuild
