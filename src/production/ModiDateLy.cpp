/*
 * Holds the single header-edit dialog for department and production documents. It gives
 * HeaderEditDialog the department layout's captions and handler filter, and resolves the
 * document's kind from its number before handing the document over.
 */
#include "production/ModiDateLy.h"

#include "production/ModiDateLyLogic.h"

// A QPointer, so it reads as null once the dialog it points to is destroyed.
QPointer<TF_ModiDateLy> F_ModiDateLy;

namespace {

HeaderEditCaptions deptCaptions() {
    HeaderEditCaptions c;
    c.warehouse = QStringLiteral("仓库名称：");
    c.party = QStringLiteral("部门名称：");
    c.partyName = QStringLiteral("comDept");
    // Only users with u_jy=0 and a non-zero u_xs or u_cg are offered as handlers.
    c.handlerWhere = QStringLiteral("where u_jy=0 and  (u_xs<>0 or u_cg<>0)");
    c.note = true;
    return c;
}

} // namespace

TF_ModiDateLy::TF_ModiDateLy(QWidget* parent) : HeaderEditDialog(parent, deptCaptions()) {
    setObjectName(QStringLiteral("F_ModiDateLy"));
}

bool TF_ModiDateLy::FormActivate(const QString& caller, const PendingDoc& doc) {
    // The caller tag is stored before the number is checked, so caller() reflects the last call
    // even when it returned false.
    m_caller = caller;
    const DocKind* kind = modiDateLyKind(doc.number);
    if (!kind)
        return false;
    HeaderEditDialog::FormActivate(*kind, doc);
    return true;
}
