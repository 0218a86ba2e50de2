/*
 * Supplies the sales captions to the shared header edit dialog. saleCaptions sets the warehouse
 * and party labels and the party field's name, and activation passes unchanged to
 * HeaderEditDialog.
 */
#include "sales/ModiDateXs.h"

QPointer<TF_ModiDateXs> F_ModiDateXs;

namespace {

HeaderEditCaptions saleCaptions() {
    HeaderEditCaptions c;
    c.warehouse = QStringLiteral("出货仓库：");
    c.party = QStringLiteral("客户名称：");
    c.partyName = QStringLiteral("comKh");
    return c;
}

} // namespace

TF_ModiDateXs::TF_ModiDateXs(QWidget* parent) : HeaderEditDialog(parent, saleCaptions()) {
    setObjectName(QStringLiteral("F_ModiDateXs"));
}

void TF_ModiDateXs::FormActivate(const DocKind& kind, const PendingDoc& doc) {
    HeaderEditDialog::FormActivate(kind, doc);
}
