#include "dataaccess/Schema.h"

QList<TableDef> documentTables() {
    return {};
}
