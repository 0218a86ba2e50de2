#include "dataaccess/Schema.h"

namespace {

QString importSeed(const char* fieldId, const char* fieldName, const char* tableName) {
    return QStringLiteral("insert into jxc_import (i_fieldid,i_fieldname,i_tablename) values "
                          "('%1','%2','%3')")
        .arg(QString::fromUtf8(fieldId), QString::fromUtf8(fieldName),
             QString::fromUtf8(tableName));
}

// The stock ledger. Re-costing walks one goods item in one warehouse by date and id, and
// rewrites the running columns of every row it passes: the rows are stored in that order, so
// a walk over a long history reads and writes a run of neighbouring pages instead of a page
// per row. Unposting finds the rows of a document and single rows by id; reports select
// date ranges. A row the period settlement carries forward keeps in gl_zdjj and gl_zgjj the
// lowest and highest unit price the stock on hand was built from.
TableDef stockLedger() {
    TableDef ledger =
        table(QStringLiteral("jxc_goodslist"), QStringLiteral(R"(
            gl_flag varchar (8)
            gl_djh varchar (16)
            gl_kdrq varchar (32)
            g_sn varchar (32)
            g_name nvarchar (64)
            g_jm varchar (32)
            dw_name nvarchar (64)
            gl_dj numeric(28,6)
            gl_cbj numeric(28,6)
            gl_zcb numeric(28,6)
            gl_sl numeric(28,6)
            gl_dzl numeric(28,6)
            gl_zje numeric(28,6)
            gl_lr numeric(28,6)
            gl_kc numeric(28,6)
            gl_pjjj numeric(28,6)
            gl_kczje numeric(28,6)
            gl_sqsl numeric(28,6)
            gl_sqje numeric(28,6)
            gl_checker nvarchar (32)
            gl_chkrq varchar (32)
            u_name nvarchar (32)
            a_name nvarchar (32)
            ck_sn varchar (8)
            ck_name nvarchar (64)
            ghs_sn varchar (8)
            ghs_name nvarchar (128)
            gg_name nvarchar (64)
            color_name nvarchar (64)
            gl_sysl numeric(28,6)
            id2 int
            gl_djh2 varchar (16)
            gl_fdmc nvarchar (128)
            gl_note nvarchar (200)
            gl_bz nvarchar (64)
            gl_dqkc numeric(28,6)
            t_ph nvarchar (64)
            t_zp nvarchar (16)
            t_scrq varchar (16)
            g_xlh text
            gl_zdjj numeric(28,6)
            gl_zgjj numeric(28,6))"),
              {},
              {// Rows by id. The query views read a document kind's rows in id order testing kind,
               // supplier, number (and warehouse and date, which every index of the table holds)
               // here, and count and total a set of rows given by id from it alone.
               QStringLiteral("id,gl_flag,ghs_sn,gl_djh,gl_sl,gl_zje"), QStringLiteral("gl_djh"),
               QStringLiteral("gl_kdrq"),
               // The query views of a document kind over a period find the kind's rows and count
               // and total them from this index alone, without reading the rows.
               QStringLiteral("gl_flag,gl_kdrq,ghs_sn,ck_sn,gl_djh,gl_sl,gl_zje"),
               // The kind's rows totalled by goods item over most of the ledger: read in goods
               // order, a group at a time, without sorting them.
               QStringLiteral("gl_flag,g_sn,gl_kdrq,ghs_sn,ck_sn,gl_sl,gl_zje"),
               // The rows without a goods name, which the movement detail leaves out: its count
               // finds them here instead of reading every row of the period.
               QStringLiteral("gl_kdrq where g_name is null"),
               // One partner's rows of a kind, newest first (the report lists of one customer,
               // supplier or department): found among its own rows, not among every partner's.
               QStringLiteral("ghs_sn,gl_flag,id,gl_djh")});
    ledger.clusterKey = {QStringLiteral("g_sn"), QStringLiteral("ck_sn"),
                         QStringLiteral("gl_kdrq")};
    return ledger;
}

} // namespace

QList<TableDef> ledgerTables() {
    return {
        stockLedger(),

        table(QStringLiteral("jxc_kcsp"), QStringLiteral(R"(
            kc_sl numeric(28,6)
            kc_cbj numeric(28,6)
            kc_xssl numeric(28,6)
            kc_jgsl numeric(28,6)
            kc_scsl numeric(28,6)
            kc_sccb numeric(28,6)
            g_sn varchar (32)
            ck_sn varchar (8)
            kc_zje numeric(28,6))"),
              {}, {QStringLiteral("g_sn,ck_sn")}),

        // Running balances walk one party by date and id.
        table(QStringLiteral("jxc_ysyfk"), QStringLiteral(R"(
            gl_djh varchar (16)
            k_rq varchar (32)
            k_fkfs varchar (32)
            k_yfje numeric(28,6)
            k_sfje numeric(28,6)
            k_qcje numeric(28,6)
            k_yhje numeric(28,6)
            k_ljje numeric(28,6)
            k_flag int
            k_type varchar (4)
            k_djlx varchar (4)
            k_djtxt nvarchar (16)
            gl_djh2 varchar (16)
            k_note nvarchar (200)
            u_sn varchar (8)
            a_name nvarchar (32)
            k_ghskh varchar (8))"),
              {}, {QStringLiteral("k_type,k_ghskh,k_rq,id"), QStringLiteral("gl_djh")}),

        addedLater(table(QStringLiteral("jxc_wxfk"), QStringLiteral(R"(
            gl_djh varchar (16)
            auth_code varchar (32)
            out_trade_no varchar (32)
            total_fee numeric(28,6)
            refund_fee numeric(28,6)
            mch_create_ip varchar (16)
            service varchar (64)
            out_refund_no varchar (32)
            err_code varchar (32)
            err_msg nvarchar (32)
            refund_id varchar (64)
            trade_type varchar (32)
            transaction_id varchar (64)
            out_transaction_id varchar (64)
            mch_id varchar (32)
            time_end varchar (32)
            wx_flag varchar (4)
            wx_time varchar (32)
            a_name nvarchar (32))"),
                         {}, {QStringLiteral("gl_djh")})),

        table(QStringLiteral("jxc_tempspxf"), QStringLiteral(R"(
            g_sn varchar (32)
            ts_dj numeric(28,6)
            ts_cbj numeric(28,6)
            ts_zcb numeric(28,6)
            ts_sl numeric(28,6)
            ts_je numeric(28,6)
            ts_tax numeric(28,6)
            ts_taxdj numeric(28,6)
            ts_taxje numeric(28,6)
            ts_lsj numeric(28,6)
            ts_zje numeric(28,6)
            a_name nvarchar (32)
            ts_dzl numeric(28,6)
            ts_zhdj numeric(28,6)
            ts_note nvarchar (200)
            t_zp nvarchar (16)
            ghs_sn varchar (8)
            t_ddh varchar (32)
            t_ph varchar (64)
            t_scrq varchar (16)
            gl_djh2 varchar (16)
            hy_sn varchar (8)
            g_xlh text)"),
              {}, {QStringLiteral("a_name")}),

        addedLater(table(QStringLiteral("jxc_jxchz"), QStringLiteral(R"(
            g_sn varchar (32)
            hz_txt1 nvarchar (32)
            hz_txt2 nvarchar (32)
            id2 int
            hz_flag varchar (4)
            hz_kc numeric(28,6)
            hz_kczje numeric(28,6)
            hz_rksl numeric(28,6)
            hz_rkzje numeric(28,6)
            hz_cksl numeric(28,6)
            hz_ckzje numeric(28,6)
            hz_glkc numeric(28,6)
            hz_glkczje numeric(28,6)
            a_name nvarchar (32))"),
                         {}, {QStringLiteral("a_name,g_sn")})),

        addedLater(table(QStringLiteral("jxc_plxxtmp"), QStringLiteral(R"(
            g_sn varchar (32)
            pl_gsn varchar (32)
            ck_sn varchar (8)
            pl_sl numeric(28,6)
            pl_note nvarchar (200)
            a_name nvarchar (32))"))),

        table(QStringLiteral("jxc_scjgdpltmp"), QStringLiteral(R"(
            gl_djh varchar (16)
            g_sn varchar (32)
            pl_gsn varchar (32)
            pl_sl numeric(28,6)
            pl_dj numeric(28,6)
            pl_cb numeric(28,6)
            pl_zsl numeric(28,6)
            pl_zcb numeric(28,6)
            pl_note nvarchar (200)
            pl_flag varchar (1)
            ck_sn varchar (8)
            a_name nvarchar (32))")),

        addedLater(table(QStringLiteral("jxc_import"), QStringLiteral(R"(
            i_fieldid varchar (32)
            i_fieldname varchar (32)
            i_tablename varchar (32))"),
                         {
                             importSeed("g_sn", "商品编号", "jxc_goods"),
                             importSeed("g_name", "商品名称", "jxc_goods"),
                             importSeed("dw_name", "单位", "jxc_goods"),
                             importSeed("gg_name", "规格型号", "jxc_goods"),
                             importSeed("color_name", "颜色", "jxc_goods"),
                             importSeed("g_jj", "预设进价", "jxc_goods"),
                             importSeed("g_sj", "预设售价", "jxc_goods"),
                             importSeed("g_sj1", "一级价格", "jxc_goods"),
                             importSeed("g_sj2", "二级价格", "jxc_goods"),
                             importSeed("g_sj3", "三级价格", "jxc_goods"),
                             importSeed("g_sj4", "四级价格", "jxc_goods"),
                             importSeed("g_sj5", "五级价格", "jxc_goods"),
                             importSeed("g_lsj", "零售价", "jxc_goods"),
                             importSeed("g_pjjj", "成本均价", "jxc_goods"),
                             importSeed("g_hyj", "成本总额", "jxc_goods"),
                             importSeed("g_zdkc", "最低库存", "jxc_goods"),
                             importSeed("g_kc", "期初库存", "jxc_goods"),
                             importSeed("g_sptm", "商品条码", "jxc_goods"),
                             importSeed("hj_name", "所在货架", "jxc_goods"),
                             importSeed("g_sccs", "生产厂商", "jxc_goods"),
                             importSeed("g_bz", "备注", "jxc_goods"),
                             importSeed("ghs_name", "供货商名称", "jxc_ghsxx"),
                             importSeed("ghs_lxr", "联系人", "jxc_ghsxx"),
                             importSeed("ghs_tele", "联系电话", "jxc_ghsxx"),
                             importSeed("ghs_lwje", "期初应付", "jxc_ghsxx"),
                             importSeed("gt_name", "供货商类型", "jxc_ghsxx"),
                             importSeed("z_name", "所属地区", "jxc_ghsxx"),
                             importSeed("ghs_address", "联系地址", "jxc_ghsxx"),
                             importSeed("ghs_note", "备注", "jxc_ghsxx"),
                             importSeed("kh_name", "客户名称", "jxc_khxx"),
                             importSeed("kh_lxr", "联系人", "jxc_khxx"),
                             importSeed("kh_tele", "联系电话", "jxc_khxx"),
                             importSeed("kh_lwje", "期初应收", "jxc_khxx"),
                             importSeed("kt_name", "客户类型", "jxc_khxx"),
                             importSeed("z_name", "所属地区", "jxc_khxx"),
                             importSeed("kh_address", "联系地址", "jxc_khxx"),
                             importSeed("kh_note", "备注", "jxc_khxx"),
                         })),

        table(QStringLiteral("jxc_importchk"), QStringLiteral(R"(
            i_fieldid varchar (32)
            i_excelfield varchar (64)
            i_sele bit
            i_image int)")),

        table(QStringLiteral("jxc_importdata"), QStringLiteral(R"(
            id_exceldata varchar (128)
            id_status varchar (64)
            id_sele bit
            id_image int)")),
    };
}
