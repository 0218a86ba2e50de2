// Every master-data delete that a row in use refuses, against every place that names its row
// (engine/NamedRows, found from the table registry: a table added later is a case here by its
// columns alone). The naming row stands before the delete: refused with the delete's notice
// before its question. Another program books it while the question stands: refused with the
// same notice after it. Without it the row goes. Nothing else changes.

#include "support/AccountSetFixture.h"
#include "support/DatabaseProbe.h"
#include "support/OperatorsMeanwhile.h"

#include "admin/AdminLogic.h"
#include "admin/RoleLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/NamedRows.h"
#include "masterdata/codelists/CodeListLogic.h"
#include "masterdata/employees/UserLogic.h"
#include "masterdata/goods/GoodsReferences.h"
#include "masterdata/goods/GoodsService.h"
#include "masterdata/partners/PartnerLogic.h"
#include "masterdata/partners/TypeZoneLogic.h"
#include "masterdata/warehouses/CkglLogic.h"

#include <functional>

namespace {

const QString kOther = QStringLiteral("other_program");

QString u(const char* s) {
    return QString::fromUtf8(s);
}

qint64 idOf(NamedRow kind, const QString& sn) {
    return getScalar(QStringLiteral("select id from %1 where %2=?")
                         .arg(namedTable(kind), namedKeyColumn(kind)),
                     {sn})
        .toLongLong();
}

// One delete: the row it is given (number `sn`), how it is called, its question and notice.
struct DeleteCase {
    NamedRow kind;
    const char* row;
    const char* sn;
    std::function<bool(const QString& sn, Prompt&)> remove;
    const char* question;
    const char* notice;
};

const QList<DeleteCase>& deleteCases() {
    static const QList<DeleteCase> cases = {
        {NamedRow::Operator,
         "insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values "
         "('100002','张三','100001','',0)",
         "100002",
         [](const QString& sn, Prompt& p) {
             return deleteOperator(idOf(NamedRow::Operator, sn), p);
         },
         "您确定要删除当前操作员吗！", "该操作员已发生过业务，不能删除！"},
        {NamedRow::Role, "insert into jxc_role (r_sn,r_name) values ('100002','仓管')", "100002",
         [](const QString& sn, Prompt& p) { return deleteRole(idOf(NamedRow::Role, sn), p); },
         "您确定要删除选中的角色吗？", "该角色已在使用，不能删除！"},
        {NamedRow::Employee, "insert into jxc_user (u_sn,u_name) values ('100002','王五')",
         "100002", [](const QString& sn, Prompt& p) { return deleteEmployee(sn, p); },
         "您确定要删除当前员工吗！", "该员工已发生过业务，不能删除！"},
        {NamedRow::Warehouse, "insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号仓库')",
         "100002", [](const QString& sn, Prompt& p) { return deleteWarehouse(sn, p); },
         "您确定要删除该仓库信息吗！", "该仓库中有商品，或已发生过业务，不能删除！"},
        {NamedRow::Supplier, "insert into jxc_ghsxx (ghs_sn,ghs_name) values ('100002','北方电器')",
         "100002",
         [](const QString& sn, Prompt& p) { return deletePartner(PartyKind::Supplier, sn, p); },
         "您确定要删除当前供货商吗！", "该供货商已发生过业务，不能删除！"},
        {NamedRow::Customer, "insert into jxc_khxx (kh_sn,kh_name) values ('100002','南方商贸')",
         "100002",
         [](const QString& sn, Prompt& p) { return deletePartner(PartyKind::Customer, sn, p); },
         "您确定要删除当前客户吗！", "该客户已发生过业务，不能删除！"},
        {NamedRow::Department, "insert into jxc_dept (de_sn,de_name) values ('100006','装配车间')",
         "100006",
         [](const QString& sn, Prompt& p) {
             return deleteCodeListEntry(CodeListKind::Department, sn, p);
         },
         "您确定要删除该部门信息吗！", "该部门已经在使用，不能删除！"},
        {NamedRow::SupplierType,
         "insert into jxc_ghstype (gt_sn,gt_name) values ('100004','D级供货商')", "100004",
         [](const QString& sn, Prompt& p) { return deleteSupplierType(sn, p); },
         "您确定要删除当前类型吗！", "该类型供货商在使用，不能删除！"},
        {NamedRow::Region, "insert into jxc_zone (z_sn,z_name,z_jm) values ('100004','华南','HN')",
         "100004", [](const QString& sn, Prompt& p) { return deleteZone(sn, p); },
         "您确定要删除当前地区吗！", "该地区供货商在使用，不能删除！"},
    };
    return cases;
}

// A row of the place that names the value: its column holds it, and each of its tests holds.
struct NamingRow {
    QString insert;
    QString remove;
    QVariantList values;
};

NamingRow namingRow(const NamingPlace& p, const QString& value) {
    QStringList columns{p.column};
    QVariantList values{value};
    for (const ColumnTest& t : p.tests)
        if (!t.except) {
            columns << t.column;
            values << t.values.first();
        }
    return {QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(p.table, columns.join(QLatin1Char(',')),
                     QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
            QStringLiteral("delete from %1 where %2=?").arg(p.table, p.column), values};
}

class MasterDataDeletesTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        openSameDatabase(kOther);
    }
    void TearDown() override {
        closeConnection(kOther);
        AccountSetTest::TearDown();
    }

    static void otherWrites(const NamingRow& r) {
        Transaction tx(kOther);
        execSqlOn(kOther, r.insert, r.values);
        tx.commit();
    }
    static bool rowThere(const DeleteCase& c) { return idOf(c.kind, u(c.sn)) != 0; }
};

} // namespace

TEST_F(MasterDataDeletesTest, EachDeleteRefusesWhileAnyStoredRowNamesItsRow) {
    int places = 0;
    for (const DeleteCase& c : deleteCases()) {
        const QString sn = u(c.sn);
        for (const NamingPlace& p : namingPlaces(c.kind)) {
            SCOPED_TRACE(
                (namedTable(c.kind) + u(" named by ") + p.table + QLatin1Char('.') + p.column)
                    .toStdString());
            ++places;
            execSql(u(c.row));
            const QString value =
                getScalar(QStringLiteral("select %1 from %2 where %3=?")
                              .arg(p.valueColumn, namedTable(c.kind), namedKeyColumn(c.kind)),
                          {sn});
            const NamingRow naming = namingRow(p, value);
            const QMap<QString, int> before = rowCounts();

            // Named before the delete.
            execSql(naming.insert, naming.values);
            ScriptedPrompt named;
            EXPECT_FALSE(c.remove(sn, named));
            EXPECT_EQ(named.texts(), QStringList{u(c.notice)});
            EXPECT_TRUE(rowThere(c));
            execSql(naming.remove, {value});

            // Named while the question stands.
            OperatorsMeanwhile asked([&] { otherWrites(naming); });
            EXPECT_FALSE(c.remove(sn, asked));
            EXPECT_EQ(asked.texts, (QStringList{u(c.question), u(c.notice)}));
            EXPECT_TRUE(rowThere(c));
            execSql(naming.remove, {value});
            EXPECT_EQ(rowCounts(), before);

            // Named by nothing.
            ScriptedPrompt unnamed;
            EXPECT_TRUE(c.remove(sn, unnamed));
            EXPECT_EQ(unnamed.texts(), QStringList{u(c.question)});
            EXPECT_FALSE(rowThere(c));
        }
    }
    EXPECT_GT(places, 100);
}

// The two deletes: an operator named only on a transfer's header and an employee named
// only as a pending sale's handler stay.
TEST_F(MasterDataDeletesTest, AnOperatorOnATransferAndAHandlerOfAPendingSaleStay) {
    execSql(
        u("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd) values ('100002','张三','100001','')"));
    execSql(u("insert into jxc_user (u_sn,u_name) values ('100002','王五')"));
    execSql(u("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_status,a_name) values "
              "('DB24030110001','100001','100001',0,'张三')"));
    execSql(u("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,u_sn,ls_status,a_name) values "
              "('XS24030110001','100001','100001','100002',0,'admin')"));
    EXPECT_FALSE(deleteOperator(idOf(NamedRow::Operator, u("100002")), prompt));
    EXPECT_FALSE(deleteEmployee(u("100002"), prompt));
    EXPECT_EQ(prompt.texts(), (QStringList{u("该操作员已发生过业务，不能删除！"),
                                           u("该员工已发生过业务，不能删除！")}));
    EXPECT_EQ(columnTexts(u("select d.gl_djh||':'||a.a_name from jxc_kcdbd d join jxc_admin a on "
                            "a.a_name=d.a_name")),
              QStringList{u("DB24030110001:张三")});
    EXPECT_EQ(columnTexts(u("select d.gl_djh||':'||e.u_name from jxc_lsxsd d join jxc_user e on "
                            "e.u_sn=d.u_sn")),
              QStringList{u("XS24030110001:王五")});
}

// The goods' usual supplier is a remembered choice, not a use: the supplier goes and the goods
// take the ordinary supplier, as the clearing gives them.
TEST_F(MasterDataDeletesTest, TheGoodsUsualSupplierGoesToTheOrdinarySupplier) {
    execSql(u("insert into jxc_ghsxx (ghs_sn,ghs_name) values ('100002','北方电器')"));
    execSql(u("insert into jxc_goods (g_sn,g_name,ghs_sn) values ('G1','甲','100002'),"
              "('G2','乙','100001')"));
    EXPECT_TRUE(deletePartner(PartyKind::Supplier, u("100002"), prompt));
    EXPECT_EQ(prompt.texts(), QStringList{u("您确定要删除当前供货商吗！")});
    EXPECT_EQ(columnTexts(u("select g_sn||':'||ghs_sn from jxc_goods where g_sn in ('G1','G2') "
                            "order by g_sn")),
              (QStringList{u("G1:100001"), u("G2:100001")}));
}

// Goods: a row of any table with a document number that names them refuses the delete with
// that number, before the question or when booked while it stands.
TEST_F(MasterDataDeletesTest, GoodsStayWhileAnyDocumentRowNamesThem) {
    const QString number = u("XX24030110001");
    const QString notice = u("该商品已发生过业务，单据号：") + number + u(" 不能删除！");
    int places = 0;
    for (const GoodsColumn& g : goodsReferenceColumns()) {
        if (!g.hasDocumentNumber)
            continue;
        SCOPED_TRACE((g.table + QLatin1Char('.') + g.column).toStdString());
        ++places;
        execSql(u("insert into jxc_goods (g_sn,g_name) values ('D1','删除测试')"));
        const NamingRow naming{
            QStringLiteral("insert into %1 (gl_djh,%2) values (?,'D1')").arg(g.table, g.column),
            QStringLiteral("delete from %1 where %2='D1'").arg(g.table, g.column),
            {number}};
        execSql(naming.insert, naming.values);
        ScriptedPrompt named;
        EXPECT_FALSE(deleteGoods(u("D1"), u("删除测试"), named));
        EXPECT_EQ(named.texts(), QStringList{notice});
        execSql(naming.remove);

        OperatorsMeanwhile asked([&] { otherWrites(naming); });
        EXPECT_FALSE(deleteGoods(u("D1"), u("删除测试"), asked));
        EXPECT_EQ(asked.texts, (QStringList{u("您确定要删除该商品信息吗！"), notice}));
        EXPECT_EQ(getScalar(u("select count(*) from jxc_goods where g_sn='D1'")), u("1"));
        execSql(naming.remove);

        ScriptedPrompt unnamed;
        EXPECT_TRUE(deleteGoods(u("D1"), u("删除测试"), unnamed));
        EXPECT_EQ(getScalar(u("select count(*) from jxc_goods where g_sn='D1'")), u("0"));
    }
    EXPECT_GT(places, 15);
}
