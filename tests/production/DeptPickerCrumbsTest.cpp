// The department documents' pickers compare quantities at the quantity decimals: stock left at
// -2.78e-17 or +5.55e-17 by quantities added as binary numbers is no stock to take, and a
// requisition line whose returned and cancelled quantities add up to it (0.06 + 0.01 of 0.07,
// which as binary numbers come to less) has nothing left to return.

#include "DeptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Parameters.h"
#include "production/BmlyLogic.h"
#include "production/Bmly_Add.h"
#include "production/Bmth_Add.h"
#include "production/DeptQueries.h"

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
    const QString sql = requisitionPickerGoodsSql(0, kMain, kDay, {}, binds);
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

// The return window's lists of open requisitions and of their open lines: a line returned and
// cancelled whole, in every two-decimal pair whose sum as binary numbers falls short of the
// line (0.06 + 0.01 of 0.07, and 977 more of the 9,801 pairs), is not open; 0.01 left is.
TEST_F(DeptPickerCrumbsTest, TheOpenRequisitionListsLeaveOutLinesReturnedAndCancelledWhole) {
    const QString closed = QStringLiteral("LY24030510001");
    const QString open = QStringLiteral("LY24030510002");
    execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,ly_rq,ly_status,"
                           "ly_flag,ly_note,a_name,ly_zje) values (?,?,?,'100001',?,1,1,'',"
                           "'admin',0),(?,?,?,'100001',?,1,1,'','admin',0)"),
            {closed, kMain, kProduction, kDay, open, kMain, kProduction, kDay});
    QList<QVariantList> pairs; // quantity, returned, cancelled
    for (int returned = 1; returned < 100; ++returned)
        for (int cancelled = 1; cancelled < 100; ++cancelled) {
            const double qty = (returned + cancelled) / 100.0;
            if (qty > returned / 100.0 + cancelled / 100.0)
                pairs << QVariantList{qty, returned / 100.0, cancelled / 100.0};
        }
    ASSERT_EQ(pairs.size(), 978);
    const auto addLine = [](const QString& number, const QVariantList& q) {
        execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_hhsl,ly_qxsl,ly_dj,"
                               "ly_zje,a_name,ly_flag,t_ph,gl_djh2) values (?,'G1',?,?,?,0,0,"
                               "'admin',1,'','')"),
                {number, q.at(0), q.at(1), q.at(2)});
    };
    {
        Transaction tx;
        for (const QVariantList& q : pairs) {
            addLine(closed, q);
            addLine(open, q);
        }
        addLine(open, {1.0, 0.5, 0.49});
        execSql(QStringLiteral("update jxc_bmlysp set id2=id"));
        tx.commit();
    }

    QVariantList binds;
    QString sql = openRequisitionsSql(
        {QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31 23:59:59"), {}, {}}, binds);
    EXPECT_EQ(rowTexts(QStringLiteral("select djh,zsl,hhsl,qxsl,dtsl from (") + sql +
                           QStringLiteral(") x"),
                       binds),
              QStringList{open + QStringLiteral(" 1 0.5 0.49 0.01")});
    for (const QString& number : {closed, open}) {
        binds.clear();
        sql = openRequisitionLinesSql(number, binds);
        EXPECT_EQ(rowTexts(QStringLiteral("select ly_sl,dtsl from (") + sql + QStringLiteral(") x"),
                           binds),
                  number == open ? QStringList{QStringLiteral("1 0.01")} : QStringList{});
    }
}
