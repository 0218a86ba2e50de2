/*
 * Refills the opener's combo after a code-list run and then selects a name. The kind and caller
 * tag choose the table, sort order and trailing add item. Colours, units and shelves are refilled
 * only for the goods dialogs and the quick new-goods dialog. Departments are refilled only for
 * "scrk" and "bmly".
 */
#include "masterdata/codelists/CodeListCombo.h"

#include "engine/widgets/LookupCombos.h"

#include <QComboBox>

bool refillCodeListCombo(QComboBox& combo, CodeListKind kind, const QString& callerTag,
                         const QString& name) {
    const bool goodsDialog = callerTag == u"spxxgl_add" || callerTag == u"spxxgl_modi";
    const bool quickGoods = callerTag == u"cgjh_goods_add";
    const QString none = QStringLiteral("0");
    switch (kind) {
    case CodeListKind::Colour:
        if (!goodsDialog && !quickGoods)
            return false;
        fillCombo(combo, QStringLiteral("jxc_color"), QStringLiteral("color_name"),
                  QStringLiteral("id desc"), none,
                  quickGoods ? QStringLiteral("增加新颜色...") : QString());
        break;
    case CodeListKind::Unit:
        if (!goodsDialog && !quickGoods)
            return false;
        fillCombo(combo, QStringLiteral("jxc_dw"), QStringLiteral("dw_name"),
                  QStringLiteral("id desc"), none, QStringLiteral("增加新单位..."));
        break;
    case CodeListKind::Shelf:
        if (!goodsDialog && !quickGoods)
            return false;
        fillCombo(combo, QStringLiteral("jxc_hjxx"), QStringLiteral("hj_name"),
                  QStringLiteral("id"), none,
                  quickGoods ? QStringLiteral("增加新货架...") : QString());
        break;
    case CodeListKind::Department:
        if (callerTag != u"scrk" && callerTag != u"bmly")
            return false;
        fillKeyedComboWhere(combo, QStringLiteral("jxc_dept"), QStringLiteral("de_name"),
                            QStringLiteral("de_sn"), QStringLiteral("id"),
                            QStringLiteral("where 1=1"), QStringLiteral("添加新部门..."));
        break;
    }
    // findText gives -1 for a name not in the list, and setCurrentIndex(-1) leaves no item
    // selected.
    combo.setCurrentIndex(combo.findText(name));
    return true;
}
