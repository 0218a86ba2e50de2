#pragma once

#include "ReportsTestSupport.h"

// A small known March 2025 of two salespeople, after 100 of each goods item came into each
// warehouse on 02-01 (A at 60, K1 at 20, K2 at 40, K3 at 100):
// - 张三 (5%) sells 华北商贸 10 A at 100 (cost 60) on 03-05, on account, paid 200; takes a
//   receipt of 300 on 03-10; takes back 1 A on 03-12, refunding 50 of its 100. Outside the
//   month he sold 4 A on 02-28, and he has a pending sale of 2 A on 03-20.
// - 李四 (10%) sells 江南百货 from 分仓库 on 03-06 10:30, paid in full (1500): 10 K1 at 50
//   (kind 1, 2 per unit) with 2 more as gifts, 2 K2 at 100 (kind 2, 3% of the amount), 1 K3 at
//   300 (kind 3, 10% of the profit) with 1 more as a gift, and 5 A at
//   100; registers a receivable of 100 on 03-08; has a pending sale of 1 A with 2 K1 as gifts
//   on 03-25.
class SalespersonTest : public ReportsTest {
protected:
    void SetUp() override;

    static inline const QString kFrom = QStringLiteral("2025-03-01");
    static inline const QString kTo = QStringLiteral("2025-03-31");
};
