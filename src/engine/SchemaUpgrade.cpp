#include "engine/SchemaUpgrade.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Schema.h"
#include "dataaccess/Transaction.h"
#include "engine/AuditGuards.h"
#include "engine/Recost.h"
#include "engine/SettledPeriod.h"
#include "engine/SettledRequisitions.h"
#include "engine/StockQuantities.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QSet>
#include <QSqlRecord>

namespace {

void run(const char* sql) {
    execSql(QString::fromUtf8(sql));
}

// Re-creates a table from its definition while it holds no rows: its counter starts again.
void recreateIfEmpty(const QString& table) {
    if (getScalar(QStringLiteral("select 1 from \"%1\" limit 1").arg(table)).isEmpty())
        createTable(table);
}

// A step of the layouts the schema stamp counts. Its date goes into the stamp (unless `stamp`
// is false) when the stamp is older; its values are filled only on a set that lacked the probe
// column before the upgrade, or always when it has none. The columns and tables it brought come
// from the registry (completeSchema); a step that brought nothing else has no `apply`.
struct Step {
    const char* date;
    const char* probeTable;
    const char* probeColumn;
    bool stamp;
    void (*apply)();
};

const Step kSteps[] = {
    {"2013-12-08", "jxc_skin", "a_name", true, [] { run("update jxc_skin set a_name='admin'"); }},
    {"2013-12-10", "jxc_bmlysp", "id2", true,
     [] {
         run("update jxc_bmlysp set gl_djh2='',id2=id,ly_hhsl=0,ly_qxsl=0");
         run("update jxc_bmlyd set ly_flag=1 where substr(gl_djh,1,2)='LY'");
         run("update jxc_bmlyd set ly_flag=-1 where substr(gl_djh,1,2)='LT'");
     }},
    {"2015-02-21", "jxc_xtcs", "cs_djrq", true, [] { run("update jxc_xtcs set cs_djrq=0"); }},
    {"2015-02-22", nullptr, nullptr, true, [] { run("update jxc_goods set g_tclb=0,g_tc=0"); }},
    {"2015-02-27", "jxc_xtcs", "cs_hcj", true, [] { run("update jxc_xtcs set cs_hcj=0"); }},
    {"2015-03-10", "jxc_xtcs", "cs_zjews", true, [] { run("update jxc_xtcs set cs_zjews=0"); }},
    // The loss and overflow documents' tables.
    {"2015-03-12", "jxc_bsd", "id", true, nullptr},
    {"2015-03-16", "jxc_xtcs", "cs_wxzf", true,
     [] { run("update jxc_xtcs set cs_wxzf=0,cs_mchid='',cs_key=''"); }},
    {"2015-03-22", "jxc_xtcs", "cs_jews", true, [] { run("update jxc_xtcs set cs_jews=0"); }},
    // The import catalogue holds only its seed rows, so it is always written afresh.
    {"2015-03-23", nullptr, nullptr, true, [] { createTable(QStringLiteral("jxc_import")); }},
    {"2015-03-24", "jxc_plxxtmp", "id", true, [] { run("update jxc_plxx set ck_sn='100001'"); }},
    {"2015-04-22", "jxc_xtcs", "cs_bcqdy", true,
     [] { run("update jxc_xtcs set cs_bcqdy=0,cs_cs001=0,cs_cs002=0,cs_cs003=0"); }},
    {"2015-04-26", "jxc_xtcs", "cs_dysx", true,
     [] { run("update jxc_xtcs set cs_dysx=0,cs_cs004=0,cs_cs005=0,cs_cs006=0"); }},
    {"2015-05-08", "jxc_user", "ck_sn", true,
     [] { run("update jxc_user set ck_sn='-1',ck_name='所有仓库'"); }},
    {"2015-10-08", "jxc_user", "u_jy", true, [] { run("update jxc_user set u_jy=0"); }},
    {"2016-06-06", "jxc_goodslist", "gl_bz", true, nullptr},
    {"2016-06-09", "jxc_user", "u_tcfs", true,
     [] { run("update jxc_user set u_tcfs=0,u_zdlr=0,u_tctxt='按销售额提成'"); }},
    {"2016-06-16", "jxc_goodslist", "gl_fdmc", true, nullptr},
    {"2016-08-08", nullptr, nullptr, true, [] { recreateIfEmpty(QStringLiteral("jxc_jxchz")); }},
    {"2016-09-02", nullptr, nullptr, true, [] { recreateIfEmpty(QStringLiteral("jxc_nj")); }},
    {"2018-12-28", "jxc_goodsclass", "gc_key", true,
     [] {
         run("update jxc_goodsclass set gc_key=gc_cid");
         run("update jxc_xtcs set cs_cs007=0,cs_cs008=0,cs_cs009=0,cs_cs010=0,cs_cs011=0,"
             "cs_cs012=0,cs_cs013=1,cs_cs014=0");
         createTable(QStringLiteral("jxc_import"));
     }},
    {"2019-03-06", nullptr, nullptr, true,
     [] {
         run("update jxc_ysyfk set u_sn='100001' where u_sn='' or u_sn is null");
         run("update jxc_ysyfk_dj set u_sn='100001' where u_sn='' or u_sn is null");
     }},
    {"2019-03-16", "jxc_xtcs", "cs_jhzk", true,
     [] { run("update jxc_xtcs set cs_jhzk=0,cs_zdzk=0"); }},
    {"2019-03-22", nullptr, nullptr, false,
     [] { run("update jxc_ysyfk set u_sn='100001' where u_sn=''"); }},
    {"2019-04-01", "jxc_xtcs", "cs_cs015", true,
     [] {
         run("update jxc_xtcs set cs_cs015=0,cs_cs016=0,cs_cs017=0,cs_cs018=0,cs_cs019=0,"
             "cs_cs020=0");
     }},
    {"2019-04-04", "jxc_jxchz", "id2", true, nullptr},
};

// A step of this version's own changes to values, after the stamp's last date. It runs once
// on a set whose jxc_sjjl holds no row of its date, and is recorded there; with a probe table
// it acts only on a set that lacked that table before the upgrade made it. It must change
// nothing when run on a set that needs nothing.
struct RecordedStep {
    const char* date; // "yyyy-MM-dd HH:mm", unique
    const char* probeTable;
    void (*apply)();
};

const RecordedStep kRecordedSteps[] = {
    // Pending documents of several operators under one number, kept before numbers were
    // reserved in jxc_djyl, get numbers of their own.
    {"2026-12-14 20:09", "jxc_djyl", [] { repairSharedPendingNumbers(); }},
    // The requisition lines the settlements removed before jxc_njly kept them: what the set's
    // pending returns show of them.
    {"2026-12-15 10:05", "jxc_njly", [] { recordRequisitionsSettledEarlier(); }},
    // A settlement's carried row brings its stock in from nothing; sets settled before kept
    // the carried figures as the row's opening too.
    {"2026-12-15 10:53", nullptr,
     [] {
         execSql(QStringLiteral("update jxc_goodslist set gl_sqsl=0,gl_sqje=0 where "
                                "gl_flag='qc' and ghs_name=? and (gl_sqsl<>0 or gl_sqje<>0)"),
                 {QString::fromUtf8(kCarriedForwardName)});
     }},
    // Stock quantities posted before they were rounded where written keep binary crumbs
    // (-2.78e-17 for 0.3 - 0.1 - 0.2): they are stored without them, at the six places a
    // quantity column keeps, so that no digit the set's decimals once allowed is lost.
    {"2026-12-16 09:06", nullptr, [] { clearQuantityCrumbs(); }},
    // The stock rows keep their pair's stock value beside the quantity.
    {"2026-12-16 12:00", nullptr, [] { keepStockValueFromLedger(); }},
    // Settlements archived their amounts as summed, binary crumbs and all: they are stored
    // without them.
    {"2026-12-16 13:30", nullptr, [] { clearArchivedAmountCrumbs(); }},
    // Rows an older version wrote in front of a settlement's carried row move after it.
    {"2026-12-17 12:00", nullptr, [] { carriedRowsFirst(); }},
};

// Whether the step acts: it has no probe, or the set lacks the probe.
bool lacks(const char* table, const char* column) {
    if (!table)
        return true;
    return column ? !hasColumn(QLatin1String(table), QLatin1String(column))
                  : !tableExists(QLatin1String(table));
}

// The steps after the set's stamp and those not yet recorded, with whether each acts, read
// before anything changes.
struct Chosen {
    QList<const Step*> stamped;
    QList<const RecordedStep*> pending;
    QSet<const void*> acting;

    bool empty() const { return stamped.isEmpty() && pending.isEmpty(); }
};

Chosen chooseSteps() {
    Chosen chosen;
    const QString applied = getScalar(QStringLiteral("select cs_employdate from jxc_xtcs"));
    for (const Step& step : kSteps) {
        if (!(applied < QLatin1String(step.date)))
            continue;
        chosen.stamped << &step;
        if (lacks(step.probeTable, step.probeColumn))
            chosen.acting << &step;
    }
    QSet<QString> recorded;
    if (tableExists(QStringLiteral("jxc_sjjl")))
        for (const QSqlRecord& r : selectRecords(QStringLiteral("select sj_step from jxc_sjjl")))
            recorded.insert(r.value(0).toString());
    for (const RecordedStep& step : kRecordedSteps) {
        if (recorded.contains(QLatin1String(step.date)))
            continue;
        chosen.pending << &step;
        if (lacks(step.probeTable, nullptr))
            chosen.acting << &step;
    }
    return chosen;
}

} // namespace

bool upgradeDue() {
    return !chooseSteps().empty() || !schemaComplete();
}

void upgradeDatabase() {
    if (!upgradeDue())
        return;
    Transaction tx;
    // Which steps act is read again inside the transaction (another program may have upgraded
    // the set meanwhile), before the registry's tables and columns are made.
    const Chosen chosen = chooseSteps();

    completeSchema();

    for (const Step* step : chosen.stamped) {
        if (step->stamp)
            execSql(QStringLiteral("update jxc_xtcs set cs_employdate=?"),
                    {QLatin1String(step->date)});
        if (step->apply && chosen.acting.contains(step))
            step->apply();
    }
    const QString now = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const RecordedStep* step : chosen.pending) {
        if (chosen.acting.contains(step))
            step->apply();
        execSql(QStringLiteral("insert into jxc_sjjl (sj_step,sj_rq) values (?,?)"),
                {QLatin1String(step->date), now});
    }
    tx.commit();
}
