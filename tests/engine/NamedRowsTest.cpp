// Who names a master row: the places found from the table registry, and the rows that name a
// row or do not (a party column read by its type column, the opening entry, the working
// tables, an empty name).

#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Schema.h"
#include "engine/NamedRows.h"

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Flattens a kind's places into table.column strings so the tests can check membership and count
// duplicates.
QStringList placeNames(NamedRow kind) {
    QStringList out;
    for (const NamingPlace& p : namingPlaces(kind))
        out << p.table + QLatin1Char('.') + p.column;
    return out;
}

// Returns the place of a kind at one table and column, or nullptr when the kind has none there.
const NamingPlace* placeOf(NamedRow kind, const QString& table, const QString& column) {
    for (const NamingPlace& p : namingPlaces(kind))
        if (p.table == table && p.column == column)
            return &p;
    return nullptr;
}

// The kinds the registry test walks one by one.
constexpr NamedRow kAllKinds[] = {
    NamedRow::Operator,   NamedRow::Role,         NamedRow::Employee,
    NamedRow::Warehouse,  NamedRow::Supplier,     NamedRow::Customer,
    NamedRow::Department, NamedRow::SupplierType, NamedRow::Region,
};

} // namespace

using NamedRowsTest = AccountSetTest;

// The places the deletes once missed are found, the document kinds' own column names
// included; every column of a naming name in any other table is a place.
TEST_F(NamedRowsTest, ThePlacesComeFromTheRegistry) {
    // Operator places include auditor columns whose names differ from a_name, and tables of
    // several document kinds.
    const QStringList operators = placeNames(NamedRow::Operator);
    for (const char* place :
         {"jxc_kcdbd.a_name", "jxc_kcdbd.db_checker", "jxc_dbsp.a_name", "jxc_goodslist.gl_checker",
          "jxc_ysyfk_dj.k_checker", "jxc_wxfk.a_name", "jxc_khbj.a_name"})
        EXPECT_TRUE(operators.contains(u(place))) << place;
    const QStringList employees = placeNames(NamedRow::Employee);
    for (const char* place : {"jxc_lsxsd.u_sn", "jxc_kcdbd.u_sn", "jxc_ysyfk.u_sn",
                              "jxc_goodslist.u_name", "jxc_plan.u_sn"})
        EXPECT_TRUE(employees.contains(u(place))) << place;
    const QStringList warehouses = placeNames(NamedRow::Warehouse);
    // A transfer names warehouses through two columns, the outgoing and the incoming one, besides
    // the plain ck_sn columns.
    for (const char* place : {"jxc_kcdbd.ck_out", "jxc_kcdbd.ck_in", "jxc_kcsp.ck_sn",
                              "jxc_user.ck_sn", "jxc_plxx.ck_sn", "jxc_scjgd.ck_sn"})
        EXPECT_TRUE(warehouses.contains(u(place))) << place;
    // The rows the delete detaches itself: a customer's quotes, the goods' usual supplier.
    EXPECT_FALSE(placeNames(NamedRow::Customer).contains(u("jxc_khbj.kh_sn")));
    EXPECT_FALSE(placeNames(NamedRow::Supplier).contains(u("jxc_goods.ghs_sn")));
    // The department is still named by the plan table's de_sn column.
    EXPECT_TRUE(placeNames(NamedRow::Department).contains(u("jxc_plan.de_sn")));

    // For every kind: at least one place, none in the kind's own table or in a working table, and
    // no table.column listed twice.
    for (const NamedRow kind : kAllKinds) {
        const QStringList names = placeNames(kind);
        EXPECT_FALSE(names.isEmpty()) << namedTable(kind).toStdString();
        for (const NamingPlace& p : namingPlaces(kind)) {
            EXPECT_NE(p.table, namedTable(kind));
            EXPECT_FALSE(workingTables().contains(p.table)) << p.table.toStdString();
            EXPECT_EQ(names.count(p.table + QLatin1Char('.') + p.column), 1);
        }
        // Each table that has the named row's number column names it there (the stock
        // ledger's party column read by its type), but for the rows the delete detaches.
        if (kind == NamedRow::SupplierType || kind == NamedRow::Region)
            continue;
        // Any column carrying the kind's key column name, in any other table that is not a working
        // table, must be among the places.
        for (const TableDef& t : accountSetTables()) {
            if (t.name == namedTable(kind) || workingTables().contains(t.name))
                continue;
            for (const ColumnDef& c : t.columns) {
                // The supplier on goods and the customer on quotes are the two detached columns,
                // so they are exempt here.
                if (c.name != namedKeyColumn(kind) ||
                    (kind == NamedRow::Supplier && t.name == u"jxc_goods") ||
                    (kind == NamedRow::Customer && t.name == u"jxc_khbj"))
                    continue;
                EXPECT_TRUE(names.contains(t.name + QLatin1Char('.') + c.name))
                    << t.name.toStdString() << "." << c.name.toStdString();
            }
        }
    }
    // Each working table must still be defined in the schema, so the exclusion above refers to
    // real tables.
    for (const QString& table : workingTables())
        EXPECT_NO_THROW(tableDef(table)) << table.toStdString();
}

// The stock ledger's ghs_sn names the party of its row's document kind; k_ghskh the party
// of its k_type, the opening entry aside.
TEST_F(NamedRowsTest, APartyColumnIsReadByItsTypeColumn) {
    // The ledger's ghs_sn counts as a supplier place only under one test: gl_flag being cj or ct.
    const NamingPlace* supplierRows = placeOf(NamedRow::Supplier, u("jxc_goodslist"), u("ghs_sn"));
    ASSERT_NE(supplierRows, nullptr);
    ASSERT_EQ(supplierRows->tests.size(), 1);
    EXPECT_EQ(supplierRows->tests.first().column, u("gl_flag"));
    EXPECT_EQ(supplierRows->tests.first().values, (QStringList{u("cj"), u("ct")}));
    // The same column names a department under four other flag values, and is no warehouse place
    // at all.
    const NamingPlace* deptRows = placeOf(NamedRow::Department, u("jxc_goodslist"), u("ghs_sn"));
    ASSERT_NE(deptRows, nullptr);
    EXPECT_EQ(deptRows->tests.first().values, (QStringList{u("ly"), u("lt"), u("sc"), u("st")}));
    EXPECT_EQ(placeOf(NamedRow::Warehouse, u("jxc_goodslist"), u("ghs_sn")), nullptr);
    // jxc_ysyfk.k_ghskh is no place of the department kind.
    EXPECT_EQ(placeOf(NamedRow::Department, u("jxc_ysyfk"), u("k_ghskh")), nullptr);
}

TEST_F(NamedRowsTest, TheRowsThatNameARow) {
    // Every master table gets a second row with serial 100002, so a single number can refer to any
    // kind and each case shows which kind a row really names.
    execSql(u("insert into jxc_ghsxx (ghs_sn,ghs_name) values ('100002','北方电器')"));
    execSql(u("insert into jxc_khxx (kh_sn,kh_name) values ('100002','南方商贸')"));
    // Department 100002 is the seed's 生产部.
    execSql(u("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号仓库')"));
    // Employee 100003 has an empty name, so a ledger row with an empty handler name must not count
    // as naming it.
    execSql(u("insert into jxc_user (u_sn,u_name) values ('100002','王五'),('100003','')"));
    execSql(u("insert into jxc_admin (a_sn,a_name,r_sn) values ('100002','张三','100001')"));

    // One case per naming row: the row is inserted alone and named lists the kinds whose row
    // 100002 it must name; every other kind checked must come out not named.
    struct Case {
        const char* what;
        const char* row; // the naming row, inserted alone
        QList<NamedRow> named;
    };
    const QString n2 = u("100002");
    const QList<Case> cases = {
        {"a sale's ledger row names the customer",
         "insert into jxc_goodslist (gl_flag,ghs_sn) "
         "values ('xs','100002')",
         {NamedRow::Customer}},
        {"a receipt's ledger row names the supplier",
         "insert into jxc_goodslist (gl_flag,ghs_sn) values ('cj','100002')",
         {NamedRow::Supplier}},
        {"a requisition's ledger row names the department",
         "insert into jxc_goodslist (gl_flag,ghs_sn) values ('ly','100002')",
         {NamedRow::Department}},
        {"an opening-stock row names no party",
         "insert into jxc_goodslist (gl_flag,ghs_sn) values ('qc','100002')",
         {}},
        {"a customer's opening entry names nobody",
         "insert into jxc_ysyfk (k_type,k_ghskh,k_djtxt) values ('kh','100002','期初应收款')",
         {}},
        {"a customer's receipt names the customer",
         "insert into jxc_ysyfk_dj (k_type,k_ghskh,k_djtxt) values ('kh','100002','收款')",
         {NamedRow::Customer}},
        {"a supplier's registration without text names the supplier",
         "insert into jxc_ysyfk_dj (k_type,k_ghskh) values ('ghs','100002')",
         {NamedRow::Supplier}},
        {"a transfer into the warehouse",
         "insert into jxc_kcdbd (gl_djh,ck_out,ck_in) values "
         "('DB24010110001','100001','100002')",
         {NamedRow::Warehouse}},
        {"a pending sale's handler",
         "insert into jxc_lsxsd (gl_djh,u_sn,ls_status) values "
         "('XS24010110001','100002',0)",
         {NamedRow::Employee}},
        {"a ledger row's handler by name",
         "insert into jxc_goodslist (gl_flag,u_name) values "
         "('xs','王五')",
         {NamedRow::Employee}},
        {"a transfer's operator",
         "insert into jxc_kcdbd (gl_djh,a_name) values "
         "('DB24010110001','张三')",
         {NamedRow::Operator}},
        {"a registration's auditor",
         "insert into jxc_ysyfk_dj (k_checker) values ('张三')",
         {NamedRow::Operator}},
        {"the log names nobody",
         "insert into jxc_log (a_name,log_note) values ('张三','登录系统')",
         {}},
        {"a picker's scratch rows name nobody",
         "insert into jxc_tempspxf (a_name,ghs_sn,g_sn) values ('张三','100002','G1')",
         {}},
        {"an empty handler name names nobody",
         "insert into jxc_goodslist (gl_flag,u_name) values ('xs','')",
         {}},
    };
    // Supplier types and regions are left out; their places are only checked in the registry test.
    const QList<NamedRow> kinds = {NamedRow::Supplier,  NamedRow::Customer, NamedRow::Department,
                                   NamedRow::Warehouse, NamedRow::Employee, NamedRow::Operator};
    // After each case all the tables the cases write to are emptied, so the next case sees its own
    // row alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(u(c.row));
        for (const NamedRow kind : kinds)
            EXPECT_EQ(rowIsNamed(kind, n2), c.named.contains(kind))
                << namedTable(kind).toStdString();
        // The employee with the empty name is not named in any case, not even the one with an
        // empty handler name.
        EXPECT_FALSE(rowIsNamed(NamedRow::Employee, u("100003")));
        for (const char* table : {"jxc_goodslist", "jxc_ysyfk", "jxc_ysyfk_dj", "jxc_kcdbd",
                                  "jxc_lsxsd", "jxc_log", "jxc_tempspxf"})
            execSql(QStringLiteral("delete from %1").arg(u(table)));
    }
    // No such row: its number is looked for all the same.
    execSql(u("insert into jxc_jhd (gl_djh,ghs_sn) values ('CJ24010110001','100009')"));
    // A purchase document naming supplier 100009 counts as naming it even though no such supplier
    // row exists; a serial nothing refers to is not named.
    EXPECT_TRUE(rowIsNamed(NamedRow::Supplier, u("100009")));
    EXPECT_FALSE(rowIsNamed(NamedRow::Supplier, u("100008")));
}
