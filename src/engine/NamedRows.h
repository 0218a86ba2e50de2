#pragma once

#include "engine/DocumentKinds.h"

#include <QList>
#include <QString>
#include <QStringList>

// Who names a master row: every stored row of the account set that holds the row's number
// (or, where rows keep it by name, its name) in a column that names such rows. The places are
// found from the table registry, so a table added later is covered by its columns alone:
// document headers pending or audited, their lines, the stock and receivable ledgers, the
// registrations, the payment records, the production plans, the employees (their warehouse),
// the quotes and the bills of materials.
//
// Not counted: the operation log and the register of handed-out numbers (records of what was
// done), the operator's skin, the working tables the pickers, imports and reports fill for one
// operator and empty again (workingTables()), and the rows the delete takes care of itself
// (detachRow): a customer's quotes, which go with it, and the goods' usual supplier, a
// remembered choice that each posted receipt rewrites, which passes to the ordinary supplier
// "100001" as the clearing gives it.

enum class NamedRow {
    Operator,     // jxc_admin, named by its name (a_name, and the auditor columns *_checker)
    Role,         // jxc_role (r_sn)
    Employee,     // jxc_user (u_sn; the stock ledger keeps the handler's name, u_name)
    Warehouse,    // jxc_ckxx (ck_sn; a transfer's ck_out and ck_in)
    Supplier,     // jxc_ghsxx (ghs_sn; k_ghskh of the payables)
    Customer,     // jxc_khxx (kh_sn; k_ghskh of the receivables)
    Department,   // jxc_dept (de_sn)
    SupplierType, // jxc_ghstype, named by its name (gt_name)
    Region,       // jxc_zone, named by its name (z_name)
};

// A test on a column of the naming row: the column holds one of the values, or, with
// `except`, none of them (an empty column holds none).
struct ColumnTest {
    QString column;
    QStringList values;
    bool except = false;
};

// One place a row is named: the rows of `table` whose `column` holds the value of the named
// row's `valueColumn` and that pass every test. The stock ledger's ghs_sn names the supplier,
// customer or department of the document kind its gl_flag gives; k_ghskh names the supplier
// or customer its k_type gives, the party's opening entry aside (it goes with the party).
struct NamingPlace {
    QString table;
    QString column;
    QString valueColumn;
    QList<ColumnTest> tests{};
};

// The table and number column of the named rows of a kind (jxc_ckxx, ck_sn).
QString namedTable(NamedRow kind);
QString namedKeyColumn(NamedRow kind);

// Every place that names rows of the kind.
const QList<NamingPlace>& namingPlaces(NamedRow kind);

// Whether a stored row names the row whose number is `sn`; without such a row, whether a row
// names its number. Reads only; run it in the delete's transaction to keep the answer until
// the delete.
bool rowIsNamed(NamedRow kind, const QString& sn);

// Removes the rows that go with the row (a customer's quotes) and hands the remembered choices
// of it to the kind's built-in row "100001" (the goods' usual supplier). Run it in the delete's
// transaction.
void detachRow(NamedRow kind, const QString& sn);

// The tables whose rows name nothing a delete must keep.
const QStringList& workingTables();

// The k_djtxt of a supplier's or customer's opening entry ("期初应付款", "期初应收款").
QString openingEntryText(DocParty party);
