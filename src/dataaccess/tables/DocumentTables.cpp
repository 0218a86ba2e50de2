/*
 * Builds the definitions of the document tables and of the number register, each from a table
 * name, a block of column lines and a list of index entries, through `table()` and sometimes
 * `addedLater()`. Header tables take their index entries from `headerIndexes` and line tables from
 * `lineIndexes`, so the index layout of a kind of table is set in one place. `documentTables`
 * first builds the whole list, then walks it once to give two named line tables a cluster key
 * through `storeByGoods`. A table's indexes therefore come from the helper it was built with,
 * unless that later pass overwrites them.
 */
#include "dataaccess/Schema.h"

namespace {

// Lines are looked up by document number (and the entering operator) and by goods.
QStringList lineIndexes() {
    // Two entries: the first names two columns, gl_djh then a_name, and the second names g_sn
    // alone. Every line table built with `lineIndexes()` starts from these same two entries.
    return {QStringLiteral("gl_djh,a_name"), QStringLiteral("g_sn")};
}

// Sale and customer-return lines carry the cost of their goods, which a re-costing walk
// rewrites on every later line of each goods item it passes: they are stored by goods item
// and document, so those lines lie on a few neighbouring pages instead of a page each. A
// document's lines are found by number, single lines by id.
void storeByGoods(TableDef& lines) {
    // The order gives the rows of one g_sn value side by side, sorted by gl_djh within it.
    // Swapping the two names would sort by document first and spread each goods item's lines apart
    // again.
    lines.clusterKey = {QStringLiteral("g_sn"), QStringLiteral("gl_djh")};
    // The list is assigned, not appended to, so it replaces what `lineIndexes()` gave the table.
    // The lone g_sn entry is dropped because the cluster key already leads with g_sn, and "id" is
    // added. A later change to `lineIndexes()` therefore never reaches the tables passed through
    // here.
    lines.indexes = {QStringLiteral("gl_djh,a_name"), QStringLiteral("id")};
}

// Headers are looked up by document number, by date and, where they have one, by party.
QStringList headerIndexes(const QString& dateColumn, const QString& partyColumn = {}) {
    // The number column always comes first and the date column second. For example,
    // `headerIndexes("j_jhrq", "ghs_sn")` gives {"gl_djh", "j_jhrq", "ghs_sn"}, while
    // `headerIndexes("db_dbrq")` gives only {"gl_djh", "db_dbrq"}.
    QStringList out{QStringLiteral("gl_djh"), dateColumn};
    // An empty party column, whether left out or passed in, adds no third entry. A party column
    // may itself name several columns, as "k_type,k_ghskh" does for jxc_ysyfk_dj, and then it
    // stays one entry.
    if (!partyColumn.isEmpty())
        out.append(partyColumn);
    // The result holds two or three entries, never fewer, because the number and date entries are
    // added unconditionally.
    return out;
}

// Every document number handed out, with the operator it was given to; yl_zt 1 once a saved
// document carries it. Kept through settlements and clearing, so that no number is handed out
// twice.
TableDef numberRegister() {
    // Built with `table()` like the document tables and wrapped in `addedLater()`, with two index
    // entries: gl_djh alone, and a_name together with yl_zt. The third argument is an empty brace
    // list here, as it is for every table in this file.
    TableDef def =
        addedLater(table(QStringLiteral("jxc_djyl"), QStringLiteral(R"(
        gl_djh varchar (16)
        a_name nvarchar (32)
        yl_time varchar (32)
        yl_zt bit)"),
                         {}, {QStringLiteral("gl_djh"), QStringLiteral("a_name,yl_zt")}));
    // The flag is set on the finished definition after `table()` and `addedLater()` return. In
    // this file only this definition sets it; every other table keeps whatever `table()` gave it.
    def.keptThroughClearing = true;
    // Returned by value into the initializer list of `documentTables`, where it is the last entry.
    return def;
}

} // namespace

// Returns the definitions in one fixed order, with the number register last. Each table built with
// `headerIndexes` is followed by the line tables that use `lineIndexes`: one for most, two for
// jxc_plan and jxc_scjgd, and none for jxc_ysyfk_dj. Any code that walks this list sees them in
// that order.
QList<TableDef> documentTables() {
    // Four entries are wrapped in `addedLater()`: jxc_bsd, jxc_bssp, jxc_byd and jxc_bysp, plus
    // the register. jxc_bmlysp appends gl_djh2 and id2 to `lineIndexes()` with `<<`, which adds
    // them as two separate single-column entries, four entries in all, not one two-column entry.
    QList<TableDef> tables{
        table(QStringLiteral("jxc_jhd"), QStringLiteral(R"(
            gl_djh varchar (16)
            ghs_sn varchar (8)
            ck_sn varchar (8)
            j_jhrq varchar (32)
            j_yfje numeric(28,6)
            j_sfje numeric(28,6)
            u_sn varchar (8)
            j_note nvarchar (200)
            a_name nvarchar (32)
            j_status int
            j_checker nvarchar (32)
            j_chkrq varchar (16)
            j_yhje numeric(28,6)
            j_hkje numeric(28,6)
            j_th int
            j_jsfs int)"),
              {}, headerIndexes(QStringLiteral("j_jhrq"), QStringLiteral("ghs_sn"))),

        table(QStringLiteral("jxc_jhsp"), QStringLiteral(R"(
            gl_djh varchar (16)
            jh_dj numeric(28,6)
            jh_sl numeric(28,6)
            jh_zje numeric(28,6)
            g_sn varchar (32)
            a_name nvarchar (32)
            t_ph nvarchar (64)
            t_scrq varchar (16)
            g_xlh text)"),
              {}, lineIndexes()),

        table(QStringLiteral("jxc_thd"), QStringLiteral(R"(
            gl_djh varchar (16)
            ghs_sn varchar (8)
            ck_sn varchar (8)
            th_thrq varchar (32)
            th_yfje numeric(28,6)
            th_sfje numeric(28,6)
            th_hkje numeric(28,6)
            u_sn varchar (8)
            th_note nvarchar (200)
            th_status int
            th_checker nvarchar (32)
            th_chkrq varchar (32)
            th_jsfs int
            a_name nvarchar (32)
            th_qk bit)"),
              {}, headerIndexes(QStringLiteral("th_thrq"), QStringLiteral("ghs_sn"))),

        table(QStringLiteral("jxc_thsp"), QStringLiteral(R"(
            gl_djh varchar (16)
            g_sn varchar (32)
            th_dj numeric(28,6)
            th_sl numeric(28,6)
            th_zje numeric(28,6)
            a_name nvarchar (32)
            t_ph nvarchar (64)
            t_scrq varchar (16)
            g_xlh text)"),
              {}, lineIndexes()),

        table(QStringLiteral("jxc_lsxsd"), QStringLiteral(R"(
            gl_djh varchar (16)
            kh_sn varchar (8)
            ck_sn varchar (8)
            ls_xsrq varchar (32)
            ls_yfje numeric(28,6)
            ls_sfje numeric(28,6)
            u_sn varchar (8)
            ls_note nvarchar (200)
            ls_status int
            ls_checker nvarchar (32)
            ls_chkrq varchar (16)
            ls_zftype varchar (32)
            ls_transactionid varchar (64)
            ls_jsfs int
            a_name nvarchar (32)
            gl_djh2 varchar (16)
            ls_yhje numeric(28,6)
            ls_hkje numeric(28,6)
            ls_th int
            ls_qk bit
            ls_fdmc varchar (32))"),
              {}, headerIndexes(QStringLiteral("ls_xsrq"), QStringLiteral("kh_sn"))),

        table(QStringLiteral("jxc_lsxssp"), QStringLiteral(R"(
            gl_djh varchar (16)
            g_sn varchar (32)
            ls_dj numeric(28,6)
            ls_sl numeric(28,6)
            ls_zje numeric(28,6)
            ls_cbj numeric(28,6)
            ls_zcb numeric(28,6)
            a_name nvarchar (32)
            ls_dzl numeric(28,6)
            id2 int
            ls_zhje numeric(28,6)
            ls_dhdj numeric(28,6)
            ls_dhbz int
            ghs_sn varchar (8)
            gl_djh2 varchar (16)
            t_ph nvarchar (64)
            t_zp nvarchar (16)
            t_scrq varchar (16)
            ls_ygmc varchar (64)
            g_xlh text)"),
              {}, lineIndexes()),

        table(QStringLiteral("jxc_xsthd"), QStringLiteral(R"(
            gl_djh varchar (16)
            kh_sn varchar (8)
            ck_sn varchar (8)
            th_xsrq varchar (32)
            th_yfje numeric(28,6)
            th_sfje numeric(28,6)
            th_hkje numeric(28,6)
            u_sn varchar (8)
            th_note nvarchar (200)
            th_status int
            th_checker nvarchar (32)
            th_chkrq varchar (32)
            th_jsfs int
            a_name nvarchar (32)
            th_qk bit
            th_zt varchar (32)
            th_fdmc varchar (50)
            th_lr numeric(28,6))"),
              {}, headerIndexes(QStringLiteral("th_xsrq"), QStringLiteral("kh_sn"))),

        table(QStringLiteral("jxc_xsthsp"), QStringLiteral(R"(
            gl_djh varchar (16)
            g_sn varchar (32)
            th_dj numeric(28,6)
            th_sl numeric(28,6)
            th_zje numeric(28,6)
            th_cbj numeric(28,6)
            th_zcb numeric(28,6)
            a_name nvarchar (32)
            th_dzl numeric(28,6)
            th_zhje numeric(28,6)
            t_ph nvarchar (64)
            t_scrq varchar (16)
            g_xlh text)"),
              {}, lineIndexes()),

        table(QStringLiteral("jxc_kcpd"), QStringLiteral(R"(
            gl_djh varchar (16)
            pd_sl numeric(28,6)
            kc_sl numeric(28,6)
            pd_rq varchar (16)
            pd_note nvarchar (200)
            pd_status int
            pd_checker nvarchar (32)
            pd_chkrq varchar (16)
            ck_sn varchar (8)
            u_sn varchar (8)
            a_name nvarchar (32))"),
              {}, headerIndexes(QStringLiteral("pd_rq"), QStringLiteral("ck_sn"))),

        table(QStringLiteral("jxc_kcpdsp"), QStringLiteral(R"(
            gl_djh varchar (16)
            g_sn varchar (32)
            pd_sl numeric(28,6)
            pd_dj numeric(28,6)
            pd_zje numeric(28,6)
            id2 int
            kc_sl numeric(28,6)
            kc_zsl numeric(28,6)
            a_name nvarchar (32))"),
              {}, lineIndexes()),

        table(QStringLiteral("jxc_kcdbd"), QStringLiteral(R"(
            gl_djh varchar (16)
            ck_out varchar (8)
            ck_in varchar (8)
            db_dbrq varchar (16)
            db_status int
            db_checker nvarchar (32)
            db_chkrq varchar (16)
            u_sn varchar (8)
            db_note nvarchar (200)
            a_name nvarchar (32))"),
              {}, headerIndexes(QStringLiteral("db_dbrq"))),

        table(QStringLiteral("jxc_dbsp"), QStringLiteral(R"(
            gl_djh varchar (16)
            g_sn varchar (32)
            db_sl numeric(28,6)
            db_dj numeric(28,6)
            db_sj numeric(28,6)
            db_zje numeric(28,6)
            a_name nvarchar (32)
            t_ph varchar (64)
            t_scrq varchar (16)
            g_xlh text)"),
              {}, lineIndexes()),

        addedLater(table(QStringLiteral("jxc_bsd"), QStringLiteral(R"(
            gl_djh varchar (16)
            ck_sn varchar (8)
            bs_bsrq varchar (32)
            bs_status int
            bs_checker nvarchar (32)
            bs_chkrq varchar (16)
            u_sn varchar (8)
            bs_note nvarchar (200)
            a_name nvarchar (32))"),
                         {}, headerIndexes(QStringLiteral("bs_bsrq")))),

        addedLater(table(QStringLiteral("jxc_bssp"), QStringLiteral(R"(
            gl_djh varchar (16)
            g_sn varchar (32)
            bs_sl numeric(28,6)
            bs_dj numeric(28,6)
            bs_zje numeric(28,6)
            bs_note nvarchar (200)
            a_name nvarchar (32))"),
                         {}, lineIndexes())),

        addedLater(table(QStringLiteral("jxc_byd"), QStringLiteral(R"(
            gl_djh varchar (16)
            ck_sn varchar (8)
            by_byrq varchar (32)
            by_status int
            by_checker nvarchar (32)
            by_chkrq varchar (16)
            u_sn varchar (8)
            by_note nvarchar (200)
            a_name nvarchar (32))"),
                         {}, headerIndexes(QStringLiteral("by_byrq")))),

        addedLater(table(QStringLiteral("jxc_bysp"), QStringLiteral(R"(
            gl_djh varchar (16)
            g_sn varchar (32)
            by_sl numeric(28,6)
            by_dj numeric(28,6)
            by_zje numeric(28,6)
            by_note nvarchar (200)
            a_name nvarchar (32))"),
                         {}, lineIndexes())),

        table(QStringLiteral("jxc_bmlyd"), QStringLiteral(R"(
            gl_djh varchar (16)
            ck_sn varchar (8)
            de_sn varchar (8)
            ly_rq varchar (32)
            ly_sl numeric(28,6)
            ly_zje numeric(28,6)
            ly_checker nvarchar (32)
            ly_chkrq varchar (32)
            ly_status int
            u_sn varchar (8)
            ly_note nvarchar (200)
            ly_flag int
            a_name nvarchar (32))"),
              {}, headerIndexes(QStringLiteral("ly_rq"), QStringLiteral("de_sn"))),

        table(QStringLiteral("jxc_bmlysp"), QStringLiteral(R"(
            gl_djh varchar (16)
            g_sn varchar (32)
            ly_sl numeric(28,6)
            ly_hhsl numeric(28,6)
            ly_qxsl numeric(28,6)
            ly_dj numeric(28,6)
            ly_zje numeric(28,6)
            ly_flag int
            id2 int
            gl_djh2 varchar (16)
            a_name nvarchar (32)
            t_ph nvarchar (64)
            t_scrq varchar (16)
            g_xlh text)"),
              // The returns of a requisition line, whose cost they take.
              {}, lineIndexes() << QStringLiteral("gl_djh2") << QStringLiteral("id2")),

        table(QStringLiteral("jxc_scrkd"), QStringLiteral(R"(
            gl_djh varchar (16)
            ghs_sn varchar (8)
            de_sn varchar (8)
            ck_sn varchar (8)
            sc_rq varchar (32)
            sc_yfje numeric(28,6)
            sc_sfje numeric(28,6)
            sc_status int
            sc_checker nvarchar (32)
            sc_chkrq varchar (32)
            sc_flag int
            u_sn varchar (8)
            sc_note nvarchar (200)
            a_name nvarchar (32)
            sc_sn2 varchar (16)
            sc_yhje numeric(28,6))"),
              {}, headerIndexes(QStringLiteral("sc_rq"))),

        table(QStringLiteral("jxc_scrksp"), QStringLiteral(R"(
            gl_djh varchar (16)
            sc_dj numeric(28,6)
            sc_sl numeric(28,6)
            sc_zje numeric(28,6)
            sc_flag int
            g_sn varchar (32)
            a_name nvarchar (32)
            t_ph nvarchar (64)
            t_scrq varchar (16)
            g_xlh text)"),
              {}, lineIndexes()),

        table(QStringLiteral("jxc_ysyfk_dj"), QStringLiteral(R"(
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
            k_check bit
            k_checker nvarchar (32)
            k_chkrq varchar (16)
            u_sn varchar (8)
            a_name nvarchar (32)
            k_ghskh varchar (8))"),
              {}, headerIndexes(QStringLiteral("k_rq"), QStringLiteral("k_type,k_ghskh"))),

        table(QStringLiteral("jxc_plan"), QStringLiteral(R"(
            gl_djh varchar (16)
            jg_ddh varchar (32)
            jg_ddbh varchar (32)
            jg_khbh varchar (32)
            jg_jhrq varchar (16)
            jg_rq varchar (16)
            jg_note nvarchar (200)
            jg_jsyq text
            jg_status int
            jg_checker nvarchar (32)
            jg_chkrq varchar (16)
            kh_sn varchar (8)
            de_sn varchar (8)
            u_sn varchar (8)
            a_name nvarchar (32))"),
              {}, headerIndexes(QStringLiteral("jg_rq"))),

        table(QStringLiteral("jxc_planlb"), QStringLiteral(R"(
            gl_djh varchar (16)
            g_sn varchar (32)
            jg_sl numeric(28,6)
            g_tsjf numeric(28,6)
            jg_cb numeric(28,6)
            jg_zcb numeric(28,6)
            id2 int
            a_name nvarchar (32))"),
              {}, lineIndexes()),

        table(QStringLiteral("jxc_planpl"), QStringLiteral(R"(
            gl_djh varchar (16)
            g_sn varchar (32)
            pl_gsn varchar (32)
            pl_sl numeric(28,6)
            pl_dj numeric(28,6)
            pl_cb numeric(28,6)
            pl_zsl numeric(28,6)
            pl_zcb numeric(28,6)
            pl_note nvarchar (200)
            ck_sn varchar (8)
            a_name nvarchar (32))"),
              {}, lineIndexes()),

        table(QStringLiteral("jxc_scjgd"), QStringLiteral(R"(
            gl_djh varchar (16)
            ck_sn varchar (8)
            de_sn varchar (8)
            jg_scrq varchar (16)
            jg_note nvarchar (200)
            jg_status int
            jg_checker nvarchar (32)
            jg_chkrq varchar (16)
            u_sn varchar (8)
            a_name nvarchar (32))"),
              {}, headerIndexes(QStringLiteral("jg_scrq"))),

        table(QStringLiteral("jxc_scjgdlb"), QStringLiteral(R"(
            gl_djh varchar (16)
            g_sn varchar (32)
            jg_sl numeric(28,6)
            jg_rgf numeric(28,6)
            jg_zrgf numeric(28,6)
            jg_bfsl numeric(28,6)
            jg_cb numeric(28,6)
            jg_zcb numeric(28,6)
            id2 int
            jg_ddh varchar (32)
            pl_flag varchar (1)
            a_name nvarchar (32))"),
              {}, lineIndexes()),

        table(QStringLiteral("jxc_scjgdpl"), QStringLiteral(R"(
            gl_djh varchar (16)
            g_sn varchar (32)
            pl_gsn varchar (32)
            pl_sl numeric(28,6)
            pl_dj numeric(28,6)
            pl_cb numeric(28,6)
            pl_zsl numeric(28,6)
            pl_zcb numeric(28,6)
            pl_note nvarchar (200)
            id2 int
            pl_flag varchar (1)
            ck_sn varchar (8)
            a_name nvarchar (32))"),
              {}, lineIndexes()),

        numberRegister(),
    };
    // The cluster key is applied in a pass after the list is built, matched by table name, because
    // each definition is made inline in the initializer. A name that matches no entry changes
    // nothing, and that table keeps the plain `lineIndexes()` layout with no cluster key. Only
    // jxc_lsxssp and jxc_xsthsp are changed; the other line tables with a g_sn column are left as
    // built.
    for (TableDef& t : tables)
        if (t.name == u"jxc_lsxssp" || t.name == u"jxc_xsthsp")
            storeByGoods(t);
    // The list goes back with the two changed line tables in their original places, so the order
    // set in the initializer holds.
    return tables;
}
