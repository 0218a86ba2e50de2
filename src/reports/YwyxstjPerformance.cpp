#include "reports/YwyxstjPerformance.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/SqlDialect.h"
#include "engine/Globals.h"
#include "engine/QueryPeriod.h"
#include "engine/Rights.h"
#include "reports/ReportQueries.h"

namespace {

QString money(const QString& expression) {
    return QStringLiteral("jround(%1,2)").arg(expression);
}

// Sums of the audited sales (or customer returns) of the period per `groupBy` column of
// their headers, among those the extra condition leaves; over most of the ledger's dates
// (`wide`) the headers are read in their own order rather than through their index by date.
QString headerSums(bool returns, const QString& groupBy, const QString& extra, QVariantList& binds,
                   const PerformanceFilter& f, bool wide) {
    const QString p = returns ? QStringLiteral("th") : QStringLiteral("ls");
    binds << f.from << reportPeriodEnd(f.to);
    return QStringLiteral("(select %1,sum(%2_yfje) as yfje,sum(%2_sfje) as sfje from %3 where "
                          "%2_status=1 and %5>=? and %5<=? %4group by %1)")
        .arg(groupBy, p, returns ? QStringLiteral("jxc_xsthd") : QStringLiteral("jxc_lsxsd"), extra,
             withoutIndex(returns ? QStringLiteral("th_xsrq") : QStringLiteral("ls_xsrq"), wide));
}

// Receipts (SK) and registrations (YS) of the period per `groupBy` column of the ledger,
// read in its own order when `wide`.
QString ledgerSums(const QString& groupBy, const QString& extra, QVariantList& binds,
                   const PerformanceFilter& f, bool wide) {
    binds << f.from << reportPeriodEnd(f.to);
    return QStringLiteral("(select %1,sum(case when k_djlx='SK' then k_sfje else 0 end) as skje,"
                          "sum(case when k_djlx='YS' then k_yfje else 0 end) as yskje from "
                          "jxc_ysyfk where (k_djlx='SK' or k_djlx='YS') and %3>=? and %3<=? "
                          "%2group by %1)")
        .arg(groupBy, extra, withoutIndex(QStringLiteral("k_rq"), wide));
}

} // namespace

QString performanceSql(const PerformanceFilter& f, QVariantList& binds) {
    const bool wide = !onServer(kWorkConnection) && ledgerPeriodIsWide(f.from, f.to);
    QVariantList b;
    const QString sales = headerSums(false, QStringLiteral("u_sn"), {}, b, f, wide);
    const QString returns = headerSums(true, QStringLiteral("u_sn"), {}, b, f, wide);
    const QString ledger = ledgerSums(QStringLiteral("u_sn"), {}, b, f, wide);
    // What the goods with a commission of their own sold, and earn, by kind. On a database
    // file their rows are found goods item by goods item from the kinds' index by goods,
    // rather than every row of the period tested for its goods item.
    b << f.from << reportPeriodEnd(f.to);
    const QString rows = onServer(kWorkConnection)
                             ? QStringLiteral("jxc_goodslist x join jxc_goods g on g.g_sn=x.g_sn")
                             : QStringLiteral("jxc_goods g cross join jxc_goodslist x indexed by "
                                              "ix_jxc_goodslist_5 on x.g_sn=g.g_sn");
    const QString own =
        QStringLiteral("(select x.u_name,"
                       "sum(case when g.g_tclb=1 then x.gl_zje else 0 end) as jea,"
                       "sum(case when g.g_tclb=2 then x.gl_zje else 0 end) as jeb,"
                       "sum(case when g.g_tclb=3 then x.gl_zje else 0 end) as jec,"
                       "sum(case when g.g_tclb=1 then x.gl_sl*g.g_tc else 0 end) as tca,"
                       "sum(case when g.g_tclb=2 then x.gl_zje*g.g_tc*0.01 else 0 end) as tcb,"
                       "sum(case when g.g_tclb=3 then x.gl_lr*g.g_tc*0.01 else 0 end) as tcc "
                       "from %1 where (x.gl_flag='xs' or x.gl_flag='xt') and x.gl_kdrq>=? and "
                       "x.gl_kdrq<=? and g.g_tclb in (1,2,3) group by x.u_name)")
            .arg(rows);
    // The gift lines' share, over the sales dated in the period whatever their state. Over
    // most of the ledger, on a database file, the lines are found goods item by goods item
    // (they are stored in goods order) rather than sale by sale.
    b << f.from << reportPeriodEnd(f.to);
    const QString giftLines =
        wide ? QStringLiteral("jxc_goods g cross join jxc_lsxssp l on l.g_sn=g.g_sn cross join "
                              "jxc_lsxsd h on h.gl_djh=l.gl_djh")
             : QStringLiteral("jxc_lsxssp l join jxc_lsxsd h on h.gl_djh=l.gl_djh join "
                              "jxc_goods g on g.g_sn=l.g_sn");
    QString gifts =
        QStringLiteral(
            "(select h.u_sn,"
            "sum(case when g.g_tclb=1 then l.ls_sl*g.g_tc else 0 end) as zptca,"
            "sum(case when g.g_tclb=3 then (l.ls_zje-l.ls_zcb)*g.g_tc*0.01 else 0 end) as zptcb "
            "from %1 where l.t_zp='(赠品)' and h.ls_xsrq>=? and h.ls_xsrq<=? and "
            "g.g_tclb in (1,3) ")
            .arg(giftLines);
    if (warehousesBound()) {
        gifts += QStringLiteral("and h.ck_sn in (select ck_sn from jxc_ckxx where ck_asn "
                                "like ?) ");
        b << QStringLiteral("%") + operatorSn + QStringLiteral("%");
    }
    gifts += QStringLiteral("group by h.u_sn)");

    const QString yfje = QStringLiteral("coalesce(s.yfje,0)");
    const QString thje = QStringLiteral("(-1*coalesce(t.yfje,0))");
    const QString hjje = QStringLiteral("(%1-%2)").arg(yfje, thje);
    const QString sfje = QStringLiteral("(coalesce(s.sfje,0)+coalesce(t.sfje,0)+"
                                        "coalesce(k.skje,0)-coalesce(k.yskje,0))");
    const QString tcje =
        QStringLiteral("((%1-coalesce(o.jea,0)-coalesce(o.jeb,0)-coalesce(o.jec,0))*"
                       "coalesce(u.u_tc,0)*0.01+coalesce(o.tca,0)+coalesce(o.tcb,0)+"
                       "coalesce(o.tcc,0)-coalesce(z.zptca,0)-coalesce(z.zptcb,0))")
            .arg(sfje);
    QString sql =
        QStringLiteral("select u.u_sn,u.u_name,u.u_tc,%1 as yfje,%2 as thje,%3 as hjje,"
                       "%4 as sfje,%5 as wfje,%6 as tcje from jxc_user u "
                       "left join %7 s on s.u_sn=u.u_sn left join %8 t on t.u_sn=u.u_sn "
                       "left join %9 k on k.u_sn=u.u_sn ")
            .arg(money(yfje), money(thje), money(hjje), money(sfje),
                 money(hjje + QLatin1Char('-') + sfje), money(tcje), sales, returns, ledger);
    sql += QStringLiteral("left join %1 o on o.u_name=u.u_name left join %2 z on z.u_sn=u.u_sn "
                          "where u.u_name<>'' ")
               .arg(own, gifts);
    binds << b;
    if (f.employee != u"-1") {
        sql += QStringLiteral("and u.u_sn=? ");
        binds << f.employee;
    }
    return sql + QStringLiteral("order by u.u_sn");
}

QString customerAmountsSql(const QString& employeeSn, const QString& from, const QString& to,
                           QVariantList& binds) {
    const PerformanceFilter f{from, to, employeeSn};
    const bool wide = !onServer(kWorkConnection) && ledgerPeriodIsWide(from, to);
    const QString ofEmployee = QStringLiteral("and u_sn=? ");
    QVariantList b;
    const QString sales = headerSums(false, QStringLiteral("kh_sn"), ofEmployee, b, f, wide);
    b << employeeSn;
    const QString returns = headerSums(true, QStringLiteral("kh_sn"), ofEmployee, b, f, wide);
    b << employeeSn;
    const QString ledger = ledgerSums(QStringLiteral("k_ghskh"), ofEmployee, b, f, wide);
    b << employeeSn;
    // Returns refund negative amounts: -thsfje is what was paid back.
    const QString hjje = QStringLiteral("(coalesce(s.yfje,0)+coalesce(t.yfje,0))");
    const QString sfje = QStringLiteral("(coalesce(s.sfje,0)+coalesce(t.sfje,0)+"
                                        "coalesce(k.skje,0)-coalesce(k.yskje,0))");
    binds << b;
    return QStringLiteral("select c.kh_sn,c.kh_name,%1 as hjje,%2 as sfje,%3 as wfje from "
                          "jxc_khxx c left join %4 s on s.kh_sn=c.kh_sn left join %5 t on "
                          "t.kh_sn=c.kh_sn left join %6 k on k.k_ghskh=c.kh_sn order by c.id")
        .arg(money(hjje), money(sfje), money(hjje + QLatin1Char('-') + sfje), sales, returns,
             ledger);
}
