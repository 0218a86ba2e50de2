// Two operators entering documents of one kind on one set at the same time, step by step
// through the functions the windows call: each keeps its own number, its own lines and its
// own document.

#include "support/AccountSetFixture.h"
#include "support/LedgerPictures.h"
#include "support/PendingTarget.h"

#include <QHash>

#include "accounts/AccountKinds.h"
#include "accounts/NzjsLogic.h"
#include "accounts/RegistrationLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "documents/DocKind.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "documents/HeaderEditLogic.h"
#include "documents/PendingDocs.h"
#include "documents/PickerScratch.h"
#include "engine/DocumentKinds.h"
#include "engine/Globals.h"
#include "engine/LineAmounts.h"
#include "engine/Lookups.h"
#include "engine/Numbering.h"
#include "engine/Parameters.h"
#include "engine/SchemaUpgrade.h"
#include "engine/StockRepair.h"
#include "engine/Unposting.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "production/BmthLogic.h"
#include "production/DeptKinds.h"
#include "production/ScrkLogic.h"
#include "purchasing/CgjhLogic.h"
#include "purchasing/CgthLogic.h"
#include "sales/SpxsLogic.h"
#include "sales/XsthLogic.h"
#include "stock/BsbyLogic.h"
#include "stock/KcdbLogic.h"
#include "stock/KcpdLogic.h"
#include "stock/ModiDateLogic.h"

#include <QDate>
#include <QSqlRecord>
#include <tuple>

namespace {

const QString kFirst = QStringLiteral("甲");
const QString kSecond = QStringLiteral("乙");

struct KindCase {
    const char* name;
    const DocKind& (*kind)();
};

const KindCase kKinds[] = {
    {"purchase receipt", cgjhKind},
    {"purchase return", cgthKind},
    {"sale", spxsKind},
    {"customer return", xsthKind},
    {"stocktake", kcpdKind},
    {"transfer", kcdbKind},
    {"loss", bsKind},
    {"overflow", byKind},
    {"requisition", bmlyKind},
    {"department return", bmthKind},
    {"production receipt", scrkKind},
    {"rework", sctkKind},
};

class TwoOperatorsFixture : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        ASSERT_TRUE(loadParameters(prompt));
        usePlainLedgerParameters();
        paraAllowNegativeStock = QStringLiteral("1");
        paraAuditOnSave = QStringLiteral("0");
        execSql(
            QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号仓库')"));
        for (int i = 1; i <= 2; ++i)
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_pjjj,g_sj,g_jy,g_kc) "
                                   "values (?,?,10,15,0,0)"),
                    {QStringLiteral("G%1").arg(i), QStringLiteral("商品%1").arg(i)});
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
    }
    void TearDown() override {
        operatorName = QStringLiteral("admin");
        AccountSetTest::TearDown();
    }

    static QString today() { return todayText(); }

    DocTarget target(const DocKind& kind, const QString& number,
                     const QString& date = today()) const {
        DocTarget t;
        t.number = number;
        t.date = date;
        t.warehouse = QStringLiteral("100001");
        t.party =
            kind.party == DocParty::Warehouse ? QStringLiteral("100002") : QStringLiteral("100001");
        return t;
    }

    // An audited requisition of both goods by a third operator, for department returns.
    QString requisition(const QString& date = today()) {
        const DocKind& kind = bmlyKind();
        operatorName = QStringLiteral("admin");
        QString number = takeWindowNumber(kind, QString(), date);
        for (const char* goods : {"G1", "G2"})
            number = addOwnLine(kind, target(kind, number, date), plainLine(goods)).number;
        const SaveResult saved = saveDocument(kind, input(kind, number, date), prompt);
        EXPECT_TRUE(saved.saved);
        EXPECT_FALSE(kind.auditOne(saved.headerId).isEmpty());
        return number;
    }

    static LineValues plainLine(const QString& goods) {
        LineValues line;
        line.goods = goods;
        line.price = 10;
        line.qty = 3;
        line.amount = lineAmount(line.price, line.qty);
        return line;
    }

    // The line an operator enters for the goods, as the kind's line dialog proposes it.
    LineValues line(const DocKind& kind, const QString& goods, const QString& number) {
        if (&kind == &bmthKind()) {
            const QString source =
                getScalar(QStringLiteral("select id from jxc_bmlysp where gl_djh=? and g_sn=?"),
                          {m_requisition, goods});
            // A settlement took the requisition: the line as it was proposed before.
            if (source.isEmpty())
                return m_returnLines.value(goods);
            LineValues l = bmth::proposeReturnLine(source, entryTargetOf(number));
            l.qty = 1;
            l.amount = lineAmount(l.price, l.qty);
            m_returnLines.insert(goods, l);
            return l;
        }
        if (kind.proposeLine) {
            LineValues l = kind.proposeLine(goods, 3, target(kind, number));
            if (!l.goods.isEmpty())
                return l;
        }
        return plainLine(goods);
    }

    SaveInput input(const DocKind& kind, const QString& number, const QString& date = today()) {
        SaveInput in;
        in.number = number;
        in.date = date;
        in.dateTime = date;
        in.warehouse = QStringLiteral("100001");
        in.warehouseText = QStringLiteral("主仓库");
        in.handler = QStringLiteral("100001");
        in.handlerText = QStringLiteral("经办人");
        in.note = operatorName;
        if (kind.party == DocParty::Warehouse) {
            in.party = QStringLiteral("100002");
            in.partyText = QStringLiteral("二号仓库");
        } else if (kind.party != DocParty::None) {
            in.party = QStringLiteral("100001");
            in.partyText = QStringLiteral("默认");
        }
        const double due = ownLinesDue(kind, number);
        if (&kind == &spxsKind())
            return saleSaveInput(in, due, due, 0);
        if (&kind == &cgjhKind())
            return receiptSaveInput(in, due, due, 0);
        if (&kind == &cgthKind())
            return returnSaveInput(in, returnDue(number), 0);
        if (&kind == &xsthKind())
            return customerReturnSaveInput(in, customerReturnDue(number), 0);
        return in;
    }

    // A pending document the operator enters and saves: a line of each goods, under the
    // operator's own number.
    struct Pending {
        QString number;
        qint64 headerId = 0;
    };
    Pending savePending(const DocKind& kind, const QString& who, const QStringList& goods) {
        operatorName = who;
        const QString number = takeWindowNumber(kind, QString(), today());
        for (const QString& g : goods)
            addOwnLine(kind, target(kind, number), line(kind, g, number));
        const SaveResult saved = saveDocument(kind, input(kind, number), prompt);
        EXPECT_TRUE(saved.saved) << prompt.texts().join(QLatin1Char('|')).toStdString();
        return {saved.number, saved.headerId};
    }

    qint64 lineOf(const DocKind& kind, const QString& number, const QString& goods) {
        return getScalar(QStringLiteral("select min(id) from %1 where gl_djh=? and g_sn=?")
                             .arg(kind.lineTable),
                         {number, goods})
            .toLongLong();
    }

    QString numberOf(const DocKind& kind, qint64 headerId) {
        return getScalar(QStringLiteral("select gl_djh from %1 where id=?").arg(kind.headerTable),
                         {headerId});
    }

    // Every change the pending tab offers on the document it still shows (two of its lines
    // named by id): a line from 3 to 30, another line deleted, a line added through the picker,
    // the header moved to yesterday. Answers the notices the operator was shown.
    QStringList changeOnPendingTab(const DocKind& kind, const DocTarget& tab, qint64 first,
                                   qint64 second) {
        prompt.clear();
        LineValues changed = readLine(kind, first);
        changed.goods = QStringLiteral("G1");
        changed.qty = 30;
        changed.amount = lineAmount(changed.price, changed.qty);
        EXPECT_FALSE(updatePendingLine(kind, tab, first, changed, prompt));
        EXPECT_EQ(deletePendingLine(kind, tab, second, prompt), PendingLineDelete::Refused);
        addScratch(kind, line(kind, QStringLiteral("G1"), tab.number));
        EXPECT_EQ(copyScratchToDocument(kind, tab, prompt), QString());
        clearTempLines();
        const QString yesterday = Clock::today().addDays(-1).toString(Qt::ISODate);
        if (isRedatable(tab.number)) {
            EXPECT_EQ(redateDocument({tab.headerId, tab.number, today()}, yesterday, prompt),
                      QString());
        } else {
            const DocTarget place = target(kind, tab.number);
            const HeaderEditInput edit{tab.headerId,
                                       tab.number,
                                       today(),
                                       yesterday,
                                       place.party,
                                       place.warehouse,
                                       QStringLiteral("100001")};
            EXPECT_EQ(saveHeaderEdit(kind, edit, prompt), QString());
        }
        return prompt.texts();
    }

    // The stock of every warehouse is what the ledger says, and the goods' totals are the sum
    // over their warehouses.
    static void expectBooksBalance() {
        EXPECT_TRUE(stockMismatches(kAllWarehousesKey, QString()).isEmpty());
        EXPECT_TRUE(columnTexts(QStringLiteral("select g.g_sn from jxc_goods g where g.g_sn<>"
                                               "'00000000' and abs(coalesce(g.g_kc,0)-coalesce("
                                               "(select sum(k.kc_sl) from jxc_kcsp k where "
                                               "k.g_sn=g.g_sn),0))>0.000001"))
                        .isEmpty());
    }

    // The current operator's document of one line of G1 of the date, saved pending.
    SaveResult saveOne(const DocKind& kind, const QString& date) {
        const QString reserved = takeWindowNumber(kind, QString(), date);
        // The line takes the number of its date, which the window then shows.
        const QString number = addOwnLine(kind, target(kind, reserved, date),
                                          line(kind, QStringLiteral("G1"), reserved))
                                   .number;
        return saveDocument(kind, input(kind, number, date), prompt);
    }

    QStringList goodsOf(const QString& table, const QString& number) {
        return columnTexts(QStringLiteral("select distinct g_sn from %1 where gl_djh=? and "
                                          "g_sn<>'00000000' order by g_sn")
                               .arg(table),
                           {number});
    }

    QString m_requisition;
    QHash<QString, LineValues> m_returnLines;
};

class TwoOperatorsTest : public TwoOperatorsFixture,
                         public ::testing::WithParamInterface<KindCase> {};

} // namespace

TEST_P(TwoOperatorsTest, EachKeepsItsNumberLinesAndDocument) {
    const DocKind& kind = GetParam().kind();
    if (&kind == &bmthKind())
        m_requisition = requisition();

    // A reserves, B reserves, both enter lines.
    operatorName = kFirst;
    const QString a = takeWindowNumber(kind, QString(), today());
    operatorName = kSecond;
    const QString b = takeWindowNumber(kind, QString(), today());
    ASSERT_NE(a, b);
    operatorName = kFirst;
    const QString a1 =
        addOwnLine(kind, target(kind, a), line(kind, QStringLiteral("G1"), a)).number;
    operatorName = kSecond;
    const QString b1 =
        addOwnLine(kind, target(kind, b), line(kind, QStringLiteral("G2"), b)).number;
    EXPECT_EQ(a1, a);
    EXPECT_EQ(b1, b);

    // A saves and audits, B saves and audits, A un-audits.
    operatorName = kFirst;
    const SaveResult savedA = saveDocument(kind, input(kind, a), prompt);
    ASSERT_TRUE(savedA.saved) << prompt.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(savedA.number, a);
    EXPECT_EQ(kind.auditOne(savedA.headerId), a)
        << prompt.texts().join(QLatin1Char('|')).toStdString();
    operatorName = kSecond;
    const SaveResult savedB = saveDocument(kind, input(kind, b), prompt);
    ASSERT_TRUE(savedB.saved) << prompt.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(savedB.number, b);
    EXPECT_EQ(kind.auditOne(savedB.headerId), b)
        << prompt.texts().join(QLatin1Char('|')).toStdString();
    operatorName = kFirst;
    EXPECT_EQ(kind.unpost(a, prompt), UnpostOutcome::Unposted)
        << prompt.texts().join(QLatin1Char('|')).toStdString();

    // Each document's lines and ledger rows are its own; no number stands on two headers;
    // both documents are there, A's pending, B's audited.
    EXPECT_EQ(goodsOf(kind.lineTable, a), QStringList{QStringLiteral("G1")});
    EXPECT_EQ(goodsOf(kind.lineTable, b), QStringList{QStringLiteral("G2")});
    EXPECT_TRUE(goodsOf(QStringLiteral("jxc_goodslist"), a).isEmpty());
    EXPECT_EQ(goodsOf(QStringLiteral("jxc_goodslist"), b), QStringList{QStringLiteral("G2")});
    EXPECT_TRUE(columnTexts(QStringLiteral("select gl_djh from %1 group by gl_djh having "
                                           "count(*)>1")
                                .arg(kind.headerTable))
                    .isEmpty());
    EXPECT_EQ(columnTexts(QStringLiteral("select %1 from %2 where gl_djh in (?,?) order by gl_djh")
                              .arg(kind.statusColumn, kind.headerTable),
                          {a, b}),
              (QStringList{QStringLiteral("0"), QStringLiteral("1")}));

    // A number once handed out is never handed out again, also after A deletes the pending
    // document; an operator's open number comes back to that operator (as after a crash).
    ASSERT_TRUE(deletePendingDocument(kind, savedA.headerId, prompt));
    EXPECT_TRUE(goodsOf(kind.lineTable, a).isEmpty());
    const QString nextA = takeWindowNumber(kind, QString(), today());
    EXPECT_GT(nextA, b);
    operatorName = kSecond;
    const QString nextB = takeWindowNumber(kind, QString(), today());
    EXPECT_GT(nextB, nextA);
    EXPECT_EQ(takeWindowNumber(kind, QString(), today()), nextB);
}

// A date typed and followed at once by F2 (the picker writes the lines) or F5 (the save), before
// the date field was left: the lines and the document go under a number of the date typed, and
// nothing stays under the number of the date before. A window opened while another program held
// the write lock has no number yet: its first line takes the operator's number of the day, and
// B, entering at the same time, gets another.
TEST_P(TwoOperatorsTest, TheNumberFollowsTheDateTypedAtOnceAndComesWithTheFirstLine) {
    const DocKind& kind = GetParam().kind();
    if (&kind == &bmthKind())
        m_requisition = requisition();
    const auto yyMMdd = [](int days) {
        return Clock::today().addDays(days).toString(QStringLiteral("yyMMdd"));
    };
    const auto dayText = [](int days) {
        return Clock::today().addDays(days).toString(Qt::ISODate);
    };

    operatorName = kFirst;
    const QString opened = takeWindowNumber(kind, QString(), today());
    const QString picked =
        addOwnLine(kind, target(kind, opened, dayText(1)), line(kind, QStringLiteral("G1"), opened))
            .number;
    EXPECT_EQ(picked.left(8), kind.prefix + yyMMdd(1));
    const SaveResult saved = saveDocument(kind, input(kind, picked, dayText(2)), prompt);
    ASSERT_TRUE(saved.saved) << prompt.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(saved.number.left(8), kind.prefix + yyMMdd(2));
    EXPECT_EQ(goodsOf(kind.lineTable, saved.number), QStringList{QStringLiteral("G1")});
    for (const QString& left : {opened, picked})
        EXPECT_TRUE(goodsOf(kind.lineTable, left).isEmpty()) << left.toStdString();
    EXPECT_EQ(getScalar(QStringLiteral("select %1 from %2 where gl_djh=?")
                            .arg(kind.dateColumn, kind.headerTable),
                        {saved.number})
                  .left(10),
              dayText(2));

    // No number shown: the first line takes one, and B's is another.
    const QString first =
        addOwnLine(kind, target(kind, QString()), line(kind, QStringLiteral("G1"), QString()))
            .number;
    operatorName = kSecond;
    const QString second =
        addOwnLine(kind, target(kind, QString()), line(kind, QStringLiteral("G2"), QString()))
            .number;
    EXPECT_EQ(first.left(8), kind.prefix + yyMMdd(0));
    EXPECT_EQ(second.left(8), kind.prefix + yyMMdd(0));
    EXPECT_NE(first, second);
    EXPECT_NE(first, saved.number);
    EXPECT_EQ(goodsOf(kind.lineTable, second), QStringList{QStringLiteral("G2")});
}

// A saves a document pending; B audits it, or deletes it, while A's pending tab still shows
// it. Whatever A then does there is refused with the notice and writes nothing: the audited
// document keeps the lines its ledger, stock and accounts were posted with, and a deleted one
// leaves nothing under its number.
TEST_P(TwoOperatorsTest, PendingTabChangesNothingOfADocumentAuditedOrDeletedMeanwhile) {
    const DocKind& kind = GetParam().kind();
    if (&kind == &bmthKind())
        m_requisition = requisition();
    for (const bool audits : {true, false}) {
        SCOPED_TRACE(audits ? "B audits" : "B deletes");
        const Pending doc = savePending(kind, kFirst, {QStringLiteral("G1"), QStringLiteral("G2")});
        const DocTarget tab = pendingTargetOf(kind, doc.number);
        const qint64 first = lineOf(kind, doc.number, QStringLiteral("G1"));
        const qint64 second = lineOf(kind, doc.number, QStringLiteral("G2"));

        operatorName = kSecond;
        if (audits)
            ASSERT_EQ(kind.auditOne(doc.headerId), doc.number)
                << prompt.texts().join(QLatin1Char('|')).toStdString();
        else
            ASSERT_TRUE(deletePendingDocument(kind, doc.headerId, prompt));
        const QStringList before = databasePicture();

        operatorName = kFirst;
        EXPECT_EQ(changeOnPendingTab(kind, tab, first, second).count(kPendingDocumentGone), 4)
            << prompt.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(pictureChanges(before, databasePicture()), QStringList());

        const QStringList lines = goodsOf(kind.lineTable, doc.number);
        if (audits) {
            EXPECT_EQ(lines, (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
            EXPECT_EQ(goodsOf(QStringLiteral("jxc_goodslist"), doc.number), lines);
        } else {
            EXPECT_TRUE(lines.isEmpty());
            EXPECT_EQ(numberOf(kind, doc.headerId), QString());
        }
        expectBooksBalance();
    }
}

// A set kept by a version that did not reserve numbers: A's and B's pending documents stand
// under one number. The upgrade at login gives each its own number, handed out to its owner,
// with its own lines; and where no upgrade ran, the audit and the delete repair the number
// first. Either way each operator audits or deletes his own document without touching the
// other's.
TEST_P(TwoOperatorsTest, SharedPendingNumberOfAnOlderSetIsRepaired) {
    const DocKind& kind = GetParam().kind();
    if (&kind == &bmthKind())
        m_requisition = requisition();
    for (const bool upgrades : {true, false}) {
        for (const bool firstAudits : {true, false}) {
            SCOPED_TRACE(std::string(upgrades ? "upgraded, " : "not upgraded, ") +
                         (firstAudits ? "A audits, B deletes" : "B audits, A deletes"));
            const Pending a = savePending(kind, kFirst, {QStringLiteral("G1")});
            const Pending b = savePending(kind, kSecond, {QStringLiteral("G2")});
            execSql(QStringLiteral("update %1 set gl_djh=? where id=?").arg(kind.headerTable),
                    {a.number, b.headerId});
            execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=?").arg(kind.lineTable),
                    {a.number, b.number});

            if (upgrades) {
                dropTableIfExists(QStringLiteral("jxc_djyl"));
                dropTableIfExists(QStringLiteral("jxc_sjjl"));
                operatorName = QStringLiteral("admin");
                upgradeDatabase();
                const QString numberA = numberOf(kind, a.headerId);
                const QString numberB = numberOf(kind, b.headerId);
                EXPECT_NE(numberA, numberB);
                EXPECT_TRUE(numberA == a.number || numberB == a.number);
                for (const auto& [number, owner, goods] :
                     {std::tuple{numberA, kFirst, QStringLiteral("G1")},
                      std::tuple{numberB, kSecond, QStringLiteral("G2")}}) {
                    EXPECT_EQ(rowTexts(QStringLiteral("select a_name,g_sn from %1 where "
                                                      "gl_djh=? and g_sn<>'00000000'")
                                           .arg(kind.lineTable),
                                       {number}),
                              QStringList{owner + QLatin1Char(' ') + goods});
                    EXPECT_EQ(
                        columnTexts(QStringLiteral("select a_name from jxc_djyl where gl_djh=?"),
                                    {number}),
                        QStringList{owner});
                }
            }

            const Pending& auditor = firstAudits ? a : b;
            const Pending& deleter = firstAudits ? b : a;
            operatorName = firstAudits ? kFirst : kSecond;
            const QString audited = kind.auditOne(auditor.headerId);
            ASSERT_FALSE(audited.isEmpty()) << prompt.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(numberOf(kind, auditor.headerId), audited);
            operatorName = firstAudits ? kSecond : kFirst;
            const QString deleted = numberOf(kind, deleter.headerId);
            EXPECT_TRUE(deletePendingDocument(kind, deleter.headerId, prompt));

            const QStringList goods{firstAudits ? QStringLiteral("G1") : QStringLiteral("G2")};
            EXPECT_EQ(goodsOf(kind.lineTable, audited), goods);
            EXPECT_EQ(goodsOf(QStringLiteral("jxc_goodslist"), audited), goods);
            EXPECT_EQ(getScalar(QStringLiteral("select %1 from %2 where id=?")
                                    .arg(kind.statusColumn, kind.headerTable),
                                {auditor.headerId}),
                      QStringLiteral("1"));
            EXPECT_NE(deleted, audited);
            EXPECT_TRUE(goodsOf(kind.lineTable, deleted).isEmpty());
            EXPECT_EQ(numberOf(kind, deleter.headerId), QString());
            EXPECT_TRUE(columnTexts(QStringLiteral("select gl_djh from %1 group by gl_djh having "
                                                   "count(*)>1")
                                        .arg(kind.headerTable))
                            .isEmpty());
            expectBooksBalance();
        }
    }
}

// A set kept by a version that did not reserve numbers: A's and B's pending documents stand
// under one number, and the pending tab of the operator who is not to keep it shows his
// document under it. His first change there repairs the number, which gives his document a new
// one: that change and every other he tries under the old number are refused with the notice
// naming both numbers (nobody audited or deleted anything), and neither document's lines
// change; under the new number his changes go through.
TEST_P(TwoOperatorsTest, OperatorIsToldTheNewNumberTheRepairGaveHisDocument) {
    const DocKind& kind = GetParam().kind();
    if (&kind == &bmthKind())
        m_requisition = requisition();
    const QStringList both{QStringLiteral("G1"), QStringLiteral("G2")};
    const Pending a = savePending(kind, kFirst, both);
    const Pending b = savePending(kind, kSecond, both);
    execSql(QStringLiteral("update %1 set gl_djh=? where id=?").arg(kind.headerTable),
            {a.number, b.headerId});
    execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=?").arg(kind.lineTable),
            {a.number, b.number});
    // The repair leaves the number to the operator whose name sorts first.
    const QString mover =
        getScalar(QStringLiteral("select a_name from %1 where gl_djh=? order by a_name desc "
                                 "limit 1")
                      .arg(kind.headerTable),
                  {a.number});
    const QString keeper = mover == kFirst ? kSecond : kFirst;
    const qint64 moverHeader = mover == kFirst ? a.headerId : b.headerId;
    const auto lineOfMover = [&](const QString& goods) {
        return getScalar(QStringLiteral("select min(id) from %1 where gl_djh=? and g_sn=? and "
                                        "a_name=?")
                             .arg(kind.lineTable),
                         {a.number, goods, mover})
            .toLongLong();
    };
    const qint64 first = lineOfMover(QStringLiteral("G1"));
    const qint64 second = lineOfMover(QStringLiteral("G2"));
    const auto linesOf = [&](const QString& number) {
        return rowTexts(QStringLiteral("select a_name,g_sn,%1 from %2 where gl_djh=? and "
                                       "g_sn<>'00000000' order by g_sn")
                            .arg(kind.qtyColumn, kind.lineTable),
                        {number});
    };
    const QStringList moverLines =
        rowTexts(QStringLiteral("select a_name,g_sn,%1 from %2 where gl_djh=? and a_name=? and "
                                "g_sn<>'00000000' order by g_sn")
                     .arg(kind.qtyColumn, kind.lineTable),
                 {a.number, mover});
    ASSERT_EQ(moverLines.size(), 2);

    operatorName = mover;
    DocTarget tab = target(kind, a.number);
    tab.pending = true;
    tab.headerId = moverHeader;
    const QStringList notices = changeOnPendingTab(kind, tab, first, second);
    const QString renumbered = numberOf(kind, moverHeader);
    ASSERT_NE(renumbered, a.number);
    ASSERT_FALSE(renumbered.isEmpty());
    // The line changes are refused with it; so is the header edit, unless its own checks (the
    // stock a sale's new place lacks) refuse it first.
    const QString told =
        QStringLiteral("该单据的单号已由“%1”改为“%2”，请刷新后重试").arg(a.number, renumbered);
    EXPECT_EQ(notices.mid(0, 3), QStringList(3, told));
    EXPECT_EQ(notices.size(), 4);
    EXPECT_FALSE(notices.contains(kPendingDocumentGone));
    EXPECT_EQ(linesOf(renumbered), moverLines);
    EXPECT_EQ(linesOf(a.number).size(), 2);
    EXPECT_TRUE(linesOf(a.number).first().startsWith(keeper + QLatin1Char(' ')));

    tab.number = renumbered;
    LineValues changed = readLine(kind, first);
    changed.qty = 5;
    changed.amount = lineAmount(changed.price, changed.qty);
    prompt.clear();
    EXPECT_TRUE(updatePendingLine(kind, tab, first, changed, prompt))
        << prompt.texts().join(QLatin1Char('|')).toStdString();
    expectBooksBalance();
}

// 乙 goes on working while 甲 settles through yesterday: nothing of 乙's is saved, moved,
// audited or un-audited on or before that day, and the books stay as the settlement carried
// them.
TEST_P(TwoOperatorsTest, TheOthersSettlementClosesItsPeriod) {
    const DocKind& kind = GetParam().kind();
    // Returns dated in the period return a requisition of the period, which the settlement
    // takes: they stay auditable by its record.
    if (&kind == &bmthKind())
        m_requisition = requisition(dateText(Clock::today().addDays(-2)));
    const QString yesterday = dateText(Clock::today().addDays(-1));
    const auto refusal = [&](const QString& ending) {
        return QStringLiteral("单据日期【") + yesterday +
               QStringLiteral("】在已结算期间内（已结算至") + yesterday + QStringLiteral("），") +
               ending;
    };

    // 乙's lines of yesterday, entered before the settlement; 甲 settles.
    operatorName = kSecond;
    const QString opened = takeWindowNumber(kind, QString(), yesterday);
    const QString early =
        addOwnLine(kind, target(kind, opened, yesterday), line(kind, QStringLiteral("G1"), opened))
            .number;
    operatorName = kFirst;
    settlePeriod(yesterday, today());

    // A pending and an audited document of yesterday that an older program of 甲's saved
    // after the settlement.
    execSql(QStringLiteral("update jxc_nj set nj_year=''"));
    const SaveResult pending = saveOne(kind, yesterday);
    const SaveResult audited = saveOne(kind, yesterday);
    ASSERT_TRUE(pending.saved && audited.saved);
    ASSERT_EQ(kind.auditOne(audited.headerId), audited.number);
    execSql(QStringLiteral("update jxc_nj set nj_year=?"), {yesterday});
    operatorName = kSecond;
    const QStringList books =
        tableRows(QStringLiteral("jxc_goodslist")) + tableRows(QStringLiteral("jxc_kcsp")) +
        tableRows(QStringLiteral("jxc_goods")) + tableRows(QStringLiteral("jxc_ysyfk"));
    const QString audit = refusal(QStringLiteral("不能审核！"));

    prompt.clear();
    EXPECT_FALSE(saveDocument(kind, input(kind, early, yesterday), prompt).saved);
    EXPECT_EQ(prompt.texts(), QStringList{refusal(QStringLiteral("不能保存！"))});
    EXPECT_EQ(goodsOf(kind.lineTable, early), QStringList{QStringLiteral("G1")});

    // The pending tab's 审核全部, and the kind's own audit (the posting refuses).
    prompt.clear();
    const QList<PendingDoc> docs{{pending.headerId, pending.number, yesterday}};
    EXPECT_EQ(kind.auditAll ? kind.auditAll(docs, prompt) : auditAllPending(kind, docs, prompt), 0);
    EXPECT_TRUE(prompt.saw(audit)) << prompt.texts().join(QLatin1Char('|')).toStdString();
    prompt.clear();
    try {
        EXPECT_EQ(kind.auditOne(pending.headerId), QString());
        EXPECT_TRUE(prompt.saw(audit)) << prompt.texts().join(QLatin1Char('|')).toStdString();
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), audit);
    }

    prompt.clear();
    EXPECT_EQ(kind.unpost(audited.number, prompt), UnpostOutcome::Refused);
    EXPECT_TRUE(prompt.saw(refusal(QStringLiteral("不能取消审核！"))))
        << prompt.texts().join(QLatin1Char('|')).toStdString();

    // 甲's pending document of today moved into the period.
    operatorName = kFirst;
    const SaveResult later = saveOne(kind, today());
    ASSERT_TRUE(later.saved) << prompt.texts().join(QLatin1Char('|')).toStdString();
    prompt.clear();
    bool refused = false;
    if (isRedatable(later.number)) {
        EXPECT_EQ(
            redateDocument({later.headerId, later.number, today()}, yesterday, prompt, &refused),
            QString());
    } else {
        HeaderEditInput edit;
        edit.headerId = later.headerId;
        edit.number = later.number;
        edit.originalDate = today();
        edit.date = yesterday;
        edit.party = input(kind, later.number).party;
        edit.warehouse = QStringLiteral("100001");
        edit.handler = QStringLiteral("100001");
        HeaderEditVerdict verdict = HeaderEditVerdict::Proceed;
        EXPECT_EQ(saveHeaderEdit(kind, edit, prompt, &verdict), QString());
        refused = verdict == HeaderEditVerdict::StayOpen;
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(prompt.texts(), QStringList{refusal(QStringLiteral("不能修改！"))});
    EXPECT_EQ(
        getScalar(
            QStringLiteral("select %1 from %2 where id=?").arg(kind.dateColumn, kind.headerTable),
            {later.headerId})
            .left(10),
        today());

    EXPECT_EQ(tableRows(QStringLiteral("jxc_goodslist")) + tableRows(QStringLiteral("jxc_kcsp")) +
                  tableRows(QStringLiteral("jxc_goods")) + tableRows(QStringLiteral("jxc_ysyfk")),
              books);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, TwoOperatorsTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

// The kinds above are the registered kinds, each once: a kind's window and its registration
// come together.
TEST(EveryKindTest, TheTwoOperatorKindsAreTheRegisteredKinds) {
    QStringList tested;
    for (const KindCase& c : kKinds)
        tested << c.kind().prefix;
    QStringList registered;
    for (const DocumentKind& k : documentKinds())
        registered << k.prefix;
    tested.sort();
    registered.sort();
    EXPECT_EQ(tested, registered);
}

// What the registry holds of a kind's handler, stored amounts and print is what its window
// uses: the handler picker's tag, the amounts settled with a supplier or customer (none for the
// kinds without a ledger side), the template and the print variables.
TEST(EveryKindTest, TheWindowsTakeHandlerAmountsAndPrintFromTheRegistry) {
    for (const KindCase& c : kKinds) {
        const DocKind& kind = c.kind();
        const DocumentKind& registered = documentKind(kind.prefix);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kind.handlerTag, registered.handlerTag);
        EXPECT_EQ(kind.handlerFlag, registered.handlerFlag);
        const bool settles = !registered.ledgerSide().isEmpty();
        EXPECT_EQ(kind.hasAmounts(), settles);
        const QStringList amounts{kind.dueColumn, kind.paidColumn, kind.discountColumn,
                                  kind.settleColumn};
        const QStringList registeredAmounts =
            settles ? QStringList{registered.dueColumn, registered.paidColumn,
                                  registered.discountColumn, registered.settleColumn}
                    : QStringList{QString(), QString(), QString(), QString()};
        EXPECT_EQ(amounts, registeredAmounts);
        EXPECT_EQ(kind.printVariables, registered.print.variables);
        ASSERT_TRUE(kind.documentTemplate);
        EXPECT_EQ(kind.documentTemplate(), registered.print.documentTemplate());
    }
}

using NumbersAfterSettlementTest = TwoOperatorsFixture;

// A sale printed this morning keeps its number to itself after a settlement dated today, and so
// does a receipt registration.
TEST_F(NumbersAfterSettlementTest, TheNextNumberIsNew) {
    const DocKind& kind = spxsKind();
    const QString sale = takeWindowNumber(kind, QString(), today());
    addOwnLine(kind, target(kind, sale), line(kind, QStringLiteral("G1"), sale));
    const SaveResult saved = saveDocument(kind, input(kind, sale), prompt);
    ASSERT_TRUE(saved.saved);
    ASSERT_EQ(kind.auditOne(saved.headerId), sale);

    RegistrationInput reg;
    reg.party = QStringLiteral("100001");
    reg.date = today();
    reg.amount = 15;
    reg.handler = QStringLiteral("100001");
    const QString receipt = saveRegistration(receiptKind(), reg, prompt);
    ASSERT_FALSE(receipt.isEmpty());
    ASSERT_TRUE(auditRegistration(receiptKind(), receipt));

    settlePeriod(today(), today());
    ASSERT_TRUE(
        getScalar(QStringLiteral("select gl_djh from jxc_lsxsd where gl_djh=?"), {sale}).isEmpty());

    EXPECT_GT(takeWindowNumber(kind, QString(), today()), sale);
    // The day is settled: a registration of it is refused, and the next number of its kind
    // is a new one.
    EXPECT_EQ(saveRegistration(receiptKind(), reg, prompt), QString());
    EXPECT_GT(
        takeDocNo({QStringLiteral("jxc_ysyfk")}, receiptKind().prefix, today(), DocNoState::Saved),
        receipt);
}
