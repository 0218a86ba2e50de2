#include "dataaccess/Schema.h"

QList<TableDef> ledgerTables() {
    return {};
}
