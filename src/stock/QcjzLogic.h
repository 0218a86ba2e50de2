#pragma once

#include <QString>
#include <QVariantList>

class Prompt;

// The opening balances of stock (库存商品期初建帐): for goods without a stock row in a
// warehouse, a stock row with an opening quantity and cost price, the goods total raised,
// the goods' preset and last purchase prices set to that cost, and one opening row ('qc',
// no document number, "期初建账") in the stock ledger. The ledger of the goods in the
// warehouse is re-costed by the engine's walk, and the goods' average cost g_pjjj becomes
// the stock-weighted mean of its cost in every warehouse (the cost itself when it holds none
// in total); the writing is the engine's (OpeningStockPosting). An opening balance cannot be
// changed or deleted once the goods has had business in that warehouse: any ledger row there
// besides the opening's own, a document's or one without a number (an average-cost edit, a stock
// sync, a settlement's carried row). Every routine that writes runs in one transaction.

struct OpeningStock {
    QString goods;
    QString warehouse; // ck_sn
    double qty = 0;    // 期初数量
    double cost = 0;   // 成本价
};

// True when the goods has a ledger row in the warehouse besides its opening balance's own.
bool hasBusiness(const QString& goods, const QString& warehouse);

// Why the opening balance of the goods in the warehouse may not be modified or deleted, '' when
// it may: after a document "该商品发生过业务，不能修改建账信息！" (删除 for a delete); after a row
// without a number, that row named: "该商品已有【修改库存均价】记录，不能修改建账信息！".
enum class OpeningChange { Modify, Delete };
QString openingChangeRefusal(const QString& goods, const QString& warehouse, OpeningChange change);

// True when the warehouse has a stock row of the goods.
bool hasStockRow(const QString& goods, const QString& warehouse);

// "增加到仓库": refused with "当前仓库中已存在该商品，不能重复建账！" when the warehouse has a
// stock row of the goods; the discount goods "00000000" is never set up. True when written.
bool addOpeningBalance(const OpeningStock& balance, Prompt& prompt);

// "修改数量或成本价": the stock row, its opening row and the goods total follow the new
// quantity and cost. Refused after business (openingChangeRefusal).
bool modifyOpeningBalance(const OpeningStock& balance, Prompt& prompt);

// "删除该商品": refused after business (openingChangeRefusal); otherwise,
// after the warning question, the stock row and its opening row go, the goods total drops by
// the stock row's quantity, and the deletion is logged.
bool deleteOpeningBalance(const QString& goods, const QString& warehouse, Prompt& prompt);

// "批量建账": every goods item (disabled ones too, the discount goods never) of the class
// (all goods when classSn is empty) that has no stock row in the warehouse is set up with
// the quantity, at its preset purchase price g_jj (0 without one). Answers how many were
// set up.
int batchOpeningBalances(const QString& warehouse, const QString& classSn, double qty);

// The goods lists of the window (Q_Goods1, Q_Goods2): enabled goods but the discount goods,
// of the class when classSn is given, with gsn set where the warehouse has a stock row of it.
QString openingGoodsSql(const QString& warehouse, const QString& classSn, QVariantList& binds);
// The stock list (Q_Kcsp): the warehouse's stock rows of enabled goods with their class, and
// ggsn set where the goods has had business there.
QString openingStockSql(const QString& warehouse, QVariantList& binds);
