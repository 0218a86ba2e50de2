/*
 * Builds the StockStatsSpec descriptions that StockStatsWindow reads. There is one for each of the
 * four receipt and issue statistics, taken from the kForms table by ReceiptIssueKind, and one for
 * each of the two partner statements. Each spec carries the filter fields to show, the 数据过滤 items
 * with their ledger flags, and one document table from documentRows with its SQL and counting
 * builders. Two closures over the price rights decide the rest: visibility hides the price, colour
 * and note columns, and mayPrint enables printing. The rights and parameters are read when those
 * closures run, not when the spec is built.
 */
#include "reports/StockStatsSetup.h"

#include "engine/Parameters.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/ShdzdLogic.h"

namespace {

// What tells the four receipt and issue statistics apart.
struct ReceiptIssueForm {
    ReceiptIssueKind kind;
    const char* objectName;
    const char* caption;
    const char* dateCaption;
    const char* keyLabel;
    const char* first;  // 数据过滤: the partner's documents
    const char* second; // and the department's
    const char* printTemplate;
};

// receiptIssueSpec indexes this array with int(kind), so each row must sit at its kind's
// enumerator value. The kind field itself is not read there.
constexpr ReceiptIssueForm kForms[] = {
    {ReceiptIssueKind::Rktj, "F_Rktj", "入库统计表", "入库日期", "商品及相关信息", "采购入库单(&Y)",
     "生产入库单(&Z)", "rktjb"},
    {ReceiptIssueKind::Rkthtj, "F_Rkthtj", "退货统计表", "退货日期", "商品名称或编码",
     "采购退单(&Y)", "次品返工单(&Z)", "thtjb"},
    {ReceiptIssueKind::Cktj, "F_Cktj", "出库统计表", "出库日期", "商品及相关信息", "销售出库单(&Y)",
     "部门领用单(&Z)", "cktjb"},
    {ReceiptIssueKind::Cktktj, "F_Cktktj", "退库统计表", "退库日期", "商品名称或编码",
     "顾客退货单(&Y)", "部门退回单(&Z)", "tktjb"},
};

// These fields are formatted as amounts by documentRows and are hidden together when the user
// lacks the price right.
const QStringList kPrices{QStringLiteral("gl_dj"), QStringLiteral("gl_zje")};

} // namespace

// Sets the label, the picker source and its columns from one flag, so all three agree on suppliers
// (ghs) or customers (kh).
void setPartnerPicker(StockStatsSpec& s, bool suppliers) {
    s.partnerLabel = suppliers ? QStringLiteral("供货商/部门") : QStringLiteral("客户/部门");
    s.partners = partnersAndDepartments(suppliers);
    s.pickerColumns = partnerPickerColumns(suppliers);
}

// Callers pass an empty caption. With a single table the window shows no radio button, so the
// caption is never displayed.
StockStatsTable documentRows(const QString& caption, const char* dateCaption,
                             const QList<GridColumn>& columns,
                             std::function<QString(const LedgerReportFilter&, QVariantList&)> sql,
                             const QString& printTemplate) {
    StockStatsTable t;
    t.caption = caption;
    t.query = QStringLiteral("Q_Rktj");
    // The row-count footer sits under the date column, and the "记录数：" label sits under the
    // document number.
    t.columns = ledgerHead("gl_djh", "单据号", 115, "gl_kdrq", dateCaption, 130) + columns;
    t.sql = std::move(sql);
    t.printTemplate = printTemplate;
    t.amounts = kPrices;
    // applyFormatsAndVisibility reads amounts and quantities to set the column and footer formats
    // of this table's grid.
    t.quantities = {QStringLiteral("gl_sl")};
    return t;
}

// The colour and note columns follow showsColour and showsGoodsNote at the time of the call,
// independent of the price rights.
void showPricesColourAndNote(DataGrid& grid, const QStringList& prices, bool priced) {
    showColumns(grid, prices, priced);
    showColumns(grid, {QStringLiteral("color_name")}, showsColour());
    showColumns(grid, {QStringLiteral("t_ph")}, showsGoodsNote());
}

StockStatsSpec receiptIssueSpec(ReceiptIssueKind kind) {
    const ReceiptIssueForm& form = kForms[int(kind)];
    StockStatsSpec s;
    s.objectName = QString::fromLatin1(form.objectName);
    s.caption = QString::fromUtf8(form.caption);
    setPartnerPicker(s, receiptIssueOfSuppliers(kind));
    s.keyLabel = QString::fromUtf8(form.keyLabel);
    // Only 出库统计表 gets the employee list; its u_name column is added below under the same test.
    s.employeeList = kind == ReceiptIssueKind::Cktj;
    s.allDocuments = QStringLiteral("所有单据(&X)");
    // The two data-filter items take the first two flags in order, so receiptIssueFlags must
    // return at least two.
    const QStringList flags = receiptIssueFlags(kind);
    s.dataFilters << qMakePair(QString::fromUtf8(form.first), flags.at(0))
                  << qMakePair(QString::fromUtf8(form.second), flags.at(1));
    QList<GridColumn> columns{ledgerColumn("ghs_name", "相关单位", 140),
                              ledgerColumn("g_sn", "商品编号", 80),
                              ledgerColumn("g_name", "商品名称", 150),
                              ledgerColumn("gl_dj", "单价", 70),
                              ledgerSum("gl_sl", "数量", 70),
                              ledgerSum("gl_zje", "总金额", 90),
                              ledgerColumn("dw_name", "单位", 45),
                              ledgerColumn("gg_name", "规格型号", 80),
                              ledgerColumn("color_name", "颜色", 50),
                              ledgerColumn("ck_name", "仓库名称", 80),
                              ledgerColumn("t_ph", "备注", 100)};
    if (kind == ReceiptIssueKind::Cktj)
        columns << ledgerColumn("u_name", "经办人", 60);
    // The document note column is shown only on 入库统计表 and 出库统计表, not on the two return statistics.
    if (kind == ReceiptIssueKind::Rktj || kind == ReceiptIssueKind::Cktj)
        columns << ledgerColumn("gl_note", "单据备注", 120);
    StockStatsTable rows = documentRows(
        QString(), form.dateCaption, columns,
        [kind](const LedgerReportFilter& f, QVariantList& b) {
            return receiptIssueSql(kind, f, b);
        },
        QString::fromLatin1(form.printTemplate));
    // The counting builder is set after documentRows because documentRows takes only the listing
    // SQL.
    rows.counting = [kind](const LedgerReportFilter& f, QVariantList& b) {
        return receiptIssueCountingSql(kind, f, b);
    };
    s.tables << rows;
    // The purchase side needs the purchase-price right; the sales side both.
    const bool purchases = receiptIssueOfSuppliers(kind);
    // Example: a user with the purchase-price right but not the sales-price right gets true for
    // 入库统计表 (purchases true) and false for 出库统计表 (purchases false).
    const auto priced = [purchases] {
        return canSeePurchasePrice && (purchases || canSeeSalesPrice);
    };
    // The table index is ignored because these specs hold a single table.
    s.visibility = [priced](int, DataGrid& g) { showPricesColourAndNote(g, kPrices, priced()); };
    // Printing follows the same rule as price visibility, so a user who cannot see prices cannot
    // print them either.
    s.mayPrint = priced;
    return s;
}

StockStatsSpec statementSpec(bool delivery) {
    StockStatsSpec s;
    s.objectName = delivery ? QStringLiteral("F_Fhdzd") : QStringLiteral("F_Shdzd");
    s.caption = delivery ? QStringLiteral("发货对帐单") : QStringLiteral("收货对帐单");
    setPartnerPicker(s, !delivery);
    s.keyLabel = QStringLiteral("商品名称或编码");
    s.warehouseList = true;
    // Only the delivery statement has a class field; it supplies the classSn that deliveryRows
    // filters on.
    s.classField = delivery;
    s.templates = DeptTemplates::Fixed;
    s.allDocuments = QStringLiteral("所有单据(&V)");
    // Each flag is a gl_flag value. filterBy keeps only the loaded grid rows with that flag,
    // without querying again.
    if (delivery)
        s.dataFilters = {{QStringLiteral("销售出库单(&W)"), QStringLiteral("xs")},
                         {QStringLiteral("顾客退货单(&X)"), QStringLiteral("xt")},
                         {QStringLiteral("部门领用单(&Y)"), QStringLiteral("ly")},
                         {QStringLiteral("部门退回单(&Z)"), QStringLiteral("lt")}};
    else
        s.dataFilters = {{QStringLiteral("采购入库单(&W)"), QStringLiteral("cj")},
                         {QStringLiteral("采购退货单(&X)"), QStringLiteral("ct")},
                         {QStringLiteral("生产入库单(&Y)"), QStringLiteral("sc")},
                         {QStringLiteral("次品返工单(&Z)"), QStringLiteral("st")}};
    QList<GridColumn> columns{ledgerColumn("ghs_name", "相关单位", 140),
                              ledgerColumn("g_sn", "商品编号", 80),
                              ledgerColumn("g_name", "商品名称", 150)};
    // The column order differs: delivery puts the class after the goods name and the unit and spec
    // after the amounts, while receiving puts the unit and spec before the price.
    if (delivery)
        columns << ledgerColumn("gc_name", "类别名称", 80);
    else
        columns << ledgerColumn("dw_name", "单位", 45) << ledgerColumn("gg_name", "规格型号", 80);
    columns << ledgerColumn("gl_dj", "单价", 70) << ledgerSum("gl_sl", "数量", 70)
            << ledgerSum("gl_zje", "总金额", 90);
    if (delivery)
        columns << ledgerColumn("dw_name", "单位", 45) << ledgerColumn("gg_name", "规格型号", 80);
    columns << ledgerColumn("color_name", "颜色", 50) << ledgerColumn("ck_name", "仓库名称", 80)
            << ledgerColumn("t_ph", "备注", 100);
    // The statement builders are plain functions and convert to the std::function that
    // documentRows takes.
    StockStatsTable t = documentRows(QString(), delivery ? "出库日期" : "开单日期", columns,
                                     delivery ? deliveryStatementSql : receivingStatementSql,
                                     delivery ? QStringLiteral("fhdzd") : QStringLiteral("shdzd"));
    t.counting = delivery ? deliveryStatementCountingSql : receivingStatementCountingSql;
    // Only the delivery template receives the window caption as the title variable.
    t.printsTitle = delivery;
    s.tables << t;
    // The receiving statement needs only the purchase-price right; the delivery statement needs
    // both rights.
    const auto priced = [delivery] {
        return canSeePurchasePrice && (!delivery || canSeeSalesPrice);
    };
    s.visibility = [priced](int, DataGrid& g) { showPricesColourAndNote(g, kPrices, priced()); };
    s.mayPrint = priced;
    return s;
}
