// The department documents' pickers compare quantities at the quantity decimals: stock left at
// -2.78e-17 or +5.55e-17 by quantities added as binary numbers is no stock to take, and a
// requisition line whose returned and cancelled quantities add up to it (0.06 + 0.01 of 0.07,
// which as binary numbers come to less) has nothing left to return.

#include "DeptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"
#include "production/BmlyLogic.h"
#include "production/Bmly_Add.h"
#include "production/Bmth_Add.h"

#include <QSqlRecord>

namespace {

using DeptPickerCrumbsTest = DeptTest;

QStringList listedGoods(const QString& sql, const QVariantList& binds) {
    QStringList out;
    for (const QSqlRecord& r : selectRecords(sql, binds))
        out << r.value(QStringLiteral("g_sn")).toString();
    return out;
}

const QString kDouble = QStringLiteral("cast(%1 as double precision)");

} // namespace

TEST_F(DeptPickerCrumbsTest, TheRequisitionPickerOffersOnlyStockLeft) {
    execSql(QStringLiteral("update jxc_xtcs set cs_kc=0"));
    ASSERT_TRUE(loadParameters(prompt));
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=%1-%2-%3 where g_sn='G1'")
                .arg(kDouble.arg(0.3), kDouble.arg(0.1), kDouble.arg(0.2)));
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=%1+%2-%3 where g_sn='G2'")
                .arg(kDouble.arg(0.1), kDouble.arg(0.2), kDouble.arg(0.3)));
    ASSERT_NE(getScalar(QStringLiteral("select count(*) from jxc_kcsp where kc_sl>0")),
              QStringLiteral("0"));
    QVariantList binds;
    const QString sql = requisitionPickerGoodsSql(0, kMain, {}, binds);
    EXPECT_EQ(listedGoods(sql, binds), QStringList());
}

TEST_F(DeptPickerCrumbsTest, TheReturnPickerOffersOnlyLinesWithSomethingLeft) {
    const QString ly = QStringLiteral("LY24030510001");
    requisitionLine(ly, QStringLiteral("G1"), 0.07);
    requisitionLine(ly, QStringLiteral("G2"), 0.07);
    ASSERT_EQ(saveDept(ly), ly);
    ASSERT_TRUE(bmly::checkDj(ly, prompt));
    // G1: 0.06 returned and 0.01 cancelled, nothing left; G2: 0.01 returned, 0.06 left.
    execSql(QStringLiteral("update jxc_bmlysp set ly_hhsl=0.06,ly_qxsl=0.01 where g_sn='G1'"));
    execSql(QStringLiteral("update jxc_bmlysp set ly_hhsl=0.01,ly_qxsl=0 where g_sn='G2'"));
    QVariantList binds;
    const QString sql = returnPickerLinesSql(0, kMain, kProduction, {}, binds);
    EXPECT_EQ(listedGoods(sql, binds), QStringList{"G2"});
}
