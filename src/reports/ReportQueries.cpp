#include "reports/ReportQueries.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/SqlDialect.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/QueryPeriod.h"
#include "engine/Rights.h"
#include "engine/TextUtils.h"

#include <QDate>
#include <QSqlRecord>
#include <algorithm>

bool showsColour() {
    return toBool(paraColour, WhenEmpty::On);
}

bool showsGoodsNote() {
    return toBool(paraShowGoodsNote, WhenEmpty::On);
}

QString reportPeriodEnd(const QString& to) {
    return to + QStringLiteral(" 23:59:59");
}

QString reportGoodsKey(const QString& typed) {
    // Goods are stored as typed: a key mapped to full-width punctuation would miss a name
    // holding ' or %.
    return typed.trimmed();
}

QString goodsKeyCondition(const QString& alias, const QString& key, QVariantList& binds) {
    if (key.isEmpty())
        return {};
    const QString pattern = likeContains(key);
    binds << pattern << pattern << pattern;
    return QStringLiteral(" and (%1g_sn%2 or %1g_jm%2 or %1g_name%2) ").arg(alias, kLikeEscape);
}

QString fieldsContain(const QString& alias, const QStringList& fields, const QString& key,
                      QVariantList& binds) {
    if (key.isEmpty() || fields.isEmpty())
        return {};
    const QString pattern = likeContains(key);
    QStringList tests;
    for (const QString& f : fields) {
        tests << alias + f + kLikeEscape;
        binds << pattern;
    }
    return QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QStringLiteral(") ");
}

QString warehouseBindingCondition(const QString& alias, QVariantList& binds) {
    if (!warehousesBound())
        return {};
    binds << likeContains(operatorSn);
    return QStringLiteral(" and ") + alias + QStringLiteral("ck_asn") + kLikeEscape +
           QLatin1Char(' ');
}

namespace {

QString flagsIn(const QString& alias, const QStringList& flags) {
    QStringList tests;
    for (const QString& f : flags)
        tests << QStringLiteral("%1gl_flag='%2'").arg(alias, f);
    return QLatin1Char('(') + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

} // namespace

QStringList partnerKinds(const QString& partner, const QStringList& partnerFlags,
                         const QStringList& deptFlags) {
    if (partner.isEmpty())
        return partnerFlags + deptFlags;
    return partner.startsWith(QLatin1Char('d')) ? deptFlags : partnerFlags;
}

QString partnerCondition(const QString& alias, const QString& partner,
                         const QStringList& partnerFlags, const QStringList& deptFlags,
                         QVariantList& binds) {
    const QString kinds =
        QStringLiteral(" and ") + flagsIn(alias, partnerKinds(partner, partnerFlags, deptFlags));
    if (partner.isEmpty())
        return kinds + QLatin1Char(' ');
    const bool department = partner.startsWith(QLatin1Char('d'));
    binds << (department ? partner.mid(1) : partner);
    return kinds + QStringLiteral(" and %1ghs_sn=? ").arg(alias);
}

QString partnerListSql(bool suppliers) {
    const QString p = suppliers ? QStringLiteral("ghs") : QStringLiteral("kh");
    const QString table = suppliers ? QStringLiteral("jxc_ghsxx") : QStringLiteral("jxc_khxx");
    return QStringLiteral("select %1_sn,%1_name,%1_tele,%1_address,%1_lxr,%1_jm from %2 "
                          "where %1_forbid=0 union select 'd'||de_sn as %1_sn,de_name as "
                          "%1_name,'' as %1_tele,'' as %1_address,'' as %1_lxr,'' as %1_jm "
                          "from jxc_dept order by 1")
        .arg(p, table);
}

QString ledgerRowsInKeyOrder(const QStringList& keys, const QString& columns, const QString& alias,
                             const QString& joins) {
    // Each part keeps its order; the parts follow one another.
    QStringList parts;
    for (const QString& part : keys)
        parts << QStringLiteral("select * from (select k.g_sn as kg,k.ck_sn as kc,k.gl_kdrq as "
                                "kd,k.id as ki ") +
                     part + kKeepOrder + QLatin1Char(')');
    return QStringLiteral("select ") + columns + QStringLiteral(" from (") +
           parts.join(QStringLiteral(" union all ")) +
           QStringLiteral(") o cross join jxc_goodslist %1 on %1.g_sn=o.kg and %1.ck_sn=o.kc and "
                          "%1.gl_kdrq=o.kd and %1.id=o.ki ")
               .arg(alias) +
           joins;
}

namespace {

// How the period's rows are found.
enum class RowsBy {
    Kind,     // from the kinds' index by date (as the database chooses), then sorted by id
    NewestId, // walking the ids down, newest first: no sort at all
    Goods,    // from the kinds' index by goods: each goods item's rows lie on a few pages
    Partner,  // from the partners' index, the partner's rows of each kind newest first
};

// The ledger's index that a way of finding the rows forces, named by its place in the table's
// definition: 1 by id, 5 by kind and goods, 7 by partner and kind.
QString forcedIndex(RowsBy by) {
    switch (by) {
    case RowsBy::NewestId:
        return QStringLiteral("1");
    case RowsBy::Goods:
        return QStringLiteral("5");
    case RowsBy::Partner:
        return QStringLiteral("7");
    case RowsBy::Kind:
        break;
    }
    return {};
}

// The period's document rows of alias t that the operator may see: " from jxc_goodslist t,
// jxc_ckxx b<more> where ...".
QString periodRowsFrom(const QString& t, const QString& more, const LedgerReportFilter& f,
                       QVariantList& binds, RowsBy by = RowsBy::Kind) {
    binds << f.from << reportPeriodEnd(f.to);
    static const QString kForced =
        QStringLiteral(" from jxc_goodslist %1 indexed by ix_jxc_goodslist_%3 cross join "
                       "jxc_ckxx b on %1.ck_sn=b.ck_sn%2 where ");
    const QString from =
        by == RowsBy::Kind
            ? QStringLiteral(" from jxc_goodslist %1,jxc_ckxx b%2 where %1.ck_sn=b.ck_sn and ")
                  .arg(t, more)
            : kForced.arg(t, more, forcedIndex(by));
    return from + QStringLiteral("%1.gl_djh<>'' and %1.gl_kdrq>=? and %1.gl_kdrq<=? ").arg(t) +
           warehouseBindingCondition(QStringLiteral("b."), binds);
}

// The ledger's days in the period and after it, and all its days (none when it is empty).
struct LedgerDays {
    qint64 in = 0, after = 0, all = 0;
};

LedgerDays ledgerDays(const LedgerReportFilter& f) {
    const DateSpan span = ledgerDateSpan();
    if (span.first.isEmpty())
        return {};
    const auto day = [](const QString& text) {
        return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    };
    const QDate first = day(span.first);
    const QDate last = day(span.last);
    const QDate from = std::max(day(f.from), first);
    const QDate to = std::min(day(f.to), last);
    if (!first.isValid() || !last.isValid() || !from.isValid() || !to.isValid() || from > to)
        return {};
    return {from.daysTo(to) + 1, to.daysTo(last), first.daysTo(last) + 1};
}

// Below this many rows of the kinds in the period, sorting them costs a few milliseconds.
constexpr int kFewRowsOfKinds = 2000;

// Whether the period holds fewer than kFewRowsOfKinds rows of the kinds, counted from the
// kinds' index (a range of it, read no further than that many entries).
bool fewRowsOfKinds(const QStringList& kinds, const LedgerReportFilter& f) {
    QVariantList binds;
    for (const QString& kind : kinds)
        binds << kind;
    binds << f.from << reportPeriodEnd(f.to);
    const QString sql = QStringLiteral("select count(*) from (select 1 from jxc_goodslist where "
                                       "gl_flag in (%1) and gl_kdrq>=? and gl_kdrq<=? limit %2)")
                            .arg(QStringList(kinds.size(), QStringLiteral("?")).join(u','))
                            .arg(kFewRowsOfKinds);
    const QList<QSqlRecord> count = selectRecords(sql, binds);
    return !count.isEmpty() && count.first().value(0).toInt() < kFewRowsOfKinds;
}

// Walking the ids down passes the rows dated after the period before it meets the period's
// own; sorting the period's rows costs about as much as there are of them. The ids are walked
// when fewer days of the ledger lie after the period than in it (all time, this year, the last
// month or so), unless the period holds few rows of the kinds: the walk stops only once it has
// found a page of them, so for fewer (a month's returns) it passes every row of the ledger.
// One partner's rows are walked down the partner's own ids, whatever the period: the walk passes
// no other partner's rows.
RowsBy newestRowsBy(const LedgerReportFilter& f, const QStringList& kinds) {
    if (!f.partner.isEmpty())
        return RowsBy::Partner;
    const LedgerDays days = ledgerDays(f);
    if (days.in <= 0 || days.after >= days.in)
        return RowsBy::Kind;
    return !kinds.isEmpty() && fewRowsOfKinds(kinds, f) ? RowsBy::Kind : RowsBy::NewestId;
}

// A count that reads the rows themselves reads them in date order from the kinds' index, each
// on a page of its own. Over more than an eighth of the ledger's days it reads them in goods
// order instead: each goods item's rows then come from the same few pages, at the price of
// passing the kind's entries outside the period (all time: 602,128 sale rows in 1.4-2.0 s
// instead of 5.4-6.7 s). One partner's rows come from the partners' index: a few thousand
// over all time.
RowsBy countedRowsBy(const LedgerReportFilter& f) {
    if (!f.partner.isEmpty())
        return RowsBy::Partner;
    const LedgerDays days = ledgerDays(f);
    return days.in * 8 > days.all && days.all > 0 ? RowsBy::Goods : RowsBy::Kind;
}

QString everyPeriodRow(const PeriodDocumentRows& rows, const LedgerReportFilter& f,
                       QVariantList& binds, RowsBy by = RowsBy::Kind) {
    QString more, joinTests;
    for (const auto& [table, test] : rows.joins) {
        more += QLatin1Char(',') + table;
        joinTests += QStringLiteral(" and ") + test;
    }
    QString sql = QStringLiteral("select ") + rows.columns +
                  periodRowsFrom(QStringLiteral("a"), more, f, binds, by) + joinTests;
    if (rows.indexed)
        sql += rows.indexed(QStringLiteral("a."), binds);
    if (rows.onRow)
        sql += rows.onRow(binds);
    return sql;
}

} // namespace

PeriodDocumentRows periodRowsWithClass(const QString& rowColumns) {
    PeriodDocumentRows rows;
    rows.columns = rowColumns + QStringLiteral(",d.gc_name");
    rows.joins = {{QStringLiteral("jxc_goods c"), QStringLiteral("a.g_sn=c.g_sn")},
                  {QStringLiteral("jxc_goodsclass d"), QStringLiteral("c.gc_sn=d.gc_sn")}};
    return rows;
}

QString periodDocumentRowsSql(const PeriodDocumentRows& rows, const LedgerReportFilter& f,
                              QVariantList& binds) {
    if (onServer(kWorkConnection))
        return everyPeriodRow(rows, f, binds) + QStringLiteral(" order by a.id desc");
    QString keys = periodRowsFrom(QStringLiteral("k"), {}, f, binds, newestRowsBy(f, rows.kinds));
    if (rows.indexed)
        keys += rows.indexed(QStringLiteral("k."), binds);
    keys += QStringLiteral(" order by k.id desc");
    QString joins;
    for (const auto& [table, test] : rows.joins)
        joins += QStringLiteral("cross join %1 on %2 ").arg(table, test);
    joins += QStringLiteral("where 1=1 ");
    if (rows.onRow)
        joins += rows.onRow(binds);
    return ledgerRowsInKeyOrder({keys}, rows.columns, QStringLiteral("a"), joins);
}

QString periodDocumentRowsCountingSql(const PeriodDocumentRows& rows, const LedgerReportFilter& f,
                                      QVariantList& binds) {
    if (onServer(kWorkConnection))
        return {};
    return everyPeriodRow(rows, f, binds, rows.countReadsRows ? countedRowsBy(f) : RowsBy::Kind);
}
