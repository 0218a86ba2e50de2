#include "dataaccess/Schema.h"

QList<TableDef> masterDataTables() {
    return {};
}
