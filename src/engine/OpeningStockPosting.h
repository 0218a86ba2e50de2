#pragma once

#include "engine/RecostStep.h"

#include <QString>
#include <QVariant>

namespace posting {
class PreparedStatements;
}

// Posting of the opening balances of stock (库存商品期初建帐). An opening balance is a stock
// row with an opening quantity and cost price and one opening row ('qc', no document number,
// "期初建账", dated the day it was entered) in the stock ledger. After each change the ledger
// of the goods in the warehouse is re-costed by the one re-costing walk, which keeps the
// goods' average cost g_pjjj too (keepGoodsAverage). Quantities and costs come rounded; the caller
// runs each in its transaction and has made its checks (no stock row yet, no business yet).

// The figures opening stock is entered with: the goods dialog's 期初库存, 成本总额, 商品均价
// and 预设进价, the goods import's sheet columns of those names, or an opening balance's
// quantity and cost price (its average; it has no cost total).
struct OpeningEntry {
    double qty = 0;
    double costTotal = 0;     // 0: none given
    double average = 0;       // 0: none given
    double purchasePrice = 0; // the price when neither is given
};

// The one writer of opening stock: the goods dialog, the goods import and the opening
// balances all set a goods item up in a warehouse through it, so that the same figures give
// the same rows. write() adds the stock row and the opening row of a goods item in a
// warehouse that holds no stock row of it. The quantity is rounded to qtyDecimals. The value
// is decided once (figures): the cost total, kept as an amount, when one is given and the
// quantity is not 0, with the unit price the amount ÷ the quantity; else the quantity × the
// average, else × the purchase price, each rounded to amountDecimals. The running columns
// (gl_kc, gl_pjjj, gl_kczje) and the stock row's cost are what the re-costing walk gives a pair
// that starts with this row, rounded as the ledger rounds them.
// The goods row must exist: its name, short code, unit, model, colour and note go into the
// opening row, with the warehouse's name, the first employee as handler, the operator as
// author and checker, today as its check date, an empty serial-number column, and as its
// date today (after a settlement's carried rows: appendedRowDate).
// It neither walks nor touches the goods totals or the month-end balances: the caller walks
// the pair (recostGoodsLedger) or forgets the months (MonthBalances::forgetFrom).
class OpeningStockWriter {
public:
    explicit OpeningStockWriter(posting::PreparedStatements& st);

    // The figures of an opening row.
    struct Figures {
        double qty = 0;       // gl_sl, gl_sysl, gl_kc, kc_sl
        double cost = 0;      // gl_dj
        double amount = 0;    // gl_zje
        double average = 0;   // gl_pjjj
        double value = 0;     // gl_kczje
        double stockCost = 0; // kc_cbj
    };
    Figures figures(const OpeningEntry& entry) const;
    // `qty` at the price `cost`, without a cost total.
    Figures figures(double qty, double cost) const;

    void write(const QString& goods, const QString& warehouse, const Figures& f);
    // The opening row alone, for a stock row that lost its own.
    void writeLedgerRow(const QString& goods, const QString& warehouse, const Figures& f);

private:
    posting::PreparedStatements& m_st;
    RecostRules m_rules;
    QString m_today;
    QString m_handler;
};

// The condition on a row of jxc_goodslist that holds for an opening balance's own rows ('qc', no
// document number, "期初建账"); never null.
QString openingRowCondition();

// One goods set up in a warehouse without a stock row of it: the stock row and the opening
// row (OpeningStockWriter), the goods total raised, the goods' preset and last purchase prices
// set to the cost, the pair re-costed (and the goods' average kept).
void postOpeningBalance(posting::PreparedStatements& st, const QString& goods,
                        const QString& warehouse, double qty, double cost);

// The stock row of `oldQty`, its opening row (made, dated as appendedRowDate says, when it has
// none) and the goods total follow the new quantity and cost; the walk runs from the opening row's
// date. No other row of the pair is rewritten: the caller has made sure there is none.
void repostOpeningBalance(posting::PreparedStatements& st, const QString& goods,
                          const QString& warehouse, double oldQty, double qty, double cost);

// The stock row of `qty` and its opening row go and the goods total drops by `qty`; the goods'
// other warehouses whose history starts after the row are walked again and the goods' average
// is kept, as for an un-posted row. The caller has made sure the pair has no other row, which
// would be left holding stock without a stock row.
void removeOpeningBalance(posting::PreparedStatements& st, const QString& goods,
                          const QString& warehouse, const QVariant& qty);
