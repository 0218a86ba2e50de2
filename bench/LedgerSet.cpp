/*
 * Builds a synthetic account set for benchmarks: it deletes the database files under the given
 * home, recreates them, and fills jxc.db through a raw SQLite connection inside one transaction.
 * The data is a seeded, day-by-day stream of purchase receipts, sales and stock documents. Each
 * line is stepped through the re-costing step against a running state kept per goods item and
 * warehouse, so every ledger row carries the quantity, value and average it would have after its
 * audit. Supplier and customer balances build up alongside, and master rows are written last from
 * the totals the documents left. Staged ledger and sale-line rows are copied sorted into their
 * real tables, and the dropped indexes are rebuilt. Small helpers follow that give the bench
 * numbering scheme, a yes-answering prompt, an SQL filter and process memory figures.
 */
#include "LedgerSet.h"

#include "dataaccess/AccountSetFiles.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "engine/LedgerNumbers.h"
#include "engine/RecostStep.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QByteArray>
#include <QFile>
#include <QScopeGuard>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <random>
#include <sqlite3.h>

namespace {

// The decimals of a new account set.
constexpr int kQtyDecimals = 2;
constexpr int kAmountDecimals = 2;

// Amounts rounded to the fen read back from their shortest text unchanged, so they need no
// further trip through text before they are stored.
double money(double x) {
    return roundTo(x, kAmountDecimals);
}

// A prepared statement on a raw connection: the generator writes a million rows, so it
// binds and steps without the data module in between.
class Statement {
public:
    // Throws DbError with SQLite's message and the SQL text when preparing fails, so a bad
    // statement stops the generator at construction rather than at its first row.
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail(sql);
    }
    // Copying is deleted so that exactly one object finalizes each prepared statement.
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Each operator<< binds the next placeholder in order, starting at 1, so a row's values must
    // be streamed in exactly the order of the question marks in the SQL.
    Statement& operator<<(double v) {
        sqlite3_bind_double(m_stmt, ++m_index, v);
        return *this;
    }
    // Plain ints are bound as 64-bit integers, the same as qint64.
    Statement& operator<<(int v) {
        sqlite3_bind_int64(m_stmt, ++m_index, v);
        return *this;
    }
    // Binds SQL NULL to the next placeholder; the ledger uses it for an id2 that points at no
    // document line.
    Statement& null() {
        sqlite3_bind_null(m_stmt, ++m_index);
        return *this;
    }
    Statement& operator<<(qint64 v) {
        sqlite3_bind_int64(m_stmt, ++m_index, v);
        return *this;
    }
    Statement& operator<<(const QString& v) {
        const QByteArray utf8 = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text, which is needed because
        // utf8 is destroyed when this operator returns.
        sqlite3_bind_text(m_stmt, ++m_index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Any result but SQLITE_DONE throws, so these statements must not return rows. The reset and
    // the zeroed index let the next row bind from placeholder 1 again, with no re-prepare.
    void run() {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            fail(sqlite3_sql(m_stmt));
        sqlite3_reset(m_stmt);
        m_index = 0;
    }

private:
    [[noreturn]] void fail(const char* sql) {
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral("\n") +
                      QString::fromUtf8(sql));
    }
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    // The number of the last placeholder bound in the current row.
    int m_index = 0;
};

// Runs one or more statements with no result callback. On failure it frees SQLite's message and
// throws it together with the SQL; a null message becomes an empty line.
void exec(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        throw DbError(text + QStringLiteral("\n") + sql);
    }
}

// Collects the CREATE INDEX text of every index that has one. Indexes SQLite makes for unique and
// primary-key constraints have NULL sql and are excluded, so only explicitly created indexes are
// dropped and rebuilt.
QStringList indexStatements(sqlite3* db) {
    QStringList out;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "select sql from sqlite_master where type='index' and sql is not null",
                       -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return out;
}

// The running state of one goods item in one warehouse, kept by the re-costing step.
struct Stock {
    RunningState state;
    // Total quantity sold from this pair over the whole run; it becomes kc_xssl of the stock row.
    double sold = 0;
    // Set once any row touches the pair. Only used pairs get a jxc_kcsp row at the end.
    bool used = false;
};

struct Goods {
    QString sn, name;
    double basePrice = 0;
    double lastPurchasePrice = 0;
    QString supplier;
    // Line counts written to the goods master as its purchase and sale counts.
    int purchaseLines = 0, salesLines = 0;
};

} // namespace

// Goods index 0 becomes "10000001" and index 41 becomes "10000042", so numbers follow the index in
// the goods vector.
QString benchGoodsSn(int i) {
    return QString::number(10000001 + i);
}

// Warehouse index 0 becomes "100001". Suppliers, customers and employees are numbered the same way
// inline.
QString benchWarehouseSn(int w) {
    return QString::number(100001 + w);
}

LedgerSetInfo generateLedgerSet(const QString& home, const LedgerSetShape& shape) {
    // The data-access calls below resolve database paths from this environment variable, so it
    // must be set before databasePath is used.
    qputenv("JXC_HOME", home.toUtf8());
    // Removes each database together with its WAL and shared-memory files, so no journal from an
    // earlier set can be replayed into the fresh files.
    for (const QString& f : {QStringLiteral("jxc.db"), QStringLiteral("codeinfo.db")})
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(databasePath(f + suffix));
    ensureBuiltInDatabases();

    sqlite3* db = nullptr;
    if (sqlite3_open(databasePath(QStringLiteral("jxc.db")).toUtf8().constData(), &db) != SQLITE_OK)
        throw DbError(QStringLiteral("无法打开数据库文件 jxc.db"));
    // Declared before every Statement, so on normal return or any throw the statements are
    // finalized first and the connection is closed after them.
    const auto closeDb = qScopeGuard([db] { sqlite3_close(db); });
    exec(db, QStringLiteral("pragma journal_mode=delete"));
    // With synchronous off SQLite does not wait for each write to reach the disk; the set is
    // regenerated rather than recovered if the run dies.
    exec(db, QStringLiteral("pragma synchronous=off"));
    // A negative cache_size is in KiB, so this asks for 262144 KiB, that is 256 MiB of page cache.
    exec(db, QStringLiteral("pragma cache_size=-262144"));
    // Rows go in faster without indexes; they are built once at the end.
    const QStringList indexes = indexStatements(db);
    // One transaction spans the index drops, every insert and the rebuilt indexes, and it is
    // committed only at the end.
    exec(db, QStringLiteral("begin"));
    for (const QString& sql : indexes) {
        // The index name is taken as the text between the first pair of double quotes, so this
        // depends on the stored CREATE INDEX text quoting the name.
        const QString name = sql.section(QLatin1Char('"'), 1, 1);
        exec(db, QStringLiteral("drop index \"%1\"").arg(name));
    }

    const RecostRules rules(kQtyDecimals, kAmountDecimals, kAmountDecimals, false);
    // The seed is the only source of randomness, so the same shape and seed give the same draws
    // with the same standard library.
    std::mt19937 rng(shape.seed);
    // Both bounds are inclusive: uniform(1, 3) yields 1, 2 or 3.
    const auto uniform = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    const auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };

    QVector<Goods> goods(shape.goods);
    for (int i = 0; i < shape.goods; ++i) {
        goods[i].sn = benchGoodsSn(i);
        goods[i].name = QStringLiteral("商品%1").arg(i + 1);
        // Base prices range over whole fen from 1.00 to 200.00.
        goods[i].basePrice = uniform(100, 20000) / 100.0;
    }
    QStringList warehouseNames;
    for (int w = 0; w < shape.warehouses; ++w)
        warehouseNames << (w == 0 ? QStringLiteral("主仓库") : QStringLiteral("仓库%1").arg(w + 1));
    QStringList supplierNames, customerNames, customerAddresses;
    for (int s = 0; s < shape.suppliers; ++s)
        supplierNames << (s == 0 ? QStringLiteral("普通供货商")
                                 : QStringLiteral("供货商%1").arg(s + 1));
    for (int c = 0; c < shape.customers; ++c) {
        customerNames << (c == 0 ? QStringLiteral("普通客户")
                                 : QStringLiteral("客户%1").arg(c + 1));
        // Customer 0 has an empty address, which is also what its sale ledger rows carry.
        customerAddresses << (c == 0 ? QString() : QStringLiteral("地址%1号").arg(c + 1));
    }
    const int employees = 10;
    const QString firstEmployee = QStringLiteral("默认员工");

    // One running state per goods item and warehouse, addressed as g * warehouses + w.
    QVector<Stock> stock(shape.goods * shape.warehouses);
    QVector<double> supplierBalance(shape.suppliers), customerBalance(shape.customers);

    // The ledger rows go into a plain table in id order first, and into the ledger (kept in
    // goods, warehouse and date order) in one sorted pass at the end.
    exec(db, QStringLiteral("create table gl_stage as select * from jxc_goodslist where 0"));
    // The 'where 0' copy gives gl_stage the columns of jxc_goodslist with no rows. Ids are bound
    // explicitly, so they survive the sorted copy at the end.
    Statement ledger(db,
                     "insert into gl_stage (id,gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,"
                     "dw_name,gg_name,color_name,gl_dj,gl_sl,gl_zje,gl_lr,gl_cbj,gl_zcb,a_name,"
                     "ghs_sn,ghs_name,gl_sysl,gl_fdmc,gl_dqkc,gl_note,gl_kc,gl_kczje,gl_pjjj,"
                     "gl_checker,gl_chkrq,gl_sqsl,gl_sqje,t_ph,ck_sn,ck_name,u_name,id2) values "
                     "(?,?,?,?,?,?,?,'个','','',?,?,?,?,?,?,'admin',?,?,?,?,0,'',?,?,?,'admin',"
                     "?,?,?,'',?,?,?,?)");
    // Pre-incremented before each ledger row, so ledger ids run 1, 2, 3 … in the order the rows
    // are generated.
    int ledgerId = 0;
    Statement receiptHeader(db, "insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,"
                                "u_sn,j_note,a_name,j_status,j_checker,j_chkrq,j_yhje,j_jsfs) "
                                "values (?,?,?,?,?,?,?,'','admin',1,'admin',?,0,?)");
    Statement receiptLine(db, "insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name,t_ph) "
                              "values (?,?,?,?,?,'admin','')");
    Statement saleHeader(db, "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,"
                             "u_sn,ls_note,a_name,ls_status,ls_checker,ls_chkrq,ls_jsfs,ls_yhje) "
                             "values (?,?,?,?,?,?,?,'','admin',1,'admin',?,?,0)");
    // Sale lines likewise: in id order first, by goods item and document at the end.
    exec(db, QStringLiteral("create table ls_stage as select * from jxc_lsxssp where 0"));
    Statement saleLine(db, "insert into ls_stage (id,gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_cbj,"
                           "ls_zcb,a_name,ls_dzl,t_ph,t_zp) values (?,?,?,?,?,?,?,?,'admin',1,'',"
                           "'')");
    int saleLineId = 0;
    Statement party(db, "insert into jxc_ysyfk (gl_djh,k_rq,k_type,k_ghskh,k_djlx,k_djtxt,k_yfje,"
                        "k_sfje,k_yhje,k_qcje,k_ljje,k_fkfs,k_note,k_flag,a_name,u_sn) values "
                        "(?,?,?,?,?,?,?,?,0,0,?,'','',1,'admin',?)");

    // The stock documents: losses, requisitions, transfers and stocktakes, each line valued at
    // the cost of the day as their audits value them.
    Statement lossHeader(db,
                         "insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_status,bs_checker,"
                         "bs_chkrq,u_sn,bs_note,a_name) values (?,?,?,1,'admin',?,?,'','admin')");
    Statement lossLine(db, "insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje,bs_note,a_name) "
                           "values (?,?,?,?,?,'','admin')");
    Statement requisitionHeader(db, "insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,ly_rq,ly_sl,ly_zje,"
                                    "ly_checker,ly_chkrq,ly_status,u_sn,ly_note,ly_flag,a_name) "
                                    "values (?,?,?,?,?,?,'admin',?,1,?,'',1,'admin')");
    Statement requisitionLine(db, "insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_hhsl,ly_qxsl,ly_dj,"
                                  "ly_zje,ly_flag,gl_djh2,a_name,t_ph) values (?,?,?,0,0,?,?,1,'',"
                                  "'admin','')");
    Statement transferHeader(db, "insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,db_status,"
                                 "db_checker,db_chkrq,u_sn,db_note,a_name) values "
                                 "(?,?,?,?,1,'admin',?,?,'','admin')");
    Statement transferLine(db, "insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_sj,db_zje,a_name,"
                               "t_ph) values (?,?,?,?,?,?,'admin','')");
    Statement stocktakeHeader(db, "insert into jxc_kcpd (gl_djh,pd_sl,kc_sl,pd_rq,pd_note,"
                                  "pd_status,pd_checker,pd_chkrq,ck_sn,u_sn,a_name) values "
                                  "(?,?,?,?,'',1,'admin',?,?,?,'admin')");
    Statement stocktakeLine(db, "insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,pd_dj,pd_zje,kc_sl,"
                                "kc_zsl,a_name) values (?,?,?,?,?,?,?,'admin')");
    const QStringList departments{QStringLiteral("100001"), QStringLiteral("100002"),
                                  QStringLiteral("100003")};
    const QStringList departmentNames{QStringLiteral("默认部门"), QStringLiteral("生产部"),
                                      QStringLiteral("设备部")};
    enum class StockDoc { Loss, Requisition, Transfer, Stocktake };
    // Writes one stock document of the warehouse dated `dateText` with at most `most` ledger
    // rows; answers the rows written (none when the warehouse holds too little).
    const auto stockDocument = [&](StockDoc kind, int warehouse, const QString& dateText,
                                   const QString& docNo, const QString& handler,
                                   const QString& handlerName, qint64 most) -> qint64 {
        // A transfer line writes two ledger rows, one out and one in, so the row budget is halved
        // for it.
        const int perLine = kind == StockDoc::Transfer ? 2 : 1;
        if (kind == StockDoc::Transfer && shape.warehouses < 2)
            return 0;
        // The line count is capped by the rows left. With most = 1 a transfer gets 0 lines, picks
        // nothing and returns 0.
        const int lines =
            int(std::min<qint64>(most / perLine, kind == StockDoc::Stocktake ? uniform(20, 40)
                                                 : kind == StockDoc::Loss    ? uniform(1, 6)
                                                                             : uniform(4, 12)));
        // Adding 1 to warehouses−1 and wrapping never lands on the source. With 3 warehouses,
        // source 2 and a draw of 2, the inbound warehouse is (2+2)%3 = 1.
        const int inbound = (warehouse + uniform(1, shape.warehouses - 1)) % shape.warehouses;
        const int department = uniform(0, int(departments.size()) - 1);
        // Goods the warehouse holds, picked as a sale picks them. No stocktake counts the busy
        // item, so that a sale of it dated on the first day may still be audited.
        QVector<int> picked;
        // Only goods with at least 8 on hand qualify. Each document deducts at most 6 from one
        // item, and a stocktake deducts at most 3, so no document drives a pair below zero.
        // Picking gives up after 40 draws per wanted line, so a bare warehouse may yield fewer
        // lines or none.
        for (int tries = 0; picked.size() < lines && tries < lines * 40; ++tries) {
            const int g = uniform(0, shape.goods - 1);
            if (kind == StockDoc::Stocktake && shape.hotGoodsRows > 0 && g == 0 && warehouse == 0)
                continue;
            if (stock[g * shape.warehouses + warehouse].state.qty >= 8 && !picked.contains(g))
                picked.append(g);
        }
        if (picked.isEmpty())
            return 0;
        const QString ck = benchWarehouseSn(warehouse);
        const QString ckIn = benchWarehouseSn(inbound);
        double totalQty = 0, totalAmount = 0, totalBook = 0;
        // One ledger row of the goods item in warehouse w as its audit leaves it, stepped
        // through the pair's running state: flag, quantity (as the ledger holds it), the price
        // and amount it was entered at. A row that takes stock out at its cost (a loss, a
        // requisition, a transfer's outbound row) takes its share of the value on hand, at the
        // average shown before it.
        struct Booked {
            RowRecost row;
            double price = 0, amount = 0;
        };
        const auto step = [&](int g, int w, const QString& flag, double qty, double price,
                              double amount) {
            Stock& s = stock[g * shape.warehouses + w];
            s.used = true;
            LedgerMove move;
            move.kind = moveKind(QStringView(flag), qty);
            move.qty = qty;
            move.price = price;
            move.amount = amount;
            // recostRow advances the pair's running state in place, so rows must be stepped in the
            // order they are meant to stand in the ledger for that pair.
            Booked booked{*recostRow(s.state, move, rules), price, amount};
            if (booked.row.atAverage) {
                // A row taken out at average gets the re-costed unit cost as its price, or keeps
                // the given price when that cost is 0, and the re-costed amount replaces the one
                // passed in.
                booked.price = booked.row.cost != 0 ? booked.row.cost : price;
                booked.amount = booked.row.amountAtAverage;
            }
            return booked;
        };
        // Writes the row stepped: partner number and name, gl_sysl, the document line it
        // stands for (id2; 0 for none).
        const auto write = [&](int g, int w, const QString& flag, double qty, const Booked& b,
                               const QString& partner, const QString& partnerName, double shownQty,
                               qint64 line) {
            const Goods& item = goods[g];
            // The stream order follows the placeholders of the gl_stage insert; the three zeros
            // fill profit, unit cost and total cost, which stock documents do not carry.
            ledger << ++ledgerId << flag << docNo << dateText << item.sn << item.name << item.sn
                   << b.price << qty << b.amount << 0.0 << 0.0 << 0.0 << partner << partnerName
                   << shownQty << QString() << b.row.qty << b.row.value << b.row.average << dateText
                   << b.row.qtyBefore << b.row.valueBefore << benchWarehouseSn(w)
                   << warehouseNames[w] << handlerName;
            if (line != 0)
                ledger << line;
            else
                ledger.null();
            ledger.run();
        };
        for (const int g : picked) {
            const Goods& item = goods[g];
            const Stock& s = stock[g * shape.warehouses + warehouse];
            const double cost = s.state.average;
            if (kind == StockDoc::Loss) {
                const double qty = uniform(1, 3);
                const QString flag = QStringLiteral("bs");
                // The ledger row stores the loss as a negative quantity, while the loss line and
                // the shown quantity use the positive count.
                const Booked out = step(g, warehouse, flag, -qty, cost, money(-qty * cost));
                // out.amount is negative for a removal, so negating it stores the loss value as a
                // positive amount.
                lossLine << docNo << item.sn << qty << out.price << -out.amount;
                lossLine.run();
                write(g, warehouse, flag, -qty, out, {}, QStringLiteral("商品报损"), qty, 0);
            } else if (kind == StockDoc::Requisition) {
                const double qty = uniform(1, 6);
                const QString flag = QStringLiteral("ly");
                const Booked out = step(g, warehouse, flag, qty, cost, money(qty * cost));
                requisitionLine << docNo << item.sn << qty << out.price << out.amount;
                // The requisition line's rowid is read in the argument list of the following write
                // call, before write inserts the ledger row and moves last_insert_rowid on.
                requisitionLine.run();
                // The line is open for returns under its own id, as its audit leaves it.
                write(g, warehouse, flag, qty, out, departments[department],
                      departmentNames[department], qty, sqlite3_last_insert_rowid(db));
                totalQty += qty;
                totalAmount += out.amount;
            } else if (kind == StockDoc::Transfer) {
                const double qty = uniform(1, 6);
                const QString flag = QStringLiteral("db");
                // The outbound row takes the value out of its warehouse; the inbound row brings
                // exactly that value in. The inbound row is written first, as the audit writes
                // them.
                const Booked out = step(g, warehouse, flag, -qty, cost, money(-qty * cost));
                // The inbound step uses the outbound price and the negated outbound amount, so the
                // value leaving one warehouse is exactly the value entering the other.
                const Booked in = step(g, inbound, flag, qty, out.price, -out.amount);
                write(g, inbound, flag, qty, in, {}, QStringLiteral("调拨入库"), qty, 0);
                write(g, warehouse, flag, -qty, out, {}, QStringLiteral("调拨出库"), qty, 0);
                // The line's sale-price column is filled with the same 1.3 × base markup that
                // sales use.
                transferLine << docNo << item.sn << qty << out.price << money(item.basePrice * 1.3)
                             << -out.amount;
                transferLine.run();
            } else {
                // A third counted above the books, a third below, a third as they are.
                const double book = s.state.qty;
                // The offset is −1, 0 or +1 times 1 to 3, so for example a book of 20 with draws
                // −1 and 2 counts 18 and books money(−2 × cost). Picked items hold at least 8, so
                // a count never falls below 5.
                const double counted = book + uniform(-1, 1) * uniform(1, 3);
                const QString flag = QStringLiteral("pd");
                const double amount = money((counted - book) * cost);
                stocktakeLine << docNo << item.sn << counted << cost << amount << book << book;
                stocktakeLine.run();
                // The line counted under its own id, as its audit leaves it.
                const qint64 line = sqlite3_last_insert_rowid(db);
                const Booked row = step(g, warehouse, flag, counted - book, cost, amount);
                write(g, warehouse, flag, counted - book, row, {}, QStringLiteral("库存盘点"),
                      counted, line);
                totalQty += counted;
                totalBook += book;
            }
        }
        if (kind == StockDoc::Loss) {
            lossHeader << docNo << ck << dateText << dateText << handler;
            lossHeader.run();
        } else if (kind == StockDoc::Requisition) {
            requisitionHeader << docNo << ck << departments[department] << dateText << totalQty
                              << money(totalAmount) << dateText << handler;
            requisitionHeader.run();
        } else if (kind == StockDoc::Transfer) {
            transferHeader << docNo << ck << ckIn << dateText << dateText << handler;
            transferHeader.run();
        } else {
            stocktakeHeader << docNo << totalQty << totalBook << dateText << dateText << ck
                            << handler;
            stocktakeHeader.run();
        }
        // For a transfer this counts both rows of each line.
        return qint64(picked.size()) * perLine;
    };

    LedgerSetInfo info;
    // With 30 days ending on the last day, the first day is 29 days earlier, so the range includes
    // both ends.
    const QDate firstDay = shape.lastDay.addDays(-(shape.days - 1));
    info.firstDay = firstDay.toString(QStringLiteral("yyyy-MM-dd"));
    info.lastDay = shape.lastDay.toString(QStringLiteral("yyyy-MM-dd"));
    qint64 rowsSoFar = 0, hotSoFar = 0;

    for (int day = 0; day < shape.days; ++day) {
        const QDate date = firstDay.addDays(day);
        const QString dateText = date.toString(QStringLiteral("yyyy-MM-dd"));
        const QString yymmdd = date.toString(QStringLiteral("yyMMdd"));
        // Rows are spread by cumulative share, so remainders fall on later days. For example, 10
        // rows over 3 days gives 3, 3 and 4.
        const qint64 rowsToday = (qint64(shape.ledgerRows) * (day + 1)) / shape.days - rowsSoFar;
        // The busy goods item's share of the day, in one-line documents of its own among the
        // others.
        const qint64 hotToday = std::min<qint64>(
            rowsToday, (qint64(shape.hotGoodsRows) * (day + 1)) / shape.days - hotSoFar);
        // doneToday ends equal to rowsToday, because no document ever adds more rows than the day
        // has left.
        qint64 doneToday = 0, hotDoneToday = 0;
        int receipts = 0, sales = 0;
        int stockDocs[4] = {0, 0, 0, 0};
        // Set when a sale found nothing to sell. The next document then skips stock documents and
        // is a receipt unless it is a busy-item one, so the stock gets refilled.
        bool lastSaleEmpty = false;
        while (doneToday < rowsToday) {
            const qint64 hotLeft = hotToday - hotDoneToday;
            // A busy-item document is chosen with probability hotLeft/remaining, for example 10 of
            // 100 gives 10%. Once every remaining row is the busy item's, the draw always picks
            // it, so a day never stalls with room at 0.
            const bool hot = hotLeft > 0 && uniform(0, int(rowsToday - doneToday) - 1) < hotLeft;
            const int warehouse = hot ? 0 : uniform(0, shape.warehouses - 1);
            const QString ck = benchWarehouseSn(warehouse);
            const QString handler = QString::number(100001 + uniform(0, employees - 1));
            const QString handlerName =
                handler == u"100001" ? firstEmployee : QStringLiteral("员工%1").arg(handler);
            // room is the row budget other documents may use without eating into the busy item's
            // share.
            const qint64 room = rowsToday - doneToday - hotLeft;
            // Of the documents, 1% are stocktakes (about 30 lines), 2% losses, 4% requisitions
            // and 6% transfers (two rows a line): of the rows about 2.5%, 0.6%, 2.5% and 7.5%.
            if (!hot && !lastSaleEmpty && room > 0) {
                // Rolls 0–9 give a stocktake, 10–29 a loss, 30–69 a requisition and 70–129 a
                // transfer, out of 1000.
                const int roll = uniform(0, 999);
                if (roll < 130) {
                    const StockDoc kind = roll < 10   ? StockDoc::Stocktake
                                          : roll < 30 ? StockDoc::Loss
                                          : roll < 70 ? StockDoc::Requisition
                                                      : StockDoc::Transfer;
                    // Indexed by the enum's value, so the entries must stay in the order Loss,
                    // Requisition, Transfer, Stocktake.
                    static const char* const prefixes[] = {"BS", "LY", "DB", "PD"};
                    const int k = int(kind);
                    // A per-day, per-kind counter from 10001. It advances only when a document was
                    // written, so a number tried for an empty document is reused.
                    const QString docNo =
                        QLatin1String(prefixes[k]) + yymmdd + QString::number(10001 + stockDocs[k]);
                    const qint64 rows =
                        stockDocument(kind, warehouse, dateText, docNo, handler, handlerName, room);
                    if (rows > 0) {
                        ++stockDocs[k];
                        ++info.stockDocuments;
                        doneToday += rows;
                    }
                    // Whether or not a document was written, the loop starts over with a fresh
                    // draw.
                    continue;
                }
            }
            // Receipts carry about 40% of the rows (20 lines), sales 60% (10 lines); the busy
            // goods item is bought when its stock runs low and now and then besides.
            const bool isReceipt =
                hot ? stock[0].state.qty < 8 || chance(0.15) : lastSaleEmpty || chance(0.25);
            // The busy document always has one line. Other documents are capped by room, which is
            // at least 1 here, since room 0 always yields a busy document.
            const int wanted =
                hot ? 1 : int(std::min<qint64>(room, isReceipt ? uniform(10, 30) : uniform(5, 15)));
            QVector<int> picked;
            if (hot)
                picked.append(0);
            // A receipt may take any goods item. The busy item is always index 0 in warehouse 0,
            // and a sale of it only happens when that pair holds at least 8, which covers the most
            // a sale takes.
            while (picked.size() < wanted) {
                int g = uniform(0, shape.goods - 1);
                if (!isReceipt) {
                    // Sell only what the warehouse holds.
                    int tries = 0;
                    // Up to 40 draws look for an item with at least 8 in this warehouse, matching
                    // the largest sale quantity of 8. If none is found the sale keeps the lines it
                    // has.
                    while (stock[g * shape.warehouses + warehouse].state.qty < 8 && ++tries < 40)
                        g = uniform(0, shape.goods - 1);
                    if (tries >= 40)
                        break;
                }
                if (!picked.contains(g))
                    picked.append(g);
            }
            // Repeated draws may pick an item already chosen; they add no line and the loop draws
            // again.
            lastSaleEmpty = !isReceipt && picked.isEmpty();
            if (picked.isEmpty())
                continue;

            // Receipt and sale numbers run separately per day from 10001, so the second sale of a
            // day ends in 10002.
            const QString docNo = (isReceipt ? QStringLiteral("CJ") : QStringLiteral("XS")) +
                                  yymmdd +
                                  QString::number(10001 + (isReceipt ? receipts++ : sales++));
            double total = 0;
            // Both parties are drawn for every document; only the one matching its kind is used.
            const int supplier = uniform(0, shape.suppliers - 1);
            const int customer = uniform(0, shape.customers - 1);
            for (int g : picked) {
                Goods& item = goods[g];
                Stock& s = stock[g * shape.warehouses + warehouse];
                s.used = true;
                LedgerMove move;
                if (isReceipt) {
                    move.kind = MoveKind::Averages;
                    // Receipt quantities run 10–60 at 90–110% of the base price, rounded to the
                    // fen, and the price becomes the item's last purchase price.
                    move.qty = uniform(10, 60);
                    move.price = money(item.basePrice * uniform(90, 110) / 100.0);
                    item.lastPurchasePrice = move.price;
                    item.supplier = QString::number(100001 + supplier);
                    ++item.purchaseLines;
                } else {
                    move.kind = MoveKind::Sale;
                    // Sales take 1–8 at the base price marked up by 1.3.
                    move.qty = uniform(1, 8);
                    move.price = money(item.basePrice * 1.3);
                    s.sold += move.qty;
                    ++item.salesLines;
                }
                move.amount = money(move.qty * move.price);
                // The same running state the stock documents step, so receipts, sales and stock
                // documents of a pair interleave in generation order.
                const RowRecost row = *recostRow(s.state, move, rules);
                const double qty = move.qty, price = move.price, amount = move.amount;
                const double cost = row.unitCost, costTotal = row.totalCost;
                total += amount;

                // Receipts carry zero profit and zero cost columns. Sales carry the profit and
                // unit and total cost the re-costing step gave.
                ledger << ++ledgerId << (isReceipt ? QStringLiteral("cj") : QStringLiteral("xs"))
                       << docNo << dateText << item.sn << item.name << item.sn << price << qty
                       << amount << (isReceipt ? 0.0 : row.profit);
                if (isReceipt)
                    ledger << 0.0 << 0.0;
                else
                    ledger << cost << costTotal;
                ledger << (isReceipt ? QString::number(100001 + supplier)
                                     : QString::number(100001 + customer))
                       << (isReceipt ? supplierNames[supplier] : customerNames[customer]) << qty
                       << (isReceipt ? QString() : customerAddresses[customer]) << row.qty
                       << row.value << row.average << dateText << row.qtyBefore << row.valueBefore
                       << ck << warehouseNames[warehouse] << handlerName;
                // Receipt and sale rows point at no document line in id2.
                ledger.null();
                ledger.run();
                if (isReceipt) {
                    receiptLine << docNo << price << qty << amount << item.sn;
                    receiptLine.run();
                } else {
                    saleLine << ++saleLineId << docNo << item.sn << price << qty << amount << cost
                             << costTotal;
                    saleLine.run();
                }
                ++doneToday;
                hotDoneToday += hot ? 1 : 0;
            }
            total = money(total);
            // Receipts: half paid in full, half with 40% paid and the rest owed. Sales: most
            // paid in full, every fifth on account.
            const bool onAccount = isReceipt ? chance(0.5) : chance(0.2);
            const double paid = onAccount ? money(total * (isReceipt ? 0.4 : 0.0)) : total;
            double& balance = isReceipt ? supplierBalance[supplier] : customerBalance[customer];
            if (onAccount)
                balance = storedNumber(balance + total - paid);
            if (isReceipt) {
                receiptHeader << docNo << QString::number(100001 + supplier) << ck << dateText
                              << total << paid << handler << dateText << (onAccount ? 1 : 0);
                receiptHeader.run();
                ++info.purchases;
            } else {
                saleHeader << docNo << QString::number(100001 + customer) << ck << dateText << total
                           << paid << handler << dateText << (onAccount ? 1 : 0);
                saleHeader.run();
                ++info.sales;
            }
            // The amount due is the total either way, since a document not on account is paid in
            // full. The balance written is the party's running balance after this document.
            party << docNo << dateText << (isReceipt ? QStringLiteral("ghs") : QStringLiteral("kh"))
                  << QString::number(100001 + (isReceipt ? supplier : customer))
                  << (isReceipt ? QStringLiteral("CJ") : QStringLiteral("XS"))
                  << (isReceipt ? QStringLiteral("采购进货单") : QStringLiteral("商品销售单"))
                  << (onAccount ? total : paid) << paid << balance << handler;
            party.run();
        }
        // Counts only rows actually written, so the next day's share makes up any difference.
        rowsSoFar += doneToday;
        hotSoFar += hotDoneToday;
    }
    info.ledgerRows = rowsSoFar;

    // Master rows with the totals the documents left.
    {
        Statement warehouseRow(db, "insert into jxc_ckxx (ck_sn,ck_name,ck_jm,ck_default,ck_pos,"
                                   "ck_asn,ck_aname) values (?,?,?,0,0,'100001,','admin,')");
        // Warehouse index 0 is not inserted here; generated documents still use its number 100001.
        for (int w = 1; w < shape.warehouses; ++w) {
            warehouseRow << benchWarehouseSn(w) << warehouseNames[w] << QStringLiteral("CK");
            warehouseRow.run();
        }
        Statement employee(db, "insert into jxc_user (u_sn,u_name,u_jm,u_cg,u_xs,u_kc,u_jy,"
                               "ck_sn,ck_name) values (?,?,'YG',1,1,1,0,'-1','所有仓库')");
        // Employee index 0 is not inserted; it is handler 100001, named with the default employee
        // name in the ledger.
        for (int e = 1; e < employees; ++e) {
            const QString sn = QString::number(100001 + e);
            employee << sn << QStringLiteral("员工%1").arg(sn);
            employee.run();
        }
        Statement supplierRow(db, "insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,"
                                  "ghs_default,ghs_pl,ghs_forbid) values (?,?,'GHS',?,0,0,0)");
        Statement supplierSeed(db, "update jxc_ghsxx set ghs_lwje=? where ghs_sn='100001'");
        // Supplier 0's number is updated with its balance rather than inserted; the update assumes
        // that row is already in the set.
        for (int s = 0; s < shape.suppliers; ++s) {
            if (s == 0) {
                supplierSeed << supplierBalance[0];
                supplierSeed.run();
                continue;
            }
            supplierRow << QString::number(100001 + s) << supplierNames[s] << supplierBalance[s];
            supplierRow.run();
        }
        Statement customerRow(db, "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_address,kh_lwje,"
                                  "kh_default,kh_pl,kh_forbid,kt_sn) values "
                                  "(?,?,'KH',?,?,0,0,0,'1000')");
        Statement customerSeed(db, "update jxc_khxx set kh_lwje=? where kh_sn='100001'");
        // Customer 0 is treated the same way as supplier 0.
        for (int c = 0; c < shape.customers; ++c) {
            if (c == 0) {
                customerSeed << customerBalance[0];
                customerSeed.run();
                continue;
            }
            customerRow << QString::number(100001 + c) << customerNames[c] << customerAddresses[c]
                        << customerBalance[c];
            customerRow.run();
        }
        Statement stockRow(db, "insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zje) "
                               "values (?,?,?,?,?,?)");
        Statement goodsRow(db, "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,"
                               "g_jj,g_sj,g_kc,g_pjjj,g_cgpl,g_xspl,g_scjj,g_jy,ghs_sn,gc_cid,"
                               "gc_sn,g_zdkc,g_iszp,g_tssp,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5) values "
                               "(?,?,?,'个','','',?,?,?,?,?,?,?,0,?,2,'1000',0,0,0,0,0,0,0,0)");
        for (int g = 0; g < shape.goods; ++g) {
            const Goods& item = goods[g];
            double total = 0, weighted = 0;
            for (int w = 0; w < shape.warehouses; ++w) {
                const Stock& s = stock[g * shape.warehouses + w];
                // Pairs no row touched get no stock row.
                if (!s.used)
                    continue;
                // The stock row keeps the value after the pair's last row, as every walk leaves it.
                stockRow << s.state.qty << s.state.average << s.sold << item.sn
                         << benchWarehouseSn(w) << s.state.value;
                stockRow.run();
                total += s.state.qty;
                weighted += s.state.average * s.state.qty;
            }
            // The goods average is weighted by quantity across warehouses: 10 at 5.00 and 30 at
            // 7.00 give 240 / 40 = 6.00. With nothing on hand it falls back to the last purchase
            // price, which is 0 for an item never bought.
            const double average = total != 0
                                       ? std::fabs(roundTo(weighted / total, kAmountDecimals))
                                       : item.lastPurchasePrice;
            goodsRow << item.sn << item.name << item.sn << item.basePrice
                     << money(item.basePrice * 1.3) << storedNumber(total) << average
                     << item.purchaseLines << item.salesLines << item.lastPurchasePrice
                     << item.supplier;
            goodsRow.run();
        }
    }

    // A requisition line is open for returns under its own id, and a stocktake's line counted
    // under its own, as their audits leave them.
    exec(db, QStringLiteral("update jxc_bmlysp set id2=id"));
    exec(db, QStringLiteral("update jxc_kcpdsp set id2=id"));
    // Staged rows keep their generated ids but land in goods, warehouse, date and id order, so
    // rows of one pair stand together in date order.
    exec(db, QStringLiteral("insert into jxc_goodslist select * from gl_stage order by g_sn,ck_sn,"
                            "gl_kdrq,id"));
    exec(db, QStringLiteral("drop table gl_stage"));
    // Sale lines keep their ids too but land grouped by goods item and document.
    exec(db, QStringLiteral("insert into jxc_lsxssp select * from ls_stage order by g_sn,gl_djh,"
                            "id"));
    exec(db, QStringLiteral("drop table ls_stage"));
    // Indexes are recreated only after the bulk copies, so each is built once over the full
    // tables.
    for (const QString& sql : indexes)
        exec(db, sql);
    exec(db, QStringLiteral("commit"));
    // VACUUM cannot run inside a transaction, so it comes after the commit and rewrites the file
    // compactly.
    exec(db, QStringLiteral("vacuum"));
    // A set in use for years has its planner statistics, gathered when the program closes it.
    exec(db, QStringLiteral("pragma analysis_limit=1000"));
    // analysis_limit caps the rows ANALYZE examines per index, so gathering statistics on a large
    // set stays quick.
    exec(db, QStringLiteral("analyze"));
    // The WAL journal mode is stored in the database file, so later connections open the set in
    // WAL mode.
    exec(db, QStringLiteral("pragma journal_mode=wal"));
    return info;
}

ScriptedPrompt& benchYesPrompt() {
    // Created on first call and shared by every caller afterwards.
    static ScriptedPrompt prompt; // Yes to every question
    return prompt;
}

QString benchFirstWarehouse() {
    // Reads the warehouse with the smallest id through the data module's connection, not the raw
    // one used by the generator.
    return getScalar(QStringLiteral("select ck_sn from jxc_ckxx order by id limit 1"));
}

QString benchNotCounted(const QString& column) {
    // Returns a WHERE fragment with one placeholder for a warehouse number that the caller must
    // bind. For column "g_sn" it keeps only goods that appear on no audited stocktake
    // (pd_status=1) of that warehouse.
    return column + QStringLiteral(" not in (select b.g_sn from jxc_kcpd a join jxc_kcpdsp b on "
                                   "a.gl_djh=b.gl_djh where a.pd_status=1 and a.ck_sn=?)");
}

void benchResetPeak() {
    // Writing 5 to clear_refs resets the Linux peak resident size (VmHWM) to the current value.
    // Where the file cannot be opened, nothing happens.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

namespace {

// A figure of the process's memory in /proc/self/status ("VmHWM:", "VmRSS:"), in MB.
double statusMb(const QByteArray& key) {
    // Returns 0 where the file cannot be read, as on systems without /proc, and also when the key
    // is absent.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The kernel reports these figures in kB, so "VmHWM:   123456 kB" gives 123456 / 1024 ≈ 120.6
    // MB.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

} // namespace

double benchPeakMb() {
    // Peak resident size since process start or since the last benchResetPeak.
    return statusMb("VmHWM:");
}

// Current resident size.
double benchResidentMb() {
    return statusMb("VmRSS:");
}
