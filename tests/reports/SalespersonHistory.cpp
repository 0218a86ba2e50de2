/*
 * Sets up SalespersonTest's March 2025 on top of ReportsTest's account set. It adds four goods
 * items: A with no commission kind, and K1, K2 and K3 with kinds 1, 2 and 3 and their values. It
 * receives 100 of each into both warehouses on 02-01, then enters 张三's and 李四's sales, return,
 * receipt and receivable. The receipts are posted first, so every audited sale is costed from
 * stock the ledger already holds.
 */
#include "SalespersonHistory.h"

void SalespersonTest::SetUp() {
    ReportsTest::SetUp();
    addGoods(QStringLiteral("A"), QStringLiteral("普通商品"));
    // The arguments after the name are minStock 0, kind 1 and commission 2.
    addGoods(QStringLiteral("K1"), QStringLiteral("计件商品"), 0, 1, 2);
    addGoods(QStringLiteral("K2"), QStringLiteral("按额商品"), 0, 2, 3);
    addGoods(QStringLiteral("K3"), QStringLiteral("按利商品"), 0, 3, 10);
    const QString a = QStringLiteral("A");
    const QString k1 = QStringLiteral("K1");
    const QString k3 = QStringLiteral("K3");
    const QString zhang = QStringLiteral("100002");
    const QString li = QStringLiteral("100003");
    const QString north = QStringLiteral("100002");
    const QString south = QStringLiteral("100003");
    const QString main = QStringLiteral("100001");
    const QString branch = QStringLiteral("100002");
    // Stock at its costs in both warehouses, so the sales are costed by the ledger.
    int n = 10001;
    for (const QString& warehouse : {main, branch})
        for (const auto& [goods, cost] :
             {std::pair{a, 60.0}, {k1, 20.0}, {QStringLiteral("K2"), 40.0}, {k3, 100.0}})
            receive(QStringLiteral("CJ250201%1").arg(n++), QStringLiteral("2025-02-01"), goods, 100,
                    cost, warehouse);

    // The SaleDoc fields go in this order: number, date, employee, customer, warehouse, due, paid,
    // and optionally audited. Each SaleLine is goods, qty, price, cost, and optionally gift.
    sell({QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05"), zhang, north, main, 1000,
          200},
         {{a, 10, 100, 60}});
    receipt(north, QStringLiteral("2025-03-10"), 300, zhang);
    takeBack({QStringLiteral("XT25031210001"), QStringLiteral("2025-03-12"), zhang, north, main,
              100, 50},
             {{a, 1, 100, 60}});
    // Dated in February, so it falls outside kFrom..kTo and shows only in the February and
    // all-time figures.
    sell({QStringLiteral("XS25022810001"), QStringLiteral("2025-02-28"), zhang, north, main, 400,
          400},
         {{a, 4, 100, 60}});
    // audited false leaves this sale pending: it is in the tables but unposted.
    sell({QStringLiteral("XS25032010001"), QStringLiteral("2025-03-20"), zhang, north, main, 200,
          200, false},
         {{a, 2, 100, 60}});

    // The date carries a time, so a one-day filter on 03-06 must still catch it. Gift lines are
    // priced at 0 but carry a cost.
    sell({QStringLiteral("XS25030610001"), QStringLiteral("2025-03-06 10:30:00"), li, south, branch,
          1500, 1500},
         {{k1, 10, 50, 20},
          {k1, 2, 0, 20, true},
          {QStringLiteral("K2"), 2, 100, 40},
          {k3, 1, 300, 100},
          {k3, 1, 0, 100, true},
          {a, 5, 100, 60}});
    // A receivable, not a receipt: it adds to what 李四's customer owes.
    receivable(south, QStringLiteral("2025-03-08"), 100, li);
    // Also left pending; its gift K1 line still reaches the gift deductions that the performance
    // test counts.
    sell({QStringLiteral("XS25032510001"), QStringLiteral("2025-03-25"), li, south, branch, 100,
          100, false},
         {{a, 1, 100, 60}, {k1, 2, 0, 20, true}});
}
