/*
 * Keeps each average-cost edit row (gl_flag 'tj') of jxc_goodslist in place against documents that
 * are un-audited and audited again. The edit's gl_djh2 column holds a comma-separated list of
 * document numbers: noteUnposted adds a number to the edits after a leaving row, reaudited finds
 * which noted numbers have rows after the edit again, and placeAfter re-inserts the edit at the
 * ledger's end with the rest of its list. Every read and write goes through selectRecords and
 * execSql.
 */
#include "engine/CostEdits.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Schema.h"

#include <QSqlRecord>

namespace {

const QChar kSeparator = QLatin1Char(',');

// Empty pieces are dropped, so "A,,B" and ",A" both yield real numbers only, and an empty list
// string yields none.
QStringList numbersOf(const QString& noted) {
    return noted.split(kSeparator, Qt::SkipEmptyParts);
}

// Case-insensitive, so "ly001" counts as already noted when "LY001" is.
bool holds(const QStringList& numbers, const QString& number) {
    return numbers.contains(number, Qt::CaseInsensitive);
}

} // namespace

namespace costEdits {

void noteUnposted(qint64 rowId) {
    const QList<QSqlRecord> row = selectRecords(
        QStringLiteral("select g_sn,ck_sn,gl_kdrq,gl_djh from jxc_goodslist where id=?"), {rowId});
    // A row already gone, or one without a document number, has nothing to note.
    if (row.isEmpty())
        return;
    const QString number = row.first().value(3).toString();
    if (number.isEmpty())
        return;
    // Only edits of the same goods item, warehouse and date with a larger id, that is entered
    // after the row, are touched.
    for (const QSqlRecord& edit : selectRecords(
             QStringLiteral("select id,gl_djh2 from jxc_goodslist where g_sn=? and ck_sn=? and "
                            "gl_kdrq=? and id>? and gl_flag='tj'"),
             {row.first().value(0), row.first().value(1), row.first().value(2), rowId})) {
        QStringList numbers = numbersOf(edit.value(1).toString());
        // Skipping a number already present keeps the list free of duplicates across repeated
        // un-audits.
        if (holds(numbers, number))
            continue;
        numbers << number;
        execSql(QStringLiteral("update jxc_goodslist set gl_djh2=? where id=?"),
                {numbers.join(kSeparator), edit.value(0)});
    }
}

QStringList reaudited(const QString& goods, const QString& warehouse, qint64 editId,
                      const QString& date, const QString& noted) {
    const QStringList numbers = numbersOf(noted);
    QStringList again;
    // Rows with an empty gl_djh are left out, so an empty noted number can never match.
    for (const QSqlRecord& r : selectRecords(
             QStringLiteral("select distinct gl_djh from jxc_goodslist where g_sn=? and ck_sn=? "
                            "and gl_kdrq=? and id>? and gl_djh<>''"),
             {goods, warehouse, date, editId}))
        if (const QString number = r.value(0).toString(); holds(numbers, number))
            again << number;
    return again;
}

// The copy goes in before the delete, so the edit's values are read from its old row while it
// still exists.
void placeAfter(qint64 editId, const QString& noted, const QStringList& placed) {
    QStringList waiting;
    for (const QString& number : numbersOf(noted))
        if (!holds(placed, number))
            waiting << number;
    QStringList columns;
    QStringList values;
    for (const ColumnDef& c : tableDef(QStringLiteral("jxc_goodslist")).columns) {
        columns << c.name;
        // Every column is copied by its own name except gl_djh2, which takes the bound list of
        // numbers still waiting.
        values << (c.name == u"gl_djh2" ? QStringLiteral("?") : c.name);
    }
    execSql(QStringLiteral("insert into jxc_goodslist (%1) select %2 from jxc_goodslist where id=?")
                .arg(columns.join(kSeparator), values.join(kSeparator)),
            {waiting.join(kSeparator), editId});
    execSql(QStringLiteral("delete from jxc_goodslist where id=?"), {editId});
}

} // namespace costEdits
