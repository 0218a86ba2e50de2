/*
 * Turns a LedgerReportFilter into the SQL of the receiving and delivery statements. Each statement
 * is described once as a PeriodDocumentRows: its columns, its document kinds, a condition on the
 * indexed ledger alias and a condition on the joined row. The same description feeds both
 * periodDocumentRowsSql for the listed rows and periodDocumentRowsCountingSql for their count and
 * totals, so the two filter alike. Each condition appends its values to binds as it returns its ?
 * text.
 */
#include "reports/ShdzdLogic.h"

namespace {

// The warehouse of a statement, on rows under alias.
QString warehouseIs(const QString& alias, const LedgerReportFilter& f, QVariantList& binds) {
    // No warehouse chosen means no condition and no bind value. The alias is put straight before
    // ck_sn, so an alias such as "a." yields " and a.ck_sn=? ".
    if (f.warehouse.isEmpty())
        return {};
    binds << f.warehouse;
    return QStringLiteral(" and %1ck_sn=? ").arg(alias);
}

QString keyOnRow(const LedgerReportFilter& f, QVariantList& binds) {
    return goodsKeyCondition(QStringLiteral("a."), reportGoodsKey(f.key), binds);
}

// 收货对帐单: purchase receipts and returns of the supplier, or production receipts and
// rework of the department.
PeriodDocumentRows receivingRows(const LedgerReportFilter& f) {
    PeriodDocumentRows rows;
    rows.columns = QStringLiteral("a.*");
    const QStringList supplier{QStringLiteral("cj"), QStringLiteral("ct")};
    const QStringList department{QStringLiteral("sc"), QStringLiteral("st")};
    rows.kinds = partnerKinds(f.partner, supplier, department);
    // The lambda captures copies of f and of the two kind lists. The returned rows call it after
    // this function has returned, when the locals supplier and department no longer exist.
    rows.indexed = [f, supplier, department](const QString& alias, QVariantList& binds) {
        return warehouseIs(alias, f, binds) +
               partnerCondition(alias, f.partner, supplier, department, binds);
    };
    rows.onRow = [f](QVariantList& binds) { return keyOnRow(f, binds); };
    return rows;
}

// 发货对帐单: sales and customer returns of the customer, or requisitions and department
// returns of the department, with the goods class.
PeriodDocumentRows deliveryRows(const LedgerReportFilter& f) {
    // onRow below filters on c.gc_sn, so these rows must expose the alias c next to a.*.
    PeriodDocumentRows rows = periodRowsWithClass(QStringLiteral("a.*"));
    rows.kinds = partnerKinds(f.partner, kCustomerKinds, kDepartmentIssueKinds);
    rows.indexed = [f](const QString& alias, QVariantList& binds) {
        return warehouseIs(alias, f, binds) +
               partnerCondition(alias, f.partner, kCustomerKinds, kDepartmentIssueKinds, binds);
    };
    rows.onRow = [f](QVariantList& binds) {
        QString sql;
        // An empty classSn adds no class condition. The class value is appended before keyOnRow
        // runs, which matches its text coming before the key text.
        if (!f.classSn.isEmpty()) {
            sql += QStringLiteral(" and c.gc_sn=? ");
            binds << f.classSn;
        }
        return sql + keyOnRow(f, binds);
    };
    return rows;
}

} // namespace

QString receivingStatementSql(const LedgerReportFilter& f, QVariantList& binds) {
    return periodDocumentRowsSql(receivingRows(f), f, binds);
}

// Rebuilds the rows from f, so it fills its own binds list; btnSearchClick passes it a list
// separate from the one used for the listed rows.
QString receivingStatementCountingSql(const LedgerReportFilter& f, QVariantList& binds) {
    return periodDocumentRowsCountingSql(receivingRows(f), f, binds);
}

QString deliveryStatementSql(const LedgerReportFilter& f, QVariantList& binds) {
    return periodDocumentRowsSql(deliveryRows(f), f, binds);
}

QString deliveryStatementCountingSql(const LedgerReportFilter& f, QVariantList& binds) {
    return periodDocumentRowsCountingSql(deliveryRows(f), f, binds);
}
