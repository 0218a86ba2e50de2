/*
 * Ties the purchase receipt goods picker to the receipt document kind and sends the lines it adds
 * to the shared receipt line dialog.
 */
#include "purchasing/Cgjh_Add.h"

#include "purchasing/CgjhLogic.h"
#include "purchasing/Cgjh_Sele.h"

QPointer<TF_Cgjh_Add> F_Cgjh_Add;

TF_Cgjh_Add::TF_Cgjh_Add(QWidget* parent) : GoodsPicker(cgjhKind(), parent) {
    setObjectName(QStringLiteral("F_Cgjh_Add"));
}

LineDialog* TF_Cgjh_Add::lineDialog() {
    return cgjhLineDialog(this);
}
