#include "engine/SchemaUpgrade.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/Schema.h"
#include "dataaccess/Transaction.h"
#include "engine/AuditGuards.h"
#include "engine/Recost.h"
#include "engine/SettledRequisitions.h"

namespace {

// Adds a column an older layout lacks. A missing table raises.
void addColumn(const QString& table, const QString& column, const QString& type) {
    if (!hasColumn(table, column))
        execSql(QStringLiteral("alter table \"%1\" add column \"%2\" %3")
                    .arg(table, column, workingColumnType(type)));
}

void addColumns(const QString& table, const QString& type, const QStringList& columns) {
    for (const QString& c : columns)
        addColumn(table, c, type);
}

// Re-creates a table from its current definition while it holds no rows; a table with rows
// keeps them and gets the columns it lacks.
void recreateTable(const QString& table) {
    if (!tableExists(table) ||
        getScalar(QStringLiteral("select count(*) from \"%1\"").arg(table)) == QLatin1String("0")) {
        createTable(table);
        return;
    }
    for (const ColumnDef& c : tableDef(table).columns)
        addColumn(table, c.name, c.type);
}

void run(const char* sql) {
    execSql(QString::fromUtf8(sql));
}

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* n : list)
        out.append(QLatin1String(n));
    return out;
}

const QString xtcs = QStringLiteral("jxc_xtcs");

struct Step {
    const char* date;
    // The step's work is done when this column exists (null: the step always acts).
    const char* probeTable;
    const char* probeColumn;
    bool stamp;
    void (*apply)();
};

const Step kSteps[] = {
    {"2013-12-08", "jxc_skin", "a_name", true,
     [] {
         addColumn(QStringLiteral("jxc_skin"), QStringLiteral("a_name"),
                   QStringLiteral("varchar (32)"));
         run("update jxc_skin set a_name='admin'");
     }},
    {"2013-12-10", "jxc_bmlysp", "id2", true,
     [] {
         const QString lines = QStringLiteral("jxc_bmlysp");
         addColumn(lines, QStringLiteral("gl_djh2"), QStringLiteral("varchar (16)"));
         addColumn(lines, QStringLiteral("id2"), QStringLiteral("int"));
         addColumns(lines, QStringLiteral("numeric(28,6)"), names({"ly_hhsl", "ly_qxsl"}));
         run("update jxc_bmlysp set gl_djh2='',id2=id,ly_hhsl=0,ly_qxsl=0");
         addColumn(QStringLiteral("jxc_bmlyd"), QStringLiteral("ly_flag"), QStringLiteral("int"));
         run("update jxc_bmlyd set ly_flag=1 where substr(gl_djh,1,2)='LY'");
         run("update jxc_bmlyd set ly_flag=-1 where substr(gl_djh,1,2)='LT'");
     }},
    {"2015-02-21", "jxc_xtcs", "cs_djrq", true,
     [] {
         addColumn(xtcs, QStringLiteral("cs_djrq"), QStringLiteral("int"));
         run("update jxc_xtcs set cs_djrq=0");
     }},
    {"2015-02-22", nullptr, nullptr, true, [] { run("update jxc_goods set g_tclb=0,g_tc=0"); }},
    {"2015-02-27", "jxc_xtcs", "cs_hcj", true,
     [] {
         addColumn(xtcs, QStringLiteral("cs_hcj"), QStringLiteral("bit"));
         run("update jxc_xtcs set cs_hcj=0");
     }},
    {"2015-03-10", "jxc_xtcs", "cs_zjews", true,
     [] {
         addColumn(xtcs, QStringLiteral("cs_zjews"), QStringLiteral("bit"));
         run("update jxc_xtcs set cs_zjews=0");
     }},
    {"2015-03-12", "jxc_bsd", "id", true,
     [] {
         for (const QString& t : names({"jxc_bsd", "jxc_bssp", "jxc_byd", "jxc_bysp"}))
             recreateTable(t);
     }},
    {"2015-03-16", "jxc_xtcs", "cs_wxzf", true,
     [] {
         recreateTable(QStringLiteral("jxc_wxfk"));
         addColumn(xtcs, QStringLiteral("cs_wxzf"), QStringLiteral("bit"));
         addColumns(xtcs, QStringLiteral("varchar (64)"), names({"cs_mchid", "cs_key"}));
         run("update jxc_xtcs set cs_wxzf=0,cs_mchid='',cs_key=''");
         addColumn(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_zftype"),
                   QStringLiteral("varchar (32)"));
         addColumn(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_transactionid"),
                   QStringLiteral("varchar (64)"));
     }},
    {"2015-03-22", "jxc_xtcs", "cs_jews", true,
     [] {
         addColumn(xtcs, QStringLiteral("cs_jews"), QStringLiteral("int"));
         run("update jxc_xtcs set cs_jews=0");
     }},
    // The import catalogue holds only its seed rows, so it is always written afresh.
    {"2015-03-23", nullptr, nullptr, true, [] { createTable(QStringLiteral("jxc_import")); }},
    {"2015-03-24", "jxc_plxxtmp", "id", true,
     [] {
         run("update jxc_plxx set ck_sn='100001'");
         recreateTable(QStringLiteral("jxc_plxxtmp"));
     }},
    {"2015-04-22", "jxc_xtcs", "cs_bcqdy", true,
     [] {
         addColumns(xtcs, QStringLiteral("bit"),
                    names({"cs_bcqdy", "cs_cs001", "cs_cs002", "cs_cs003"}));
         run("update jxc_xtcs set cs_bcqdy=0,cs_cs001=0,cs_cs002=0,cs_cs003=0");
     }},
    {"2015-04-26", "jxc_xtcs", "cs_dysx", true,
     [] {
         addColumns(xtcs, QStringLiteral("int"),
                    names({"cs_dysx", "cs_cs004", "cs_cs005", "cs_cs006"}));
         run("update jxc_xtcs set cs_dysx=0,cs_cs004=0,cs_cs005=0,cs_cs006=0");
     }},
    {"2015-05-08", "jxc_user", "ck_sn", true,
     [] {
         addColumn(QStringLiteral("jxc_user"), QStringLiteral("ck_sn"),
                   QStringLiteral("varchar (8)"));
         addColumn(QStringLiteral("jxc_user"), QStringLiteral("ck_name"),
                   QStringLiteral("nvarchar (64)"));
         run("update jxc_user set ck_sn='-1',ck_name='所有仓库'");
     }},
    {"2015-10-08", "jxc_user", "u_jy", true,
     [] {
         addColumn(QStringLiteral("jxc_user"), QStringLiteral("u_jy"), QStringLiteral("bit"));
         run("update jxc_user set u_jy=0");
     }},
    {"2016-06-06", "jxc_goodslist", "gl_bz", true,
     [] {
         addColumn(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_bz"),
                   QStringLiteral("nvarchar (64)"));
     }},
    {"2016-06-09", "jxc_user", "u_tcfs", true,
     [] {
         addColumn(QStringLiteral("jxc_user"), QStringLiteral("u_tcfs"), QStringLiteral("int"));
         addColumn(QStringLiteral("jxc_user"), QStringLiteral("u_zdlr"),
                   QStringLiteral("numeric(28,6)"));
         addColumn(QStringLiteral("jxc_user"), QStringLiteral("u_tctxt"),
                   QStringLiteral("nvarchar (8)"));
         run("update jxc_user set u_tcfs=0,u_zdlr=0,u_tctxt='按销售额提成'");
     }},
    {"2016-06-16", "jxc_goodslist", "gl_fdmc", true,
     [] {
         addColumn(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_fdmc"),
                   QStringLiteral("nvarchar (128)"));
     }},
    {"2016-08-08", nullptr, nullptr, true, [] { recreateTable(QStringLiteral("jxc_jxchz")); }},
    {"2016-09-02", nullptr, nullptr, true, [] { recreateTable(QStringLiteral("jxc_nj")); }},
    {"2018-12-28", "jxc_goodsclass", "gc_key", true,
     [] {
         addColumn(QStringLiteral("jxc_goodsclass"), QStringLiteral("gc_key"),
                   QStringLiteral("int"));
         run("update jxc_goodsclass set gc_key=gc_cid");
         addColumns(xtcs, QStringLiteral("bit"),
                    names({"cs_cs007", "cs_cs008", "cs_cs009", "cs_cs010", "cs_cs011", "cs_cs012",
                           "cs_cs013", "cs_cs014"}));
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
     [] {
         addColumn(xtcs, QStringLiteral("cs_jhzk"), QStringLiteral("bit"));
         addColumn(xtcs, QStringLiteral("cs_zdzk"), QStringLiteral("numeric(28,6)"));
         run("update jxc_xtcs set cs_jhzk=0,cs_zdzk=0");
     }},
    {"2019-03-22", nullptr, nullptr, false,
     [] { run("update jxc_ysyfk set u_sn='100001' where u_sn=''"); }},
    {"2019-04-01", "jxc_xtcs", "cs_cs015", true,
     [] {
         addColumns(
             xtcs, QStringLiteral("bit"),
             names({"cs_cs015", "cs_cs016", "cs_cs017", "cs_cs018", "cs_cs019", "cs_cs020"}));
         run("update jxc_xtcs set cs_cs015=0,cs_cs016=0,cs_cs017=0,cs_cs018=0,cs_cs019=0,"
             "cs_cs020=0");
     }},
    {"2019-04-04", "jxc_jxchz", "id2", true,
     [] { addColumn(QStringLiteral("jxc_jxchz"), QStringLiteral("id2"), QStringLiteral("int")); }},
};

} // namespace

void upgradeDatabase() {
    Transaction tx;
    const QString applied = getScalar(QStringLiteral("select cs_employdate from jxc_xtcs"));
    for (const Step& step : kSteps) {
        const QString date = QLatin1String(step.date);
        if (!(applied < date))
            continue;
        if (step.stamp)
            execSql(QStringLiteral("update jxc_xtcs set cs_employdate=?"), {date});
        if (step.probeTable &&
            hasColumn(QLatin1String(step.probeTable), QLatin1String(step.probeColumn)))
            continue;
        step.apply();
    }
    // The price range a settled period's carried rows keep: sets settled before it was kept
    // carry their rows without it.
    addColumns(QStringLiteral("jxc_goodslist"), QStringLiteral("numeric(28,6)"),
               names({"gl_zdjj", "gl_zgjj"}));
    // A settlement's carried row brings its stock in from nothing; sets settled before kept
    // the carried figures as the row's opening too.
    execSql(QStringLiteral("update jxc_goodslist set gl_sqsl=0,gl_sqje=0 where gl_flag='qc' and "
                           "ghs_name=? and (gl_sqsl<>0 or gl_sqje<>0)"),
            {QString::fromUtf8(kCarriedForwardName)});
    // A table made before it was kept in the order of its key (the stock ledger in goods,
    // warehouse and date order; the costed document lines by goods item) is rewritten in that
    // order once.
    for (const TableDef& def : accountSetTables())
        if (!def.clusterKey.isEmpty() && tableExists(def.name) && !storedAsDefined(def))
            rebuildTable(def);
    // The register of handed-out document numbers, on a set made before it was kept.
    if (!tableExists(QStringLiteral("jxc_djyl")))
        createTable(QStringLiteral("jxc_djyl"));
    // The record of the requisition lines a settlement removed, on a set made before it was
    // kept: what the set's pending returns show of earlier settlements goes into it once.
    if (!tableExists(QStringLiteral("jxc_njly"))) {
        createTable(QStringLiteral("jxc_njly"));
        recordRequisitionsSettledEarlier();
    }
    createMissingIndexes();
    ensureServerFillFactor();
    MonthBalances::ensureTables();
    // Pending documents of several operators under one number get numbers of their own.
    repairSharedPendingNumbers();
    tx.commit();
}
