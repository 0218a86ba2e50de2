#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Drop-down lists filled from tables (engine/widgets/LookupCombos.h puts them into combo
// boxes). A keyed list keeps each item's key (a serial number, or "-1" for an all-items
// entry). Table, column, order and where texts come from the program, never from the
// operator; values in a where clause are bound through "?" and binds.

// One item of a drop-down list: its text and its key (null in lists without keys).
struct LookupItem {
    QString text;
    QVariant key;
};
using LookupItems = QList<LookupItem>;

// The key of the all-items entry.
inline const QString kAllItemsKey = QStringLiteral("-1");

// The lists of the combo fillers of the same names (fillCombo ...).
// comboItems: a blank item when blankFlag is "1", then firstItem when not empty, then each
// row's textColumn trimmed; no keys.
LookupItems comboItems(const QString& table, const QString& textColumn, const QString& order,
                       const QString& blankFlag, const QString& firstItem);
// As comboItems, but firstItem comes before the blank item.
LookupItems cxComboItems(const QString& table, const QString& textColumn, const QString& order,
                         const QString& blankFlag, const QString& firstItem);
// The all-item first when allItemText is not empty, then one keyed item per row.
LookupItems keyedComboItems(const QString& table, const QString& textColumn,
                            const QString& keyColumn, const QString& order,
                            const QString& allItemText = {});
// Rows of "select * from <table> <where> order by <order>"; the all-item comes after them,
// and only when both the where clause and allItemText are given.
LookupItems keyedComboWhereItems(const QString& table, const QString& textColumn,
                                 const QString& keyColumn, const QString& order,
                                 const QString& where, const QString& allItemText,
                                 const QVariantList& binds = {});
// As keyedComboWhereItems with the all-item first (whenever allItemText is given).
LookupItems keyedComboWhereAllFirstItems(const QString& table, const QString& textColumn,
                                         const QString& keyColumn, const QString& order,
                                         const QString& where, const QString& allItemText,
                                         const QVariantList& binds = {});
// The enabled account sets of the catalogue, the default set first, then by orderColumn.
LookupItems accountSetItems(const QString& table, const QString& textColumn,
                            const QString& keyColumn, const QString& orderColumn);
// "按实付款结算" (key "1"); then for kind "cg" "余款记入应付帐", for "xs" "余款记入应收帐"
// (key "2").
LookupItems settleModeItems(const QString& kind);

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
