#pragma once

#include <QString>
#include <QVariantList>

class QComboBox;

// Drop-down lists filled from tables. A keyed list keeps each item's key (a serial number,
// or "-1" for an all-items entry) as the item's data; getComboKey reads it back. Table,
// column, order and where texts come from the program, never from the operator; values in
// a where clause are bound through "?" and binds.

// Each filler clears the list first. fillCombo: a blank item when blankFlag is "1", then
// firstItem when not empty, then each row's textColumn trimmed; no keys.
void fillCombo(QComboBox& list, const QString& table, const QString& textColumn,
               const QString& order, const QString& blankFlag, const QString& firstItem);
// As fillCombo, but firstItem comes before the blank item.
void fillCxCombo(QComboBox& list, const QString& table, const QString& textColumn,
                 const QString& order, const QString& blankFlag, const QString& firstItem);

// The all-item (key "-1") first when allItemText is not empty, then one keyed item per row.
void fillKeyedCombo(QComboBox& list, const QString& table, const QString& textColumn,
                    const QString& keyColumn, const QString& order,
                    const QString& allItemText = {});
// Rows of "select * from <table> <where> order by <order>"; the all-item comes after them,
// and only when both the where clause and allItemText are given.
void fillKeyedComboWhere(QComboBox& list, const QString& table, const QString& textColumn,
                         const QString& keyColumn, const QString& order, const QString& where,
                         const QString& allItemText, const QVariantList& binds = {});
// As fillKeyedComboWhere with the all-item first (whenever allItemText is given).
void fillKeyedComboWhereAllFirst(QComboBox& list, const QString& table, const QString& textColumn,
                                 const QString& keyColumn, const QString& order,
                                 const QString& where, const QString& allItemText,
                                 const QVariantList& binds = {});
// One keyed item per row, nothing else.
void fillKeyedComboBox(QComboBox& list, const QString& table, const QString& textColumn,
                       const QString& keyColumn, const QString& order);
// The enabled account sets of the catalogue, the default set first, then by orderColumn.
void fillAccountSets(QComboBox& list, const QString& table, const QString& textColumn,
                     const QString& keyColumn, const QString& orderColumn);
// "按实付款结算" (key "1"); then for kind "cg" "余款记入应付帐", for "xs" "余款记入应收帐"
// (key "2").
void fillSettleModes(QComboBox& list, const QString& kind);

// The key of the item at index; an index outside the list raises std::out_of_range.
QString getComboKey(const QComboBox& list, int index);
QString getCxComboKey(const QComboBox& list, int index);

// Defaults for a new document; each is empty when its table has no row.
QString defaultSupplierSn(); // first enabled supplier marked default, else first enabled
QString defaultSupplierName();
QString defaultCustomerSn(); // likewise for customers
QString defaultCustomerName();
QString defaultEmployeeSn();    // an employee without a name, else the first employee
QString defaultEmployeeName();  // the first employee's name
QString defaultWarehouseName(); // the warehouse marked default, else the first

// True when "select <column> from <table> <condition>" gives a non-empty first value.
bool rowExists(const QString& table, const QString& column, const QString& condition,
               const QVariantList& binds = {});
// The column of the import catalogue (jxc_import) that a caption of a table maps to; empty
// when unknown.
QString importFieldOf(const QString& caption, const QString& table);
// Removes the current operator's rows of the scratch table jxc_tempspxf.
void clearTempLines();
// Adds a region of that name with the next serial and its pinyin short code, unless the
// name is empty or the region exists.
void ensureZone(const QString& name);
