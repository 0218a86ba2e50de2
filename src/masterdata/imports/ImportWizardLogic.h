#pragma once

#include "platform/workbook/Workbook.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class Prompt;

// The Excel imports share one wizard: a workbook is read through readWorkbook, a sheet is
// chosen, its columns are mapped onto the fields of the target, every row is staged with a
// status and shown, and the import writes the rows that may go in, all in one transaction.
// What differs between the imports is the target: which fields it offers, how it checks and
// shows a row, and what it writes for it.

// A field of the target that a sheet column can feed.
struct ImportField {
    QString id;      // i_fieldid
    QString caption; // i_fieldname
};

// The fields of a table in the import catalogue jxc_import, in catalogue order.
QList<ImportField> catalogueFields(const QString& table);

// One sheet column and the field it feeds: a row of jxc_importchk.
struct ColumnMapping {
    QString excelField;    // i_excelfield: the column's header
    QString fieldId;       // i_fieldid; empty when the column is not imported
    bool selected = false; // i_sele
    qint64 id = 0;         // the jxc_importchk row
};

// One data row of the sheet as the mapping shows it. Fields that no ticked column feeds read
// as empty cells.
class ImportRow {
public:
    ImportRow(const WorkbookSheet& sheet, int index, const QHash<QString, int>& columns)
        : m_sheet(sheet), m_index(index), m_columns(columns) {}

    int index() const { return m_index; }
    // The row number the workbook shows: the headers are row 1.
    int sheetRow() const { return m_index + 2; }
    bool mapped(const QString& field) const { return m_columns.contains(field); }
    // The sheet column a field reads, -1 when none; and a cell by column (null outside).
    int column(const QString& field) const { return m_columns.value(field, -1); }
    QVariant cellAt(int column) const;
    QVariant cell(const QString& field) const;
    // The cell as read (cellText), and trimmed.
    QString text(const QString& field) const;
    QString trimmed(const QString& field) const { return text(field).trimmed(); }

private:
    const WorkbookSheet& m_sheet;
    int m_index;
    const QHash<QString, int>& m_columns;
};

// A cell's text read as a number: true only for a finite number. ("inf" and "nan", which a
// plain conversion takes, are no numbers to an import.)
bool cellNumberOf(const QString& text, double* value);

// The state of a staged row, shown as an icon:
// Pending  listed, not imported yet (jxc_importdata.id_image 1)
// Ready    checked and importable (jxc_tempspxf.ts_dzl 0)
// Warning  importable with a problem (ts_dzl 1)
// Refused  not importable (ts_dzl 2)
// Imported written by the import (id_image 2)
// Failed   refused by the import, nothing of it written (id_image 3)
enum class RowState { Pending, Ready, Warning, Refused, Imported, Failed };

struct StagedRow {
    int index = 0;      // the sheet's data row
    QStringList values; // the preview columns of the target
    bool selected = true;
    RowState state = RowState::Pending;
    QString message;
    qint64 dataId = 0; // the jxc_importdata row, for targets that keep one

    int sheetRow() const { return index + 2; }
};

// The counts of the summary: rows listed, rows left out by the operator, rows written, and
// the rest (refused before or during the import).
struct ImportCounts {
    int total = 0;
    int cancelled = 0;
    int imported = 0;
    int failed() const { return total - cancelled - imported; }
};

enum class ImportOutcome {
    Done,      // rows written (or none could be), summary shown
    NoRows,    // "模板中没有数据，不能进行导入操作！"
    Refused,   // the target refused to start, or the workbook was refused (its notice shown)
    Cancelled, // the operator cancelled: nothing written
    Failed,    // a database error: nothing written
};

// What one import does with its rows. Staging and the import each run inside one
// transaction that the session opens; a target never commits by itself.
class ImportTarget {
public:
    virtual ~ImportTarget() = default;

    // The fields the mapping offers, in the order of the target.
    virtual QList<ImportField> fields() const = 0;
    // By position: the n-th sheet column feeds the n-th field, whatever its header. Otherwise
    // a column feeds the field whose caption equals its header.
    virtual bool mapsByPosition() const { return false; }
    // Whether the operator chooses the sheet and maps its columns (the mapping is kept in
    // jxc_importchk). Without that the first sheet is read by position, and the wizard
    // stages its rows as soon as the workbook is read.
    virtual bool columnsChosen() const { return true; }
    // Captions of the preview columns that StagedRow::values fill, and of the message.
    virtual QStringList previewCaptions() const = 0;
    virtual QString messageCaption() const = 0;
    // Whether the operator ticks the rows to import (the list then lives in jxc_importdata).
    virtual bool rowsSelectable() const { return true; }

    // A notice that refuses a workbook because of this row of its first sheet, or the empty
    // text. Every row that holds a value in a mapped column is asked as the workbook is
    // opened, its columns mapped as the sheet is first chosen; a refused workbook changes
    // nothing.
    virtual QString rowRefusal(const ImportRow&) const { return {}; }
    // Staging: a row, or nothing when the row is passed over (neither listed nor counted).
    virtual void beginStaging() {}
    virtual std::optional<StagedRow> stageRow(const ImportRow& row) = 0;

    // A notice that stops the import before it starts, or the empty text.
    virtual QString importRefusal() const { return {}; }
    // Rows a run writes: every selected row but those refused by the staging checks (a run
    // on the same preview tries the failed rows again).
    virtual bool importable(const StagedRow& row) const { return row.state != RowState::Refused; }
    virtual void beginImport() {}
    // Writes one row, or refuses it: sets staged.state to Imported or Failed with its
    // message. A refused row writes nothing. A database error ends the whole import.
    virtual void importRow(const ImportRow& row, StagedRow& staged) = 0;
    virtual void endImport() {}
    virtual QString summaryText(const ImportCounts& counts) const;
};

// "导入完毕\r\n\r\n共" ... "条记录" ... "成功导入" ... "失败" ... and, with cancelled rows
// counted, "取消导入" ... "条".
QString importSummaryText(const ImportCounts& counts, bool withCancelled);

// The texts of the wizard the sessions and windows share.
inline const QString kNoRowsText = QStringLiteral("模板中没有数据，不能进行导入操作！");
inline const QString kNotWorkbookText =
    QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
inline const QString kCancelledText = QStringLiteral("导入已取消，数据没有任何改变！");
// Followed by the database's message.
inline const QString kImportFailedText = QStringLiteral("导入失败，数据没有任何改变：\r\n\r\n");

// What the operator is told when a workbook cannot be read: kNotWorkbookText for a file
// that is missing, damaged or no workbook; the reader's own message for a workbook of an old
// Excel format (naming it), over its limits or more than the memory holds. The detail goes to the
// log.
QString workbookFailureText(const std::exception& error);

// Progress of a running import: rows done of rows to do; false cancels the import.
using ImportProgress = std::function<bool(int done, int total)>;

// One run of the wizard over one workbook: reading, mapping, staging and importing.
class ImportSession {
public:
    explicit ImportSession(ImportTarget& target) : m_target(target) {}

    ImportTarget& target() const { return m_target; }

    // Reads the workbook and chooses its first sheet. A workbook that cannot be read gives
    // the notice of workbookFailureText, a row the target refuses gives the target's notice;
    // either changes nothing, and a run with no rows then says nothing more. False when
    // nothing was taken.
    bool openWorkbook(const QString& path, Prompt& prompt);
    // The same for a workbook read already (at least one sheet).
    bool takeWorkbook(Workbook book, Prompt& prompt, const QString& path = {});
    bool hasWorkbook() const { return !m_book.isEmpty(); }
    const Workbook& workbook() const { return m_book; }
    QString path() const { return m_path; }
    QStringList sheetNames() const;
    int sheetIndex() const { return m_sheet; }
    const WorkbookSheet& sheet() const;
    // Chooses a sheet and maps its columns again (jxc_importchk is replaced).
    void chooseSheet(int index);
    // Forgets the workbook, the mapping and the rows.
    void reset();
    // Forgets the mapping and empties the mapping list jxc_importchk.
    void clearMapping();

    const QList<ColumnMapping>& mapping() const { return m_mapping; }
    // Ticking a column feeds it into its field; unticking clears its field. Each change is
    // stored in jxc_importchk at once.
    void setColumnSelected(int column, bool selected);
    void setColumnField(int column, const QString& fieldId);
    // The sheet column each field reads (ticked columns only; a later column wins).
    QHash<QString, int> fieldColumns() const;

    // Stages every row of the sheet that holds a value in a column the mapping reads through
    // the target, replacing the rows staged before; the other rows are passed over.
    // One transaction. A database error leaves the earlier rows and is raised.
    void stage(bool selectRows = true);
    const QList<StagedRow>& rows() const { return m_rows; }
    void setRowSelected(int row, bool selected);
    void selectAll(bool selected);

    // Imports the rows: without rows, the notice kNoRowsText (nothing more after a refused
    // workbook: Refused); the target's refusal; else the importable selected rows in one
    // transaction, then the summary. Cancelling through the progress or a database error rolls
    // everything back (rows keep their earlier states) and is told through the prompt.
    ImportOutcome run(Prompt& prompt, const ImportProgress& progress = {});
    const ImportCounts& counts() const { return m_counts; }

private:
    // The mapping a sheet starts with: by position, or by caption.
    QList<ColumnMapping> firstMapping(const WorkbookSheet& sheet) const;
    void writeMapping();
    void writeImportData();
    void writeOutcomes();

    ImportTarget& m_target;
    Workbook m_book;
    QString m_path;
    int m_sheet = -1;
    QList<ColumnMapping> m_mapping;
    QList<StagedRow> m_rows;
    ImportCounts m_counts;
    bool m_refused = false; // the last workbook opened was refused
};

// The width of a text column of the registry ("nvarchar (64)" gives 64); 0 for other types.
int textColumnWidth(const QString& table, const QString& column);

// Text compared as the database compares it (text columns ignore the case of ASCII letters).
QString foldedText(const QString& text);
