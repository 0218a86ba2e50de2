/*
 * Maps a print kind to its two template styles and keeps that kind's global template within what
 * the operator may use. chosen points at the global itself, so initialPrintStyle and
 * choosePrintStyle write through it. Both return empty without writing when the kind is unknown.
 */
#include "admin/PrinSeleLogic.h"

#include "engine/Parameters.h"

PrintStyles printStyles(const QString& kind) {
    PrintStyles s;
    if (kind == QLatin1String("spxs")) {
        s.first = {QStringLiteral("销售单"), QStringLiteral("spxs.fr3"), canSeeSalesPrice};
        s.second = {QStringLiteral("销售单(不含售价)"), QStringLiteral("spxs4.fr3"), true};
        s.chosen = &tplSales;
    } else if (kind == QLatin1String("cgjh")) {
        s.first = {QStringLiteral("采购进货单"), QStringLiteral("cgjh.fr3"), canSeePurchasePrice};
        s.second = {QStringLiteral("采购进货单(无进价)"), QStringLiteral("cgjh2.fr3"), true};
        s.chosen = &tplPurchase;
    }
    return s;
}

QString initialPrintStyle(const PrintStyles& s) {
    if (!s.chosen)
        return {};
    // The second style is built with allowed = true for both kinds, so only the first needs the
    // allowed check.
    const bool firstOk = s.first.allowed && *s.chosen == s.first.templateName;
    const bool secondOk = *s.chosen == s.second.templateName;
    if (!firstOk && !secondOk)
        *s.chosen = s.first.allowed ? s.first.templateName : s.second.templateName;
    return *s.chosen;
}

QString choosePrintStyle(const PrintStyles& s, const QString& templateName) {
    if (!s.chosen)
        return {};
    // A disallowed or foreign template leaves the global unchanged. For example, "spxs.fr3"
    // without canSeeSalesPrice is refused, and the return then tells the caller which template
    // stays in force.
    if ((templateName == s.first.templateName && s.first.allowed) ||
        templateName == s.second.templateName)
        *s.chosen = templateName;
    return *s.chosen;
}
