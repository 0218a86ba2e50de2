/*
 * Runs the import session that every Excel import wizard shares. A workbook is read and checked
 * row by row against the target, then a sheet is chosen. The sheet's column mapping is mirrored
 * into jxc_importchk. Rows are staged through the target and, for targets with selectable rows,
 * mirrored into jxc_importdata; a run then imports them in one transaction. Memory holds the
 * workbook, sheet, mapping and rows, while the tables carry the generated ids (ColumnMapping::id,
 * StagedRow::dataId) that later updates address. Calls go openWorkbook or takeWorkbook, then
 * chooseSheet and mapping edits as needed, then stage, then run.
 */
#include "masterdata/imports/ImportWizardLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Schema.h"
#include "dataaccess/Transaction.h"
#include "platform/Prompt.h"
#include "platform/workbook/WorkbookError.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <cmath>

namespace {

// Thrown out of a running import when the operator cancels it; the transaction rolls back.
struct ImportCancelled {};

// An empty text stored as the empty text, not as null.
QString nonNull(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

// Gives the id_image code of jxc_importdata: 2 for Imported, 3 for Failed, and 1 for Pending,
// Ready, Warning and Refused alike.
int dataImage(RowState state) {
    switch (state) {
    case RowState::Imported:
        return 2;
    case RowState::Failed:
        return 3;
    default:
        return 1;
    }
}

// The sheet column each field reads (ticked columns only; a later column wins).
QHash<QString, int> columnsOf(const QList<ColumnMapping>& mapping) {
    QHash<QString, int> out;
    for (int c = 0; c < mapping.size(); ++c) {
        const ColumnMapping& m = mapping.at(c);
        // Unticked columns and ticked ones without a field are skipped; if columns 1 and 4 both
        // feed the same field, insert overwrites and the field reads column 4.
        if (m.selected && !m.fieldId.isEmpty())
            out.insert(m.fieldId, c);
    }
    return out;
}

// The first data row at or after `from` with something in a column the import reads,
// rowCount() when there is none. Rows without (however many a workbook says it has) are
// passed over: neither asked, staged nor counted.
int nextFilledRow(const WorkbookSheet& sheet, int from, const QHash<QString, int>& columns) {
    // Only rows the sheet reports as holding a value are looked at, then only the read columns are
    // tested; with an empty column hash no row qualifies and rowCount() comes back.
    for (int r = sheet.nextRowWithValue(from); r < sheet.rowCount();
         r = sheet.nextRowWithValue(r + 1))
        for (const int c : columns)
            if (!sheet.text(r, c).trimmed().isEmpty())
                return r;
    return sheet.rowCount();
}

} // namespace

QList<ImportField> catalogueFields(const QString& table) {
    QList<ImportField> out;
    // The order by id makes the catalogue order the insertion order of jxc_import.
    for (const QSqlRecord& r : selectRecords(QStringLiteral("select i_fieldid,i_fieldname from "
                                                            "jxc_import where i_tablename=? "
                                                            "order by id"),
                                             {table}))
        out.append({variantText(r.value(0)), variantText(r.value(1))});
    return out;
}

QVariant ImportRow::cell(const QString& field) const {
    const auto it = m_columns.constFind(field);
    return it == m_columns.constEnd() ? QVariant() : m_sheet.cell(m_index, it.value());
}

QVariant ImportRow::cellAt(int column) const {
    // Only negative columns are turned away here, since column() gives -1 for an unmapped field;
    // larger indexes go to the sheet as they are.
    return column < 0 ? QVariant() : m_sheet.cell(m_index, column);
}

QString ImportRow::text(const QString& field) const {
    return nonNull(cellText(cell(field)));
}

bool cellNumberOf(const QString& text, double* value) {
    bool ok = false;
    const double read = text.toDouble(&ok);
    // The value is written only on success, so a failed read leaves the caller's number untouched.
    if (!ok || !std::isfinite(read))
        return false;
    *value = read;
    return true;
}

QString ImportTarget::summaryText(const ImportCounts& counts) const {
    // Cancelled rows are only possible when the operator can tick rows; otherwise staging ticks
    // every row.
    return importSummaryText(counts, rowsSelectable());
}

QString importSummaryText(const ImportCounts& counts, bool withCancelled) {
    // For total 10, cancelled 1 and imported 7 this reads 共10条记录, 成功导入7条, 失败2条 (10 − 1 − 7), each
    // part after a blank line.
    QString text = QStringLiteral("导入完毕\r\n\r\n共") + QString::number(counts.total) +
                   QStringLiteral("条记录") + QStringLiteral("\r\n\r\n") +
                   QStringLiteral("成功导入") + QString::number(counts.imported) +
                   QStringLiteral("条") + QStringLiteral("\r\n\r\n") + QStringLiteral("失败") +
                   QString::number(counts.failed()) + QStringLiteral("条");
    if (withCancelled)
        text += QStringLiteral("\r\n\r\n") + QStringLiteral("取消导入") +
                QString::number(counts.cancelled) + QStringLiteral("条");
    return text;
}

QString workbookFailureText(const std::exception& error) {
    const auto* workbook = dynamic_cast<const WorkbookError*>(&error);
    if (workbook) {
        // The detail is logged before the kind is checked, so every refusal reaches the log even
        // when the operator sees only kNotWorkbookText.
        qWarning("workbook not read: %s", qUtf8Printable(workbook->detail()));
        if (workbook->kind() == WorkbookError::Kind::OldFormat ||
            workbook->kind() == WorkbookError::Kind::TooLarge ||
            workbook->kind() == WorkbookError::Kind::OutOfMemory)
            return workbook->message();
        return kNotWorkbookText;
    }
    qWarning("workbook not read: %s", error.what());
    // A bad_alloc from the reader gets the same out-of-memory message as the reader's own
    // OutOfMemory kind.
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return WorkbookError::outOfMemory().message();
    return kNotWorkbookText;
}

bool ImportSession::openWorkbook(const QString& path, Prompt& prompt) {
    Workbook book;
    try {
        book = readWorkbook(path);
    } catch (const std::exception& e) {
        // Only the flag changes; the earlier workbook, mapping and rows stay, and a run with no
        // staged rows then returns Refused without a second notice.
        m_refused = true;
        prompt.inform(workbookFailureText(e));
        return false;
    }
    // A book with no sheets must be stopped here: takeWorkbook skips its row checks for it and
    // would replace the current workbook with nothing.
    if (book.isEmpty()) {
        m_refused = true;
        prompt.inform(kNotWorkbookText);
        return false;
    }
    return takeWorkbook(std::move(book), prompt, path);
}

bool ImportSession::takeWorkbook(Workbook book, Prompt& prompt, const QString& path) {
    if (!book.isEmpty()) {
        const WorkbookSheet& first = book.first();
        // Rows are checked with the mapping the first sheet would start with, whichever sheet the
        // operator later picks, so a refusal depends only on the first sheet.
        const QHash<QString, int> columns = columnsOf(firstMapping(first));
        for (int r = nextFilledRow(first, 0, columns); r < first.rowCount();
             r = nextFilledRow(first, r + 1, columns)) {
            const QString refusal = m_target.rowRefusal(ImportRow(first, r, columns));
            // The first refused row ends the check before any session state is touched.
            if (!refusal.isEmpty()) {
                m_refused = true;
                prompt.inform(refusal);
                return false;
            }
        }
    }
    // Reached only when every row passed. m_rows is cleared here as well because chooseSheet does
    // nothing for a book with no sheets.
    m_refused = false;
    m_book = std::move(book);
    m_path = path;
    m_rows.clear();
    chooseSheet(0);
    return true;
}

QStringList ImportSession::sheetNames() const {
    QStringList names;
    for (const WorkbookSheet& s : m_book)
        names.append(s.name);
    return names;
}

const WorkbookSheet& ImportSession::sheet() const {
    // With no valid sheet (m_sheet is -1 after reset) a static empty sheet is returned, so callers
    // see no rows and no headers.
    static const WorkbookSheet none;
    return m_sheet >= 0 && m_sheet < m_book.size() ? m_book.at(m_sheet) : none;
}

void ImportSession::chooseSheet(int index) {
    // An out-of-range index keeps the current sheet, mapping and rows.
    if (index < 0 || index >= m_book.size())
        return;
    m_sheet = index;
    m_rows.clear();
    // Rows staged from the previous sheet are dropped, and the mapping is rebuilt from the
    // headers, losing manual edits, then written to jxc_importchk.
    m_mapping = firstMapping(sheet());
    writeMapping();
}

QList<ColumnMapping> ImportSession::firstMapping(const WorkbookSheet& s) const {
    QList<ColumnMapping> mapping;
    const QList<ImportField> fields = m_target.fields();
    for (int c = 0; c < s.headers.size(); ++c) {
        ColumnMapping m;
        m.excelField = s.headers.at(c);
        // By position, header c takes field c and headers beyond the field count stay unmapped; by
        // caption, the first field whose folded caption equals the folded header wins, so "CODE"
        // matches "Code".
        if (m_target.mapsByPosition()) {
            if (c < fields.size())
                m.fieldId = fields.at(c).id;
        } else {
            for (const ImportField& f : fields)
                if (foldedText(f.caption) == foldedText(m.excelField)) {
                    m.fieldId = f.id;
                    break;
                }
        }
        // A column starts ticked exactly when it found a field.
        m.selected = !m.fieldId.isEmpty();
        mapping.append(m);
    }
    return mapping;
}

void ImportSession::reset() {
    // The tables are left alone; only clearMapping empties jxc_importchk.
    m_book.clear();
    m_path.clear();
    m_sheet = -1;
    m_mapping.clear();
    m_rows.clear();
    m_counts = {};
    m_refused = false;
}

void ImportSession::clearMapping() {
    m_mapping.clear();
    if (m_target.columnsChosen())
        execSql(QStringLiteral("delete from jxc_importchk"));
}

void ImportSession::writeMapping() {
    // Without column choice the mapping stays in memory only and its ids remain 0.
    if (!m_target.columnsChosen())
        return;
    // The delete and the inserts share one transaction; each generated id is kept so later ticks
    // and field changes update their own row.
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_importchk"));
    QSqlQuery& insert = cachedQuery(QStringLiteral(
        "insert into jxc_importchk (i_fieldid,i_excelfield,i_sele,i_image) values (?,?,?,0)"));
    for (ColumnMapping& m : m_mapping) {
        insert.bindValue(0, nonNull(m.fieldId));
        // Only the stored header is cut to 64 characters; the mapping in memory keeps the full
        // text.
        insert.bindValue(1, m.excelField.left(64));
        insert.bindValue(2, m.selected ? 1 : 0);
        execCached(insert);
        m.id = insert.lastInsertId().toLongLong();
    }
    tx.commit();
}

void ImportSession::setColumnSelected(int column, bool selected) {
    if (column < 0 || column >= m_mapping.size())
        return;
    ColumnMapping& m = m_mapping[column];
    m.selected = selected;
    // Unticking clears the field, so ticking the column again does not bring the field back;
    // columnsOf skips it until setColumnField gives it one.
    if (!selected)
        m.fieldId.clear();
    execSql(QStringLiteral("update jxc_importchk set i_sele=?,i_fieldid=? where id=?"),
            {selected ? 1 : 0, nonNull(m.fieldId), m.id});
}

void ImportSession::setColumnField(int column, const QString& fieldId) {
    if (column < 0 || column >= m_mapping.size())
        return;
    ColumnMapping& m = m_mapping[column];
    m.fieldId = fieldId;
    // The tick is left as it is, so giving an unticked column a field still leaves it unread.
    execSql(QStringLiteral("update jxc_importchk set i_fieldid=? where id=?"),
            {nonNull(fieldId), m.id});
}

QHash<QString, int> ImportSession::fieldColumns() const {
    return columnsOf(m_mapping);
}

void ImportSession::stage(bool selectRows) {
    // Rows are built in a local list and swapped in only once the target has staged them all; an
    // exception from stageRow therefore leaves m_rows untouched.
    const QHash<QString, int> columns = fieldColumns();
    const WorkbookSheet& s = sheet();
    QList<StagedRow> rows;
    Transaction tx;
    m_target.beginStaging();
    for (int r = nextFilledRow(s, 0, columns); r < s.rowCount();
         r = nextFilledRow(s, r + 1, columns)) {
        std::optional<StagedRow> staged = m_target.stageRow(ImportRow(s, r, columns));
        if (!staged)
            continue;
        staged->index = r;
        // run skips unticked rows, so a target without row selection always gets its rows ticked.
        staged->selected = selectRows || !m_target.rowsSelectable();
        rows.append(*staged);
    }
    // writeImportData works on the swapped-in rows to record each dataId; if it or the commit
    // throws, the swap back restores the earlier rows before the error is rethrown.
    std::swap(rows, m_rows);
    try {
        if (m_target.rowsSelectable())
            writeImportData();
        tx.commit();
    } catch (...) {
        std::swap(rows, m_rows);
        throw;
    }
    // Counts of an earlier run no longer describe the listed rows.
    m_counts = {};
}

void ImportSession::writeImportData() {
    // The whole table is replaced, since it holds only the current staging.
    execSql(QStringLiteral("delete from jxc_importdata"));
    QSqlQuery& insert = cachedQuery(QStringLiteral(
        "insert into jxc_importdata (id_exceldata,id_status,id_sele,id_image) values (?,?,?,?)"));
    for (StagedRow& row : m_rows) {
        // Only the first preview value, cut to 128 characters, is kept in the table.
        insert.bindValue(0, row.values.value(0).left(128));
        insert.bindValue(1, nonNull(row.message));
        insert.bindValue(2, row.selected ? 1 : 0);
        insert.bindValue(3, dataImage(row.state));
        execCached(insert);
        // setRowSelected and writeOutcomes address the row by this generated id.
        row.dataId = insert.lastInsertId().toLongLong();
    }
}

void ImportSession::setRowSelected(int row, bool selected) {
    // Targets without row selection have no jxc_importdata rows and keep every row ticked.
    if (row < 0 || row >= m_rows.size() || !m_target.rowsSelectable())
        return;
    m_rows[row].selected = selected;
    execSql(QStringLiteral("update jxc_importdata set id_sele=? where id=?"),
            {selected ? 1 : 0, m_rows.at(row).dataId});
}

void ImportSession::selectAll(bool selected) {
    if (!m_target.rowsSelectable())
        return;
    for (StagedRow& row : m_rows)
        row.selected = selected;
    // One unfiltered update is enough because the table holds only the current list.
    execSql(QStringLiteral("update jxc_importdata set id_sele=?"), {selected ? 1 : 0});
}

ImportOutcome ImportSession::run(Prompt& prompt, const ImportProgress& progress) {
    if (m_rows.isEmpty()) {
        // The workbook refused as it was opened was told why, and that alone.
        if (m_refused)
            return ImportOutcome::Refused;
        prompt.inform(kNoRowsText);
        return ImportOutcome::NoRows;
    }
    const QString refusal = m_target.importRefusal();
    if (!refusal.isEmpty()) {
        prompt.inform(refusal);
        return ImportOutcome::Refused;
    }
    const QHash<QString, int> columns = fieldColumns();
    const WorkbookSheet& s = sheet();
    // The copy lets a cancelled or failed run put back the states importRow set.
    const QList<StagedRow> before = m_rows;
    ImportCounts counts;
    counts.total = int(m_rows.size());
    try {
        Transaction tx;
        m_target.beginImport();
        // Progress is asked before each row with the rows done so far (0, 1, 2 of 3), and once
        // more with 3 of 3 after the outcomes are written; any false throws ImportCancelled.
        for (int i = 0; i < m_rows.size(); ++i) {
            if (progress && !progress(i, int(m_rows.size())))
                throw ImportCancelled();
            StagedRow& row = m_rows[i];
            if (!row.selected) {
                // Unticked rows are counted as cancelled and never reach the target.
                ++counts.cancelled;
                continue;
            }
            // Rows the target will not import (by default Refused ones) are skipped uncounted, so
            // they end up in failed().
            if (!m_target.importable(row))
                continue;
            m_target.importRow(ImportRow(s, row.index, columns), row);
            // A Failed row is not counted and so also falls into failed().
            if (row.state == RowState::Imported)
                ++counts.imported;
        }
        m_target.endImport();
        if (m_target.rowsSelectable())
            writeOutcomes();
        // This last call still lets the operator cancel after every row was written, before the
        // commit.
        if (progress && !progress(int(m_rows.size()), int(m_rows.size())))
            throw ImportCancelled();
        tx.commit();
    } catch (const ImportCancelled&) {
        m_rows = before;
        prompt.inform(kCancelledText);
        return ImportOutcome::Cancelled;
    } catch (const DbError& e) {
        // Earlier row states come back, the database's message follows kImportFailedText, and
        // m_counts keeps its previous value.
        m_rows = before;
        prompt.warn(kImportFailedText + e.message());
        return ImportOutcome::Failed;
    }
    // Counts are stored only for a committed run.
    m_counts = counts;
    prompt.inform(m_target.summaryText(counts));
    return ImportOutcome::Done;
}

void ImportSession::writeOutcomes() {
    // One statement per run of rows with the same outcome (their list rows are consecutive).
    QSqlQuery& update = cachedQuery(
        QStringLiteral("update jxc_importdata set id_status=?,id_image=? where id>=? and id<=?"));
    int i = 0;
    while (i < m_rows.size()) {
        const StagedRow& first = m_rows.at(i);
        int j = i + 1;
        // Only Imported and Failed rows are written. A run grows while state and message match and
        // ids are consecutive: ids 5, 6 and 7 imported with the same message give one update for 5
        // to 7, and a gap to 9 starts another.
        if (first.state == RowState::Imported || first.state == RowState::Failed) {
            while (j < m_rows.size() && m_rows.at(j).state == first.state &&
                   m_rows.at(j).message == first.message &&
                   m_rows.at(j).dataId == m_rows.at(j - 1).dataId + 1)
                ++j;
            // id_status takes at most 64 characters of the message.
            update.bindValue(0, nonNull(first.message.left(64)));
            update.bindValue(1, dataImage(first.state));
            update.bindValue(2, first.dataId);
            update.bindValue(3, m_rows.at(j - 1).dataId);
            execCached(update);
        }
        i = j;
    }
}

int textColumnWidth(const QString& table, const QString& column) {
    // The first char(n) found in the type gives the width, so nvarchar (64) and VARCHAR(32) both
    // match; other types and unknown columns give 0.
    static const QRegularExpression width(QStringLiteral("char\\s*\\((\\d+)\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const ColumnDef& c : tableDef(table).columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) {
            const QRegularExpressionMatch m = width.match(c.type);
            return m.hasMatch() ? m.captured(1).toInt() : 0;
        }
    return 0;
}

QString foldedText(const QString& text) {
    QString out = text;
    // Only ASCII A to Z are lowered: "ÄB" becomes "Äb".
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}
