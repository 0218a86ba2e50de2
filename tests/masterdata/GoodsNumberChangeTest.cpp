#include "GoodsTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/Transaction.h"
#include "masterdata/goods/GoodsPictures.h"
#include "masterdata/goods/GoodsReferences.h"
#include "support/DatabaseProbe.h"

#include <QFile>
#include <functional>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

QString countOf(const GoodsColumn& c, const QString& sn) {
    return getScalar(QStringLiteral("select count(*) from %1 where %2=?").arg(c.table, c.column),
                     {sn});
}

} // namespace

class GoodsNumberChangeTest : public GoodsTest {
protected:
    void SetUp() override {
        GoodsTest::SetUp();
        id = insertGoods(u("OLD1"), u("改号商品"));
        execSql(u("update jxc_goods set g_tssp=1 where id=?"), {id});
        insertGoods(u("OTHER"), u("别的"));
        // One row naming the goods in every column that can, plus one for other goods.
        for (const GoodsColumn& c : goodsReferenceColumns()) {
            execSql(QStringLiteral("insert into %1 (%2) values ('OLD1')").arg(c.table, c.column));
            execSql(QStringLiteral("insert into %1 (%2) values ('OTHER')").arg(c.table, c.column));
        }
        QFile picture(picturePath(u("OLD1")));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("jpeg");
    }

    qint64 id = 0;
};

TEST_F(GoodsNumberChangeTest, EveryReferenceFollowsTheNewNumber) {
    // Lines of every document kind, ledger, stock, quotes, bills both ways, labels, scratch.
    QStringList tables;
    for (const GoodsColumn& c : goodsReferenceColumns())
        tables << c.table + u(".") + c.column;
    for (const char* t :
         {"jxc_jhsp.g_sn", "jxc_thsp.g_sn", "jxc_lsxssp.g_sn", "jxc_xsthsp.g_sn", "jxc_kcpdsp.g_sn",
          "jxc_dbsp.g_sn", "jxc_bssp.g_sn", "jxc_bysp.g_sn", "jxc_bmlysp.g_sn", "jxc_scrksp.g_sn",
          "jxc_goodslist.g_sn", "jxc_kcsp.g_sn", "jxc_khbj.g_sn", "jxc_plxx.g_sn",
          "jxc_plxx.pl_gsn", "jxc_tm.g_sn", "jxc_tempspxf.g_sn"})
        EXPECT_TRUE(tables.contains(u(t))) << t;

    auto in = loadGoods(u("OLD1"));
    ASSERT_TRUE(in);
    in->sn = u(" NEW1 ");
    ASSERT_TRUE(modifyGoods(id, u("OLD1"), *in, prompt));
    EXPECT_EQ(scalar(u("select g_sn from jxc_goods where id=?"), {id}), u("NEW1"));
    for (const GoodsColumn& c : goodsReferenceColumns()) {
        EXPECT_EQ(countOf(c, u("OLD1")), u("0")) << c.table.toStdString();
        EXPECT_EQ(countOf(c, u("NEW1")), u("1")) << c.table.toStdString();
        EXPECT_EQ(countOf(c, u("OTHER")), u("1")) << c.table.toStdString();
    }
    EXPECT_FALSE(QFile::exists(picturePath(u("OLD1"))));
    EXPECT_TRUE(QFile::exists(picturePath(u("NEW1"))));
}

TEST_F(GoodsNumberChangeTest, FailureHalfwayLeavesEveryTableAsBefore) {
    // The stock table refuses the change after the ledger and the lines have been moved.
    createFailingTrigger(u("refuse_kcsp"), u("before update on jxc_kcsp"), u("磁盘已满"));
    auto in = loadGoods(u("OLD1"));
    ASSERT_TRUE(in);
    in->sn = u("NEW1");
    in->name = u("新名字");
    EXPECT_THROW(modifyGoods(id, u("OLD1"), *in, prompt), DbError);
    EXPECT_THROW(changeGoodsNumber(u("OLD1"), u("NEW1")), DbError);

    EXPECT_EQ(scalar(u("select g_sn||'/'||g_name from jxc_goods where id=?"), {id}),
              u("OLD1/改号商品"));
    for (const GoodsColumn& c : goodsReferenceColumns()) {
        EXPECT_EQ(countOf(c, u("OLD1")), u("1")) << c.table.toStdString();
        EXPECT_EQ(countOf(c, u("NEW1")), u("0")) << c.table.toStdString();
    }
    EXPECT_TRUE(QFile::exists(picturePath(u("OLD1"))));
    EXPECT_FALSE(QFile::exists(picturePath(u("NEW1"))));
}

// A photo taken in the modify dialog is stored at once under the number the dialog shows
// then. On save it is the goods' picture under the number saved, whatever number it was
// taken under; the picture of the number as loaded goes when the number changes.
TEST_F(GoodsNumberChangeTest, APhotoTakenDuringTheEditIsThePictureKept) {
    const auto write = [](const char* sn, const char* content) {
        QFile file(picturePath(u(sn)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    const auto content = [](const char* sn) {
        QFile file(picturePath(u(sn)));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : u("none");
    };
    struct Case {
        const char* photoUnder; // "": no photo taken
        const char* newSn;
        const char* atNew;
        const char* atOld;
    };
    const Case cases[] = {
        {"NEW1", "NEW1", "photo", "none"}, // taken after the new number was typed
        {"OLD1", "NEW1", "photo", "none"}, // taken before
        {"MID1", "NEW1", "photo", "none"}, // under a number typed in between
        {"MID1", "OLD1", "photo", "photo"},
        {"", "NEW1", "jpeg", "none"}, // no photo: the old picture follows the number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.photoUnder) + " -> " + c.newSn);
        for (const char* sn : {"OLD1", "NEW1", "MID1"})
            deletePicture(u(sn));
        write("OLD1", "jpeg");
        if (*c.photoUnder)
            write(c.photoUnder, "photo");
        auto in = loadGoods(u("OLD1"));
        ASSERT_TRUE(in);
        in->sn = u(c.newSn);
        in->photoTakenAs = u(c.photoUnder);
        ASSERT_TRUE(modifyGoods(id, u("OLD1"), *in, prompt));
        EXPECT_EQ(content(c.newSn), u(c.atNew));
        EXPECT_EQ(content("OLD1"), u(c.atOld));
        if (u(c.photoUnder) == u("MID1")) {
            EXPECT_EQ(content("MID1"), u("none"));
        }
        if (u(c.newSn) != u("OLD1"))
            changeGoodsNumber(u(c.newSn), u("OLD1"));
    }
}

TEST_F(GoodsNumberChangeTest, KeepingTheNumberMovesNothing) {
    auto in = loadGoods(u("OLD1"));
    ASSERT_TRUE(in);
    in->name = u("只改名");
    ASSERT_TRUE(modifyGoods(id, u("OLD1"), *in, prompt));
    EXPECT_EQ(scalar(u("select g_jm from jxc_goods where id=?"), {id}), u("ZGM"));
    for (const GoodsColumn& c : goodsReferenceColumns())
        EXPECT_EQ(countOf(c, u("OLD1")), u("1")) << c.table.toStdString();
    EXPECT_TRUE(QFile::exists(picturePath(u("OLD1"))));
}

// The month-end balances kept for the movement reports follow a goods item whose number changes
// and go with one that is purged; the other items' balances and the kept months stay, so the
// next report needs no month built again.
TEST_F(GoodsNumberChangeTest, KeptMonthBalancesFollowTheGoodsItem) {
    if (!MonthBalances::kept())
        GTEST_SKIP() << "a server keeps no month-end balances";
    const struct {
        const char* name;
        std::function<void()> change;
        const char* followed; // the number the item's balances are kept under afterwards
    } cases[] = {
        {"the goods window",
         [this] {
             auto in = loadGoods(u("OLD1"));
             ASSERT_TRUE(in);
             in->sn = u("NEW1");
             ASSERT_TRUE(modifyGoods(id, u("OLD1"), *in, prompt));
         },
         "NEW1"},
        {"the number change", [] { changeGoodsNumber(u("OLD1"), u("NEW1")); }, "NEW1"},
        {"the purge", [] { purgeGoods(u("OLD1")); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transaction tx;
        for (const char* table : {"jxc_kcye", "jxc_kcyeny", "jxc_kcyegx"})
            execSql(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        for (const QString& sn : {u("OLD1"), u("OTHER")})
            execSql(u("insert into jxc_kcye (ny,g_sn,ck_sn,kc,kczje,n,rq,rz,iq,iz) values "
                      "('2025-03',?,'100001',5,50,1,5,50,0,0)"),
                    {sn});
        execSql(u("insert into jxc_kcyeny (ny) values ('2025-03')"));
        execSql(u("insert into jxc_kcyegx (g_sn,ck_sn,ny) values ('OLD1','100001','2025-03')"));
        tx.commit();

        c.change();

        const QString followed = u(c.followed);
        EXPECT_EQ(scalar(u("select group_concat(g_sn,',') from (select g_sn from jxc_kcye order "
                           "by g_sn)")),
                  followed.isEmpty() ? u("OTHER") : followed + u(",OTHER"));
        EXPECT_EQ(scalar(u("select coalesce(group_concat(g_sn,','),'') from jxc_kcyegx")),
                  followed);
        EXPECT_EQ(scalar(u("select group_concat(ny,',') from jxc_kcyeny")), u("2025-03"));
        if (!followed.isEmpty())
            changeGoodsNumber(followed, u("OLD1")); // back for the next case
    }
}
