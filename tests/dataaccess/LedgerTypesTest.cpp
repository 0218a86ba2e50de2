// The table of ledger types is sound, and the movement figures it gives count each type's rows
// as the books take them.

#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/LedgerMovements.h"
#include "dataaccess/LedgerTypes.h"

#include <QSqlRecord>

namespace {

// A type's faces follow one another, their signs disjoint and covering every sign, so that
// every row of a known type has exactly one meaning.
TEST(LedgerTypesTableTest, EveryTypeHasOneMeaningForEachSign) {
    QStringList seen;
    QString current;
    std::uint8_t covered = 0;
    const auto close = [&] {
        if (!current.isEmpty()) {
            EXPECT_EQ(covered, LedgerTypes::AnySign) << current.toStdString();
        }
    };
    for (const LedgerTypes::Face& f : LedgerTypes::faces()) {
        const QString flag = QLatin1String(f.flag);
        if (flag != current) {
            close();
            EXPECT_FALSE(seen.contains(flag)) << "faces of " << f.flag << " apart";
            seen << flag;
            current = flag;
            covered = 0;
        }
        EXPECT_EQ(covered & f.signs, 0) << f.flag;
        covered |= f.signs;
    }
    close();
    EXPECT_EQ(LedgerTypes::flags(), seen);
}

// One row and what the movement figures count of it: rows, received and issued quantity and
// amount, the amounts at cost, and whether the detail counts it otherwise.
struct FigureCase {
    const char* flag;
    double qty, amount, cost;
    double counted, rq, rz, iq, iz, rzc, izc, differs;
};

// clang-format off
const FigureCase kFigureCases[] = {
    // flag  qty  amount cost   n  rq rz iq iz rzc izc an
    {"xs",    5,  10,    6,     1, 0, 0, 5, 10, 0, 6, 0},
    {"xs",   -2,  -4,   -3,     1, 2, 4, 0, 0,  3, 0, 0},
    {"xs",    0,   1,    0,     1, 0, 0, 0, 0,  0, 0, 1},
    {"xt",   -2,  -4,   -3,     1, 2, 4, 0, 0,  3, 0, 0},
    {"cj",    5,  10,    0,     1, 5, 10, 0, 0, 10, 0, 0},
    {"ct",   -5, -10,    0,     1, 0, 0, 5, 10, 0, 10, 0},
    {"sc",    5,  10,    0,     1, 5, 10, 0, 0, 10, 0, 0},
    {"st",   -5, -10,    0,     1, 0, 0, 5, 10, 0, 10, 0},
    {"ly",    5,  10,    0,     1, 0, 0, 5, 10, 0, 10, 0},
    {"lt",   -5, -10,    0,     1, 5, 10, 0, 0, 10, 0, 0},
    {"db",    5,  10,    0,     1, 5, 10, 0, 0, 10, 0, 0},
    {"db",   -5, -10,    0,     1, 0, 0, 5, 10, 0, 10, 0},
    {"db",    0,   0,    0,     1, 0, 0, 0, 0,  0, 0, 1},
    {"pd",   -3,  -6,    0,     1, -3, -6, 0, 0, -6, 0, 0},
    {"bs",   -5, -10,    0,     1, 0, 0, 5, 10, 0, 10, 0},
    {"by",    5,  10,    0,     1, 5, 10, 0, 0, 10, 0, 0},
    {"qc",    5,  10,    0,     1, 5, 10, 0, 0, 10, 0, 0},
    {"qc",    0,   0,    0,     1, 0, 0, 0, 0,  0, 0, 1},
    // The average-cost edit revalues: counted on neither side (and shown on neither).
    {"tj",    0,  -7,    0,     1, 0, 0, 0, 0,  0, 0, 0},
    // A type no table entry names counts nothing (no writer stores one).
    {"zz",    5,  10,    0,     0, 0, 0, 0, 0,  0, 0, 0},
};
// clang-format on

class LedgerFiguresTest : public AccountSetTest,
                          public ::testing::WithParamInterface<FigureCase> {};

TEST_P(LedgerFiguresTest, TheFiguresCountTheRowAsItsTypeSays) {
    using namespace LedgerMovements;
    const FigureCase& c = GetParam();
    const QStringList terms{kCountedRow,         kReceivedQty,  kReceivedAmount,
                            kIssuedQty,          kIssuedAmount, kReceivedAmountAtCost,
                            kIssuedAmountAtCost, kDetailDiffers};
    const QList<QSqlRecord> r = selectRecords(
        QStringLiteral("select %1 from (select cast(? as varchar(8)) as gl_flag,cast(? as "
                       "numeric(28,6)) as gl_sl,cast(? as numeric(28,6)) as gl_zje,cast(? as "
                       "numeric(28,6)) as gl_zcb,'甲' as g_name) t")
            .arg(terms.join(QLatin1Char(','))),
        {QString::fromLatin1(c.flag), c.qty, c.amount, c.cost});
    const double expected[] = {c.counted, c.rq, c.rz, c.iq, c.iz, c.rzc, c.izc, c.differs};
    for (int i = 0; i < terms.size(); ++i)
        EXPECT_EQ(r.first().value(i).toDouble(), expected[i]) << c.flag << " figure " << i;
}

INSTANTIATE_TEST_SUITE_P(EveryType, LedgerFiguresTest, ::testing::ValuesIn(kFigureCases));

} // namespace
