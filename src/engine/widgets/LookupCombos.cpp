/*
 * Fills QComboBox lists from the item lists of engine/Lookups.h and reads their keys back. Every
 * filler builds its items first and passes them to setComboItems. That clears the list and adds
 * each item's text with its key stored as item data. getComboKey and getCxComboKey both read that
 * data through keyAt, so they behave identically.
 */
#include "engine/widgets/LookupCombos.h"

#include <QComboBox>
#include <stdexcept>

namespace {

// The range is checked here because QComboBox::itemData gives an invalid QVariant for a bad index,
// which would yield an empty key rather than an error. With three items, index 3 or -1 throws.
QString keyAt(const QComboBox& list, int index) {
    if (index < 0 || index >= list.count())
        throw std::out_of_range(QStringLiteral("列表索引越界（%1）").arg(index).toStdString());
    return list.itemData(index).toString();
}

} // namespace

void setComboItems(QComboBox& list, const LookupItems& items) {
    // Clearing first makes a refill replace the items, not append; an empty item list leaves the
    // combo empty.
    list.clear();
    for (const LookupItem& item : items)
        list.addItem(item.text, item.key);
}

void fillCombo(QComboBox& list, const QString& table, const QString& textColumn,
               const QString& order, const QString& blankFlag, const QString& firstItem) {
    setComboItems(list, comboItems(table, textColumn, order, blankFlag, firstItem));
}

void fillCxCombo(QComboBox& list, const QString& table, const QString& textColumn,
                 const QString& order, const QString& blankFlag, const QString& firstItem) {
    setComboItems(list, cxComboItems(table, textColumn, order, blankFlag, firstItem));
}

void fillKeyedCombo(QComboBox& list, const QString& table, const QString& textColumn,
                    const QString& keyColumn, const QString& order, const QString& allItemText) {
    setComboItems(list, keyedComboItems(table, textColumn, keyColumn, order, allItemText));
}

void fillKeyedComboWhere(QComboBox& list, const QString& table, const QString& textColumn,
                         const QString& keyColumn, const QString& order, const QString& where,
                         const QString& allItemText, const QVariantList& binds) {
    setComboItems(
        list, keyedComboWhereItems(table, textColumn, keyColumn, order, where, allItemText, binds));
}

void fillKeyedComboWhereAllFirst(QComboBox& list, const QString& table, const QString& textColumn,
                                 const QString& keyColumn, const QString& order,
                                 const QString& where, const QString& allItemText,
                                 const QVariantList& binds) {
    setComboItems(list, keyedComboWhereAllFirstItems(table, textColumn, keyColumn, order, where,
                                                     allItemText, binds));
}

void fillKeyedComboBox(QComboBox& list, const QString& table, const QString& textColumn,
                       const QString& keyColumn, const QString& order) {
    // Relies on fillKeyedCombo's default empty allItemText.
    fillKeyedCombo(list, table, textColumn, keyColumn, order);
}

void fillAccountSets(QComboBox& list, const QString& table, const QString& textColumn,
                     const QString& keyColumn, const QString& orderColumn) {
    setComboItems(list, accountSetItems(table, textColumn, keyColumn, orderColumn));
}

void fillSettleModes(QComboBox& list, const QString& kind) {
    setComboItems(list, settleModeItems(kind));
}

// Same lookup as getCxComboKey; the two differ only in name.
QString getComboKey(const QComboBox& list, int index) {
    return keyAt(list, index);
}

QString getCxComboKey(const QComboBox& list, int index) {
    return keyAt(list, index);
}
