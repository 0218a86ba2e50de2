/*
 * Exercises the configurable document frame through the stock-transfer DocKind that transferKind
 * builds. It covers number allocation and renumbering, barcode entry, the picker's scratch rows,
 * saving, header edits, pending-line deletion, the warehouse filter and the date menu. The fixture
 * adds a second warehouse 100002 and goods G1–G3 with cost 10·i, sales price 15·i and barcode 69i.
 * Only G1 has stock: 5 in warehouse 100001. Tests switch the global operatorName to plant another
 * operator's lines and must set it back to admin, because line ownership and the row checks go by
 * that name.
 */
#include "support/AccountSetFixture.h"
#include "support/PendingTarget.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocKind.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "documents/HeaderEditLogic.h"
#include "documents/PendingDocs.h"
#include "documents/PickerScratch.h"
#include "engine/Globals.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/Prices.h"
#include "engine/QueryPeriod.h"
#include "platform/Clock.h"

#include <QDate>
#include <QSqlRecord>

namespace {

QString today() {
    // Gives the yyyy-MM-dd text that DocTarget.date, SaveInput.date and the header date columns
    // are compared with.
    return Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
}

// A transfer configured on the frame: a second warehouse as the party, no amounts in the
// header, every scan a new line, the goods' sales price carried through the picker.
DocKind transferKind() {
    DocKind k;
    k.tag = QStringLiteral("kcdb");
    k.pendingTag = QStringLiteral("kcdbsh");
    k.prefix = QStringLiteral("DB");
    k.headerTable = QStringLiteral("jxc_kcdbd");
    k.lineTable = QStringLiteral("jxc_dbsp");
    k.dateColumn = QStringLiteral("db_dbrq");
    k.statusColumn = QStringLiteral("db_status");
    k.checkerColumn = QStringLiteral("db_checker");
    k.checkDateColumn = QStringLiteral("db_chkrq");
    k.noteColumn = QStringLiteral("db_note");
    k.warehouseColumn = QStringLiteral("ck_out");
    k.partyColumn = QStringLiteral("ck_in");
    k.priceColumn = QStringLiteral("db_dj");
    k.qtyColumn = QStringLiteral("db_sl");
    k.amountColumn = QStringLiteral("db_zje");
    // Pairs the line column db_sj with the scratch column ts_lsj, which is how the picker test
    // gets G1's sales price of 15 from a scratch row into the document line.
    k.scratchColumns = {{QStringLiteral("db_sj"), QStringLiteral("ts_lsj")}};
    k.sign = -1;
    k.party = DocParty::Warehouse;
    k.handlerFlag = QStringLiteral("u_kc");
    // With false, a second scan of the same goods adds another line instead of raising the
    // quantity of the first one, so the barcode test expects two G1 lines of 1.
    k.barcode.incrementExisting = false;
    // A missing stock row converts to 0, so scanning G2 into 100001 is refused. G1's stock of 5
    // passes a scan of 1.
    k.barcode.stockCheck = [](const QString& goods, double wanted, const DocTarget& t,
                              Prompt& prompt) {
        if (stockQty(t.warehouse, goods).toDouble() >= wanted)
            return true;
        prompt.inform(QStringLiteral("库存数量小于销售数量，不能出库！"));
        return false;
    };
    k.texts.logName = QStringLiteral("库存调拨单");
    k.texts.noLines = QStringLiteral("没有调拨商品，不能保存！");
    k.texts.savePendingQuestion = QStringLiteral("保存？");
    k.requiredFields = {{RequiredField::Handler, QStringLiteral("请选择经办人！")},
                        {RequiredField::Warehouse, QStringLiteral("请选择调出仓库！")},
                        {RequiredField::Warehouse2, QStringLiteral("请选择调入仓库！")}};
    // Compares the display texts rather than the codes. The save test therefore trips this guard
    // with two entries that both show the main warehouse.
    k.saveGuards = [](const SaveInput& in, Prompt& prompt) {
        if (in.warehouseText == in.partyText) {
            prompt.inform(QStringLiteral("调出仓库与调入仓库不能相同！"));
            return false;
        }
        return true;
    };
    // The price is the cost at the target's warehouse and date, not the sales price. db_sj carries
    // g_sj instead, so a scanned G1 becomes price 10 and db_sj 15.
    k.proposeLine = [](const QString& goods, double qty, const DocTarget& t) {
        LineValues line;
        line.goods = goods;
        line.price = costPriceAt(goods, t.warehouse, t.date);
        line.qty = qty;
        line.amount = lineAmount(line.price, qty);
        line.extra.insert(
            QStringLiteral("db_sj"),
            getScalar(QStringLiteral("select g_sj from jxc_goods where g_sn=?"), {goods})
                .toDouble());
        return line;
    };
    // The second argument is ignored. The header columns come only from the SaveInput fields
    // listed here.
    k.headerValues = [](const SaveInput& in, const QString&) {
        return QVariantMap{{QStringLiteral("ck_out"), in.warehouse},
                           {QStringLiteral("ck_in"), in.party},
                           {QStringLiteral("db_dbrq"), in.date},
                           {QStringLiteral("u_sn"), in.handler},
                           {QStringLiteral("db_note"), in.note}};
    };
    return k;
}

class FrameTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        // Parameters must load before any frame call reads them. A failure stops the test here.
        ASSERT_TRUE(loadParameters(prompt));
        execSql(
            QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号仓库')"));
        // For i = 2 this gives G2 with cost 20, sales price 30 and barcode 692.
        for (int i = 1; i <= 3; ++i)
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_pjjj,g_sj,g_jy,g_kc,"
                                   "g_sptm) values (?,?,?,?,0,0,?)"),
                    {QStringLiteral("G%1").arg(i), QStringLiteral("商品%1").arg(i), 10.0 * i,
                     15.0 * i, QStringLiteral("69%1").arg(i)});
        // The only stock row: G1 has 5 in 100001, and every other goods/warehouse pair has none.
        execSql(QStringLiteral("insert into jxc_kcsp (ck_sn,g_sn,kc_sl,kc_cbj) values "
                               "('100001','G1',5,10)"));
    }

    // Renders each line of a number as "operator goods qty price db_sj", in insert order. A line
    // inserted without extras leaves db_sj null, which renders empty, hence the trailing space in
    // many expectations.
    QStringList dbLines(const QString& number) {
        QStringList out;
        for (const QSqlRecord& r : selectRecords(QStringLiteral("select a_name,g_sn,db_sl,db_dj,"
                                                                "db_sj from jxc_dbsp where "
                                                                "gl_djh=? order by id"),
                                                 {number}))
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r.value(0).toString(), r.value(1).toString(), variantText(r.value(2)),
                            variantText(r.value(3)), variantText(r.value(4)));
        return out;
    }

    // Issues from 100001, the warehouse that holds G1's stock, into 100002.
    DocTarget target(const QString& number) {
        DocTarget t;
        t.number = number;
        t.date = today();
        t.warehouse = QStringLiteral("100001");
        t.party = QStringLiteral("100002");
        return t;
    }
};

} // namespace

TEST_F(FrameTest, RenumberingMovesOnlyTheOperatorsLines) {
    const DocKind k = transferKind();
    // With no current number this returns the day's first number: prefix, yyMMdd and serial 10001,
    // for example DB24031010001.
    const QString no = takeWindowNumber(k, QString(), today());
    EXPECT_EQ(no, QStringLiteral("DB") + Clock::today().toString(QStringLiteral("yyMMdd")) +
                      QStringLiteral("10001"));
    insertLine(k, no, LineValues{QStringLiteral("G1"), 10, 1, 10, {}, {}});
    operatorName = QStringLiteral("zhang");
    insertLine(k, no, LineValues{QStringLiteral("G2"), 20, 1, 20, {}, {}});
    operatorName = QStringLiteral("admin");

    // A saved header of the day: leaving the date field moves admin's lines to the next number.
    execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh,db_dbrq,db_status) values (?,?,0)"),
            {no, today()});
    // Only admin's line moves to the new number. The other operator's line stays under the old
    // one.
    const QString moved = takeWindowNumber(k, no, today());
    EXPECT_NE(moved, no);
    EXPECT_EQ(dbLines(moved), QStringList{QStringLiteral("admin G1 1 10 ")});
    EXPECT_EQ(dbLines(no), QStringList{QStringLiteral("zhang G2 1 20 ")});

    // Only other operators hold the number: a fresh one that avoids their unsaved lines too.
    const QString own = ensureOwnNumber(k, no, today());
    EXPECT_NE(own, no);
    EXPECT_NE(own, moved);
    EXPECT_EQ(ensureOwnNumber(k, moved, today()), moved);
}

TEST_F(FrameTest, BarcodePolicyOfAnIssuingKind) {
    const DocKind k = transferKind();
    const QString no = takeWindowNumber(k, QString(), today());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(addByBarcode(k, target(no), QStringLiteral("691"), prompt).outcome,
                  BarcodeResult::Added);
    EXPECT_EQ(dbLines(no), (QStringList{QStringLiteral("admin G1 1 10 15"),
                                        QStringLiteral("admin G1 1 10 15")}));
    // Barcode 692 resolves to G2, which has no stock in 100001, so stockCheck refuses it and
    // leaves its message as the last prompt.
    EXPECT_EQ(addByBarcode(k, target(no), QStringLiteral("692"), prompt).outcome,
              BarcodeResult::Refused);
    EXPECT_EQ(prompt.last(), QStringLiteral("库存数量小于销售数量，不能出库！"));
}

TEST_F(FrameTest, PickerCarriesTheKindsExtraColumns) {
    const DocKind k = transferKind();
    const QString no = takeWindowNumber(k, QString(), today());
    PickState state;
    // Two of G1 fit its stock of 5. G3 has no stock row and is refused.
    EXPECT_TRUE(pickGoods(k, QStringLiteral("G1"), 2, target(no), state, prompt));
    EXPECT_FALSE(pickGoods(k, QStringLiteral("G3"), 2, target(no), state, prompt));
    EXPECT_EQ(state.stockAnswer, QStringLiteral("1"));
    // Only G1 reached the scratch table, so the unfiltered id query finds its row.
    const LineValues picked =
        readScratch(k, getScalar(QStringLiteral("select id from jxc_tempspxf")).toLongLong());
    EXPECT_EQ(picked.extra.value(QStringLiteral("db_sj")).toDouble(), 15);
    // Returns the number the lines were written to and empties the scratch table.
    EXPECT_EQ(copyScratchToDocument(k, target(no), prompt), no);
    EXPECT_EQ(dbLines(no), QStringList{QStringLiteral("admin G1 2 10 15")});
    EXPECT_EQ(scratchCount(), 0);
}

TEST_F(FrameTest, SaveChecksTheKindsFieldsAndWritesTheHeader) {
    const DocKind k = transferKind();
    const QString no = takeWindowNumber(k, QString(), today());
    SaveInput in;
    in.number = no;
    in.date = today();
    in.handler = QStringLiteral("100001");
    in.handlerText = QStringLiteral("默认员工");
    in.warehouse = QStringLiteral("100001");
    in.warehouseText = QStringLiteral("主仓库");
    in.party = QStringLiteral("100001");
    in.partyText = QStringLiteral("主仓库");
    // The missing-lines check runs before saveGuards, so the kind's noLines text is the message
    // here even though the warehouses also match.
    EXPECT_FALSE(saveDocument(k, in, prompt).saved);
    EXPECT_EQ(prompt.last(), QStringLiteral("没有调拨商品，不能保存！"));
    insertLine(k, no, LineValues{QStringLiteral("G1"), 10, 1, 10, {}, {}});
    EXPECT_FALSE(saveDocument(k, in, prompt).saved);
    EXPECT_EQ(prompt.last(), QStringLiteral("调出仓库与调入仓库不能相同！"));
    in.party = QStringLiteral("100002");
    in.partyText = QStringLiteral("二号仓库");
    // Answers the save question that follows the passing checks.
    prompt.script({Prompt::Answer::Yes});
    const SaveResult r = saveDocument(k, in, prompt);
    ASSERT_TRUE(r.saved);
    // The concatenation reads as ck_out 100001, ck_in 100002, status 0 and operator admin.
    EXPECT_EQ(columnTexts(QStringLiteral("select ck_out||ck_in||db_status||a_name from jxc_kcdbd "
                                         "where id=?"),
                          {r.headerId}),
              QStringList{QStringLiteral("1000011000020admin")});
    // The note joins a fixed prefix, the kind's logName, the number and the count of goods lines
    // (here 1).
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加未审核库存调拨单") + no + QStringLiteral("，共1种商品"));
}

TEST_F(FrameTest, HeaderEditMovesTheDocumentAndEveryLineToANumberOfTheNewDate) {
    const DocKind k = transferKind();
    // A header three days back with that day's first number, holding one line of admin and one of
    // another operator.
    const QString day = Clock::today().addDays(-3).toString(QStringLiteral("yyyy-MM-dd"));
    const QString no = QStringLiteral("DB") +
                       Clock::today().addDays(-3).toString(QStringLiteral("yyMMdd")) +
                       QStringLiteral("10001");
    execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh,db_dbrq,db_status,ck_out,ck_in,u_sn) "
                           "values (?,?,0,'100001','100002','100001')"),
            {no, day});
    const qint64 id = lastInsertId();
    insertLine(k, no, LineValues{QStringLiteral("G1"), 10, 1, 10, {}, {}});
    operatorName = QStringLiteral("zhang");
    insertLine(k, no, LineValues{QStringLiteral("G2"), 20, 1, 20, {}, {}});
    operatorName = QStringLiteral("admin");
    // An unsaved line of today already holds 10001 of today; the header table does not.
    const QString todays = takeWindowNumber(k, QString(), today());
    insertLine(k, todays, LineValues{QStringLiteral("G3"), 30, 1, 30, {}, {}});

    // An unchanged date keeps the number.
    EXPECT_EQ(proposeHeaderEditNumber(k, no, day, day), no);
    // Today's 10001 is held by the unsaved line, so the proposal skips to 10002. Line tables count
    // when a free number is chosen.
    const QString proposed = proposeHeaderEditNumber(k, no, day, today());
    EXPECT_EQ(proposed.right(5), QStringLiteral("10002"));

    HeaderEditInput in;
    in.headerId = id;
    in.number = no;
    in.originalDate = day;
    in.date = today();
    // Party and warehouse are swapped against the stored header, so the final check proves both
    // columns are rewritten.
    in.party = QStringLiteral("100001");
    in.warehouse = QStringLiteral("100002");
    in.handler = QStringLiteral("100001");
    // Unlike the window renumbering above, the header edit moves every operator's lines: both
    // lines follow to the proposed number.
    EXPECT_EQ(saveHeaderEdit(k, in, prompt), proposed);
    EXPECT_EQ(dbLines(proposed).size(), 2);
    EXPECT_TRUE(dbLines(no).isEmpty());
    EXPECT_EQ(
        columnTexts(QStringLiteral("select gl_djh||' '||db_dbrq||' '||ck_out||' '||ck_in "
                                   "from jxc_kcdbd where id=?"),
                    {id}),
        QStringList{proposed + QLatin1Char(' ') + today() + QStringLiteral(" 100002 100001")});
}

TEST_F(FrameTest, DeletingTheLastPendingLineDeletesTheDocument) {
    const DocKind k = transferKind();
    const QString no = takeWindowNumber(k, QString(), today());
    execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh,db_dbrq,db_status) values (?,?,0)"),
            {no, today()});
    // Both lines belong to admin. Removing the first keeps the header, and removing the second
    // deletes the header with it.
    const qint64 a = insertLine(k, no, LineValues{QStringLiteral("G1"), 10, 1, 10, {}, {}});
    const qint64 b = insertLine(k, no, LineValues{QStringLiteral("G2"), 10, 1, 10, {}, {}});
    EXPECT_EQ(deletePendingLine(k, pendingTargetOf(k, no), a, prompt), PendingLineDelete::Kept);
    EXPECT_EQ(deletePendingLine(k, pendingTargetOf(k, no), b, prompt),
              PendingLineDelete::DocumentDeleted);
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_kcdbd")), QStringLiteral("0"));
}

TEST_F(FrameTest, WarehouseBindingAndLikePatterns) {
    QVariantList binds;
    // With the binding parameter at its default the filter is empty and nothing is bound.
    EXPECT_EQ(warehouseBinding(QStringLiteral("c"), binds), QString());
    paraWarehouseBinding = QStringLiteral("1");
    // Even with the parameter on, the clause stays empty until roleSn and operatorSn are set as
    // below.
    EXPECT_EQ(warehouseBinding(QStringLiteral("c"), binds), QString());
    roleSn = QStringLiteral("100002");
    operatorSn = QStringLiteral("100007");
    // The clause filters the given alias's ck_asn and appends the operator number, wrapped in %,
    // to binds.
    EXPECT_EQ(warehouseBinding(QStringLiteral("c"), binds),
              QStringLiteral(" and c.ck_asn like ? "));
    EXPECT_EQ(binds, QVariantList{QStringLiteral("%100007%")});
    // Surrounding spaces are trimmed and an ASCII % becomes a full-width one, so the typed percent
    // sign is not a wildcard. The result is then wrapped in %.
    EXPECT_EQ(likePattern(QStringLiteral(" 50% ")), QStringLiteral("%50％%"));
    // A text that is one of the given captions yields no filter.
    EXPECT_EQ(partyFilterText(QStringLiteral("全部供货商"),
                              {QStringLiteral("全部供货商"), QStringLiteral("当前供货商")}),
              QString());
}

TEST_F(FrameTest, DateMenuPeriods) {
    // 2024 is a leap year, so the previous month ends on 29 February. The fifth item starts at the
    // first of the previous month rather than a month before the day.
    const QDate day(2024, 3, 10);
    const QList<PeriodItem> items = periodMenu(day);
    ASSERT_EQ(items.size(), 8);
    const struct {
        const char* caption;
        QDate from, to;
    } expected[] = {
        {"今天(&T)", day, day},
        {"昨天(&U)", QDate(2024, 3, 9), QDate(2024, 3, 9)},
        {"前天(&V)", QDate(2024, 3, 8), QDate(2024, 3, 8)},
        {"最近七天(&W)", QDate(2024, 3, 3), day},
        {"最近一月(&X)", QDate(2024, 2, 1), day},
        {"本月(&Y)", QDate(2024, 3, 1), day},
        {"上月(&Z)", QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {"所有时间(&A)", QDate(2000, 1, 1), QDate(9999, 12, 31)},
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(items[i].caption, QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(items[i].from, expected[i].from) << i;
        EXPECT_EQ(items[i].to, expected[i].to) << i;
    }
    // An end date becomes the last second of that day.
    EXPECT_EQ(periodTo(QDate(9999, 12, 31)), QStringLiteral("9999-12-31 23:59:59"));
}

TEST_F(FrameTest, DeletingAnEntryLineFollowsTheKindsPolicy) {
    // The lines are admin G1 1 (the one deleted), admin G1 2, another operator's G1 3 and admin G2
    // 1. Each policy widens the deletion from that single line, to all of admin's G1 lines, to
    // every G1 line.
    const struct {
        LineDeletePolicy policy;
        QStringList left;
    } cases[] = {
        {LineDeletePolicy::One, {"admin G1 2 10 ", "zhang G1 3 10 ", "admin G2 1 20 "}},
        {LineDeletePolicy::AllOfGoodsOwn, {"zhang G1 3 10 ", "admin G2 1 20 "}},
        {LineDeletePolicy::AllOfGoodsAnyone, {"admin G2 1 20 "}},
    };
    for (const auto& c : cases) {
        DocKind k = transferKind();
        k.lineDelete = c.policy;
        const QString no = takeWindowNumber(k, QString(), today());
        // The loop may get the same number each pass, so the previous case's lines are cleared
        // first.
        execSql(QStringLiteral("delete from jxc_dbsp"));
        const qint64 first = insertLine(k, no, LineValues{QStringLiteral("G1"), 10, 1, 10, {}, {}});
        insertLine(k, no, LineValues{QStringLiteral("G1"), 10, 2, 20, {}, {}});
        operatorName = QStringLiteral("zhang");
        insertLine(k, no, LineValues{QStringLiteral("G1"), 10, 3, 30, {}, {}});
        operatorName = QStringLiteral("admin");
        insertLine(k, no, LineValues{QStringLiteral("G2"), 20, 1, 20, {}, {}});
        deleteEntryLine(k, no, first);
        EXPECT_EQ(dbLines(no), c.left) << int(c.policy);
    }
}
