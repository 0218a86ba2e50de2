#include "production/ModiDateLyLogic.h"

#include "documents/HeaderEditLogic.h"
#include "production/DeptKinds.h"

namespace {

// The header-edit view of a production receipt (SC) or rework (ST) document.
DocKind productionKind(bool rework) {
    DocKind k;
    k.prefix = rework ? QStringLiteral("ST") : QStringLiteral("SC");
    k.headerTable = QStringLiteral("jxc_scrkd");
    k.lineTable = QStringLiteral("jxc_scrksp");
    k.dateColumn = QStringLiteral("sc_rq");
    k.statusColumn = QStringLiteral("sc_status");
    k.checkerColumn = QStringLiteral("sc_checker");
    k.checkDateColumn = QStringLiteral("sc_chkrq");
    k.noteColumn = QStringLiteral("sc_note");
    k.partyColumn = QStringLiteral("de_sn");
    k.party = DocParty::Department;
    k.handlerFlag = QStringLiteral("u_xs");
    if (rework)
        k.headerEditCheck = [](const HeaderEditInput& input, Prompt& prompt) {
            return checkHeaderEditWarehouse(QStringLiteral("jxc_scrksp"), input, true,
                                            QStringLiteral("ST"), prompt);
        };
    return k;
}

} // namespace

const DocKind* modiDateLyKind(const QString& number) {
    static const DocKind production = productionKind(false);
    static const DocKind rework = productionKind(true);
    const QString type = number.left(2).toUpper();
    if (type == u"LY")
        return &bmlyKind();
    if (type == u"LT")
        return &bmthKind();
    if (type == u"SC")
        return &production;
    if (type == u"ST")
        return &rework;
    return nullptr;
}
