#include "dataaccess/Schema.h"

TableDef parameterTable() {
    return table(QStringLiteral("jxc_xtcs"), QStringLiteral("createTableXtcs"),
                 QStringLiteral("cs_employdate varchar (32)"));
}
