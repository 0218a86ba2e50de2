/*
 * Fills the warehouse list of 导入仓库 with names keyed by warehouse number in id order, filtered to
 * the operator's warehouses when warehouses are bound.
 */
#include "masterdata/imports/ImportWarehouses.h"

#include "engine/Globals.h"
#include "engine/Rights.h"
#include "engine/widgets/LookupCombos.h"

#include <QComboBox>

void fillImportWarehouses(QComboBox& list) {
    // The filter is a substring match on ck_asn, so operator number 0003 matches any ck_asn that
    // contains 0003 anywhere.
    if (warehousesBound())
        fillKeyedComboWhere(list, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"),
                            QStringLiteral("ck_sn"), QStringLiteral("id"),
                            QStringLiteral("where ck_asn like ?"), {},
                            {QLatin1Char('%') + operatorSn + QLatin1Char('%')});
    else
        fillKeyedComboBox(list, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"),
                          QStringLiteral("ck_sn"), QStringLiteral("id"));
}
