/*
 * Finds, and rewrites, every column outside jxc_goods that holds a goods number, using the table
 * registry from accountSetTables. The column list is built once and cached. The in-use check
 * before a delete and the renumbering of references both walk this list.
 */
#include "masterdata/goods/GoodsReferences.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Schema.h"

namespace {

// Column names are compared case-insensitively with the registry's column definitions.
bool hasColumn(const TableDef& def, const QString& column) {
    for (const ColumnDef& c : def.columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Returns the lowest-id non-empty gl_djh among rows with this goods number, or empty text if there
// is none. extra is spliced into the where clause, so it must begin with "and".
QString firstNumber(const QString& table, const QString& column, const QString& goodsSn,
                    const QString& extra = {}) {
    // Table and column names come from the registry, never from the operator.
    return getScalar(QStringLiteral("select gl_djh from %1 where %2=? and coalesce(gl_djh,'')<>'' "
                                    "%3 order by id limit 1")
                         .arg(table, column, extra),
                     {goodsSn});
}

} // namespace

const QList<GoodsColumn>& goodsReferenceColumns() {
    // A static local, so the list is built on the first call from the registry as it is then, and
    // later calls reuse it.
    static const QList<GoodsColumn> columns = [] {
        QList<GoodsColumn> out;
        for (const TableDef& def : accountSetTables()) {
            if (def.name == u"jxc_goods")
                continue;
            const bool numbered = hasColumn(def, QStringLiteral("gl_djh"));
            // A table that has both g_sn and pl_gsn gives two entries, so both columns are
            // searched and renumbered.
            for (const QString& column : {QStringLiteral("g_sn"), QStringLiteral("pl_gsn")})
                if (hasColumn(def, column))
                    out.append({def.name, column, numbered});
        }
        return out;
    }();
    return columns;
}

QString firstDocumentOf(const QString& goodsSn, LedgerUse ledger) {
    for (const QString& table : {QStringLiteral("jxc_jhsp"), QStringLiteral("jxc_lsxssp")}) {
        const QString number = firstNumber(table, QStringLiteral("g_sn"), goodsSn);
        if (!number.isEmpty())
            return number;
    }
    // With OtherThanOpening, ledger rows flagged 'qc' are left out; with WithDocumentNumber, any
    // ledger row with a number counts.
    const QString number = firstNumber(
        QStringLiteral("jxc_goodslist"), QStringLiteral("g_sn"), goodsSn,
        ledger == LedgerUse::OtherThanOpening ? QStringLiteral("and coalesce(gl_flag,'')<>'qc'")
                                              : QString());
    if (!number.isEmpty())
        return number;
    // A ledger row of an opening balance without a document number never blocks; with the
    // batch rule an opening row with a number does not either.
    for (const GoodsColumn& c : goodsReferenceColumns()) {
        // Skips tables without gl_djh, since firstNumber selects that column, and skips the three
        // tables already searched above.
        if (!c.hasDocumentNumber || c.table == u"jxc_goodslist" || c.table == u"jxc_jhsp" ||
            c.table == u"jxc_lsxssp")
            continue;
        const QString n = firstNumber(c.table, c.column, goodsSn);
        if (!n.isEmpty())
            return n;
    }
    return {};
}

void moveGoodsReferences(const QString& oldSn, const QString& newSn) {
    // Runs one update per listed column; columns that hold no row of the old number are unchanged.
    for (const GoodsColumn& c : goodsReferenceColumns())
        execSql(QStringLiteral("update %1 set %2=? where %2=?").arg(c.table, c.column),
                {newSn, oldSn});
}
