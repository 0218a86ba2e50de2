#include "dataaccess/DataAccess.h"
#include "dataaccess/ProductInfo.h"
#include "dataaccess/Schema.h"
#include "dataaccess/SetIdentity.h"

namespace {

QString tipSeed(const char* tip) {
    return QStringLiteral(
               "insert into jxc_mryt (mr_ts,mr_state,mr_rq) values ('%1','0','2011-1-1')")
        .arg(QString::fromUtf8(tip));
}

TableDef setIdentityTable() {
    TableDef def = addedLater(table(QStringLiteral("jxc_ztbs"), QStringLiteral(R"(
        zt_bs varchar (64)
        zt_hf varchar (64))")));
    def.dynamicSeed = [] { makeSetIdentity(); };
    return def;
}

} // namespace

QList<TableDef> systemTables() {
    const QString allRights(32, QLatin1Char('1'));

    TableDef company = table(QStringLiteral("jxc_company"), QStringLiteral(R"(
        c_sn varchar (8)
        c_name nvarchar (32)
        c_jc nvarchar (32)
        c_tele varchar (32)
        c_address nvarchar (128))"));
    company.dynamicSeed = [] {
        execSql(QStringLiteral("insert into jxc_company (c_sn,c_name,c_jc,c_tele) values "
                               "('100001',?,?,?)"),
                {productTitle, productShortTitle, makerTelephone});
    };

    return {
        table(QStringLiteral("jxc_skin"), QStringLiteral(R"(
            skin_name varchar (64)
            a_name nvarchar (32))"),
              {QStringLiteral(
                  "insert into jxc_skin (skin_name,a_name) values ('iMaginary','admin')")}),

        table(QStringLiteral("jxc_admin"), QStringLiteral(R"(
            a_sn varchar (8)
            a_name nvarchar (32)
            r_sn varchar (8)
            a_zreoje numeric(28,6)
            a_pwd varchar (32)
            a_fdmc varchar (64))"),
              {QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values "
                              "('100001','admin','100001','',0)")}),

        table(QStringLiteral("jxc_role"), QStringLiteral(R"(
            r_sn varchar (8)
            r_name nvarchar (32)
            cggl varchar (64)
            xsgl varchar (64)
            kcgl varchar (64)
            wlzk varchar (64)
            tjgl varchar (64)
            rcgl varchar (64)
            qtcz varchar (64))"),
              {QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,"
                              "qtcz) values ('100001','系统管理员','%1','%1','%1','%1','%1','%1',"
                              "'%1')")
                   .arg(allRights)}),

        company,

        table(QStringLiteral("jxc_log"), QStringLiteral(R"(
            log_time varchar (32)
            a_name nvarchar (32)
            log_note nvarchar (200))"),
              {}, {QStringLiteral("log_time")}),

        table(QStringLiteral("jxc_backup"), QStringLiteral(R"(
            back_auto bit
            back_sj int
            back_days int
            back_path nvarchar (200)
            back_exit bit)")),

        table(
            QStringLiteral("jxc_mryt"), QStringLiteral(R"(
            mr_ts nvarchar (200)
            mr_state varchar (1)
            mr_rq varchar (32))"),
            {
                tipSeed(
                    "同一个操作员不可以同时在不同的机器上登录，因为系统要记录下一些操作的操作员。"
                    "单据的单号中也有操作员的编号，如果同时登录可能会造成单据号的重复。"),
                tipSeed("商品的自动编号规则：例如商品编号5400012，其中54是该商品的类别号，00012是"
                        "该类商品的序号，由00001开始向后排。"),
                tipSeed(
                    "普通供货商是指那些零散的，或者是因为某种原因不能记录下具体信息的商品供应商，"
                    "统称为普通供货商。"),
                tipSeed(
                    "普通客户是指那些零散的，或者是因为某种原因不能记录下具体信息的客户,统称为普通"
                    "客户。"),
                tipSeed(
                    "系统中默认采用小单位，即以销售时的最小销售单位为准；采购进货时的进货单位也是以"
                    "最小单位为准。"),
                tipSeed("系统对商品成本价，采用加权平均算法! "),
            }),

        addedLater(table(QStringLiteral("jxc_nj"), QStringLiteral(R"(
            nj_jsrq varchar (16)
            nj_year varchar (16)
            nj_xm nvarchar (32)
            nj_ds int
            nj_sl numeric(28,6)
            nj_je numeric(28,6))"))),

        // The lines of audited requisitions a settlement removed, as they stood: a department
        // return of one of them is told from a return whose requisition was deleted by these
        // rows, and returns it come back at the value it took out (ly_zje). nj_year is the
        // settlement date, id2 the requisition line's id.
        addedLater(table(QStringLiteral("jxc_njly"), QStringLiteral(R"(
            nj_year varchar (16)
            gl_djh varchar (16)
            ly_rq varchar (32)
            id2 int
            g_sn varchar (32)
            ly_sl numeric(28,6)
            ly_dj numeric(28,6)
            ly_hhsl numeric(28,6)
            ly_qxsl numeric(28,6)
            ly_zje numeric(28,6))"),
                         {}, {QStringLiteral("id2")})),

        // The set's identity and the stamp of its data (dataaccess/SetIdentity.h): one row,
        // made with the set, or by the upgrade on a set of an older version.
        setIdentityTable(),

        // The record of the upgrade's recorded steps that ran on the set (engine/SchemaUpgrade.h):
        // sj_step the step's date, sj_rq when it ran.
        addedLater(table(QStringLiteral("jxc_sjjl"), QStringLiteral(R"(
            sj_step varchar (32)
            sj_rq varchar (32))"))),
    };
}
