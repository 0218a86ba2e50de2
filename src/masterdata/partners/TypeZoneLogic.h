#pragma once

#include "platform/grid/GridColumn.h"

#include <QString>

class Prompt;

// Supplier types (jxc_ghstype) and regions (jxc_zone): free texts that suppliers and customers
// copy. At most one row of each table is the default.

// Adds (empty sn) or renames the type and sets its default flag. Refuses an empty name. A
// rename leaves the suppliers' copies of the old name as they are. False when refused.
bool saveSupplierType(const QString& sn, const QString& typed, bool isDefault, Prompt& prompt);
// Refused while a supplier has the type; then asked.
bool deleteSupplierType(const QString& sn, Prompt& prompt);

// The same for regions, which also keep their pinyin short code.
bool saveZone(const QString& sn, const QString& typed, bool isDefault, Prompt& prompt);
// Refused while a supplier or a customer is in the region; then asked.
bool deleteZone(const QString& sn, Prompt& prompt);

// The filter of the region lists: number, name or short code contains the key.
GridFilter zoneFilter(const QString& key);
