/*
 * Refills a document's handler combo from jxc_user using handlerFilter for the caller tag. An
 * empty filter means an unknown tag, and the combo is left alone. A chosen name not in the list
 * leaves no item selected.
 */
#include "masterdata/employees/HandlerCombo.h"

#include "engine/widgets/LookupCombos.h"
#include "masterdata/employees/UserLogic.h"

#include <QComboBox>

bool refillHandlerCombo(QComboBox& combo, const QString& callerTag, const QString& chosenName) {
    const QString where = handlerFilter(callerTag);
    if (where.isEmpty())
        return false;
    fillKeyedComboWhere(combo, QStringLiteral("jxc_user"), QStringLiteral("u_name"),
                        QStringLiteral("u_sn"), QStringLiteral("id"), where, QString());
    combo.setCurrentIndex(combo.findText(chosenName));
    return true;
}
