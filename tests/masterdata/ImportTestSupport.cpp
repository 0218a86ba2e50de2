/*
 * Helpers behind ImportTest: writing .xlsx workbooks with libxlsxwriter, loading parameters before
 * each test, reading single values and counts, and rendering staged rows as text.
 */
#include "ImportTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"

#include <xlsxwriter.h>

// Headers go in row 0 and data row r in sheet row r+1, so the first data row is sheet row 2, as
// the outcomes report it.
QString writeTestWorkbook(const QString& path, const QList<TestSheet>& sheets) {
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    for (const TestSheet& s : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, s.name.toUtf8().constData());
        for (int c = 0; c < s.headers.size(); ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), s.headers[c].toUtf8().constData(), nullptr);
        for (int r = 0; r < s.rows.size(); ++r)
            for (int c = 0; c < s.rows[r].size(); ++c) {
                const QVariant& v = s.rows[r][c];
                // Null cells are never written, so the reader sees them as empty.
                if (v.isNull())
                    continue;
                // Only QString cells become text; every other variant, ints included, is written
                // as a double.
                if (v.typeId() == QMetaType::QString)
                    worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c),
                                           v.toString().toUtf8().constData(), nullptr);
                else
                    worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), v.toDouble(),
                                           nullptr);
            }
    }
    // The file is only complete on disk once the workbook is closed here.
    workbook_close(wb);
    return path;
}

void ImportTest::SetUp() {
    AccountSetTest::SetUp();
    // Imports need the parameters loaded; if loading fails, the test stops.
    ASSERT_TRUE(loadParameters(prompt));
}

QString ImportTest::workbook(const QStringList& headers, const QList<QVariantList>& rows,
                             const QString& file) {
    return writeTestWorkbook(dataFile(file), {{QStringLiteral("Sheet1"), headers, rows}});
}

QString ImportTest::scalar(const QString& sql, const QVariantList& binds) {
    return getScalar(sql, binds);
}

int ImportTest::count(const QString& table) {
    return getScalar(QStringLiteral("select count(*) from ") + table).toInt();
}

QStringList ImportTest::outcomes(const ImportSession& session) {
    // Indexed by int(r.state), so the order must follow the numeric values of StagedRow's state:
    // pending, ready, warning, refused, imported, failed.
    static const char* const states[] = {"pending", "ready",    "warning",
                                         "refused", "imported", "failed"};
    QStringList out;
    for (const StagedRow& r : session.rows())
        out << QStringLiteral("%1:%2:%3")
                   .arg(r.sheetRow())
                   .arg(QString::fromLatin1(states[int(r.state)]), r.message);
    return out;
}
