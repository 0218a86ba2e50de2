#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// What the settings window counts before it lowers the quantity or the amount decimals: the
// stored figures those decimals keep, and the rows that hold one with more places (written
// while the set kept more), which lowering would leave at odds with the decimals, or have
// the recompute rewrite (a cost of sale, and so a profit, or a stock value).

// Where a figure is kept, as the refusal names it.
enum class KeptPlace {
    Stock,     // 库存: the stock rows and the goods
    Documents, // 单据: the documents' lines and headers, the registrations, what settlements
               // archived of them
    Ledgers,   // 明细账: the stock ledger and the receivable/payable ledger
};

// Columns of one table that the decimals keep, on its rows that `where` admits ('' every row;
// `binds` are its parameters).
struct KeptColumns {
    KeptPlace place = KeptPlace::Stock;
    QString table;
    QStringList columns;
    QString where{};
    QVariantList binds{};
};

// The quantities the quantity decimals keep: the stock rows' kc_sl and kc_xssl, the ledger's
// gl_sl, gl_sqsl and gl_kc, and the quantity of the lines of every kind of stock document.
QList<KeptColumns> keptQuantities();

// The amounts, costs, values and averages the amount decimals keep (every writer rounds them
// to the amount decimals, or to the totals' decimals and then to the amount decimals):
// - stock: the stock rows' average kc_cbj and value kc_zje, the goods' average g_pjjj and cost
//   price g_cbj;
// - ledgers: the stock ledger's amount gl_zje, cost of sale gl_cbj and gl_zcb, profit gl_lr,
//   average gl_pjjj and values gl_kczje and gl_sqje; every amount and balance of the
//   receivable/payable ledger (k_yfje, k_sfje, k_qcje, k_yhje, k_ljje);
// - documents: the amount of the lines of every kind, the unit cost of sale and customer-return
//   lines (ls_cbj, th_cbj), the due, paid and discount amounts of the headers, a requisition's
//   total (ly_zje), the registrations' amounts, and what settlements archived: the requisition
//   lines' values (jxc_njly's ly_zje) and the items' amounts (jxc_nj's nj_je, but for the
//   stocktakes', which are quantities).
// Not counted: unit prices (a spread writes a line's price at three places, whatever the
// decimals, and the goods' sales, level and last purchase prices and the customers' quotes
// follow prices as given), a line's cost total (its quantity times its cost, to the totals'
// decimals only; the ledger's gl_zcb holds it as the audit booked it), rates and quantities,
// the partners' balances (the receivable/payable ledger's last balance), and the scratch and
// scan-to-pay tables.
QList<KeptColumns> keptAmounts();

// How many stored rows hold a quantity (with `amounts`: an amount) of more than `decimals`
// places, binary crumbs beyond kStoredDecimals aside, by where they are kept. Reads every row
// of the tables once; run inside the transaction that stores the lowered decimals, so that
// nothing is written between the count and the change.
struct ExcessDecimals {
    int stock = 0;
    int documents = 0;
    int ledger = 0;

    int total() const { return stock + documents + ledger; }
};
ExcessDecimals excessDecimals(int decimals, bool amounts);
