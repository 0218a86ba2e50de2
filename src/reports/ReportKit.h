#pragma once

#include "platform/grid/PagedQueryModel.h"
#include "reports/ReportQueries.h"

#include <QString>
#include <functional>

class DataGrid;
class DmQuery;
class QComboBox;
class DateEdit;
class QPushButton;
struct ReportTable;
class QWidget;
class ReportData;

// Pieces the report windows share.

// Opens report/<name> with what bind puts into it, in the modal preview; a missing or
// unreadable template is told.
void previewReportTemplate(QWidget* parent, const QString& name,
                           const std::function<void(ReportData&)>& bind, const QString& title = {});

// The rows of a grid as it shows them, for a printed list; the values of the columns the
// grid hides (by the operator's price rights) are left empty, so a print shows no more.
ReportTable shownGridTable(DataGrid& grid);

// The printed form of an audited sale (XS) or customer return (XT) in the preview, through
// the sales template the price right chooses (offering the print style first for a sale
// when the parameters ask for it). Other numbers show nothing.
void previewSalesDocument(QWidget* parent, const QString& number);

// The print-style chooser of the administration (选择打印单据样式) for a print kind; the
// program installs it at start-up. Without it the templates stay as the parameters set them.
std::function<void(const QString& kind)>& reportPrintStyleChooser();

// The warehouse list of the reports: under the binding the operator's warehouses (no
// all-item), else "所有仓库" (key "-1") and every warehouse; the first item chosen.
void fillReportWarehouses(QComboBox& list);

// Which templates the production and department documents print with when a report
// previews them: the templates the rights choose (tplProduction, tplRework, tplRequisition,
// tplDeptReturn) or the fixed scrkd, sctkd, bmlyd and bmthd of the statements.
enum class DeptTemplates { ByRight, Fixed };

// The printed form of an audited document of the stock ledger in the preview, by the
// number's prefix: CJ, CT, XS, XT, SC, ST, LY, LT (rework and department returns with the
// lines of their forward kind); the sale and the purchase receipt offer the print style first
// when the parameters ask for it. Other numbers show nothing.
void previewLedgerDocument(QWidget* parent, const QString& number, DeptTemplates templates);

// Runs a report's statement in its query, the grid's: the query is the grid's model before
// its rows are read, so that a long result counts and totals the grid's footers as it first
// reads them. With a counting statement (see PagedQueryModel) the rows are read a page at a
// time as they are shown and counted by it; without one the statement sorts or groups every
// row before the first, and its rows are counted as they are first read.
void openReportRows(DataGrid& grid, DmQuery& query, const QString& sql, const QVariantList& binds,
                    const QString& countingSql = {}, const QVariantList& countingBinds = {});
// The same for a statement that hands out its rows in its own order, without sorting them
// first: its first pages are held and the rest counted as first read
// (PagedQueryModel::Limits::inOwnOrder).
void openReportRowsInOrder(DataGrid& grid, DmQuery& query, const QString& sql,
                           const QVariantList& binds);

// The same for a statement whose first rows may be slow to come (each row seeks its own, or a
// file the system has not cached yet is read): its first rows, as many as `limits` reads whole
// (a page of a statement that hands out its rows in its own order, say), are read outside the
// window's thread, and a longer result is counted and totalled aside; the grid shows that it is
// counting meanwhile. A long result's later pages are read as they are shown, and counted and
// totalled by `countingSql` when one is given (see PagedQueryModel).
void openReportRowsAside(DataGrid& grid, DmQuery& query, const QString& sql,
                         const QVariantList& binds, PagedQueryModel::Limits limits,
                         const QString& countingSql = {}, const QVariantList& countingBinds = {});
// The same after `read`, run outside the window's thread on a database file, and `write`, run in
// it once `read` is done (DmQuery::openAfterReading): the grid shows that it is counting
// meanwhile. An error of either is shown as a command's and leaves the grid empty.
// With a counting statement the rows are read and counted as openReportRows reads them, their
// first rows read with `read` (so `write` must change none of them); without one in their own
// order (as openReportRowsInOrder).
void openReportRowsAfter(DataGrid& grid, DmQuery& query, std::function<void()> read,
                         std::function<void()> write, const QString& sql, const QVariantList& binds,
                         const QString& countingSql = {}, const QVariantList& countingBinds = {});

// A button of a report's bar: its object name and caption, not a default button, at least
// 72 pixels wide.
QPushButton* reportButton(QWidget* parent, const char* name, const char* caption);
// A date field's date as "yyyy-MM-dd".
QString reportDate(const DateEdit* edit);
