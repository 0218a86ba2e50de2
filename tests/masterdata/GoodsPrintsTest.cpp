/*
 * Feeds every row of the price-label query into both print templates and expects each to prepare
 * one page with no problems, so every field the templates name is bound.
 */
#include "GoodsTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "masterdata/goods/GoodsPrints.h"
#include "masterdata/goods/SpxxglLogic.h"
#include "platform/widgets/report/ReportEngine.h"

#include <QSqlRecord>

using BatchGoodsPrintTest = BatchGoodsTest;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

TEST_F(BatchGoodsPrintTest, PriceLabelsAndListBindEveryField) {
    QVariantList binds;
    ReportTable rows;
    for (const QSqlRecord& r : selectRecords(labelAllSql({}, {}, false, binds), binds)) {
        QVariantList values;
        for (int i = 0; i < r.count(); ++i) {
            // Column names are taken from the first record only; later records add their values in
            // the same order.
            if (rows.rows.isEmpty())
                rows.columns << r.fieldName(i);
            values << r.value(i);
        }
        rows.rows << values;
    }
    // The three goods A, B and C written by BatchGoodsTest.
    ASSERT_EQ(rows.rows.size(), 3);
    ReportData data;
    data.setDataset(u("frxDBDataset1"), rows);
    data.setVariable(u("goodsclass"), u("默认类别"));
    data.setVariable(u("printTime"), u("2024-01-01 08:00:00"));
    for (const ReportTemplate& t : {priceLabelTemplate(), goodsListTemplate()}) {
        const PreparedReport p = prepareReport(t, data);
        EXPECT_TRUE(p.problems.isEmpty()) << p.problems.join(u"; ").toStdString();
        EXPECT_EQ(p.pages.size(), 1);
    }
}
