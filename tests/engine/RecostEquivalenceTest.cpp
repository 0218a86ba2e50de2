#include "PostingTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Recost.h"
#include "engine/RecostStep.h"
#include "engine/Unposting.h"

#include <QDate>
#include <QSqlRecord>
#include <algorithm>
#include <numeric>
#include <random>

namespace {

const QString kWarehouse = QStringLiteral("100001");

// The re-costing walk checked against the plain one: a walk from the first row of a goods
// item that steps every row through recostRow and compares what each row holds.
class RecostEquivalenceTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        usePlainLedgerParameters();
        paraAllowNegativeStock = QStringLiteral("True");
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
    }

    // The rows of one goods item whose running columns, cost or sale line cost differ from
    // the plain walk's, at most ten of them, and the stock row's cost when it differs from the
    // walk's last average.
    static QStringList plainWalkDifferences(const QString& goods) {
        const RecostRules rules(qtyDecimals, amountDecimals, amountDecimals, false);
        RunningState state;
        state.average =
            getScalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {goods})
                .toDouble();
        QStringList out;
        const QList<QSqlRecord> rows = selectRecords(
            QStringLiteral("select l.id,l.gl_flag,l.gl_sl,l.gl_zje,l.gl_dj,l.gl_sqsl,l.gl_sqje,"
                           "l.gl_pjjj,l.gl_kc,l.gl_kczje,l.gl_cbj,l.gl_zcb,l.gl_lr,"
                           "coalesce(s.ls_cbj,r.th_cbj) from jxc_goodslist l "
                           "left join jxc_lsxssp s on l.gl_flag='xs' and s.gl_djh=l.gl_djh and "
                           "s.g_sn=l.g_sn left join jxc_xsthsp r on l.gl_flag='xt' and "
                           "r.gl_djh=l.gl_djh and r.g_sn=l.g_sn where l.g_sn=? and l.ck_sn=? "
                           "order by l.gl_kdrq,l.id"),
            {goods, kWarehouse});
        for (const QSqlRecord& r : rows) {
            const double qty = r.value(2).toDouble();
            const LedgerMove move{moveKind(r.value(1).toString(), qty), qty, r.value(3).toDouble(),
                                  r.value(4).toDouble()};
            const std::optional<RowRecost> step = recostRow(state, move, rules);
            if (!step)
                return out << QStringLiteral("row %1: out of stock range").arg(r.value(0).toInt());
            QList<double> expected{step->qtyBefore, step->valueBefore, step->average, step->qty,
                                   step->value};
            if (step->costed)
                expected << step->unitCost << step->totalCost << step->profit;
            QList<double> held;
            for (int i = 5; i < 5 + expected.size(); ++i)
                held << r.value(i).toDouble();
            // A sale's document line carries its cost as well.
            const bool lineDiffers =
                step->costed && !r.value(13).isNull() && r.value(13).toDouble() != step->unitCost;
            if ((held != expected || lineDiffers) && out.size() < 10)
                out << QStringLiteral("row %1 %2: %3 held, %4 walked")
                           .arg(r.value(0).toString(), r.value(1).toString(), texts(held),
                                texts(expected));
        }
        const double stockCost =
            getScalar(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"),
                      {goods, kWarehouse})
                .toDouble();
        if (!rows.isEmpty() && stockCost != state.average)
            out << QStringLiteral("kc_cbj %1, walked %2").arg(stockCost).arg(state.average);
        return out;
    }

    static QString texts(const QList<double>& values) {
        QStringList t;
        for (double v : values)
            t << QString::number(v, 'g', 17);
        return t.join(QLatin1Char(' '));
    }

    // Every ledger row and sale line cost of one goods item in walk order, without ids and
    // document numbers.
    static QStringList books(const QString& goods) {
        return columnTexts(
            QStringLiteral("select l.gl_kdrq||' '||l.gl_flag||' '||l.gl_sl||' | '||l.gl_sqsl||' '||"
                           "l.gl_sqje||' '||l.gl_pjjj||' '||l.gl_kc||' '||l.gl_kczje||' | '||"
                           "coalesce(''||l.gl_cbj,'')||' '||coalesce(''||l.gl_zcb,'')||' '||"
                           "coalesce(''||l.gl_lr,'')||' | '||coalesce(s.ls_cbj||' '||s.ls_zcb,"
                           "r.th_cbj||' '||r.th_zcb,'') from jxc_goodslist l "
                           "left join jxc_lsxssp s on l.gl_flag='xs' and s.gl_djh=l.gl_djh and "
                           "s.g_sn=l.g_sn left join jxc_xsthsp r on l.gl_flag='xt' and "
                           "r.gl_djh=l.gl_djh and r.g_sn=l.g_sn where l.g_sn=? and l.ck_sn=? "
                           "order by l.gl_kdrq,l.id"),
            {goods, kWarehouse});
    }
};

// One document of the random history.
struct HistoryDoc {
    QString type; // CJ CT XS XT
    int day = 0;  // days after the first; every document has a day of its own
    QList<DocLine> lines;
};

// Receipts, purchase returns, sales and customer returns of goods 1..3 on distinct days, the
// first one a receipt of each goods item; prices with three decimals, so that averages and
// values round.
QList<HistoryDoc> randomHistory(std::mt19937& random, int count) {
    std::uniform_int_distribution<int> typeOf(0, 9), qtyOf(1, 30), priceOf(1000, 20000),
        goodsCount(1, 3);
    QList<HistoryDoc> docs;
    docs.append({QStringLiteral("CJ"), 0, {{"1", 40, 5.125}, {"2", 10, 12.5}, {"3", 25, 7.333}}});
    std::vector<int> days(size_t(count - 1));
    std::iota(days.begin(), days.end(), 1);
    std::shuffle(days.begin(), days.end(), random);
    for (int day : days) {
        const int t = typeOf(random);
        HistoryDoc doc;
        doc.type = t < 4   ? QStringLiteral("CJ")
                   : t < 5 ? QStringLiteral("CT")
                   : t < 9 ? QStringLiteral("XS")
                           : QStringLiteral("XT");
        doc.day = day;
        std::vector<int> goods{1, 2, 3};
        std::shuffle(goods.begin(), goods.end(), random);
        goods.resize(size_t(goodsCount(random)));
        for (int g : goods) {
            const double price = priceOf(random) / 1000.0;
            doc.lines.append(DocLine("", qtyOf(random), price, price * 0.8));
            doc.lines.last().goods = QString::number(g);
        }
        docs.append(doc);
    }
    return docs;
}

// A random history posted twice: in date order on goods G1..G3, where each posting's walk
// covers only its own rows, and in random order on goods H1..H3, where most postings are
// back-dated and some documents are posted, un-audited and posted again. Both books are the
// plain walk's, row for row.
TEST_F(RecostEquivalenceTest, BackDatedPostingsLeaveTheBooksOfPostingInDateOrder) {
    for (const char* sn : {"H1", "H2", "H3"})
        addGoods(QString::fromLatin1(sn));
    std::mt19937 random(19);
    const QList<HistoryDoc> history = randomHistory(random, 160);
    const QDate first(2024, 1, 1);
    const auto enter = [&](const HistoryDoc& doc, const QString& prefix) {
        QList<DocLine> lines = doc.lines;
        for (DocLine& l : lines)
            l.goods = prefix + l.goods;
        const QString number =
            doc.type + prefix + QStringLiteral("%1").arg(doc.day, 4, 10, QLatin1Char('0'));
        post(doc.type, number, {first.addDays(doc.day).toString(Qt::ISODate)}, lines);
        return number;
    };
    // An un-audited document audited again, as its window does it.
    const auto repost = [](const QString& type, const QString& number) {
        const QString header = type == u"CJ"   ? QStringLiteral("jxc_jhd set j_status")
                               : type == u"CT" ? QStringLiteral("jxc_thd set th_status")
                               : type == u"XS" ? QStringLiteral("jxc_lsxsd set ls_status")
                                               : QStringLiteral("jxc_xsthd set th_status");
        execSql(QStringLiteral("update %1=1 where gl_djh=?").arg(header), {number});
        postAudited(type, number);
    };

    QList<HistoryDoc> inOrder = history;
    std::sort(inOrder.begin(), inOrder.end(),
              [](const HistoryDoc& a, const HistoryDoc& b) { return a.day < b.day; });
    for (const HistoryDoc& doc : inOrder)
        enter(doc, QStringLiteral("G"));

    // The opening receipt first, then the rest as they come; every fifth document is
    // un-audited after the next one is posted, and audited again at the end.
    QList<QPair<QString, QString>> undone; // type, number
    for (int i = 0; i < history.size(); ++i) {
        const QString number = enter(history[i], QStringLiteral("H"));
        if (i % 5 == 1 && !undone.isEmpty()) {
            ASSERT_EQ(unpostDocument(undone.last().second, prompt, UnpostQuestion::Skip),
                      UnpostOutcome::Unposted)
                << prompt.last().toStdString();
        }
        if (i % 5 == 0 && i > 0)
            undone.append({history[i].type, number});
    }
    std::shuffle(undone.begin(), undone.end(), random);
    for (const auto& [type, number] : undone)
        repost(type, number);

    for (int g = 1; g <= 3; ++g) {
        const QString plain = QStringLiteral("G%1").arg(g);
        const QString backDated = QStringLiteral("H%1").arg(g);
        SCOPED_TRACE(backDated.toStdString());
        EXPECT_EQ(plainWalkDifferences(plain), QStringList());
        EXPECT_EQ(plainWalkDifferences(backDated), QStringList());
        EXPECT_EQ(books(backDated), books(plain));
        EXPECT_EQ(stockOf(backDated), stockOf(plain));
    }
}

// One goods item with more rows than the walk reads at once (about 25 a day): a walk from the
// first row, a back-dated row among the rows of its day, and a row left out just before it is
// deleted (as un-auditing does) each leave the plain walk's books.
TEST_F(RecostEquivalenceTest, WalksOverManyBatchesLeaveThePlainWalksBooks) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> typeOf(0, 9), qtyOf(1, 40), priceOf(1000, 20000);
    const QDate first(2024, 1, 1);
    const auto dayText = [&](int day) { return first.addDays(day).toString(Qt::ISODate); };
    const auto addRow = [](const QString& flag, const QString& date, double qty, double price) {
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,"
                               "gl_sl,gl_zje,gl_dj,gl_kc,gl_pjjj,gl_kczje,gl_sqsl,gl_sqje) "
                               "values (?,?,?,'G1',?,?,?,?,0,0,0,0,0)"),
                {flag, flag.toUpper() + date, date, kWarehouse, qty, qty * price, price});
    };
    {
        Transaction tx;
        for (int i = 0; i < 10000; ++i) {
            const int t = typeOf(random);
            const double qty = qtyOf(random);
            const double price = priceOf(random) / 1000.0;
            // Signs as the postings write them: returns carry negative quantities.
            if (t < 4)
                addRow(QStringLiteral("cj"), dayText(i / 25), qty, price);
            else if (t < 5)
                addRow(QStringLiteral("ct"), dayText(i / 25), -qty, price);
            else if (t < 8)
                addRow(QStringLiteral("xs"), dayText(i / 25), qty, price);
            else if (t < 9)
                addRow(QStringLiteral("xt"), dayText(i / 25), -qty, price);
            else
                addRow(QStringLiteral("ly"), dayText(i / 25), qty, price);
        }
        tx.commit();
    }
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values "
                           "('G1',?,0,0,0)"),
            {kWarehouse});

    recostGoodsLedger(QStringLiteral("G1"), kWarehouse, QString());
    EXPECT_EQ(plainWalkDifferences(QStringLiteral("G1")), QStringList());

    addRow(QStringLiteral("cj"), dayText(2), 500, 3.217);
    recostGoodsLedger(QStringLiteral("G1"), kWarehouse, dayText(2));
    EXPECT_EQ(plainWalkDifferences(QStringLiteral("G1")), QStringList());

    const QString leftOut = getScalar(
        QStringLiteral("select min(id) from jxc_goodslist where gl_kdrq=? and gl_flag='cj'"),
        {dayText(3)});
    recostGoodsLedger(QStringLiteral("G1"), kWarehouse, dayText(3), leftOut);
    execSql(QStringLiteral("delete from jxc_goodslist where id=?"), {leftOut.toLongLong()});
    EXPECT_EQ(plainWalkDifferences(QStringLiteral("G1")), QStringList());
}

} // namespace
