/*
 * Builds the StockStatsSpec for the sales gross margin window and hands it to StockStatsWindow. It
 * sets customers from jxc_khxx as partners, a document filter of all documents, xs or xt, and two
 * tables: document rows (table 0) and a summary per goods item and customer (table 1). Their
 * statements and counting statements come from the margin queries in XsmltjLogic. A visibility
 * callback shows cost, sales and profit columns according to the operator's price rights, and
 * mayPrint needs both rights.
 */
#include "reports/Xsmltj.h"

#include "engine/Parameters.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/StockStatsSetup.h"
#include "reports/XsmltjLogic.h"

// Being a QPointer, this reads null once the window it points at is destroyed.
QPointer<TF_Xsmltj> F_Xsmltj;

namespace {

StockStatsSpec xsmltjSpec() {
    StockStatsSpec s;
    s.objectName = QStringLiteral("F_Xsmltj");
    s.caption = QStringLiteral("销售毛利统计表");
    s.partnerLabel = QStringLiteral("客户/部门");
    // Only customers with kh_forbid=0 are offered, in customer-number order.
    s.partners.sql = QStringLiteral("select kh_sn,kh_name,kh_tele,kh_address,kh_lxr,kh_jm from "
                                    "jxc_khxx where kh_forbid=0 order by kh_sn");
    s.pickerColumns = partnerPickerColumns(false);
    s.keyLabel = QStringLiteral("商品或客户地址");
    s.warehouseList = true;
    s.classField = true;
    s.classOnlyWhenChosen = true;
    s.allDocuments = QStringLiteral("所有单据(&X)");
    s.dataFilters << qMakePair(QStringLiteral("销售出库单(&Y)"), QStringLiteral("xs"));
    s.dataFilters << qMakePair(QStringLiteral("顾客退货单(&Z)"), QStringLiteral("xt"));
    {
        // glcbj and xslr are the aliases marginRows gives a.gl_zcb and a.gl_lr, so these columns
        // show each row's posted cost and profit, which are negative on returns.
        StockStatsTable t = documentRows(
            QStringLiteral("单据表"), "销售日期",
            {ledgerColumn("ghs_name", "客户名称", 130), ledgerColumn("g_sn", "商品编号", 80),
             ledgerColumn("g_name", "商品名称", 140), ledgerColumn("gc_name", "商品类别", 70),
             ledgerSum("gl_sl", "数量", 60), ledgerColumn("gl_cbj", "成本价", 65),
             ledgerSum("glcbj", "成本额", 80), ledgerColumn("gl_dj", "销售价", 65),
             ledgerSum("gl_zje", "销售额", 80), ledgerSum("xslr", "毛利", 80),
             ledgerColumn("dw_name", "单位", 45), ledgerColumn("gg_name", "规格型号", 80),
             ledgerColumn("color_name", "颜色", 50), ledgerColumn("ck_name", "仓库名称", 80),
             ledgerColumn("gl_fdmc", "客户地址", 120), ledgerColumn("t_ph", "备注", 100)},
            marginDetailSql, QStringLiteral("xsmldjb"));
        t.counting = marginDetailCountingSql;
        t.amounts = {QStringLiteral("gl_cbj"), QStringLiteral("glcbj"), QStringLiteral("gl_dj"),
                     QStringLiteral("gl_zje"), QStringLiteral("xslr")};
        s.tables << t;
    }
    {
        StockStatsTable t;
        t.caption = QStringLiteral("汇总表");
        // glzcb, zsl, zje and zlr must match the aliases of kMarginSums in the summary SQL; a
        // rename on one side leaves these columns empty.
        t.query = QStringLiteral("Q_Mltj");
        t.columns = ledgerHead("kh_name", "客户名称", 140, "g_sn", "商品编号", 80) +
                    QList<GridColumn>{ledgerColumn("g_name", "商品名称", 150),
                                      ledgerColumn("gc_name", "商品类别", 80),
                                      ledgerColumn("dw_name", "单位", 45),
                                      ledgerColumn("gg_name", "规格型号", 80),
                                      ledgerColumn("color_name", "颜色", 50),
                                      ledgerSum("glzcb", "销售成本", 90),
                                      ledgerSum("zsl", "销售数量", 80),
                                      ledgerSum("zje", "销售额", 90),
                                      ledgerSum("zlr", "毛利", 90),
                                      ledgerColumn("kh_address", "客户地址", 140)};
        t.sql = marginSummarySql;
        // marginSummaryCountingSql returns an empty string on a server connection and the
        // unordered groups otherwise.
        t.counting = marginSummaryCountingSql;
        t.printTemplate = QStringLiteral("xsmlhzb");
        t.printsTitle = false;
        t.documents = false;
        t.amounts = {QStringLiteral("glzcb"), QStringLiteral("zje"), QStringLiteral("zlr")};
        t.quantities = {QStringLiteral("zsl")};
        s.tables << t;
    }
    // table is the index into s.tables: 0 is the document rows and anything else the summary.
    // Profit needs both rights; an operator with only the sales-price right sees 销售额 but neither
    // 成本额 nor 毛利.
    s.visibility = [](int table, DataGrid& g) {
        const bool cost = canSeePurchasePrice;
        const bool sales = canSeeSalesPrice;
        if (table == 0) {
            showColumns(g, {QStringLiteral("gl_cbj"), QStringLiteral("glcbj")}, cost);
            showColumns(g, {QStringLiteral("gl_dj"), QStringLiteral("gl_zje")}, sales);
            showColumns(g, {QStringLiteral("xslr")}, cost && sales);
            showColumns(g, {QStringLiteral("t_ph")}, showsGoodsNote());
        } else {
            showColumns(g, {QStringLiteral("glzcb")}, cost);
            showColumns(g, {QStringLiteral("zje")}, sales);
            showColumns(g, {QStringLiteral("zlr")}, cost && sales);
        }
        // The colour column is set on both tables, whatever the price rights.
        showColumns(g, {QStringLiteral("color_name")}, showsColour());
    };
    // Printing follows the same rule as the profit columns: both price rights or nothing.
    s.mayPrint = [] { return canSeePurchasePrice && canSeeSalesPrice; };
    return s;
}

} // namespace

TF_Xsmltj::TF_Xsmltj(QWidget* parent) : StockStatsWindow(xsmltjSpec(), parent) {}
