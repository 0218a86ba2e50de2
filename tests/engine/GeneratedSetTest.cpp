#include "support/AccountSetFixture.h"

#include "LedgerSet.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/Schema.h"
#include "engine/Parameters.h"
#include "engine/StockRepair.h"

#include <QSqlRecord>
#include <algorithm>

namespace {

// The benchmarks' generated account set, small (with a busy goods item or without): its
// documents hold what posting them one by one leaves, so the stock tools find nothing to set
// right in it.
class GeneratedSetTest : public AccountSetTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        SKIP_ON_TEST_SERVER();
        // The generator writes the set's files itself, with no connection open on them.
        module.reset();
        closeDatabase();
        LedgerSetShape shape;
        shape.goods = 60;
        shape.warehouses = 3;
        shape.customers = 10;
        shape.suppliers = 5;
        shape.ledgerRows = 12000;
        shape.days = 150;
        shape.hotGoodsRows = GetParam();
        generateLedgerSet(home->path(), shape);
        module = std::make_unique<TF_DataModule>();
        module->DataModuleCreate();
        ASSERT_TRUE(loadParameters(prompt));
    }

    static QString firstDay() {
        return getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist"));
    }

    static QString stockValue() {
        return QString::number(ledgerStockValue(kAllWarehousesKey), 'f', 2);
    }

    // Every row of every table but the log, each number as the exact double stored.
    static QStringList storedValues() {
        QStringList out;
        for (const TableDef& d : accountSetTables()) {
            if (d.name == u"jxc_log")
                continue;
            for (const QSqlRecord& r :
                 selectRecords(QStringLiteral("select * from %1 order by id").arg(d.name))) {
                QStringList cells;
                for (int c = 0; c < r.count(); ++c) {
                    const QVariant v = r.value(c);
                    cells << (v.typeId() == QMetaType::Double
                                  ? QString::number(v.toDouble(), 'g', 17)
                                  : variantText(v));
                }
                out << d.name + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        return out;
    }
};

// The rows that differ, at most 20 of them.
QStringList changedRows(const QStringList& before, const QStringList& after) {
    QStringList changed;
    for (qsizetype i = 0; i < std::max(before.size(), after.size()) && changed.size() < 20; ++i)
        if (before.value(i) != after.value(i))
            changed << before.value(i) + QStringLiteral("\n  now ") + after.value(i);
    return changed;
}

TEST_P(GeneratedSetTest, RecomputeFromTheFirstDayChangesNoStoredValue) {
    // Transfers, losses and requisitions taken at their cost, whose share of the value on hand
    // is not always their quantity times the average shown.
    ASSERT_GT(getScalar(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='db' "
                                       "and gl_sl<0"))
                  .toInt(),
              100);
    const QString valueBefore = stockValue();
    const QStringList before = storedValues();

    recomputeStockLedger(firstDay(), kAllWarehousesKey);

    EXPECT_EQ(stockValue(), valueBefore);
    EXPECT_EQ(changedRows(before, storedValues()).join(u'\n'), QString());
}

TEST_P(GeneratedSetTest, StockToolsFindNothingToSetRight) {
    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());
    const QStringList before = storedValues();
    syncOutboundCost(firstDay(), kAllWarehousesKey);
    EXPECT_EQ(changedRows(before, storedValues()).join(u'\n'), QString());
}

INSTANTIATE_TEST_SUITE_P(Sets, GeneratedSetTest, ::testing::Values(0, 3000),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return param.param == 0 ? std::string("Spread")
                                                     : std::string("WithBusyItem");
                         });

} // namespace
