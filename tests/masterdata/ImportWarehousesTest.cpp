/*
 * Checks that the import's warehouse list shows every warehouse while binding is off, and only the
 * warehouse bound to 100002 once binding is on and the role and operator are both 100002.
 */
#include "ImportTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "masterdata/imports/ImportWarehouses.h"

#include <QComboBox>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

using ImportWarehousesTest = ImportTest;

TEST_F(ImportWarehousesTest, WarehouseListFollowsTheBinding) {
    // ck_asn '100002,' binds this second warehouse to 100002; together with the account set's own
    // warehouse, the list holds two.
    execSql(u("insert into jxc_ckxx (ck_sn,ck_name,ck_asn,ck_default) values "
              "('100002','二号仓','100002,',0)"));
    QComboBox list;
    fillImportWarehouses(list);
    EXPECT_EQ(list.count(), 2);
    const QString binding = paraWarehouseBinding;
    paraWarehouseBinding = u("1");
    roleSn = u("100002");
    operatorSn = u("100002");
    fillImportWarehouses(list);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.itemText(0), u("二号仓"));
    // The binding parameter is global, so it is put back for later tests.
    paraWarehouseBinding = binding;
}

} // namespace
