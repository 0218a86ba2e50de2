/*
 * Builds the definition of the one-row parameter table jxc_xtcs from a single list of columns.
 * Each entry gives a column name, its SQL type and the literal that the seeded row stores in it.
 * parameterTable walks that list once and makes two things from it: the column text of the table,
 * and one insert statement that fills every column of the single row.
 */
#include "dataaccess/Schema.h"

namespace {

// The parameter row: each column with its type and the value of the seeded row.
// cs_employdate starts empty, so the first login applies every upgrade step.
struct ParameterColumn {
    const char* name;
    const char* type;
    const char* seed; // SQL literal
};

// Adding or removing a parameter takes only one entry here, because the column list, the insert's
// names and the insert's values all come from the same walk. Seeds are written as SQL text exactly
// as they will appear in the insert, so a varchar column seeds with the literal '' and not with an
// empty C string.
constexpr ParameterColumn kColumns[] = {
    {"cs_cgdj", "int", "0"},
    {"cs_xsdj", "int", "1"},
    {"cs_xgdj", "bit", "1"},
    {"cs_kc", "bit", "1"},
    {"cs_ysdh", "bit", "0"},
    {"cs_spbh", "bit", "1"},
    {"cs_ct", "bit", "1"},
    {"cs_xt", "bit", "1"},
    {"cs_cgyh", "int", "0"},
    {"cs_xsyh", "int", "0"},
    {"cs_shdj", "bit", "0"},
    {"cs_shtc", "bit", "0"},
    {"cs_xjyh", "bit", "0"},
    {"cs_cbjs", "int", "2"},
    {"cs_xsws", "int", "2"},
    {"cs_zjews", "bit", "0"},
    {"cs_jews", "int", "0"},
    {"cs_pyjm", "bit", "0"},
    {"cs_zjbj", "bit", "1"},
    {"cs_ys", "bit", "0"},
    {"cs_huojia", "bit", "0"},
    {"cs_chandi", "bit", "0"},
    {"cs_ts", "varchar (64)", "''"},
    {"cs_tx", "bit", "1"},
    {"cs_mryt", "bit", "1"},
    {"cs_posfkws", "int", "1"},
    {"cs_posblur", "bit", "0"},
    {"cs_poshooktoday", "bit", "0"},
    {"cs_barcode", "bit", "0"},
    {"cs_barunique", "bit", "0"},
    {"cs_zerocost", "bit", "0"},
    {"cs_possk", "bit", "1"},
    {"cs_xsjgts", "int", "1"},
    {"cs_djsh", "int", "0"},
    {"cs_employ", "bit", "0"},
    {"cs_employts", "int", "0"},
    {"cs_employdate", "varchar (20)", "''"},
    {"cs_wxzf", "bit", "0"},
    {"cs_mchid", "varchar (64)", "''"},
    {"cs_key", "varchar (64)", "''"},
    {"cs_kp", "bit", "0"},
    {"cs_hs", "bit", "0"},
    {"cs_hcj", "bit", "0"},
    {"cs_sprk", "bit", "0"},
    {"cs_spck", "bit", "0"},
    {"cs_lsj", "bit", "0"},
    {"cs_jhzk", "bit", "0"},
    {"cs_zdzk", "numeric(28,6)", "0"},
    {"cs_cgje", "int", "0"},
    {"cs_xsje", "int", "0"},
    {"cs_dbdj", "int", "0"},
    {"cs_activate", "bit", "0"},
    {"cs_activatets", "int", "1"},
    {"cs_djrq", "int", "0"},
    {"cs_dysx", "int", "0"},
    {"cs_cs001", "bit", "0"},
    {"cs_cs002", "bit", "0"},
    {"cs_cs003", "bit", "0"},
    {"cs_cs004", "int", "0"},
    {"cs_cs005", "int", "0"},
    {"cs_cs006", "int", "0"},
    {"cs_cs007", "bit", "0"},
    {"cs_cs008", "bit", "0"},
    {"cs_cs009", "bit", "0"},
    {"cs_cs010", "bit", "0"},
    {"cs_cs011", "bit", "0"},
    {"cs_cs012", "bit", "0"},
    {"cs_cs013", "bit", "1"},
    {"cs_cs014", "bit", "0"},
    {"cs_cs015", "bit", "0"},
    {"cs_cs016", "bit", "0"},
    {"cs_cs017", "bit", "0"},
    {"cs_cs018", "bit", "0"},
    {"cs_cs019", "bit", "0"},
    {"cs_cs020", "bit", "0"},
    {"cs_bcqdy", "bit", "0"},
    {"cs_djzddy", "bit", "0"},
    {"cs_djzddysl", "int", "0"},
    {"cs_tmzdsc", "bit", "0"},
    {"cs_tmscff", "int", "0"},
    {"cs_posrq", "bit", "0"},
};

} // namespace

TableDef parameterTable() {
    QStringList columns;
    QStringList names;
    QStringList values;
    // The names and values are appended in the same pass, so the n-th name in the insert always
    // pairs with the n-th value.
    for (const ParameterColumn& c : kColumns) {
        // One "name type" line per column, for example "cs_cgdj int", is the same layout the other
        // tables write in their raw column strings.
        columns.append(QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.type)));
        names.append(QLatin1String(c.name));
        values.append(QLatin1String(c.seed));
    }
    // The columns are joined by newlines and the insert's lists by commas. For example, the first
    // two entries give "insert into jxc_xtcs (cs_cgdj,cs_xsdj,...) values (0,1,...)".
    return table(QStringLiteral("jxc_xtcs"), columns.join(QLatin1Char('\n')),
                 {QStringLiteral("insert into jxc_xtcs (%1) values (%2)")
                      .arg(names.join(QLatin1Char(',')), values.join(QLatin1Char(',')))});
}
