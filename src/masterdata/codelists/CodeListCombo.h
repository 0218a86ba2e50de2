#pragma once

#include "masterdata/codelists/CodeListLogic.h"

#include <QString>

class QComboBox;

// What the window that opened a code list does with the name it chose (or, after a delete, the
// row then current): refills its drop-down list as that caller fills it and selects the name.
// The callers: the goods dialogs ("spxxgl_add", "spxxgl_modi"), the quick new-goods dialog
// ("cgjh_goods_add") for colours, units and shelves; the production receipt ("scrk") and the
// requisition ("bmly") for departments. False, the list untouched, for any other tag.
bool refillCodeListCombo(QComboBox& combo, CodeListKind kind, const QString& callerTag,
                         const QString& name);
