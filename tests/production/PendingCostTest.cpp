#include "DeptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/PendingDocs.h"
#include "documents/PickerScratch.h"
#include "production/BmlyLogic.h"
#include "production/BmthLogic.h"
#include "production/DeptKinds.h"
#include "stock/BsbyLogic.h"
#include "stock/KcdbAudit.h"
#include "stock/KcdbLogic.h"
#include "support/documents/StockDocumentSave.h"

#include <QDate>

#include <ostream>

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
    const LineValues whole = bmth::proposeReturnLine(QString::number(source), lt);
    EXPECT_EQ(num(whole.amount),
              num(getScalar(QStringLiteral("select ly_zje from jxc_bmlysp where id=?"), {source})));
    const bmth::ReturnLineCost line =
        bmth::returnLineCost(source, ly, c.returned, QStringLiteral("2024-03-06"));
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

// A requisition line of all 3 units worth 4.00 (the average shown 1.33) returned in parts:
// each return ("quantity day") in the order audited, and what each books once all are audited.
struct PartsCase {
    QStringList returns;
    QStringList booked;
};

void PrintTo(const PartsCase& c, std::ostream* os) {
    *os << c.returns.join(QStringLiteral(", ")).toStdString();
}

class DeptReturnInPartsTest : public DeptTest, public ::testing::WithParamInterface<PartsCase> {};

} // namespace

// Returns in parts add up to what the requisition line took out: each books the line's value
// through the units it brings back less the value through those returned before it (in the
// ledger's order), the one that brings the last units back what remains. The line dialog, the
// pending list and the audit say the same, a back-dated return moves the later ones, and the
// stock holds the 4.00 it gave out again.
TEST_P(DeptReturnInPartsTest, PartsAddUpToWhatTheLineTookOut) {
    const PartsCase& c = GetParam();
    receive(QStringLiteral("CJ24030110101"), QStringLiteral("2024-03-01"), QStringLiteral("G3"), 2,
            1);
    receive(QStringLiteral("CJ24030110102"), QStringLiteral("2024-03-01"), QStringLiteral("G3"), 1,
            2);
    const QString ly = QStringLiteral("LY24030510001");
    requisitionLine(ly, QStringLiteral("G3"), 3);
    ASSERT_EQ(saveDept(ly), ly);
    ASSERT_TRUE(bmly::checkDj(ly, prompt));
    ASSERT_EQ(costs(bmlyKind(), ly), QStringList{"G3 1.33 4"});
    const qint64 source = lineOf(ly, QStringLiteral("G3"));

    QStringList numbers;
    int serial = 0;
    for (const QString& part : c.returns) {
        const double qty = part.section(QLatin1Char(' '), 0, 0).toDouble();
        const QString day = part.section(QLatin1Char(' '), 1, 1);
        // The number carries the return's own day, as a saved document's number does.
        const QString lt = QStringLiteral("LT%1%2")
                               .arg(QDate::fromString(day, Qt::ISODate).toString(u"yyMMdd"))
                               .arg(10000 + ++serial);
        returnLine(lt, source, qty);
        ASSERT_EQ(saveDept(lt, day), lt);
        const bmth::ReturnLineCost dialog = bmth::returnLineCost(source, ly, qty, day);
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
    EXPECT_EQ(getScalar(QStringLiteral("select -sum(gl_zje) from jxc_goodslist where "
                                       "gl_flag='lt' and id2=?"),
                        {source}),
              QStringLiteral("4"));
    EXPECT_EQ(rowTexts(QStringLiteral("select kc_sl,kc_zje from jxc_kcsp where g_sn='G3'")),
              QStringList{"3 4"});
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
