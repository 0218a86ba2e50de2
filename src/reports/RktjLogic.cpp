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

QString receiptIssueSql(ReceiptIssueKind kind, const LedgerReportFilter& f, QVariantList& binds) {
    QString sql = documentRowsOfPeriod(QStringLiteral("a.*"), QString(), f, binds);
    QStringList keyed{QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm")};
    if (kind == ReceiptIssueKind::Rktj || kind == ReceiptIssueKind::Cktj)
        keyed << QStringLiteral("gl_note") << QStringLiteral("t_ph");
    sql += fieldsContain(QStringLiteral("a."), keyed, reportGoodsKey(f.key), binds);
    if (kind == ReceiptIssueKind::Cktj && !f.employee.isEmpty()) {
        sql += QStringLiteral(" and a.u_name") + kLikeEscape + QLatin1Char(' ');
        binds << likeContains(f.employee);
    }
    const QStringList flags = receiptIssueFlags(kind);
    sql += partnerCondition(QStringLiteral("a."), f.partner, {flags.at(0)}, {flags.at(1)}, binds);
    return sql + QStringLiteral("order by a.id desc");
}
