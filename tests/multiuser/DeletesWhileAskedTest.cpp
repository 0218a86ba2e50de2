// A master-data row that another program puts to use while the delete's question stands: the
// delete, answered Yes, is refused as one found in use before the question, and nothing goes.

#include "support/AccountSetFixture.h"
#include "support/DatabaseProbe.h"
#include "support/OperatorsMeanwhile.h"

#include "admin/AdminLogic.h"
#include "admin/RoleLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "masterdata/codelists/CodeListLogic.h"
#include "masterdata/employees/UserLogic.h"
#include "masterdata/partners/TypeZoneLogic.h"
#include "masterdata/warehouses/CkglLogic.h"

#include <functional>

namespace {

const QString kOther = QStringLiteral("other_program");

class DeletesWhileAskedTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        openSameDatabase(kOther);
    }
    void TearDown() override {
        closeConnection(kOther);
        AccountSetTest::TearDown();
    }

    // The other program writes the statement in a transaction of its own.
    static void otherWrites(const QString& sql) {
        Transaction tx(kOther);
        execSqlOn(kOther, sql);
        tx.commit();
    }
    static bool exists(const QString& sql) { return !getScalar(sql).isEmpty(); }
};

qint64 idOf(const QString& sql) {
    return getScalar(sql).toLongLong();
}

} // namespace

// A ledger row booked into the warehouse while its question stands refuses the delete; the
// warehouse stays, and the ledger names a warehouse that exists.
TEST_F(DeletesWhileAskedTest, AWarehouseGivenALedgerRowWhileAskedStays) {
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_asn,ck_aname) values "
                           "('100002','二号仓库','100001,','admin,')"));
    OperatorsMeanwhile asked([] {
        otherWrites(
            QStringLiteral("insert into jxc_goodslist (gl_djh,g_sn,ck_sn,ck_name,gl_sl,"
                           "gl_flag,gl_kdrq) values ('CJ24030110001','G1','100002','二号仓库',"
                           "5,'jh','2024-03-01')"));
    });
    EXPECT_FALSE(deleteWarehouse(QStringLiteral("100002"), asked));
    EXPECT_EQ(asked.texts,
              (QStringList{QStringLiteral("您确定要删除该仓库信息吗！"),
                           QStringLiteral("该仓库中有商品，或已发生过业务，不能删除！")}));
    EXPECT_TRUE(exists(QStringLiteral("select ck_name from jxc_ckxx where ck_sn='100002'")));

    // Without the ledger row it goes.
    execSql(QStringLiteral("delete from jxc_goodslist where ck_sn='100002'"));
    OperatorsMeanwhile again({});
    EXPECT_TRUE(deleteWarehouse(QStringLiteral("100002"), again));
    EXPECT_FALSE(exists(QStringLiteral("select ck_name from jxc_ckxx where ck_sn='100002'")));
}

// The other deletes that a row in use refuses, each given its use by the other program while
// its question stands: refused with its notice, the row kept; without the use it goes.
TEST_F(DeletesWhileAskedTest, ARowPutToUseWhileAskedStays) {
    struct Case {
        const char* what;
        QString row;   // the unused row
        QString use;   // what the other program writes meanwhile
        QString unuse; // takes the use away again
        QString probe; // finds the row
        std::function<bool(Prompt&)> remove;
        QString question;
        QString notice;
    };
    const QList<Case> cases = {
        {"department", "insert into jxc_dept (de_sn,de_name) values ('100002','装配车间')",
         "insert into jxc_scrkd (gl_djh,de_sn) values ('SR24030110001','100002')",
         "delete from jxc_scrkd", "select de_name from jxc_dept where de_sn='100002'",
         [](Prompt& p) {
             return deleteCodeListEntry(CodeListKind::Department, QStringLiteral("100002"), p);
         },
         "您确定要删除该部门信息吗！", "该部门已经在使用，不能删除！"},
        {"operator",
         "insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values "
         "('100002','张三','100001','',0)",
         "insert into jxc_jhd (gl_djh,a_name) values ('CJ24030110001','张三')",
         "delete from jxc_jhd", "select a_name from jxc_admin where a_sn='100002'",
         [](Prompt& p) {
             return deleteOperator(idOf("select id from jxc_admin where a_sn='100002'"), p);
         },
         "您确定要删除当前操作员吗！", "该操作员已发生过业务，不能删除！"},
        {"role", "insert into jxc_role (r_sn,r_name) values ('100002','仓管')",
         "insert into jxc_admin (a_sn,a_name,r_sn) values ('100003','李四','100002')",
         "delete from jxc_admin where a_sn='100003'",
         "select r_name from jxc_role where r_sn='100002'",
         [](Prompt& p) {
             return deleteRole(idOf("select id from jxc_role where r_sn='100002'"), p);
         },
         "您确定要删除选中的角色吗？", "该角色已在使用，不能删除！"},
        {"region, used by a customer",
         "insert into jxc_zone (z_sn,z_name,z_jm) values ('100004','华南','HN')",
         "insert into jxc_khxx (kh_sn,kh_name,z_name) values ('100002','南方商贸','华南')",
         "delete from jxc_khxx where kh_sn='100002'",
         "select z_name from jxc_zone where z_sn='100004'",
         [](Prompt& p) { return deleteZone(QStringLiteral("100004"), p); },
         "您确定要删除当前地区吗！", "该地区供货商在使用，不能删除！"},
        {"supplier type", "insert into jxc_ghstype (gt_sn,gt_name) values ('100004','D级供货商')",
         "insert into jxc_ghsxx (ghs_sn,ghs_name,gt_name) values ('100002','北方电器','D级供货商')",
         "delete from jxc_ghsxx where ghs_sn='100002'",
         "select gt_name from jxc_ghstype where gt_sn='100004'",
         [](Prompt& p) { return deleteSupplierType(QStringLiteral("100004"), p); },
         "您确定要删除当前类型吗！", "该类型供货商在使用，不能删除！"},
        {"employee", "insert into jxc_user (u_sn,u_name) values ('100002','王五')",
         "insert into jxc_goodslist (gl_djh,g_sn,ck_sn,u_name,gl_flag,gl_kdrq) values "
         "('XS24030110001','G1','100001','王五','xs','2024-03-01')",
         "delete from jxc_goodslist where u_name='王五'",
         "select u_name from jxc_user where u_sn='100002'",
         [](Prompt& p) { return deleteEmployee(QStringLiteral("100002"), p); },
         "您确定要删除当前员工吗！", "该员工已发生过业务，不能删除！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(c.row);
        OperatorsMeanwhile asked([&] { otherWrites(c.use); });
        EXPECT_FALSE(c.remove(asked));
        EXPECT_EQ(asked.texts, (QStringList{c.question, c.notice}));
        EXPECT_TRUE(exists(c.probe));

        execSql(c.unuse);
        OperatorsMeanwhile again({});
        EXPECT_TRUE(c.remove(again));
        EXPECT_EQ(again.texts, QStringList{c.question});
        EXPECT_FALSE(exists(c.probe));
    }
}
