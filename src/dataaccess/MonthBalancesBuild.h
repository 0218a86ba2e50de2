#pragma once

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <functional>

// How the month-end balances (MonthBalances.h) are made and read: the statements that build a
// month's figures, seek a walked pair's again and select them, on a connection of the calling
// thread. MonthBalances runs them on the working connection, BalanceBuilder on the background
// thread's. Every routine joins the caller's transaction.
//
// Every routine here may run on a thread aside. Those that only make values and text (dayText to
// eachTotal, keptSql to carriedBackSql) run in a report's reading aside too, through
// MonthBalances::balancesBeforeParts. Those that run statements (Runner, keptMonths to
// repairWalkedPairs) run on the connection their Runner was made with, in that connection's own
// thread: the background thread's build steps (BalanceBuilder) or the window's
// (MonthBalances::buildRecent).
namespace MonthBalancesBuild {

// Statements on one connection of the calling thread, each prepared once for the runner's
// life. A statement that finds the database locked by another connection, or changed since its
// transaction began reading, raises DbError of the kind Busy without writing the error log:
// the background builder tries again later. With `stopped`, a statement is not started once it
// answers true: it raises DbError without writing the error log, as an interrupted one does.
// May run on a thread aside: made and used in the connection's own thread (the background
// thread's for a build step); `stopped` is asked there.
class Runner {
public:
    explicit Runner(const QString& connection, std::function<bool()> stopped = {})
        : m_connection(connection), m_stopped(std::move(stopped)) {}
    const QString& connection() const { return m_connection; }
    int exec(const QString& sql, const QVariantList& binds = {});
    // The first column of the first row as text; empty when there is none or it is null.
    QString scalar(const QString& sql, const QVariantList& binds = {});
    QList<QSqlRecord> select(const QString& sql, const QVariantList& binds = {});

private:
    QSqlQuery& run(const QString& sql, const QVariantList& binds);
    QString m_connection;
    std::function<bool()> m_stopped;
    QHash<QString, QSqlQuery> m_prepared;
};

// These four, the totals' helpers below and the selects keptSql to carriedBackSql may run on a
// thread aside: they only make values and text.
QString dayText(const QDate& d);
QDate firstOfMonth(const QDate& d);
// "yyyy-MM" of a month and back.
QString monthKey(const QDate& monthStart);
QDate monthStart(const QString& ny);
// The balances after every ledger row, kept as those of a month that ends after any date the
// ledger holds: the periods that end today or later take their closing from here.
inline const QDate kLatest(9999, 11, 1);
inline const QString kLatestKey = QStringLiteral("9999-11");

// A pair's running figures: kc and kczje (the balance after its last row), then the totals of
// its rows since the ledger's first (see LedgerMovements): n rows counted, rq and rz received,
// iq and iz issued (quantity and amount), rzc and izc the amounts at cost, an the rows the
// movement detail counts otherwise.
inline const QStringList kTotals = {
    QStringLiteral("n"),  QStringLiteral("rq"),  QStringLiteral("rz"),  QStringLiteral("iq"),
    QStringLiteral("iz"), QStringLiteral("rzc"), QStringLiteral("izc"), QStringLiteral("an")};
inline const QString kFigures = QStringLiteral("kc,kczje,") + kTotals.join(QLatin1Char(','));
// Each total's term over one ledger row (its columns without alias), in kTotals' order.
const QStringList& totalTerms();
// "total(<its row's term>) as <total>" for each total.
QString totalsOfRows();
// "<expression of each total>" for each total, `pattern` with %1 for its name (such as
// "coalesce(k.%1,0)+p.%1"), joined by commas.
QString eachTotal(const QString& pattern);

// Appends its values to `binds` and answers a select of goods numbers.
using GoodsSelect = std::function<QString(QVariantList& binds)>;

// g_sn, ck_sn and the figures kept for the month `ny`; with `goods`, of those goods' pairs.
QString keptSql(const QString& ny, QVariantList& binds, const GoodsSelect& goods = {});

// Whether a carried month adds up the totals of its rows, or keeps those it carries (a report
// that needs only the balances).
enum class Totals { Added, Carried };
// g_sn, ck_sn and the figures of every pair: those kept for the month `ny` (none where `ny` is
// empty) carried over the ledger rows dated in [from, to). With `goods`, only their pairs.
QString carriedSql(const QString& ny, const QDate& from, const QDate& to, QVariantList& binds,
                   Totals totals = Totals::Added, const GoodsSelect& goods = {});

// kc and kczje of the pair `pair` (an alias with g_sn and ck_sn): the running balance of its
// last ledger row dated before `bound`, null without one; each sought by the ledger's key.
QString balanceBefore(const QString& pair, const QDate& bound, QVariantList& binds);
// The balances before `from` (the totals 0) from those kept for `ny`, a month ending after it
// (or after every row), and the ledger rows dated from `from` up to `until` (invalid: any
// later): a pair with such rows at its last row before `from`.
QString carriedBackSql(const QString& ny, const QDate& from, const QDate& until,
                       QVariantList& binds, const GoodsSelect& goods = {});
// The months whose figures are complete ("yyyy-MM", the latest as kLatestKey), in order. May
// run on a thread aside (the background build).
QStringList keptMonths(Runner& db);
// The date of the ledger's first row, "" when it has none. May run on a thread aside (the
// background build).
QString firstRowDate(Runner& db);

// The figures of the month starting on `start` into the table `into` (jxc_kcye, or a scratch
// table of its columns): from those kept for the month `previous` (or none, where nothing is
// before the month or `previous` is empty and the month starts on or before the first row) and
// the month's rows, else straight from the ledger. May run on a thread aside (the background
// build).
enum class From { Previous, Ledger };
void buildMonth(Runner& db, const QString& into, const QDate& start, From from,
                const QString& previous = {});
// The figures after every row into `into`, from those kept for the month starting on `start`
// and the rows after it. May run on a thread aside (the background build).
void buildLatest(Runner& db, const QString& into, const QDate& start);
// The connection's scratch table of jxc_kcye's columns, emptied: its name. May run on a thread
// aside (the background build).
QString scratchTable(Runner& db);
// Replaces the figures of the month `ny` by the rows of `from` (a scratch table) and marks the
// month complete. May run on a thread aside (the background build).
void keepMonth(Runner& db, const QString& ny, const QString& from);

// Seeks again the figures of the pairs walked since they were last sought, in every kept month
// from the month the walk started in on, and forgets the walks: read first, written at the end.
// After walks of very many pairs the kept months from the earliest walk on are forgotten
// instead. Answers whether there were walks. `beforeWriting` is called between the two. May run
// on a thread aside (the background build), where `beforeWriting` runs too.
bool repairWalkedPairs(Runner& db, const std::function<void()>& beforeWriting = {});

} // namespace MonthBalancesBuild
