/*
 * Supplies the purchase receipt line dialog; cgjhLineDialog keeps one instance in F_Cgjh_Sele,
 * made by windowOnce on first use.
 */
#include "purchasing/Cgjh_Sele.h"

#include "documents/DocWidgets.h"
#include "purchasing/CgjhLogic.h"

QPointer<TF_Cgjh_Sele> F_Cgjh_Sele;

TF_Cgjh_Sele::TF_Cgjh_Sele(QWidget* parent) : LineDialog(cgjhKind(), parent) {
    setObjectName(QStringLiteral("F_Cgjh_Sele"));
}

TF_Cgjh_Sele* cgjhLineDialog(QWidget* parent) {
    return &windowOnce(F_Cgjh_Sele, parent);
}
