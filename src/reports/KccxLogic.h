#pragma once

#include <QString>
#include <QVariantList>

// The statements of the stock window (当前库存查询). Nothing is written.

// What the first tab's filter bar asks for.
struct CurrentStockFilter {
    QString warehouse; // ck_sn; "-1" or empty for all warehouses
    QString classSn;   // gc_sn of the chosen class; its sub-classes match too
    QString key; // 商品编号或名称, matched in number, short code, name, size and model,
                 // barcode and colour
    bool hideZero = false;     // 不显示库存为零的商品
    bool showDisabled = false; // 显示禁用商品
};

// Q_Kccx1: one row per goods item that has a stock row (in the warehouse, or any), the
// discount goods left out, by goods number: the goods' columns, gc_name, kcsl (the stock),
// xssl (sold), zje and kczje (the value the stock rows keep, kc_zje: none for no stock or a
// pair without ledger rows; over all warehouses their sum), cbjj (the warehouse's cost, or
// over all warehouses that value over the stock, the goods' average when the stock sums to
// 0), xszje = g_sj × kcsl.
QString currentStockSql(const CurrentStockFilter& filter, QVariantList& binds);

// Q_Kccx2: the stock of one warehouse as it stood at the end of `date` ("yyyy-MM-dd"): per
// enabled goods item with a stock row there, its last ledger row up to the end of the day
// (latest gl_kdrq, on that date the highest id) with gl_kc, gl_pjjj and gl_kczje. Goods
// without a ledger row by then are left out. The key also matches the warehouse name.
QString stockAsOfSql(const QString& date, const QString& warehouse, const QString& classSn,
                     const QString& key, QVariantList& binds);

// The grids' layout name and report template.
inline const QString kKccxLayout = QStringLiteral("kccx");
inline const QString kKccxReport = QStringLiteral("kccx");
