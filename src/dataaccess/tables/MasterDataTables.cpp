/*
 * Builds the schema of the master-data tables (goods classes, goods, colours, units,
 * specifications, shelves, departments, suppliers and their types, zones, customers and their
 * types, warehouses, staff, customer prices and the plxx and barcode tables) as a list of table
 * definitions. Each definition is made by table() from a name, a column text holding one "name
 * type" pair per line, a list of SQL insert statements that seed default rows, and a list of index
 * column lists. The seeded rows refer to one another by code, so they work as one set.
 */
#include "dataaccess/Schema.h"

// Returns one TableDef per table in a single braced list, in the order written. Tables that need
// neither seeds nor indexes pass only the name and columns (jxc_tm, jxc_txm); those with seeds but
// no index list (colour, unit, specification, shelf, department, the two type tables, zone) stop
// after the seeds. jxc_txm's column text is a single line with no raw-string block. Index entries
// such as "kh_sn,g_sn" are comma-separated column lists in key order. In jxc_khbj that order
// serves lookups by customer first, then by goods item.
QList<TableDef> masterDataTables() {
    // The seed values are tied together by matching codes, so changing one means changing its
    // partners. The goods-class tree starts at '所有类别' with gc_cid 1 and gc_pid 0, and '默认类别' hangs
    // under it through gc_pid 1 with its own gc_cid 2. The discount-balancing goods row (g_sn
    // '00000000', g_jy 1) sits in that class through gc_cid 2 and names supplier '100001', which
    // is the seeded default supplier. The default customer's kt_sn '1000' is the seeded '零售客户'
    // type. The default staff row has ck_sn '-1' with ck_name '所有仓库' rather than the code of a
    // real warehouse. The main warehouse keeps its user names and codes as comma-terminated lists
    // ('admin,' and '100001,').
    return {
        table(QStringLiteral("jxc_goodsclass"), QStringLiteral(R"(
            gc_sn varchar (16)
            gc_name nvarchar (64)
            gc_jm varchar (32)
            gc_key int
            gc_pid int
            gc_cid int)"),
              {
                  QStringLiteral("insert into jxc_goodsclass (gc_name,gc_pid,gc_cid,gc_sn,gc_jm,"
                                 "gc_key) values ('所有类别',0,1,'','SYLB',1)"),
                  QStringLiteral("insert into jxc_goodsclass (gc_name,gc_pid,gc_cid,gc_sn,gc_jm,"
                                 "gc_key) values ('默认类别',1,2,'1000','MRLB',2)"),
              },
              {QStringLiteral("gc_sn"), QStringLiteral("gc_key")}),

        table(QStringLiteral("jxc_goods"), QStringLiteral(R"(
            g_sn varchar (32)
            g_name nvarchar (64)
            g_jm varchar (32)
            g_jj numeric(28,6)
            g_sj numeric(28,6)
            g_sj1 numeric(28,6)
            g_sj2 numeric(28,6)
            g_sj3 numeric(28,6)
            g_sj4 numeric(28,6)
            g_sj5 numeric(28,6)
            g_zdkc int
            g_tjsp bit
            g_sccs nvarchar (200)
            g_bz nvarchar (200)
            g_kc numeric(28,6)
            g_scjj numeric(28,6)
            g_cbj numeric(28,6)
            g_cgpl int
            g_xspl int
            g_jgpl int
            g_plpl int
            g_jy bit
            bl int
            g_sptm varchar (64)
            g_pjjj numeric(28,6)
            g_zbq varchar (64)
            g_dzll numeric(28,6)
            g_hyj numeric(28,6)
            g_tj numeric(28,6)
            g_tjqx bit
            g_ks varchar (32)
            g_js varchar (32)
            g_dxdz bit
            g_updatepos varchar (64)
            g_iszp bit
            g_zpjf numeric(28,6)
            g_zpck varchar (8)
            g_clxs numeric(28,6)
            g_yjlx nvarchar (64)
            g_tym nvarchar (64)
            g_sy bit
            g_tcje numeric(28,6)
            g_bzq numeric(28,6)
            g_tclb int
            g_tc numeric(28,6)
            g_tssp bit
            g_tsjf numeric(28,6)
            gc_cid int
            gc_sn varchar (16)
            dw_name nvarchar (64)
            gg_name nvarchar (128)
            color_name nvarchar (64)
            gg_jm varchar (64)
            color_jm varchar (64)
            hj_name nvarchar (64)
            ghs_sn varchar (8))"),
              // The discount-balancing item: disabled, so no picker ever offers it.
              {QStringLiteral(
                  "insert into jxc_goods (g_sn,g_name,g_jm,g_bz,g_jy,ghs_sn,gc_cid,g_dzll,"
                  "g_sccs,g_sptm,gc_sn,dw_name,gg_name,color_name,hj_name,"
                  "g_jj,g_sj,g_zdkc,g_tjsp,g_kc,g_scjj,g_cbj,g_cgpl,g_xspl,g_pjjj,g_hyj,g_tj,"
                  "g_tjqx,g_dxdz,g_iszp,g_zpjf,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5) values "
                  "('00000000','优惠商品','YHSP','在销售或进货有优惠时,平衡商品总额!',1,'100001',"
                  "2,1,'','','','','','','',0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0)")},
              {QStringLiteral("g_sn"), QStringLiteral("g_sptm"), QStringLiteral("gc_cid")}),

        table(QStringLiteral("jxc_color"), QStringLiteral(R"(
            color_sn varchar (8)
            color_name nvarchar (64)
            color_jm varchar (64)
            color_date varchar (32)
            color_click int)"),
              {
                  QStringLiteral("insert into jxc_color (color_sn,color_name,color_jm,color_date,"
                                 "color_click) values ('100001','红色','FXG','2012-01-01',0)"),
                  QStringLiteral("insert into jxc_color (color_sn,color_name,color_jm,color_date,"
                                 "color_click) values ('100002','蓝色','MKE B','2012-01-01',0)"),
              }),

        table(QStringLiteral("jxc_dw"), QStringLiteral(R"(
            dw_sn varchar (8)
            dw_name nvarchar (64))"),
              {
                  QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values ('100001','台')"),
                  QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values ('100002','套')"),
              }),

        table(QStringLiteral("jxc_ggxh"), QStringLiteral(R"(
            gg_sn varchar (8)
            gg_name nvarchar (64))"),
              {
                  QStringLiteral("insert into jxc_ggxh (gg_sn,gg_name) values ('100001','华硕')"),
                  QStringLiteral("insert into jxc_ggxh (gg_sn,gg_name) values ('100002','捷波')"),
              }),

        table(QStringLiteral("jxc_hjxx"), QStringLiteral(R"(
            hj_sn varchar (8)
            hj_name nvarchar (64)
            hj_wz nvarchar (32)
            hj_flag varchar (1))"),
              {QStringLiteral("insert into jxc_hjxx (hj_sn,hj_name,hj_wz,hj_flag) values "
                              "('100001','默认货架','默认位置','1')")}),

        table(
            QStringLiteral("jxc_dept"), QStringLiteral(R"(
            de_sn varchar (8)
            de_name nvarchar (16))"),
            {
                QStringLiteral("insert into jxc_dept (de_sn,de_name) values ('100001','默认部门')"),
                QStringLiteral("insert into jxc_dept (de_sn,de_name) values ('100002','生产部')"),
                QStringLiteral("insert into jxc_dept (de_sn,de_name) values ('100003','设备部')"),
                QStringLiteral("insert into jxc_dept (de_sn,de_name) values ('100004','工程部')"),
                QStringLiteral("insert into jxc_dept (de_sn,de_name) values ('100005','其他部门')"),
            }),

        table(QStringLiteral("jxc_ghsxx"), QStringLiteral(R"(
            ghs_sn varchar (8)
            ghs_name nvarchar (128)
            ghs_jm varchar (128)
            ghs_lxr nvarchar (32)
            ghs_tele varchar (64)
            ghs_address nvarchar (128)
            ghs_note text
            ghs_lwje numeric(28,6)
            ghs_default bit
            ghs_pl int
            ghs_forbid bit
            gt_name nvarchar (32)
            z_name nvarchar (32))"),
              {QStringLiteral(
                  "insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,ghs_address,"
                  "gt_name,z_name,ghs_note,ghs_lwje,ghs_default,ghs_pl,ghs_forbid) values "
                  "('100001','普通供货商','PTGHS','','','','','',"
                  "'普通供货商为一些零碎的,不固定的商品供货商',0,1,0,0)")},
              {QStringLiteral("ghs_sn")}),

        table(QStringLiteral("jxc_ghstype"), QStringLiteral(R"(
            gt_sn varchar (8)
            gt_name nvarchar (32)
            gt_default bit)"),
              {
                  QStringLiteral("insert into jxc_ghstype (gt_sn,gt_name,gt_default) values "
                                 "('100001','A级供货商',0)"),
                  QStringLiteral("insert into jxc_ghstype (gt_sn,gt_name,gt_default) values "
                                 "('100002','B级供货商',0)"),
                  QStringLiteral("insert into jxc_ghstype (gt_sn,gt_name,gt_default) values "
                                 "('100003','C级供货商',0)"),
              }),

        table(QStringLiteral("jxc_zone"), QStringLiteral(R"(
            z_sn varchar (8)
            z_name nvarchar (32)
            z_jm varchar (32)
            z_default bit)"),
              {
                  QStringLiteral("insert into jxc_zone (z_sn,z_name,z_jm,z_default) values "
                                 "('100001','省会地区','SHDQ',0)"),
                  QStringLiteral("insert into jxc_zone (z_sn,z_name,z_jm,z_default) values "
                                 "('100002','地市区域','DSDQ',0)"),
                  QStringLiteral("insert into jxc_zone (z_sn,z_name,z_jm,z_default) values "
                                 "('100003','其他区域','QTDQ',0)"),
              }),

        table(QStringLiteral("jxc_khxx"), QStringLiteral(R"(
            kh_sn varchar (8)
            kh_name nvarchar (128)
            kh_jm varchar (128)
            kh_lxr nvarchar (32)
            kh_tele varchar (64)
            kh_address nvarchar (128)
            kh_note text
            kh_lwje numeric(28,6)
            kh_default bit
            kh_pl int
            kh_forbid bit
            kt_sn varchar (8)
            kt_name nvarchar (32)
            z_name nvarchar (32))"),
              {QStringLiteral(
                  "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,kh_address,kh_note,"
                  "kt_name,z_name,kh_lwje,kh_default,kh_pl,kh_forbid,kt_sn) values "
                  "('100001','普通客户','PTKH','','','','','','',0,1,0,0,'1000')")},
              {QStringLiteral("kh_sn")}),

        table(QStringLiteral("jxc_khtype"), QStringLiteral(R"(
            kt_sn varchar (8)
            kt_name nvarchar (32)
            kt_default bit)"),
              {
                  QStringLiteral("insert into jxc_khtype (kt_sn,kt_name,kt_default) values "
                                 "('1000','零售客户',0)"),
                  QStringLiteral("insert into jxc_khtype (kt_sn,kt_name,kt_default) values "
                                 "('1001','一级',0)"),
                  QStringLiteral("insert into jxc_khtype (kt_sn,kt_name,kt_default) values "
                                 "('1002','二级',0)"),
                  QStringLiteral("insert into jxc_khtype (kt_sn,kt_name,kt_default) values "
                                 "('1003','三级',0)"),
                  QStringLiteral("insert into jxc_khtype (kt_sn,kt_name,kt_default) values "
                                 "('1004','四级',0)"),
                  QStringLiteral("insert into jxc_khtype (kt_sn,kt_name,kt_default) values "
                                 "('1005','五级',0)"),
              }),

        table(QStringLiteral("jxc_ckxx"), QStringLiteral(R"(
            ck_sn varchar (8)
            ck_name nvarchar (64)
            ck_jm varchar (32)
            ck_fzr varchar (32)
            ck_aname nvarchar (200)
            ck_asn varchar (200)
            ck_tele varchar (32)
            ck_address nvarchar (64)
            ck_note nvarchar (200)
            ck_default bit
            ck_pos bit)"),
              {QStringLiteral(
                  "insert into jxc_ckxx (ck_sn,ck_name,ck_jm,ck_fzr,ck_aname,ck_asn,ck_default,"
                  "ck_note,ck_pos) values "
                  "('100001','主仓库','ZCK','仓库管理员','admin,','100001,',1,'各种商品',0)")},
              {QStringLiteral("ck_sn")}),

        table(QStringLiteral("jxc_user"), QStringLiteral(R"(
            u_sn varchar (8)
            u_name nvarchar (32)
            u_jm varchar (32)
            u_duty nvarchar (32)
            u_tele varchar (32)
            u_address nvarchar (128)
            u_note nvarchar (200)
            u_tc numeric(28,6)
            u_cgpl int
            u_xspl int
            u_cg bit
            u_xs bit
            u_kc bit
            u_jy bit
            u_tcfs int
            u_zdlr numeric(28,6)
            u_tctxt nvarchar (8)
            ck_sn varchar (8)
            ck_name nvarchar (64)
            u_fdmc varchar (64))"),
              {QStringLiteral(
                  "insert into jxc_user (u_sn,u_name,u_jm,u_duty,u_tele,u_address,u_tc,u_cgpl,"
                  "u_xspl,u_cg,u_xs,u_kc,ck_sn,ck_name,u_jy,u_tcfs,u_zdlr,u_tctxt) values "
                  "('100001','默认员工','MRYG','','','',0,0,0,1,1,1,'-1','所有仓库',0,0,0,"
                  "'按销售额提成')")},
              {QStringLiteral("u_sn")}),

        table(QStringLiteral("jxc_khbj"), QStringLiteral(R"(
            g_sn varchar (32)
            kh_sn varchar (8)
            kb_dj numeric(28,6)
            kb_date varchar (32)
            kb_note nvarchar (32)
            a_name nvarchar (32))"),
              {}, {QStringLiteral("kh_sn,g_sn")}),

        table(QStringLiteral("jxc_plxx"), QStringLiteral(R"(
            g_sn varchar (32)
            pl_gsn varchar (32)
            pl_sl numeric(28,6)
            pl_note nvarchar (200)
            ck_sn varchar (8)
            a_name nvarchar (32))"),
              {}, {QStringLiteral("g_sn")}),

        table(QStringLiteral("jxc_tm"), QStringLiteral(R"(
            g_sn varchar (32)
            tm_sl numeric(28,6))")),

        table(QStringLiteral("jxc_txm"), QStringLiteral("tm_code varchar (64)")),
    };
}
