/*
 * Implements the goods fixtures. GoodsTest loads the parameters over the account set, and its
 * helpers write class and goods rows straight into the tables. They also build add-dialog input
 * for the default class 1000 (cid 2). BatchGoodsTest adds the classes 1000100 and 1001 and one
 * goods in each of the three classes.
 */
#include "GoodsTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"

void GoodsTest::SetUp() {
    AccountSetTest::SetUp();
    ASSERT_TRUE(loadParameters(prompt));
}

void GoodsTest::insertClass(int key, int parent, const QString& sn, const QString& name) {
    // The class's gc_cid is its key itself, and gc_jm is left empty.
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_key,gc_pid,gc_sn,gc_name,gc_cid,gc_jm) "
                           "values (?,?,?,?,?,'')"),
            {key, parent, sn, name, key});
}

qint64 GoodsTest::insertGoods(const QString& sn, const QString& name, const QString& classSn) {
    // gc_cid is read from the class so the goods row agrees with it; every goods starts with g_kc
    // 0 and g_sj 10.
    const QString cid =
        getScalar(QStringLiteral("select gc_cid from jxc_goodsclass where gc_sn=?"), {classSn});
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,gc_cid,g_jy,g_kc,g_sj) "
                           "values (?,?,?,?,0,0,10)"),
            {sn, name, classSn, cid.toInt()});
    return lastInsertId();
}

GoodsInput GoodsTest::newInput(const QString& sn, const QString& name) {
    GoodsInput in;
    in.className = QStringLiteral("默认类别");
    in.classSn = QStringLiteral("1000");
    in.classCid = 2;
    in.sn = sn;
    in.name = name;
    in.unit = QStringLiteral("台");
    in.warehouseSn = QStringLiteral("100001");
    return in;
}

QString GoodsTest::scalar(const QString& sql, const QVariantList& binds) {
    return getScalar(sql, binds);
}

void BatchGoodsTest::SetUp() {
    GoodsTest::SetUp();
    insertClass(3, 2, QStringLiteral("1000100"), QStringLiteral("子类"));
    insertClass(4, 1, QStringLiteral("1001"), QStringLiteral("别类"));
    a = insertGoods(QStringLiteral("A"), QStringLiteral("甲"));
    b = insertGoods(QStringLiteral("B"), QStringLiteral("乙"), QStringLiteral("1000100"));
    c = insertGoods(QStringLiteral("C"), QStringLiteral("丙"), QStringLiteral("1001"));
}
