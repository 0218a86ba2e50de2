#include "engine/NamedRows.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Schema.h"

#include <QSqlRecord>
#include <array>
#include <optional>

namespace {

// A column that names rows of a kind in every table that has it, and the named row's column
// whose value it holds. A name starting with '_' stands for every column ending in it.
struct NamingColumn {
    const char* column;
    const char* valueColumn;
};

struct NamedDef {
    QString table;
    QString keyColumn;
    QList<NamingColumn> columns;
    DocParty party = DocParty::None;
};

const NamedDef& def(NamedRow kind) {
    static const std::array<NamedDef, 9> defs{{
        {"jxc_admin", "a_sn", {{"a_name", "a_name"}, {"_checker", "a_name"}}},
        {"jxc_role", "r_sn", {{"r_sn", "r_sn"}}},
        {"jxc_user", "u_sn", {{"u_sn", "u_sn"}, {"u_name", "u_name"}}},
        {"jxc_ckxx", "ck_sn", {{"ck_sn", "ck_sn"}}, DocParty::Warehouse},
        {"jxc_ghsxx", "ghs_sn", {{"ghs_sn", "ghs_sn"}}, DocParty::Supplier},
        {"jxc_khxx", "kh_sn", {{"kh_sn", "kh_sn"}}, DocParty::Customer},
        {"jxc_dept", "de_sn", {{"de_sn", "de_sn"}}, DocParty::Department},
        {"jxc_ghstype", "gt_sn", {{"gt_name", "gt_name"}}},
        {"jxc_zone", "z_sn", {{"z_name", "z_name"}}},
    }};
    return defs.at(static_cast<std::size_t>(kind));
}

// Rows that name a row of the kind without holding it back, and what its delete does to them:
// a customer's quotes go with it; the goods' usual supplier, a remembered choice that each
// posted receipt rewrites, passes to the ordinary supplier "100001".
struct Detached {
    NamedRow kind;
    const char* table;
    const char* column;
    bool removed; // else handed to the row "100001"
};
constexpr Detached kDetached[] = {
    {NamedRow::Customer, "jxc_khbj", "kh_sn", true},
    {NamedRow::Supplier, "jxc_goods", "ghs_sn", false},
};

bool detached(NamedRow kind, const QString& table, const QString& column) {
    for (const Detached& d : kDetached)
        if (d.kind == kind && table == QLatin1String(d.table) && column == QLatin1String(d.column))
            return true;
    return false;
}

bool matches(const QString& column, const QString& pattern) {
    return pattern.startsWith(QLatin1Char('_')) ? column.endsWith(pattern, Qt::CaseInsensitive)
                                                : column.compare(pattern, Qt::CaseInsensitive) == 0;
}

bool hasColumn(const TableDef& t, const QString& column) {
    for (const ColumnDef& c : t.columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A party column names a supplier, customer or department as the row's type column says:
// the stock ledger's ghs_sn by the document kind of its gl_flag, the receivables' and
// payables' k_ghskh by its k_type. Empty when the column is no party column of the table;
// a place with no table when it is one but names no row of this kind.
std::optional<NamingPlace> partyPlace(const TableDef& t, const QString& column, const NamedDef& d) {
    const bool party = d.party == DocParty::Supplier || d.party == DocParty::Customer ||
                       d.party == DocParty::Department;
    if (column == u"ghs_sn" && hasColumn(t, QStringLiteral("gl_flag"))) {
        if (!party)
            return NamingPlace{};
        return NamingPlace{
            t.name, column, d.keyColumn, {{QStringLiteral("gl_flag"), ledgerFlagsOf(d.party)}}};
    }
    if (column == u"k_ghskh" && hasColumn(t, QStringLiteral("k_type"))) {
        const QString side = ledgerSideOf(d.party);
        if (side.isEmpty())
            return NamingPlace{};
        NamingPlace p{t.name, column, d.keyColumn, {{QStringLiteral("k_type"), {side}}}};
        if (hasColumn(t, QStringLiteral("k_djtxt")))
            p.tests.append({QStringLiteral("k_djtxt"), {openingEntryText(d.party)}, true});
        return p;
    }
    return std::nullopt;
}

QList<NamingPlace> buildPlaces(NamedRow kind) {
    const NamedDef& d = def(kind);
    QList<NamingPlace> out;
    const auto add = [&out, kind](const NamingPlace& p) {
        if (detached(kind, p.table, p.column))
            return;
        for (const NamingPlace& q : out)
            if (q.table == p.table && q.column == p.column)
                return;
        out.append(p);
    };
    for (const TableDef& t : accountSetTables()) {
        if (t.name == d.table || workingTables().contains(t.name))
            continue;
        for (const ColumnDef& c : t.columns) {
            if (const auto party = partyPlace(t, c.name, d)) {
                if (!party->table.isEmpty())
                    add(*party);
                continue;
            }
            for (const NamingColumn& n : d.columns)
                if (matches(c.name, QLatin1String(n.column)))
                    add({t.name, c.name, QLatin1String(n.valueColumn)});
        }
    }
    // Header columns the document kinds give other names: a transfer's warehouses.
    for (const DocumentKind& k : documentKinds()) {
        if (d.party == DocParty::Warehouse)
            for (const QString& column : k.warehouseColumns())
                add({k.headerTable, column, d.keyColumn});
        else if (d.party != DocParty::None && k.party == d.party)
            add({k.headerTable, k.partyColumn, d.keyColumn});
    }
    return out;
}

QString testSql(const ColumnTest& test) {
    const QString marks =
        QStringList(test.values.size(), QStringLiteral("?")).join(QLatin1Char(','));
    return test.except ? QStringLiteral(" and coalesce(%1,'') not in (%2)").arg(test.column, marks)
                       : QStringLiteral(" and %1 in (%2)").arg(test.column, marks);
}

} // namespace

QString namedTable(NamedRow kind) {
    return def(kind).table;
}

QString namedKeyColumn(NamedRow kind) {
    return def(kind).keyColumn;
}

const QList<NamingPlace>& namingPlaces(NamedRow kind) {
    static const std::array<QList<NamingPlace>, 9> places = [] {
        std::array<QList<NamingPlace>, 9> out;
        for (std::size_t i = 0; i < out.size(); ++i)
            out.at(i) = buildPlaces(static_cast<NamedRow>(i));
        return out;
    }();
    return places.at(static_cast<std::size_t>(kind));
}

bool rowIsNamed(NamedRow kind, const QString& sn) {
    const NamedDef& d = def(kind);
    const QList<NamingPlace>& places = namingPlaces(kind);
    QStringList valueColumns;
    for (const NamingPlace& p : places)
        if (!valueColumns.contains(p.valueColumn))
            valueColumns << p.valueColumn;
    // Table and column names come from the registry, never from the operator.
    const auto rows =
        selectRecords(QStringLiteral("select %1 from %2 where %3=? order by id limit 1")
                          .arg(valueColumns.join(QLatin1Char(',')), d.table, d.keyColumn),
                      {sn});
    const auto valueOf = [&](const QString& column) {
        if (!rows.isEmpty())
            return variantText(rows.first().value(column));
        return column == d.keyColumn ? sn : QString();
    };

    // One statement a table: its places joined by "or".
    QStringList tables;
    QHash<QString, QStringList> conditions;
    QHash<QString, QVariantList> binds;
    for (const NamingPlace& p : places) {
        // An empty number or name names nothing.
        const QString value = valueOf(p.valueColumn);
        if (value.trimmed().isEmpty())
            continue;
        QString condition = p.column + QStringLiteral("=?");
        QVariantList values{value};
        for (const ColumnTest& test : p.tests) {
            condition += testSql(test);
            for (const QString& v : test.values)
                values << v;
        }
        if (!tables.contains(p.table))
            tables << p.table;
        conditions[p.table] << QLatin1Char('(') + condition + QLatin1Char(')');
        binds[p.table] << values;
    }
    for (const QString& table : tables)
        if (!getScalar(QStringLiteral("select 1 from %1 where %2 limit 1")
                           .arg(table, conditions.value(table).join(QStringLiteral(" or "))),
                       binds.value(table))
                 .isEmpty())
            return true;
    return false;
}

void detachRow(NamedRow kind, const QString& sn) {
    for (const Detached& d : kDetached)
        if (d.kind == kind)
            execSql((d.removed ? QStringLiteral("delete from %1 where %2=?")
                               : QStringLiteral("update %1 set %2='100001' where %2=?"))
                        .arg(QLatin1String(d.table), QLatin1String(d.column)),
                    {sn});
}

const QStringList& workingTables() {
    static const QStringList tables{
        // Records of what was done.
        QStringLiteral("jxc_log"),
        QStringLiteral("jxc_djyl"),
        // The operator's own setting.
        QStringLiteral("jxc_skin"),
        // What the pickers, the imports and the reports fill for one operator.
        QStringLiteral("jxc_tempspxf"),
        QStringLiteral("jxc_jxchz"),
        QStringLiteral("jxc_plxxtmp"),
        QStringLiteral("jxc_scjgdpltmp"),
    };
    return tables;
}

QString openingEntryText(DocParty party) {
    return party == DocParty::Supplier ? QStringLiteral("期初应付款")
                                       : QStringLiteral("期初应收款");
}
