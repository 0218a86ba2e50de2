#include "accounts/LedgerReportLogic.h"

#include "accounts/AccountQueries.h"
#include "dataaccess/DataAccess.h"
#include "engine/Balances.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// The party columns a report selects from the party table under the alias.
QString partyColumns(const PartySide& side, const QString& alias) {
    if (side.kType == u"kh")
        return QStringLiteral("%1.kh_name,%1.kh_tele,%1.kh_address").arg(alias);
    return alias + QStringLiteral(".ghs_name");
}

// "id in (...)": the id of each party's last row of the side dated before `before` (or, with
// upTo, on or before it), among the rows the extra conditions leave.
QString lastRowIds(const PartySide& side, const QString& date, bool upTo, const QString& extra,
                   const QVariantList& extraBinds, QVariantList& binds) {
    binds << side.kType << date;
    binds << extraBinds;
    return QStringLiteral("(select id from (select id,row_number() over (partition by k_ghskh "
                          "order by k_rq desc,id desc) as rn from jxc_ysyfk where k_type=? and "
                          "k_rq%1? %2) lastrows where rn=1)")
        .arg(upTo ? QStringLiteral("<=") : QStringLiteral("<"), extra);
}

QString periodEnd(const QString& to) {
    return to + QStringLiteral(" 23:59:59");
}

} // namespace

const LedgerReportKind& receivableReport() {
    static const LedgerReportKind kind{
        &customerSide(),
        s("F_Yskgl"),
        s("应收款管理"),
        s("期初应收"),
        {s("XS"), s("XT")},
        s("yskgl"),
        s("yskmxb"),
        s("yskglhzb"),
        s("所有客户"),
        s("期末应付为零的客户不显示"),
        s("说明：期末应收为负数表示该客户在我方存有货品的预付款。"),
        s("客户编号"),
        s("客户名称"),
        s("收款方式"),
        s("期初应收"),
        s("本期应收"),
        s("本期已收"),
        s("期末应收"),
        s("重新计算应收款"),
        s("重新计算应收款说明"),
        s("通常情况下不需要重新计算应收款，由于未知原因出现期末应收金\r\r额与期初应收、本期应收、"
          "本期已收之间的计算值不一致时，可以\r\r使用本功能重新计算期末应收金额。\r\r此功能只用于"
          "期末应收金额与期初应收、本期应收、本期已收之间\r\r的计算值不一致的情况。")};
    return kind;
}

const LedgerReportKind& payableReport() {
    static const LedgerReportKind kind{
        &supplierSide(),
        s("F_Yfkgl"),
        s("应付款管理"),
        s("期初应付"),
        {s("CJ"), s("CT")},
        s("yfkgl"),
        s("yfkmxb"),
        s("yfkglhzb"),
        s("所有供货商"),
        s("期末应付为零的供货商不显示"),
        s("说明：期末应付为负数表示我方在该供货商那里有预存款。"),
        s("供货商编号"),
        s("供货商名称"),
        s("付款方式"),
        s("期初应付"),
        s("本期应付"),
        s("本期已付"),
        s("期末应付"),
        s("重新计算应付款"),
        s("重新计算应付款说明"),
        s("通常情况下不需要重新计算应付款，由于未知原因出现期末应付金\r\r额与期初应付、本期应付、"
          "本期已付之间的计算值不一致时，可以\r\r使用本功能重新计算期末应付金额。\r\r此功能只用于"
          "期末应付金额与期初应付、本期应付、本期已付之间\r\r的计算值不一致的情况。")};
    return kind;
}

QString ledgerDetailSql(const LedgerReportKind& kind, const LedgerFilter& filter,
                        QVariantList& binds) {
    // Both parts walk the parties in the order of their key, each party's rows coming from
    // the ledger's index by type, party and date: the list is in order as it is read, and a
    // page shows without reading the rows of the parties after it. A ledger row's id is its
    // own and the parties and users are found by their keys, so no row comes twice.
    const PartySide& side = *kind.side;
    const QString key = listKey(filter.key);
    const QString party = QStringLiteral("b.%1 as k_ghskh,").arg(side.key);
    QString sql;
    if (filter.employee == u"-1") {
        // The opening row: the party's balance before the period, dated on its first day.
        sql += QStringLiteral(
                   "select a.id as id,%1'' as a_name,'' as u_sn,'' as u_name,"
                   "cast(? as text) as k_fkfs,0 as k_sfje,0 as k_yhje,a.k_ljje as k_qcje,a.k_ljje,"
                   "0 as k_yfje,'' as k_type,? as k_djlx,? as k_djtxt,'' as k_note,"
                   "'' as k_flag,? as k_rq,'' as gl_djh,%2,1 as dsort from ")
                   .arg(party, partyColumns(side, QStringLiteral("b")));
        binds << kind.openingText << kind.openingText << kind.openingText << filter.from;
        sql += partyTable(side, QStringLiteral("b"), binds);
        sql += QStringLiteral("join jxc_ysyfk a on a.id=(select x.id from jxc_ysyfk x where "
                              "x.k_type=? and x.k_ghskh=b.%1 and x.k_rq<? order by x.k_rq desc,"
                              "x.id desc limit 1) where b.%2=0 ")
                   .arg(side.key, side.forbid);
        binds << side.kType << filter.from;
        if (filter.partyGiven) {
            sql += QStringLiteral(" and a.k_ghskh=? ");
            binds << filter.party;
        }
        if (filter.hideZero)
            sql += QStringLiteral(" and a.k_ljje<>0 ");
        sql += QStringLiteral(" union all ");
    }
    // k_fkfs and k_flag as text in both parts: the opening row shows its name and no flag.
    sql += QStringLiteral("select a.id as id,%1a.a_name,a.u_sn,c.u_name,"
                          "cast(a.k_fkfs as text) as k_fkfs,"
                          "a.k_sfje,a.k_yhje,a.k_qcje,a.k_ljje,a.k_yfje,a.k_type,a.k_djlx,"
                          "a.k_djtxt,a.k_note,cast(a.k_flag as text) as "
                          "k_flag,a.k_rq,a.gl_djh,%2,2 as dsort from ")
               .arg(party, partyColumns(side, QStringLiteral("b")));
    sql += partyTable(side, QStringLiteral("b"), binds);
    sql += QStringLiteral("join jxc_ysyfk a on a.k_ghskh=b.%1 join jxc_user c on a.u_sn=c.u_sn "
                          "where b.%2=0 and a.k_type=? and a.k_rq>=? and a.k_rq<=? ")
               .arg(side.key, side.forbid);
    binds << side.kType << filter.from << periodEnd(filter.to);
    if (filter.employee != u"-1") {
        sql += QStringLiteral(" and a.u_sn=? ");
        binds << filter.employee;
    }
    if (filter.partyGiven) {
        sql += QStringLiteral(" and a.k_ghskh=? ");
        binds << filter.party;
    }
    if (!key.isEmpty()) {
        sql += QStringLiteral(" and (a.gl_djh like ? or a.k_note like ?) ");
        const QString pattern = QStringLiteral("%") + key + QStringLiteral("%");
        binds << pattern << pattern;
    }
    if (filter.hideZero) {
        // The parties whose balance up to the end of the period is not 0.
        sql += QStringLiteral(" and a.k_ghskh in (select k_ghskh from jxc_ysyfk where k_ljje<>0 "
                              "and id in ");
        sql += lastRowIds(side, periodEnd(filter.to), true, {}, {}, binds);
        sql += QStringLiteral(") ");
    }
    return sql + QStringLiteral(" order by k_ghskh,k_rq,dsort,id");
}

QString ledgerSummarySql(const LedgerReportKind& kind, const LedgerFilter& filter,
                         QVariantList& binds) {
    const PartySide& side = *kind.side;
    const QString key = listKey(filter.key);
    const QString to = periodEnd(filter.to);
    QString sql;
    if (filter.employee == u"-1" && filter.allParties) {
        // The parties without rows in the period: their last balance before it, unchanged.
        sql += QStringLiteral("select %1,b.* from %2 a,(select k_ghskh,0 as yfje,0 as sfje,"
                              "k_ljje as qcje,k_ljje as wfje from jxc_ysyfk where %3id in ")
                   .arg(partyColumns(side, QStringLiteral("a")), side.table,
                        filter.hideZero ? QStringLiteral("k_ljje<>0 and ") : QString());
        QString extra = QStringLiteral("and k_ghskh not in (select k_ghskh from jxc_ysyfk where "
                                       "k_type=? and k_rq>=? and k_rq<=?)");
        QVariantList extraBinds{side.kType, filter.from, to};
        if (filter.partyGiven) {
            extra += QStringLiteral(" and k_ghskh=?");
            extraBinds << filter.party;
        }
        sql += lastRowIds(side, filter.from, false, extra, extraBinds, binds);
        sql += QStringLiteral(") b where a.%1=b.k_ghskh union ").arg(side.key);
    }
    // The parties with rows in the period.
    QString conditions;
    QVariantList conditionBinds;
    if (filter.employee != u"-1") {
        conditions += QStringLiteral(" and u_sn=?");
        conditionBinds << filter.employee;
    }
    if (filter.partyGiven) {
        conditions += QStringLiteral(" and k_ghskh=?");
        conditionBinds << filter.party;
    }
    // The sums are rounded to the decimals a money column keeps: that drops what adding
    // binary numbers leaves over, and keeps every decimal an amount may have.
    sql += QStringLiteral("select distinct %1,b.* from %2 a inner join (select m.k_ghskh,"
                          "m.yfje,m.sfje,coalesce(n.qcje,0) as qcje,round(m.yfje+"
                          "coalesce(n.qcje,0)-m.sfje+0.000,%4) as wfje from (select k_ghskh,"
                          "round(sum(k_yfje)+0.000,%4) as yfje,round(sum(k_sfje)+0.000,%4) as sfje "
                          "from jxc_ysyfk where k_type=? and k_rq>=? and k_rq<=?%3")
               .arg(partyColumns(side, QStringLiteral("a")), side.table, conditions)
               .arg(kStoredDecimals);
    binds << side.kType << filter.from << to << conditionBinds;
    if (!key.isEmpty()) {
        sql += QStringLiteral(" and (gl_djh like ? or k_note like ?)");
        const QString pattern = QStringLiteral("%") + key + QStringLiteral("%");
        binds << pattern << pattern;
    }
    sql += QStringLiteral(" group by k_ghskh) m left outer join (select k_ghskh,k_ljje as qcje "
                          "from jxc_ysyfk where id in ");
    sql += lastRowIds(side, filter.from, false, conditions, conditionBinds, binds);
    sql += QStringLiteral(") n on m.k_ghskh=n.k_ghskh) b on a.%1=b.k_ghskh where a.%2=0")
               .arg(side.key, side.forbid);
    if (filter.hideZero)
        sql += QStringLiteral(" and wfje<>0");
    return sql + QStringLiteral(" order by k_ghskh");
}

bool hasGoodsLines(const LedgerReportKind& kind, const QString& number) {
    for (const QString& prefix : kind.docPrefixes)
        if (number.startsWith(prefix))
            return true;
    return false;
}

QString ledgerLinesSql() {
    return QStringLiteral("select * from jxc_goodslist where gl_djh=? order by id");
}

bool recomputeBalances(const LedgerReportKind& kind, const QString& party, bool partyGiven,
                       const QString& fromDate, Prompt& prompt, const RecomputeProgress& progress) {
    if (!prompt.ask(QStringLiteral("重新计算可能会修改期末应付金额，\r\n\r\n并且不可恢复。"
                                   "现在是否重新计算？")))
        return false;
    const PartySide& side = *kind.side;
    QVariantList binds;
    QString sql = QStringLiteral("select %1 from %2").arg(side.key, side.table);
    if (partyGiven) {
        sql += QStringLiteral(" where %1=?").arg(side.key);
        binds << party;
    }
    const QList<QSqlRecord> parties = selectRecords(sql + QStringLiteral(" order by id"), binds);
    // Party by party, each in its own transaction: an interruption keeps those done.
    const int total = int(parties.size());
    if (progress)
        progress(0, total);
    int done = 0;
    for (const QSqlRecord& r : parties) {
        rebalanceLedger(r.value(0).toString(), side.kType, fromDate);
        if (progress)
            progress(++done, total);
    }
    if (progress)
        progress(-1, -1);
    prompt.inform(QStringLiteral("重新计算完成！"));
    return true;
}
