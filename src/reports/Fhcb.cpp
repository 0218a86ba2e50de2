/*
 * Builds the spec that StockStatsWindow runs for the delivery cost window. The spec sets up a
 * partner picker, a goods name-or-code key, a class field, and four document-kind filters beside
 * an all-documents choice. It defines two tables. Table 0 lists document rows with price, cost and
 * totals, printed with a title. Table 1 is a per-partner and per-goods summary through Q_Fhtj.
 * Column visibility and printing are decided by the operator's purchase-price and sales-price
 * rights.
 */
#include "reports/Fhcb.h"

#include "engine/Parameters.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/StockStatsSetup.h"
#include "reports/XsmltjLogic.h"

QPointer<TF_Fhcb> F_Fhcb;

namespace {

StockStatsSpec fhcbSpec() {
    StockStatsSpec s;
    s.objectName = QStringLiteral("F_Fhcb");
    s.caption = QStringLiteral("发货成本统计");
    setPartnerPicker(s, false);
    s.keyLabel = QStringLiteral("商品名称或编码");
    s.classField = true;
    s.templates = DeptTemplates::Fixed;
    s.allDocuments = QStringLiteral("所有单据(&V)");
    // Each filter pairs a caption, whose & marks the Alt shortcut letter, with a short code.
    s.dataFilters << qMakePair(QStringLiteral("销售出库单(&W)"), QStringLiteral("xs"));
    s.dataFilters << qMakePair(QStringLiteral("顾客退货单(&X)"), QStringLiteral("xt"));
    s.dataFilters << qMakePair(QStringLiteral("部门领用单(&Y)"), QStringLiteral("ly"));
    s.dataFilters << qMakePair(QStringLiteral("部门退回单(&Z)"), QStringLiteral("lt"));
    {
        // The detail table uses separate statements for the rows and for their count.
        StockStatsTable t = documentRows(
            QStringLiteral("单据表"), "出库日期",
            {ledgerColumn("ghs_name", "相关单位", 130), ledgerColumn("g_sn", "商品编号", 80),
             ledgerColumn("g_name", "商品名称", 140), ledgerColumn("gc_name", "类别名称", 70),
             ledgerColumn("gl_dj", "单价", 65), ledgerColumn("gl_cbj", "成本价", 65),
             ledgerSum("gl_sl", "数量", 60), ledgerSum("gl_zje", "总金额", 80),
             ledgerSum("zje", "总成本", 80), ledgerColumn("dw_name", "单位", 45),
             ledgerColumn("gg_name", "规格型号", 80), ledgerColumn("color_name", "颜色", 50),
             ledgerColumn("ck_name", "仓库名称", 80), ledgerColumn("t_ph", "备注", 100)},
            deliveryCostDetailSql, QStringLiteral("fhcbdjb"));
        t.counting = deliveryCostDetailCountingSql;
        t.printsTitle = true;
        t.amounts = {QStringLiteral("gl_dj"), QStringLiteral("gl_cbj"), QStringLiteral("gl_zje"),
                     QStringLiteral("zje")};
        s.tables << t;
    }
    {
        StockStatsTable t;
        t.caption = QStringLiteral("汇总表");
        t.query = QStringLiteral("Q_Fhtj");
        // The summary starts from the same partner and goods-number head as the other ledgers and
        // adds its own quantity and cost sums.
        t.columns = ledgerHead("ghs_name", "相关单位", 140, "g_sn", "商品编号", 80) +
                    QList<GridColumn>{ledgerColumn("g_name", "商品名称", 150),
                                      ledgerColumn("gc_name", "类别名称", 80),
                                      ledgerColumn("dw_name", "单位", 45),
                                      ledgerColumn("gg_name", "规格型号", 80),
                                      ledgerColumn("color_name", "颜色", 50),
                                      ledgerSum("zsl", "数量", 80),
                                      ledgerSum("zje", "成本", 90)};
        t.sql = deliveryCostSummarySql;
        t.counting = deliveryCostSummaryCountingSql;
        t.printTemplate = QStringLiteral("fhcbhzb");
        t.printsTitle = false;
        t.documents = false;
        t.amounts = {QStringLiteral("zje")};
        t.quantities = {QStringLiteral("zsl")};
        s.tables << t;
    }
    // The grid is chosen by index: 0 is the detail table and anything else is the summary.
    s.visibility = [](int table, DataGrid& g) {
        // In the detail table, cost stands beside the sale price, so its cost columns need both
        // rights. The summary's cost column needs only the purchase-price right.
        const bool both = canSeePurchasePrice && canSeeSalesPrice;
        if (table == 0) {
            showColumns(g, {QStringLiteral("gl_dj"), QStringLiteral("gl_zje")}, canSeeSalesPrice);
            showColumns(g, {QStringLiteral("gl_cbj"), QStringLiteral("zje")}, both);
            showColumns(g, {QStringLiteral("t_ph")}, showsGoodsNote());
        } else {
            showColumns(g, {QStringLiteral("zje")}, canSeePurchasePrice);
        }
        // The colour column follows the same setting in both tables.
        showColumns(g, {QStringLiteral("color_name")}, showsColour());
    };
    // Printing needs both rights, even for the summary, which shows only cost.
    s.mayPrint = [] { return canSeePurchasePrice && canSeeSalesPrice; };
    return s;
}

} // namespace

TF_Fhcb::TF_Fhcb(QWidget* parent) : StockStatsWindow(fhcbSpec(), parent) {}
