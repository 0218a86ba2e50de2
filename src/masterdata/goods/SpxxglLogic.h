#pragma once

#include <QString>
#include <QVariantList>

// The statements of the goods catalogue (TF_Spxxgl). Searched text is always bound.

// The list query: enabled goods without the built-in "00000000", or with showDisabled
// every goods row; ordered by number.
QString goodsListSql(bool showDisabled);
// The Enter search: enabled goods whose number, name, short code, barcode, model or colour
// contains the key (upper-cased, trimmed); all enabled goods for an empty key.
QString goodsSearchSql(const QString& key, QVariantList& binds);
// A list statement re-ordered by a column: cut before its last "order" and given
// "order by <field>" (" desc" for a descending sort).
QString orderedSql(const QString& sql, const QString& field, bool descending);

// The footer's stock sum over enabled goods, narrowed by the type-ahead key (short code,
// name, number, model) and by the class with its subclasses.
double goodsStockSum(const QString& key, const QString& classSn);

// The name of the first goods class below the root whose short code or name starts with the
// typed text (taken literally); empty when none.
QString classNameStartingWith(const QString& typed);

// The price labels: the focused goods row, or all goods (by key, or the class alone when
// there is no key), with the company's short name as field "company".
QString labelOneSql(qint64 goodsId, QVariantList& binds);
QString labelAllSql(const QString& key, const QString& classSn, bool showDisabled,
                    QVariantList& binds);

// The six sales prices of a goods item (预设售价, 一级 … 五级批发价); 0 where none is stored.
struct SalesPrices {
    double price[6] = {0, 0, 0, 0, 0, 0};
};
SalesPrices goodsSalesPrices(const QString& goodsSn);
