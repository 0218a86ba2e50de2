#pragma once

#include "engine/Lookups.h"

class QComboBox;

// Drop-down lists filled from tables: each filler clears the list, then adds the items of
// the list of the same name in engine/Lookups.h (fillCombo: comboItems, ...), keeping each
// item's key as the item's data; getComboKey reads it back.

void fillCombo(QComboBox& list, const QString& table, const QString& textColumn,
               const QString& order, const QString& blankFlag, const QString& firstItem);
void fillCxCombo(QComboBox& list, const QString& table, const QString& textColumn,
                 const QString& order, const QString& blankFlag, const QString& firstItem);
void fillKeyedCombo(QComboBox& list, const QString& table, const QString& textColumn,
                    const QString& keyColumn, const QString& order,
                    const QString& allItemText = {});
void fillKeyedComboWhere(QComboBox& list, const QString& table, const QString& textColumn,
                         const QString& keyColumn, const QString& order, const QString& where,
                         const QString& allItemText, const QVariantList& binds = {});
void fillKeyedComboWhereAllFirst(QComboBox& list, const QString& table, const QString& textColumn,
                                 const QString& keyColumn, const QString& order,
                                 const QString& where, const QString& allItemText,
                                 const QVariantList& binds = {});
// One keyed item per row, nothing else.
void fillKeyedComboBox(QComboBox& list, const QString& table, const QString& textColumn,
                       const QString& keyColumn, const QString& order);
void fillAccountSets(QComboBox& list, const QString& table, const QString& textColumn,
                     const QString& keyColumn, const QString& orderColumn);
void fillSettleModes(QComboBox& list, const QString& kind);

// Clears the list and adds the items.
void setComboItems(QComboBox& list, const LookupItems& items);

// The key of the item at index; an index outside the list raises std::out_of_range.
QString getComboKey(const QComboBox& list, int index);
QString getCxComboKey(const QComboBox& list, int index);
