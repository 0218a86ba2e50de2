#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class Prompt;

// Warehouses (jxc_ckxx) and the operators bound to them.

struct SqlText {
    QString sql;
    QVariantList binds;
};

// The quick search: every warehouse whose name, short code, manager, telephone or address
// contains the trimmed key as plain text; every warehouse for an empty key. By id.
SqlText warehouseQuickSearch(const QString& key);

struct WarehouseCriteria {
    QString name; // name or short code
    QString manager;
    QString tele;
    QString address;
};
// The advanced search: an AND of contains-tests of the non-empty criteria, newest first.
SqlText warehouseAdvancedSearch(const WarehouseCriteria& criteria);

// The operators of the dialogs' tree, in tree order (by role number).
QStringList warehouseOperatorNames();
// Which names of the tree are ticked for a stored ck_aname ("a,b,"): the tree is walked in
// order with a cursor on the stored names; a node is ticked when its name is the one under
// the cursor, which then moves on.
QList<bool> tickedOperators(const QStringList& treeNames, const QString& storedNames);

struct WarehouseFields {
    QString name;
    QString manager;
    QString tele;
    QString address;
    QString note;
    bool isDefault = false;
    bool isPos = false;
    QStringList operators; // the ticked operator names, in tree order
};

// Adds (empty sn) or modifies the warehouse. Refuses an empty name and a warehouse without
// operators, changing nothing. Clears the other rows' default and POS
// flags when this one takes them; a rename carries into the warehouse's stock-ledger rows.
// Returns the warehouse's number, empty when refused.
QString saveWarehouse(const QString& sn, const WarehouseFields& fields, Prompt& prompt);

// Refused while the stock ledger, the stock table or a document names the warehouse, and for the
// built-in "100001"; then asked. False when refused.
bool deleteWarehouse(const QString& sn, Prompt& prompt);
