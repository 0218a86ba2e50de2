/*
 * Turns a receipt-and-issue kind and a ledger filter into its list and counting statements. Each
 * kind names two ledger flags, the partner's first and the department's second. receiptIssueRows
 * combines them with the goods key and the employee test into a PeriodDocumentRows. The shared
 * period builders then order those rows newest first, or leave them unordered for counting. Each
 * statement rebuilds the rows, so each appends its own binds.
 */
#include "reports/RktjLogic.h"

#include "dataaccess/DataAccess.h"

QStringList receiptIssueFlags(ReceiptIssueKind kind) {
    switch (kind) {
    case ReceiptIssueKind::Rktj:
        return {QStringLiteral("cj"), QStringLiteral("sc")};
    case ReceiptIssueKind::Rkthtj:
        return {QStringLiteral("ct"), QStringLiteral("st")};
    case ReceiptIssueKind::Cktj:
        return {QStringLiteral("xs"), QStringLiteral("ly")};
    case ReceiptIssueKind::Cktktj:
        return {QStringLiteral("xt"), QStringLiteral("lt")};
    }
    return {};
}

bool receiptIssueOfSuppliers(ReceiptIssueKind kind) {
    return kind == ReceiptIssueKind::Rktj || kind == ReceiptIssueKind::Rkthtj;
}

namespace {

// The kind's rows: the key in the goods number, name and short code (and for receipts and
// issues also in the note and the goods note), the handler of an issue, the partner.
PeriodDocumentRows receiptIssueRows(ReceiptIssueKind kind, const LedgerReportFilter& f) {
    PeriodDocumentRows rows;
    rows.columns = QStringLiteral("a.*");
    const QStringList flags = receiptIssueFlags(kind);
    // Example: Rktj with partner "d12" takes kinds {sc}, with "S01" {cj}, and with no partner {cj,
    // sc}.
    rows.kinds = partnerKinds(f.partner, {flags.at(0)}, {flags.at(1)});
    // The lambdas capture flags and the filter by value, so they stay usable after this function
    // returns.
    rows.indexed = [flags, f](const QString& alias, QVariantList& binds) {
        return partnerCondition(alias, f.partner, {flags.at(0)}, {flags.at(1)}, binds);
    };
    rows.onRow = [kind, f](QVariantList& binds) {
        QStringList keyed{QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm")};
        if (kind == ReceiptIssueKind::Rktj || kind == ReceiptIssueKind::Cktj)
            keyed << QStringLiteral("gl_note") << QStringLiteral("t_ph");
        QString sql = fieldsContain(QStringLiteral("a."), keyed, reportGoodsKey(f.key), binds);
        // The employee's bind follows the key's binds, matching the order of the ?s in the
        // appended text.
        if (kind == ReceiptIssueKind::Cktj && !f.employee.isEmpty()) {
            sql += QStringLiteral(" and a.u_name") + kLikeEscape + QLatin1Char(' ');
            binds << likeContains(f.employee);
        }
        return sql;
    };
    return rows;
}

} // namespace

QString receiptIssueSql(ReceiptIssueKind kind, const LedgerReportFilter& f, QVariantList& binds) {
    return periodDocumentRowsSql(receiptIssueRows(kind, f), f, binds);
}

QString receiptIssueCountingSql(ReceiptIssueKind kind, const LedgerReportFilter& f,
                                QVariantList& binds) {
    return periodDocumentRowsCountingSql(receiptIssueRows(kind, f), f, binds);
}
