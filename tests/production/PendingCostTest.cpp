#include "DeptTestSupport.h"
#include "support/PendingTarget.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/PendingDocs.h"
#include "documents/PickerScratch.h"
#include "engine/Parameters.h"
#include "production/BmlyLogic.h"
#include "production/BmthLogic.h"
#include "production/DeptKinds.h"
#include "production/DeptQueries.h"
#include "stock/BsbyLogic.h"
#include "stock/KcdbAudit.h"
#include "stock/KcdbLogic.h"
#include "support/documents/StockDocumentSave.h"

#include <QDate>

#include <ostream>
#include <tuple>

namespace {

// "goods price amount" of the document's lines as they are stored.
QStringList costs(const DocKind& kind, const QString& number) {
    return rowTexts(QStringLiteral("select g_sn,%1,%2 from %3 where gl_djh=? order by id")
                        .arg(kind.priceColumn, kind.amountColumn, kind.lineTable),
                    {number});
}

// "goods price amount" of the lines as the pending tab shows the document: what its audit
// would book now.
QStringList shownPending(const DocKind& kind, const QString& number) {
    const qint64 header =
        getScalar(QStringLiteral("select id from %1 where gl_djh=?").arg(kind.headerTable),
                  {number})
            .toLongLong();
    const QList<LineBooking> booked = pendingLineBookings(kind, header, number);
    const QStringList goods = columnTexts(
        QStringLiteral("select g_sn from %1 where gl_djh=? order by id").arg(kind.lineTable),
        {number});
    QStringList shown;
    for (int i = 0; i < booked.size(); ++i)
        shown << goods.value(i) + QLatin1Char(' ') + num(booked[i].price) + QLatin1Char(' ') +
                     num(booked[i].amount);
    return shown;
}

// The pending return (or other department document) under the number as its tab targets it.
DocTarget pendingOf(const QString& number) {
    const auto header = selectRecords(
        QStringLiteral("select id,ly_rq,ck_sn from jxc_bmlyd where gl_djh=? and ly_status=0"),
        {number});
    if (header.isEmpty())
        return {};
    return {true,
            number,
            header.first().value(1).toString(),
            header.first().value(2).toString(),
            {},
            header.first().value(0).toLongLong()};
}

} // namespace

// Stock received unevenly and partly sold: G3 1,000 at 1.50 and 1 at 6.00 (1,506.00), 333
// sold (501.00 out), 668 left worth 1,005.00 at the average 1.50; G1 10 at 5 and 3 at 5.01
// (65.03), 1 sold (5.00 out), 12 left worth 60.03. A pending transfer, loss and requisition
// show what their audit then books, not their quantity at the rounded average: their share of
// the value, all of it when they take all the stock.
class PendingCostTest : public DeptTest {
protected:
    void SetUp() override {
        DeptTest::SetUp();
        receive(QStringLiteral("CJ24030110101"), QStringLiteral("2024-03-01"), QStringLiteral("G3"),
                1000, 1.5);
        receive(QStringLiteral("CJ24030110102"), QStringLiteral("2024-03-01"), QStringLiteral("G3"),
                1, 6);
        receive(QStringLiteral("CJ24030110103"), QStringLiteral("2024-03-01"), QStringLiteral("G1"),
                3, 5.01);
        sell(QStringLiteral("XS24030210101"), QStringLiteral("2024-03-02"), QStringLiteral("G3"),
             333);
        sell(QStringLiteral("XS24030210102"), QStringLiteral("2024-03-02"), QStringLiteral("G1"),
             1);
        prompt.clear();
    }

    // Adds the picked line of the kind to the operator's lines under the number.
    static void line(const DocKind& kind, const QString& number, const QString& goods, double qty,
                     const DocTarget& target) {
        insertLine(kind, number, kind.proposeLine(goods, qty, target));
    }
};

TEST_F(PendingCostTest, PendingStockDocumentsShowWhatTheirAuditBooks) {
    const QString transfer = QStringLiteral("DB24030510001");
    const DocTarget toSecond{false, transfer, kDay, kMain, kSecond, 0};
    line(kcdbKind(), transfer, QStringLiteral("G3"), 100, toSecond);
    line(kcdbKind(), transfer, QStringLiteral("G1"), 12, toSecond);
    prompt.script({Prompt::Answer::Yes});
    ASSERT_EQ(saveStockDocument(
                  kcdbKind(),
                  {transfer, kDay, kMain, QString(), kSecond, QStringLiteral("调入仓库")}, prompt),
              transfer);

    const QString loss = QStringLiteral("BS24030510001");
    const DocTarget main{false, loss, kDay, kMain, {}, 0};
    line(bsKind(), loss, QStringLiteral("G3"), 7, main);
    prompt.script({Prompt::Answer::Yes});
    ASSERT_EQ(saveStockDocument(bsKind(), {loss, kDay, kMain, QString()}, prompt), loss);

    const QString requisition = QStringLiteral("LY24030510001");
    requisitionLine(requisition, QStringLiteral("G3"), 24);
    ASSERT_EQ(saveDept(requisition), requisition);

    // Showing them writes nothing.
    const QStringList before = snapshot();
    // 100 x 1,005.00 / 668 = 150.45; G1's 12 are all its stock: 60.03.
    const QStringList transferShown = shownPending(kcdbKind(), transfer);
    EXPECT_EQ(transferShown, (QStringList{"G3 1.5 150.45", "G1 5 60.03"}));
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(kcdb::checkDj(transfer, prompt), kcdb::AuditOutcome::Posted);
    EXPECT_EQ(costs(kcdbKind(), transfer), transferShown);

    // 568 left worth 854.55: 7 x 854.55 / 568 = 10.53.
    const QStringList lossShown = shownPending(bsKind(), loss);
    EXPECT_EQ(lossShown, QStringList{"G3 1.5 10.53"});
    ASSERT_TRUE(auditPendingLoss(loss, prompt));
    EXPECT_EQ(costs(bsKind(), loss), lossShown);

    // 561 left worth 844.02: 24 x 844.02 / 561 = 36.11; the header's total follows when it is
    // audited.
    const QStringList requisitionShown = shownPending(bmlyKind(), requisition);
    EXPECT_EQ(requisitionShown, QStringList{"G3 1.5 36.11"});
    ASSERT_TRUE(bmly::checkDj(requisition, prompt));
    EXPECT_EQ(
        getScalar(QStringLiteral("select ly_zje from jxc_bmlyd where gl_djh=?"), {requisition}),
        QStringLiteral("36.11"));
    EXPECT_EQ(costs(bmlyKind(), requisition), requisitionShown);
}

// A pending document follows the stock: business audited after it was saved changes what its
// audit will book, and the pending tab shows that.
TEST_F(PendingCostTest, PendingCostFollowsLaterBusiness) {
    const QString loss = QStringLiteral("BS24030510001");
    line(bsKind(), loss, QStringLiteral("G3"), 7, {false, loss, kDay, kMain, {}, 0});
    prompt.script({Prompt::Answer::Yes});
    ASSERT_EQ(saveStockDocument(bsKind(), {loss, kDay, kMain, QString()}, prompt), loss);
    EXPECT_EQ(shownPending(bsKind(), loss), QStringList{"G3 1.5 10.53"});
    // 100 received at 2.00 before the loss's date: 768 worth 1,205.00 at 1.57.
    receive(QStringLiteral("CJ24030410101"), QStringLiteral("2024-03-04"), QStringLiteral("G3"),
            100, 2);
    const QStringList shown = shownPending(bsKind(), loss);
    EXPECT_EQ(shown, QStringList{"G3 1.57 10.98"});
    ASSERT_TRUE(auditPendingLoss(loss, prompt));
    EXPECT_EQ(costs(bsKind(), loss), shown);
}

// Goods collected in a picker show what they would book once copied in after the document's
// lines: a second loss line of G3 takes its share of what the first leaves.
TEST_F(PendingCostTest, PickedRowsShowWhatTheirAuditBooks) {
    const QString loss = QStringLiteral("BS24030510001");
    const DocTarget target{false, loss, kDay, kMain, {}, 0};
    line(bsKind(), loss, QStringLiteral("G3"), 100, target);
    addScratch(bsKind(), bsKind().proposeLine(QStringLiteral("G3"), 24, target));
    addScratch(bsKind(), bsKind().proposeLine(QStringLiteral("G1"), 12, target));
    const QStringList before = snapshot();
    // 100 take 150.45 of 1,005.00; 24 of the 568 left worth 854.55 take 36.11; G1's 12 are
    // all its stock: 60.03.
    QStringList picked;
    for (const LineBooking& b : scratchBookings(bsKind(), target))
        picked << num(b.price) + QLatin1Char(' ') + num(b.amount);
    EXPECT_EQ(picked, (QStringList{"1.5 36.11", "5 60.03"}));
    EXPECT_EQ(snapshot(), before);

    ASSERT_EQ(copyScratchToDocument(bsKind(), target, prompt), loss);
    prompt.script({Prompt::Answer::Yes});
    ASSERT_EQ(saveStockDocument(bsKind(), {loss, kDay, kMain, QString()}, prompt), loss);
    ASSERT_TRUE(auditPendingLoss(loss, prompt));
    EXPECT_EQ(
        rowTexts(QStringLiteral("select g_sn,gl_dj,abs(gl_zje) from jxc_goodslist where gl_djh=? "
                                "order by id"),
                 {loss}),
        (QStringList{"G3 1.5 150.45", "G3 1.5 36.11", "G1 5 60.03"}));
}

namespace {

// Goods received unevenly, part of them requisitioned and part of that returned: what the
// return books per its requisition line ("price amount"), worked out by hand.
struct ReturnCase {
    QList<QPair<double, double>> receipts; // quantity, price
    double requisitioned;
    double returned;
    QString booked;
};

void PrintTo(const ReturnCase& c, std::ostream* os) {
    *os << c.requisitioned << " requisitioned, " << c.returned << " returned";
}

class DeptReturnCostTest : public DeptTest, public ::testing::WithParamInterface<ReturnCase> {};

} // namespace

// A department return brings back its share of the value its requisition line took out: the
// line (the picker's selection, the line dialog), the pending list and the audit say the same
// amount, to the cent, whatever the goods' average rounds to.
TEST_P(DeptReturnCostTest, ReturnShowsWhatItsAuditBooks) {
    const ReturnCase& c = GetParam();
    int receipt = 0;
    for (const auto& [qty, price] : c.receipts)
        receive(QStringLiteral("CJ2403011010%1").arg(++receipt), QStringLiteral("2024-03-01"),
                QStringLiteral("G3"), qty, price);
    const QString ly = QStringLiteral("LY24030510001");
    requisitionLine(ly, QStringLiteral("G3"), c.requisitioned);
    ASSERT_EQ(saveDept(ly), ly);
    ASSERT_TRUE(bmly::checkDj(ly, prompt));
    const qint64 source = lineOf(ly, QStringLiteral("G3"));
    const QString booked = QStringLiteral("G3 ") + c.booked;

    // The picker's selection of the whole open quantity, and the line dialog at the quantity
    // returned.
    const QString lt = QStringLiteral("LT24030610001");
    const LineValues whole = bmth::proposeReturnLine(QString::number(source), entryTargetOf(lt));
    EXPECT_EQ(num(whole.amount),
              num(getScalar(QStringLiteral("select ly_zje from jxc_bmlysp where id=?"), {source})));
    const bmth::ReturnLineCost line = bmth::returnLineCost(
        source, ly, c.returned, {false, lt, QStringLiteral("2024-03-06"), kMain, {}, 0});
    EXPECT_EQ(QStringLiteral("G3 ") + num(line.price) + QLatin1Char(' ') + num(line.amount),
              booked);

    // A return line kept at its unit cost times its quantity still shows what its audit books.
    returnLine(lt, source, c.returned);
    ASSERT_EQ(saveDept(lt, QStringLiteral("2024-03-06")), lt);
    const QStringList before = snapshot();
    EXPECT_EQ(shownPending(bmthKind(), lt), QStringList{booked});
    EXPECT_EQ(snapshot(), before);
    ASSERT_TRUE(bmth::checkDj(lt, prompt));
    EXPECT_EQ(costs(bmthKind(), lt), QStringList{booked});
}

INSTANTIATE_TEST_SUITE_P(
    UnevenAverages, DeptReturnCostTest,
    ::testing::Values(
        // 1,001 worth 1,506.00 (1.5045 a unit, shown 1.50): 10 take 15.04; 3 of them 4.51.
        ReturnCase{{{1000, 1.5}, {1, 6}}, 10, 3, QStringLiteral("1.5 4.51")},
        // 2.5 take 3.76; 1.5 of them 2.26 (not 1.5 x 1.50 = 2.25).
        ReturnCase{{{1000, 1.5}, {1, 6}}, 2.5, 1.5, QStringLiteral("1.5 2.26")},
        // All of 3 worth 3.01 (shown 1.00) taken; 2 of them 2.01.
        ReturnCase{{{2, 1}, {1, 1.01}}, 3, 2, QStringLiteral("1 2.01")},
        // All of 8 worth 0.85 (0.10625, shown 0.11) taken; 5 of them 0.53, not 0.55.
        ReturnCase{{{7, 0.1}, {1, 0.15}}, 8, 5, QStringLiteral("0.11 0.53")}));

namespace {

// A requisition line of all 3 units of G3 worth 4.00 (2 at 1.00 and 1 at 2.00: the average
// shown 1.33), audited.
class ThreeUnitsWorthFourTest : public DeptTest {
protected:
    void SetUp() override {
        DeptTest::SetUp();
        receive(QStringLiteral("CJ24030110101"), QStringLiteral("2024-03-01"), QStringLiteral("G3"),
                2, 1);
        receive(QStringLiteral("CJ24030110102"), QStringLiteral("2024-03-01"), QStringLiteral("G3"),
                1, 2);
        requisitionLine(kLy, QStringLiteral("G3"), 3);
        ASSERT_EQ(saveDept(kLy), kLy);
        ASSERT_TRUE(bmly::checkDj(kLy, prompt));
        ASSERT_EQ(costs(bmlyKind(), kLy), QStringList{"G3 1.33 4"});
        source = lineOf(kLy, QStringLiteral("G3"));
        prompt.clear();
    }

    // A return of `qty` of the line dated `day`, saved pending under a number of its day (the
    // serial counting on); its number.
    QString saveReturn(double qty, const QString& day) {
        const QString lt = QStringLiteral("LT%1%2")
                               .arg(QDate::fromString(day, Qt::ISODate).toString(u"yyMMdd"))
                               .arg(10000 + ++serial);
        returnLine(lt, source, qty);
        return saveDept(lt, day);
    }

    // The pending returns in the list's order.
    static QList<PendingDoc> pendingList() {
        QVariantList binds;
        QList<PendingDoc> docs;
        for (const QSqlRecord& r : selectRecords(deptPendingSql(true, {}, {}, binds), binds))
            docs.append({r.value(QStringLiteral("id")).toLongLong(),
                         r.value(QStringLiteral("gl_djh")).toString(),
                         r.value(QStringLiteral("ly_rq")).toString()});
        return docs;
    }

    // "price amount" of each pending return as the list shows it, in its order; the total the
    // list shows for each is its line's.
    static QStringList listed() {
        QStringList shown;
        for (const PendingDoc& doc : pendingList()) {
            const QList<LineBooking> booked =
                pendingLineBookings(bmthKind(), doc.headerId, doc.number);
            EXPECT_EQ(num(bookedTotal(booked)), num(booked.value(0).amount));
            shown << shownPending(bmthKind(), doc.number);
        }
        return shown;
    }

    // Every return's lines hold what its ledger rows book; the returns bring back ("quantity
    // value") the line's value through the units returned, all its 4.00 when all 3 are back,
    // and the stock holds it again.
    void expectBooksAddUp(const QStringList& numbers, const QString& back = QStringLiteral("3 4")) {
        for (const QString& lt : numbers)
            EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,gl_dj,-gl_zje from jxc_goodslist "
                                              "where gl_djh=? order by id"),
                               {lt}),
                      costs(bmthKind(), lt))
                << lt.toStdString();
        EXPECT_EQ(rowTexts(QStringLiteral("select -sum(gl_sl),-sum(gl_zje) from jxc_goodslist "
                                          "where gl_flag='lt' and id2=?"),
                           {source}),
                  QStringList{back});
        EXPECT_EQ(rowTexts(QStringLiteral("select kc_sl,kc_zje from jxc_kcsp where g_sn='G3'")),
                  QStringList{back});
    }

    static inline const QString kLy = QStringLiteral("LY24030510001");
    qint64 source = 0;
    int serial = 0;
};

// The line returned in parts: each return ("quantity day") in the order audited, and what each
// books once all are audited.
struct PartsCase {
    QStringList returns;
    QStringList booked;
};

void PrintTo(const PartsCase& c, std::ostream* os) {
    *os << c.returns.join(QStringLiteral(", ")).toStdString();
}

class DeptReturnInPartsTest : public ThreeUnitsWorthFourTest,
                              public ::testing::WithParamInterface<PartsCase> {};

} // namespace

// Returns in parts add up to what the requisition line took out: each books the line's value
// through the units it brings back less the value through those returned before it (in the
// ledger's order), the one that brings the last units back what remains. The line dialog, the
// pending list and the audit say the same, a back-dated return moves the later ones, and the
// stock holds the 4.00 it gave out again.
TEST_P(DeptReturnInPartsTest, PartsAddUpToWhatTheLineTookOut) {
    const PartsCase& c = GetParam();
    QStringList numbers;
    for (const QString& part : c.returns) {
        const double qty = part.section(QLatin1Char(' '), 0, 0).toDouble();
        const QString lt = saveReturn(qty, part.section(QLatin1Char(' '), 1, 1));
        ASSERT_FALSE(lt.isEmpty());
        const bmth::ReturnLineCost dialog =
            bmth::returnLineCost(source, kLy, qty, pendingOf(lt), lineOf(lt, QStringLiteral("G3")));
        const QString shown =
            QStringLiteral("G3 ") + num(dialog.price) + QLatin1Char(' ') + num(dialog.amount);
        EXPECT_EQ(shownPending(bmthKind(), lt), QStringList{shown}) << lt.toStdString();
        ASSERT_TRUE(bmth::checkDj(lt, prompt));
        EXPECT_EQ(costs(bmthKind(), lt), QStringList{shown}) << lt.toStdString();
        numbers << lt;
    }
    QStringList booked;
    for (const QString& lt : numbers)
        booked << costs(bmthKind(), lt).value(0);
    EXPECT_EQ(booked, c.booked);
    expectBooksAddUp(numbers);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeUnitsWorthFour, DeptReturnInPartsTest,
    ::testing::Values(
        // 1.33, then 2.67 - 1.33, then what remains: 4.00 - 2.67.
        PartsCase{{"1 2024-03-06", "1 2024-03-07", "1 2024-03-08"},
                  {"G3 1.33 1.33", "G3 1.33 1.34", "G3 1.33 1.33"}},
        PartsCase{{"2 2024-03-06", "1 2024-03-07"}, {"G3 1.33 2.67", "G3 1.33 1.33"}},
        PartsCase{{"1 2024-03-06", "2 2024-03-07"}, {"G3 1.33 1.33", "G3 1.33 2.67"}},
        // The last audited comes first in the ledger: the two after it move on by a unit.
        PartsCase{{"1 2024-03-07", "1 2024-03-08", "1 2024-03-06"},
                  {"G3 1.33 1.34", "G3 1.33 1.33", "G3 1.33 1.33"}}));

namespace {

// Returns of the line ("quantity day", "… audited" for one audited before the next is saved)
// waiting at once: what the pending list shows of those still waiting ("goods price amount",
// in the list's order) and what each books once all are audited (in the order saved).
struct WaitingCase {
    QStringList returns;
    QStringList listed;
    QStringList booked;
    QString back = QStringLiteral("3 4"); // "quantity value" brought back
};

enum class AuditWay { All, OneByOne };

void PrintTo(AuditWay way, std::ostream* os) {
    *os << (way == AuditWay::All ? "all at once" : "one by one");
}

void PrintTo(const WaitingCase& c, std::ostream* os) {
    *os << c.returns.join(QStringLiteral(", ")).toStdString();
}

class PendingReturnsInPartsTest
    : public ThreeUnitsWorthFourTest,
      public ::testing::WithParamInterface<std::tuple<WaitingCase, AuditWay>> {};

} // namespace

// Several returns of one requisition line waiting at once: the pending list shows each after the
// audited returns and the waiting ones the audit of the list takes before it, as it books them
// whether the whole list is audited (审核数据) or each in the list's order; the returns add up to
// what the line took out. Listing writes nothing.
TEST_P(PendingReturnsInPartsTest, ListedIsBookedAndAddsUp) {
    const auto& [c, way] = GetParam();
    QStringList numbers;
    for (const QString& part : c.returns) {
        const QStringList words = part.split(QLatin1Char(' '));
        const QString lt = saveReturn(words.value(0).toDouble(), words.value(1));
        ASSERT_FALSE(lt.isEmpty());
        if (words.value(2) == u"audited") {
            ASSERT_TRUE(bmth::checkDj(lt, prompt));
        }
        numbers << lt;
    }
    const QStringList before = snapshot();
    EXPECT_EQ(listed(), c.listed);
    EXPECT_EQ(snapshot(), before);

    const QList<PendingDoc> docs = pendingList();
    if (way == AuditWay::All) {
        prompt.script({Prompt::Answer::Yes});
        EXPECT_EQ(auditAllPending(bmthKind(), docs, prompt), docs.size());
    } else {
        for (int i = 0; i < docs.size(); ++i) {
            ASSERT_TRUE(bmth::checkDj(docs[i].number, prompt));
            // It books what it was listed at; those after it still show what they did.
            EXPECT_EQ(costs(bmthKind(), docs[i].number), QStringList{c.listed.value(i)});
            EXPECT_EQ(listed(), c.listed.mid(i + 1));
        }
    }
    QStringList booked;
    for (const QString& lt : numbers)
        booked << costs(bmthKind(), lt).value(0);
    EXPECT_EQ(booked, c.booked);
    expectBooksAddUp(numbers, c.back);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeUnitsWorthFour, PendingReturnsInPartsTest,
    ::testing::Combine(
        ::testing::Values(
            // 1.33, then 2.67 - 1.33 (not 1.33 again).
            WaitingCase{{"1 2024-03-06", "1 2024-03-06"},
                        {"G3 1.33 1.33", "G3 1.33 1.34"},
                        {"G3 1.33 1.33", "G3 1.33 1.34"},
                        QStringLiteral("2 2.67")},
            // The third brings the last unit back: what remains, 4.00 - 2.67.
            WaitingCase{{"1 2024-03-06", "1 2024-03-06", "1 2024-03-06"},
                        {"G3 1.33 1.33", "G3 1.33 1.34", "G3 1.33 1.33"},
                        {"G3 1.33 1.33", "G3 1.33 1.34", "G3 1.33 1.33"}},
            WaitingCase{{"2 2024-03-06", "1 2024-03-06"},
                        {"G3 1.33 2.67", "G3 1.33 1.33"},
                        {"G3 1.33 2.67", "G3 1.33 1.33"}},
            // Saved later-dated first: the list and the ledger take the earlier one first.
            WaitingCase{{"1 2024-03-07", "1 2024-03-06"},
                        {"G3 1.33 1.33", "G3 1.33 1.34"},
                        {"G3 1.33 1.34", "G3 1.33 1.33"},
                        QStringLiteral("2 2.67")},
            // Around an audited return: the one dated before it comes first, and the audited
            // one moves on by a unit once it is booked.
            WaitingCase{{"1 2024-03-07 audited", "1 2024-03-06", "1 2024-03-08"},
                        {"G3 1.33 1.33", "G3 1.33 1.33"},
                        {"G3 1.33 1.34", "G3 1.33 1.33", "G3 1.33 1.33"}}),
        ::testing::Values(AuditWay::All, AuditWay::OneByOne)));

// Audited out of the list's order, the second listed return books the place it takes then (the
// first unit back), and the one still waiting shows what follows from it and books that: the
// returns still add up and every line holds what the ledger books.
TEST_F(ThreeUnitsWorthFourTest, AuditedOutOfTheListsOrderEachBooksItsPlace) {
    const QString first = saveReturn(1, QStringLiteral("2024-03-06"));
    const QString second = saveReturn(1, QStringLiteral("2024-03-06"));
    EXPECT_EQ(listed(), (QStringList{"G3 1.33 1.33", "G3 1.33 1.34"}));
    ASSERT_TRUE(bmth::checkDj(second, prompt));
    EXPECT_EQ(costs(bmthKind(), second), QStringList{"G3 1.33 1.33"});
    EXPECT_EQ(listed(), QStringList{"G3 1.33 1.34"});
    ASSERT_TRUE(bmth::checkDj(first, prompt));
    EXPECT_EQ(costs(bmthKind(), first), QStringList{"G3 1.33 1.34"});
    expectBooksAddUp({first, second}, QStringLiteral("2 2.67"));
}

// The return under entry shows what it books once saved: after the waiting returns when it is
// saved pending, after the audited ones alone when its save audits it. Its line dialog, on its
// line and on a line still to come, says the same.
TEST_F(ThreeUnitsWorthFourTest, UnsavedReturnShowsWhereItsSaveLeavesIt) {
    const QString day = QStringLiteral("2024-03-06");
    const QString waiting = saveReturn(1, day);
    const QString lt = QStringLiteral("LT24030610099");
    returnLine(lt, source, 1);
    const DocTarget unsaved{false, lt, day, kMain, kProduction, 0};
    const qint64 line =
        getScalar(QStringLiteral("select id from jxc_bmlysp where gl_djh=?"), {lt}).toLongLong();
    const auto entry = [&] {
        const QList<LineBooking> booked = entryLineBookings(bmthKind(), unsaved);
        return booked.isEmpty() ? QString() : num(booked.first().amount);
    };
    const auto dialog = [&](qint64 lineId) {
        return num(bmth::returnLineCost(source, kLy, 1, unsaved, lineId).amount);
    };
    EXPECT_EQ(entry(), QStringLiteral("1.34"));
    EXPECT_EQ(dialog(line), QStringLiteral("1.34"));
    // After the waiting one and this line: the last unit, what remains.
    EXPECT_EQ(dialog(0), QStringLiteral("1.33"));

    // Saved so that it is audited at once, it comes before the one waiting.
    paraAuditOnSave = QStringLiteral("1");
    EXPECT_EQ(entry(), QStringLiteral("1.33"));
    EXPECT_EQ(dialog(line), QStringLiteral("1.33"));
    ASSERT_EQ(saveDept(lt, day), lt);
    EXPECT_EQ(costs(bmthKind(), lt), QStringList{"G3 1.33 1.33"});
    EXPECT_EQ(listed(), QStringList{"G3 1.33 1.34"});
    paraAuditOnSave = QStringLiteral("0");

    // Saved pending, the third comes after both.
    const QString last = QStringLiteral("LT24030610100");
    returnLine(last, source, 1);
    EXPECT_EQ(num(entryLineBookings(bmthKind(), {false, last, day, kMain, kProduction, 0})
                      .value(0)
                      .amount),
              QStringLiteral("1.33"));
    ASSERT_EQ(saveDept(last, day), last);
    EXPECT_EQ(listed(), (QStringList{"G3 1.33 1.34", "G3 1.33 1.33"}));
    prompt.script({Prompt::Answer::Yes});
    EXPECT_EQ(auditAllPending(bmthKind(), pendingList(), prompt), 2);
    expectBooksAddUp({waiting, lt, last});
}
