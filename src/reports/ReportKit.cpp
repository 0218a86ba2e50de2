/*
 * Collects helpers shared by the report windows. They preview a named template with bound data,
 * turn a grid into a report table, and preview sales and other ledger documents chosen by their
 * number prefix. They also fill the warehouse list, open a report statement into a grid under the
 * paging limits each caller needs, and make report buttons and date text. Every open helper puts
 * the query into the grid before opening it, so the grid follows the opening. The After variants
 * run read and write around the opening and report either one's error through runCommand.
 */
#include "reports/ReportKit.h"

#include "dataaccess/DmQuery.h"

#include "engine/DocumentKinds.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/PrintPreparation.h"
#include "engine/Rights.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/report/Report.h"

#include <QComboBox>
#include <QPushButton>

void previewReportTemplate(QWidget* parent, const QString& name,
                           const std::function<void(ReportData&)>& bind, const QString& title) {
    Report report;
    // When the template fails to load, its error is shown as a warning and bind is never called.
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
        // Only hidden columns are blanked: a visible column and a field missing from the table
        // both give -1 and are skipped. Values are cleared rather than removed, so the columns
        // keep the model's positions.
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
    // The first two letters, upper-cased, pick the kind; for example, a number starting "xs" gives
    // XS, a sale. Any prefix other than XS or XT previews nothing.
    const QString type = number.left(2).toUpper();
    const bool sale = type == u"XS";
    if (!sale && type != u"XT")
        return;
    // The style chooser runs only for sales, only with the parameter set and only if a chooser is
    // registered; printKind is handed "spxs" while it runs.
    if (sale && toBool(paraChooseSalesPrintStyle) && reportPrintStyleChooser()) {
        const ScopedHandoff kind(printKind, QStringLiteral("spxs"));
        reportPrintStyleChooser()(printKind);
    }
    const DocumentKind::Print& print = documentKind(type).print;
    previewReportTemplate(
        parent, print.documentTemplate(),
        [&](ReportData& report) {
            preparePrintLines(report, number, type);
            setPrintVariables(report, number, print.variables);
        },
        (sale ? QStringLiteral("商品销售单 ") : QStringLiteral("顾客退货单 ")) + number);
}

void previewLedgerDocument(QWidget* parent, const QString& number, DeptTemplates templates) {
    const QString type = number.left(2).toUpper();
    // Sales and returns go through previewSalesDocument, so both entry points use one path.
    if (type == u"XS" || type == u"XT") {
        previewSalesDocument(parent, number);
        return;
    }
    // The template the rights choose and the variables are the registered kind's.
    struct Form {
        const char* type;
        const char* lines; // the kind whose line preparation it takes
        const char* fixed; // the statements' template
        const char* caption;
    };
    // ST and LT prepare their lines as SC and LY do. CJ and CT have no fixed template, so they
    // always use the kind's template.
    static const Form forms[] = {
        {"CJ", "CJ", nullptr, "采购入库单 "}, {"CT", "CT", nullptr, "采购退货单 "},
        {"SC", "SC", "scrkd", "生产入库单 "}, {"ST", "SC", "sctkd", "次品返工单 "},
        {"LY", "LY", "bmlyd", "部门领用单 "}, {"LT", "LY", "bmthd", "部门退回单 "},
    };
    for (const Form& f : forms) {
        if (type != QLatin1String(f.type))
            continue;
        const DocumentKind::Print& print = documentKind(type).print;
        if (type == u"CJ" && toBool(paraChoosePurchasePrintStyle) && reportPrintStyleChooser()) {
            const ScopedHandoff kind(printKind, QStringLiteral("cgjh"));
            reportPrintStyleChooser()(printKind);
        }
        // A fixed template is used only when asked for and when the form has one; for example, LT
        // with Fixed previews "bmthd".
        const QString name = templates == DeptTemplates::Fixed && f.fixed
                                 ? QString::fromLatin1(f.fixed)
                                 : print.documentTemplate();
        previewReportTemplate(
            parent, name,
            [&](ReportData& report) {
                preparePrintLines(report, number, QString::fromLatin1(f.lines));
                setPrintVariables(report, number, print.variables);
            },
            QString::fromUtf8(f.caption) + number);
        // The first matching form ends the search; an unlisted prefix previews nothing.
        return;
    }
}

std::function<void(const QString& kind)>& reportPrintStyleChooser() {
    // A function-local static that stays empty until assigned through the returned reference;
    // callers test it before calling it.
    static std::function<void(const QString&)> chooser;
    return chooser;
}

void fillReportWarehouses(QComboBox& list) {
    // With warehouses bound to operators, only rows whose ck_asn contains operatorSn, matched as
    // %sn%, are listed. Otherwise fillKeyedCombo is given kAllWarehouses.
    if (warehousesBound())
        fillKeyedComboWhere(list, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"),
                            QStringLiteral("ck_sn"), QStringLiteral("id"),
                            QStringLiteral("where ck_asn like ?"), QString(),
                            {QStringLiteral("%") + operatorSn + QStringLiteral("%")});
    else
        fillKeyedCombo(list, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"),
                       QStringLiteral("ck_sn"), QStringLiteral("id"), kAllWarehouses);
    // The first entry is selected, or none (-1) when the list is empty.
    list.setCurrentIndex(list.count() > 0 ? 0 : -1);
}

namespace {

void showQueryIn(DataGrid& grid, DmQuery& query) {
    // The model is set only when it differs, so reopening the same query leaves the grid's model
    // in place.
    if (grid.model() != &query)
        grid.setModel(&query);
}

// Counted aside, and the first rows read with `read` (`write` changes none of them).
PagedQueryModel::Limits firstRowsAside() {
    PagedQueryModel::Limits limits = PagedQueryModel::Limits::countedAside();
    limits.firstRowsAside = true;
    return limits;
}

// The statement after `read` and `write` (see openReportRowsAfter), under these limits.
void openAfter(DataGrid& grid, DmQuery& query, std::function<void()> read,
               std::function<void()> write, const QString& sql, const QVariantList& binds,
               const PagedQueryModel::Limits& limits, const QString& countingSql = {},
               const QVariantList& countingBinds = {}) {
    showQueryIn(grid, query);
    query.openAfterReading(
        std::move(read),
        [write = std::move(write)](std::exception_ptr error) {
            // The completion runs as a command: an error from read is rethrown inside it, so it is
            // reported the same way as write's, and write runs only when there was no error.
            return runCommand([&] {
                if (error)
                    std::rethrow_exception(error);
                write();
            });
        },
        sql, binds, limits, countingSql, countingBinds);
}

} // namespace

void openReportRows(DataGrid& grid, DmQuery& query, const QString& sql, const QVariantList& binds,
                    const QString& countingSql, const QVariantList& countingBinds) {
    showQueryIn(grid, query);
    PagedQueryModel::Limits limits;
    // Without a counting statement, rows are counted while they are read; with one, that statement
    // counts them aside.
    if (countingSql.isEmpty())
        limits.countedRows = PagedQueryModel::kCountedWhileRead;
    else
        limits = PagedQueryModel::Limits::countedAside();
    query.open(sql, binds, limits, countingSql, countingBinds);
}

void openReportRowsInOrder(DataGrid& grid, DmQuery& query, const QString& sql,
                           const QVariantList& binds) {
    showQueryIn(grid, query);
    query.open(sql, binds, PagedQueryModel::Limits::inOwnOrder());
}

void openReportRowsAfter(DataGrid& grid, DmQuery& query, std::function<void()> read,
                         std::function<void()> write, const QString& sql, const QVariantList& binds,
                         const QString& countingSql, const QVariantList& countingBinds) {
    // Without a counting statement the rows come in their own order; with one, they are counted
    // aside and the first rows are read along with read.
    openAfter(grid, query, std::move(read), std::move(write), sql, binds,
              countingSql.isEmpty() ? PagedQueryModel::Limits::inOwnOrder() : firstRowsAside(),
              countingSql, countingBinds);
}

void openReportRowsAside(DataGrid& grid, DmQuery& query, const QString& sql,
                         const QVariantList& binds, PagedQueryModel::Limits limits,
                         const QString& countingSql, const QVariantList& countingBinds) {
    // Counting aside and reading the first rows aside are forced on whatever limits the caller
    // passes, with read and write empty.
    limits.countAside = true;
    limits.firstRowsAside = true;
    openAfter(
        grid, query, [] {}, [] {}, sql, binds, limits, countingSql, countingBinds);
}

QPushButton* reportButton(QWidget* parent, const char* name, const char* caption) {
    QPushButton* b = namedButton(parent, QString::fromLatin1(name), QString::fromUtf8(caption));
    b->setAutoDefault(false);
    // A minimum width of 72 keeps short captions from shrinking the button; with auto-default off,
    // Enter in a filter field presses no report button.
    b->setMinimumWidth(72);
    return b;
}

QString reportDate(const DateEdit* edit) {
    // The date is formatted as yyyy-MM-dd, the form the report variables take.
    return edit->date().toString(QStringLiteral("yyyy-MM-dd"));
}
