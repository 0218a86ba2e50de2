#pragma once

#include "ReportsTestSupport.h"

// A small known stock history of goods G1 苹果汁 (class 1001 饮料, size 1L), G11 苹果汁饮料
// (1001), C 饼干 (100201, under 1002 食品, which holds no goods of its own), D 矿泉水 (1001) and
// the discount item 00000000, in 主仓库 (100001) and 分仓库 (100002), written straight into the
// stock ledger with running balances (value moves at the unit price, sales and customer
// returns at their cost):
// - before March 2025: G1 opening 10 @5 in 主 (02-01), receipt of 20 @5 (02-10); G11 opening
//   5 @4 in 分; C receipt of 7 @3 (01-15); D receipts of 10 @5 in 主 and 4 @5 in 分 (02-20).
// - March 2025: G1 receipt 10 @6 (03-01) and return of 2 @6 (03-02) of supplier 100001; sale
//   of 10 @12, cost 8, to 华北商贸 by 张三 (03-05 10:30) and its return of 2 (03-06); transfer
//   of 5 @5 from 主 to 分 (03-07); stocktake -2 @5 in 主 (03-08); loss of 1 @5 in 分 (03-09);
//   requisition of 3 @5 (03-11) and department return of 1 @5 (03-12) of 默认部门; a sale of
//   1 @12, cost 8, to 江南百货 by 张 at 23:30 on 03-31. G11: overflow of 3 @4 in 分 (03-10),
//   production receipt of 4 @4 (03-13) and rework of 1 @4 (03-14) in 主, a sale of -1 @10,
//   cost 4, to 江南百货 (03-20). D: a sale of 3 @9, cost 5, from 主 (03-18). The discount item:
//   -10 on a purchase (03-15) and -5 on a sale (03-16) of partner 100004 (neither a supplier
//   nor a customer).
// - April: G1 receipt of 5 @6 (04-01).
class MovementTest : public ReportsTest {
protected:
    void SetUp() override;

    // Appends a ledger row after the pair's last one: the quantity and amount as the
    // documents store them (flags xs, xt, ly, lt move the stock against their sign).
    static void post(const QString& flag, const QString& number, const QString& date,
                     const QString& goods, const QString& warehouse, double qty, double price,
                     const QString& partner = {}, double cost = 0, const QString& employee = {});

    static inline const QString kFrom = QStringLiteral("2025-03-01");
    static inline const QString kTo = QStringLiteral("2025-03-31");
    static inline const QString kMain = QStringLiteral("100001");
    static inline const QString kBranch = QStringLiteral("100002");
};
