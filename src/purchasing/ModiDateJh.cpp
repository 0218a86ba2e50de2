/*
 * Opens the shared header edit with the return kind when the caller is "cgth" and with the receipt
 * kind for any other caller.
 */
#include "purchasing/ModiDateJh.h"

#include "purchasing/CgjhLogic.h"
#include "purchasing/CgthLogic.h"

QPointer<TF_ModiDateJh> F_ModiDateJh;

TF_ModiDateJh::TF_ModiDateJh(QWidget* parent) : HeaderEditDialog(parent) {
    setObjectName(QStringLiteral("F_ModiDateJh"));
}

void TF_ModiDateJh::FormActivate(const QString& caller, const PendingDoc& doc) {
    HeaderEditDialog::FormActivate(caller == u"cgth" ? cgthKind() : cgjhKind(), doc);
}
