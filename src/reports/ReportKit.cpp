#include "reports/ReportKit.h"

#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/PrintPreparation.h"
#include "engine/TextUtils.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/Prompt.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/report/Report.h"

#include <QComboBox>

void previewReportTemplate(QWidget* parent, const QString& name,
                           const std::function<void(ReportData&)>& bind, const QString& title) {
    Report report;
    if (!report.load(name)) {
        appPrompt().warn(report.errorText());
        return;
    }
    bind(report.data());
    report.preview(parent, title);
}

ReportTable shownGridTable(DataGrid& grid) {
    ReportTable table = ReportTable::fromModel(*grid.shownModel());
    for (const GridColumn& c : grid.columns()) {
        const int i = c.visible ? -1 : table.columnIndex(c.field);
        if (i < 0)
            continue;
        for (QVariantList& row : table.rows)
            if (i < row.size())
                row[i] = QVariant();
    }
    return table;
}

void previewSalesDocument(QWidget* parent, const QString& number) {
    const QString type = number.left(2).toUpper();
    const bool sale = type == u"XS";
    if (!sale && type != u"XT")
        return;
    if (sale && toBool(paraChooseSalesPrintStyle) && reportPrintStyleChooser()) {
        const ScopedHandoff kind(printKind, QStringLiteral("spxs"));
        reportPrintStyleChooser()(printKind);
    }
    const QString kind = sale ? QStringLiteral("spxs") : QStringLiteral("xsth");
    previewReportTemplate(
        parent, sale ? tplSales : tplCustomerReturn,
        [&](ReportData& report) {
            preparePrintLines(report, number, type);
            setPrintVariables(report, number, kind);
        },
        (sale ? QStringLiteral("商品销售单 ") : QStringLiteral("顾客退货单 ")) + number);
}

std::function<void(const QString& kind)>& reportPrintStyleChooser() {
    static std::function<void(const QString&)> chooser;
    return chooser;
}

void fillReportWarehouses(QComboBox& list) {
    if (warehousesBound())
        fillKeyedComboWhere(list, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"),
                            QStringLiteral("ck_sn"), QStringLiteral("id"),
                            QStringLiteral("where ck_asn like ?"), QString(),
                            {QStringLiteral("%") + operatorSn + QStringLiteral("%")});
    else
        fillKeyedCombo(list, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"),
                       QStringLiteral("ck_sn"), QStringLiteral("id"), kAllWarehouses);
    list.setCurrentIndex(list.count() > 0 ? 0 : -1);
}
