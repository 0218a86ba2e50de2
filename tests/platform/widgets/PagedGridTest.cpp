#include "dataaccess/DataAccess.h"
#include "platform/NumberFormat.h"
#include "platform/grid/PagedQueryModel.h"
#include "platform/report/ReportData.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/grid/FooterBar.h"
#include "platform/widgets/grid/GridHeader.h"
#include "platform/workbook/Workbook.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

constexpr int kRows = 60000;

// A database file of kRows goods rows: id, number, name, quantity, price (every seventh
// without a quantity).
class PagedGridTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "paged");
        db.setDatabaseName(dir->filePath("paged.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("create table t (id integer primary key, g_sn text, g_name text "
                           "collate nocase, qty real, price real)"));
        ASSERT_TRUE(db.transaction());
        ASSERT_TRUE(q.prepare("insert into t values (?,?,?,?,?)"));
        for (int i = 1; i <= kRows; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
            q.addBindValue(i % 2 ? QStringLiteral("商品%1").arg(i)
                                 : QStringLiteral("Goods%1").arg(i));
            q.addBindValue(i % 7 == 0 ? QVariant() : QVariant(0.25 * (i % 13)));
            q.addBindValue(1.5 + i % 100);
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(db.commit());
    }
    static void TearDownTestSuite() {
        QSqlDatabase::removeDatabase("paged");
        delete dir;
    }

    void SetUp() override {
        model = std::make_unique<PagedQueryModel>("paged");
        grid = std::make_unique<DataGrid>();
        grid->setColumns(
            {GridColumn("g_sn", "编号", 80).withFooter(SummaryKind::Count, "记录数："),
             GridColumn("g_name", "名称", 120),
             GridColumn("qty", "数量", 60, "#0.00").withFooter(SummaryKind::Sum, {}, "#0.00"),
             GridColumn("price", "单价", 60, "#0.00")
                 .withFooter(SummaryKind::Average, {}, "#0.0000")});
        grid->setFooterVisible(true);
        grid->resize(600, 400);
    }

    void open(const QString& sql) {
        model->setStatement(sql);
        QString error;
        ASSERT_TRUE(model->run(&error)) << error.toStdString();
        grid->setModel(model.get());
        grid->show();
        QApplication::processEvents();
    }

    static QVariant scalar(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database("paged"));
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0);
    }

    // The most rows a paged model may hold: its kept pages.
    int bound() const { return model->limits().keptPages * model->limits().pageRows; }

    static inline QTemporaryDir* dir = nullptr;
    std::unique_ptr<PagedQueryModel> model;
    std::unique_ptr<DataGrid> grid;
};

QString footerFor(const QVariant& value, const char* format) {
    return formatFloat(QString::fromLatin1(format), value.toDouble());
}

} // namespace

TEST_F(PagedGridTest, HoldsOnlyWhatItShowsAndTotalsTheWholeResult) {
    open("select * from t order by id desc");
    ASSERT_TRUE(model->isPaged());
    EXPECT_EQ(grid->rowCount(), kRows);
    EXPECT_EQ(grid->footerText("g_sn"), QStringLiteral("记录数：%1").arg(kRows));
    EXPECT_EQ(grid->footerText("qty"), footerFor(scalar("select sum(qty) from t"), "#0.00"));
    EXPECT_EQ(grid->footerText("price"), footerFor(scalar("select avg(price) from t"), "#0.0000"));
    EXPECT_EQ(grid->value(0, "id").toInt(), kRows); // the statement's own order
    EXPECT_LE(model->heldRows(), bound());

    // Scrolling through the list reads the rows drawn; what is held stays bounded. The
    // operator clicks the scroll bar at points down its length (a middle click moves the
    // handle there), then goes to the end with Ctrl+End.
    QScrollBar* bar = grid->view()->verticalScrollBar();
    int reached = 0;
    for (int step = 0; step <= 20; ++step) {
        QTest::mouseClick(bar, Qt::MiddleButton, {},
                          QPoint(bar->width() / 2, bar->height() * step / 20));
        QApplication::processEvents();
        EXPECT_GE(bar->value(), reached);
        reached = bar->value();
        EXPECT_LE(model->heldRows(), bound());
    }
    EXPECT_GT(reached, bar->maximum() / 2);
    focusOn(grid->view());
    QTest::keyClick(grid->view(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_LE(model->heldRows(), bound());
    EXPECT_EQ(grid->view()->indexAt(QPoint(5, 5)).data(Qt::EditRole).isValid(), true);
    EXPECT_EQ(grid->value(kRows - 1, "id").toInt(), 1);
    EXPECT_TRUE(grid->locate("g_sn", "000123"));
    EXPECT_EQ(grid->currentRow(), kRows - 123);
    EXPECT_EQ(grid->currentValue("g_name").toString(), "商品123");
    EXPECT_LE(model->heldRows(), bound());
}

// A list its statement hands out in its own order holds only its first pages; its count and
// footer are known from its first reading, and the rows past those pages are read as shown.
TEST_F(PagedGridTest, AListInItsOwnOrderHoldsItsFirstPagesAndCountsTheRestAsFirstRead) {
    const PagedQueryModel::Limits limits = PagedQueryModel::Limits::inOwnOrder();
    model->setLimits(limits);
    open("select * from t order by id");
    ASSERT_TRUE(model->isPaged());
    EXPECT_FALSE(model->isCounting());
    EXPECT_EQ(model->heldRows(), limits.pageRows * limits.keptPages);
    EXPECT_EQ(grid->footerText("g_sn"), QStringLiteral("记录数：%1").arg(kRows));
    EXPECT_EQ(grid->footerText("qty"), footerFor(scalar("select sum(qty) from t"), "#0.00"));
    focusOn(grid->view());
    QTest::keyClick(grid->view(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(grid->currentRow(), kRows - 1);
    EXPECT_EQ(grid->currentValue("g_sn").toString(), QStringLiteral("060000"));
    EXPECT_LE(model->heldRows(), limits.pageRows * limits.keptPages);
}

TEST_F(PagedGridTest, FiltersAndSortsRunInSqlOverEveryRow) {
    open("select * from t order by id");
    ASSERT_TRUE(model->isPaged());

    // Quick search: OR over the columns, without case, LIKE's own characters taken as text.
    grid->setQuickSearch({"g_name", "g_sn"}, "GOODS1");
    const int goods1 = scalar("select count(*) from t where g_name like 'goods1%'").toInt();
    EXPECT_EQ(grid->rowCount(), goods1);
    EXPECT_EQ(grid->footerText("g_sn"), QStringLiteral("记录数：%1").arg(goods1));
    EXPECT_EQ(grid->footerText("qty"),
              footerFor(scalar("select sum(qty) from t where g_name like 'goods1%'"), "#0.00"));
    EXPECT_EQ(grid->value(0, "g_name").toString(), "Goods10");
    grid->setQuickSearch({"g_name"}, "%");
    EXPECT_EQ(grid->rowCount(), 0);

    // Filter row AND advanced search, and a condition on a field the result lacks.
    grid->clearFilters();
    grid->setFilterRowVisible(true);
    QLineEdit* box = grid->header()->filterEditor(grid->shownModel()->sourceColumn("g_sn"));
    ASSERT_NE(box, nullptr);
    focusOn(box);
    QTest::keyClicks(box, "0012");
    grid->setAdvancedSearch({{"g_name", "商品"}});
    EXPECT_EQ(
        grid->rowCount(),
        scalar("select count(*) from t where g_sn like '%0012%' and g_name like '商品%'").toInt());
    grid->setFilter({GridFilter::Match::All, {{"g_sn", "001234", GridCondition::Test::Equals}}});
    EXPECT_EQ(grid->rowCount(), 1);
    grid->setAdvancedSearch({{"nosuch", "x"}});
    EXPECT_EQ(grid->rowCount(), 0);
    grid->clearFilters();
    grid->setFilterRowVisible(false);
    EXPECT_EQ(grid->rowCount(), kRows);

    // A header sort orders every row, not only those read; clearing it restores the
    // statement's order.
    grid->sortBy("price", Qt::DescendingOrder);
    EXPECT_EQ(grid->value(0, "price").toDouble(), 100.5);
    EXPECT_EQ(grid->value(kRows - 1, "price").toDouble(), 1.5);
    grid->clearSort();
    EXPECT_EQ(grid->value(0, "id").toInt(), 1);
    EXPECT_LE(model->heldRows(), bound());
}

TEST_F(PagedGridTest, ExportAndPrintWalkEveryRowOnce) {
    open("select id,g_sn,g_name,qty from t order by id");
    grid->setQuickSearch({"g_sn"}, "99");
    const int shown = grid->rowCount();
    ASSERT_GT(shown, 100);

    const QString path = dir->filePath("paged.xlsx");
    QString error;
    ASSERT_TRUE(grid->exportToXlsx(path, &error)) << error.toStdString();
    const Workbook book = readWorkbook(path);
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(book.first().rowCount(), shown + 1); // the caption row is the sheet's header

    const ReportTable table = ReportTable::fromModel(*grid->shownModel());
    EXPECT_EQ(table.rows.size(), shown);
    EXPECT_EQ(table.value(0, "g_sn").toString(), "000099");
    EXPECT_LE(model->heldRows(), bound());
}

// A short result is read whole and the grid works on it in memory; a longer one stays in
// the database. Columns an outer select would rename (the same name twice) still filter.
TEST_F(PagedGridTest, ShortResultsAreHeldWholeAndRepeatedNamesStillFilter) {
    open("select * from t where id<=500 order by id");
    EXPECT_FALSE(model->isPaged());
    EXPECT_EQ(model->heldRows(), 500);
    grid->setQuickSearch({"g_sn"}, "0004");
    EXPECT_EQ(grid->rowCount(), scalar("select count(*) from t where id<=500 and g_sn like "
                                       "'%0004%'")
                                    .toInt());
    grid->clearFilters();

    open("select a.id,a.g_sn,b.id,b.g_name,a.qty,a.price from t a join t b on b.id=a.id+1 "
         "order by a.id");
    ASSERT_TRUE(model->isPaged());
    grid->setQuickSearch({"g_name"}, "商品2999");
    EXPECT_EQ(grid->rowCount(),
              scalar("select count(*) from t where id>=2 and g_name like '%商品2999%'").toInt());
    EXPECT_EQ(grid->value(0, "g_sn").toString(), "002998");
}

// One list searched again, its result now short (held whole, filtered and sorted in memory)
// and now long (filtered and sorted in SQL, shown without a map of its rows): the filter the
// operator typed and the header sort hold either way, and the current row is the model's.
TEST_F(PagedGridTest, AListSearchedAgainShortOrLongKeepsItsFilterSortAndCurrentRow) {
    grid->setSortMode(DataGrid::SortMode::InGrid);
    open("select * from t where id<=500 order by id");
    ASSERT_FALSE(model->isPaged());
    grid->setFilterRowVisible(true);
    QLineEdit* box = grid->header()->filterEditor(grid->shownModel()->sourceColumn("g_sn"));
    ASSERT_NE(box, nullptr);
    focusOn(box);
    QTest::keyClicks(box, "004");
    grid->sortBy("id", Qt::DescendingOrder);

    const auto check = [this](const char* where, bool paged) {
        SCOPED_TRACE(where);
        EXPECT_EQ(model->isPaged(), paged);
        EXPECT_EQ(grid->shownModel()->isStraight(), paged);
        const QString filtered = QStringLiteral("from t where ") + QLatin1String(where) +
                                 QStringLiteral(" and g_sn like '%004%'");
        EXPECT_EQ(grid->rowCount(), scalar("select count(*) " + filtered).toInt());
        const int top = scalar("select max(id) " + filtered).toInt();
        // The first row shown, in the model's numbering.
        const int row = grid->sourceRow(0);
        EXPECT_EQ(grid->value(row, "id").toInt(), top);
        EXPECT_EQ(row, paged ? 0 : top - 1);
        ASSERT_TRUE(grid->setCurrentRow(row));
        EXPECT_EQ(grid->currentRow(), row);
        EXPECT_EQ(grid->currentValue("id").toInt(), top);
        EXPECT_EQ(grid->view()->currentIndex().row(), 0);
    };
    check("id<=500", false);
    model->setStatement("select * from t order by id");
    ASSERT_TRUE(model->run());
    check("1", true);
    model->setStatement("select * from t where id<=300 order by id");
    ASSERT_TRUE(model->run());
    check("id<=300", false);
}

// A long result is counted and totalled while it is first read (the grid's footer known
// beforehand), or past Limits::countedRows (or without it) by one aggregate statement; each gives
// the whole result's figures, rows without a quantity left out of the sum and the average. Run
// again under a grid filter, it counts only the rows the filter keeps.
TEST_F(PagedGridTest, CountsAndTotalsMatchTheWholeResultWhereverTheyAreTaken) {
    for (const int counted : {kRows + 1, kRows / 6, 0}) {
        SCOPED_TRACE(counted);
        model->setCountedRows(counted);
        grid->setModel(model.get());
        model->setStatement("select * from t order by g_name");
        ASSERT_TRUE(model->run());
        grid->show();
        QApplication::processEvents();
        ASSERT_TRUE(model->isPaged());
        EXPECT_EQ(grid->rowCount(), kRows);
        EXPECT_EQ(grid->footerText("qty"), footerFor(scalar("select sum(qty) from t"), "#0.00"));
        EXPECT_EQ(grid->footerText("price"),
                  footerFor(scalar("select avg(price) from t"), "#0.0000"));
        EXPECT_EQ(model->summary("qty", SummaryKind::Average).toDouble(),
                  scalar("select avg(qty) from t").toDouble());

        // The operator types into the name column's filter box.
        grid->setFilterRowVisible(true);
        QLineEdit* box = grid->header()->filterEditor(grid->shownModel()->sourceColumn("g_name"));
        ASSERT_NE(box, nullptr);
        focusOn(box);
        QTest::keyClicks(box, "Goods");
        ASSERT_TRUE(model->run());
        QApplication::processEvents();
        EXPECT_EQ(grid->rowCount(), kRows / 2);
        EXPECT_EQ(grid->footerText("qty"),
                  footerFor(scalar("select sum(qty) from t where g_name like 'Goods%'"), "#0.00"));
        grid->clearFilters();
        grid->setFilterRowVisible(false);
    }
}

// A long result counted aside shows its first page at once, its footer saying that the records
// are being counted and its totals empty; the other rows and the footer come when the count is
// in, and Ctrl+End then reaches the last row. A filter typed into the grid is counted aside
// again. Whoever needs every row waits for the count.
TEST_F(PagedGridTest, ALongResultCountedAsideShowsItsFirstPageBeforeItsCount) {
    PagedQueryModel::Limits limits;
    limits.wholeRows = limits.pageRows;
    limits.countAside = true;
    model->setLimits(limits);
    QSignalSpy counted(model.get(), &PagedQueryModel::counted);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    model->setStatement("select * from t order by id");
    // The same rows, counted slowly enough (about 12,000,000 steps) for the grid to be drawn
    // first.
    model->setCountingStatement("select * from t where (select count(*) from t u where u.id "
                                "between t.id and t.id+200)>0");
    ASSERT_TRUE(model->run());
    grid->setModel(model.get());
    grid->show();
    QApplication::processEvents();

    // The first page is drawn while the count is taken: the footer says so.
    const auto drawnFooter = [this](const char* field) {
        return grid->findChild<FooterBar*>()->text(grid->shownModel()->sourceColumn(field));
    };
    ASSERT_TRUE(model->isPaged());
    ASSERT_TRUE(model->isCounting());
    EXPECT_EQ(model->rowCount(), limits.pageRows);
    EXPECT_TRUE(grid->hasRows());
    EXPECT_EQ(drawnFooter("g_sn"), QStringLiteral("记录数：正在统计…"));
    EXPECT_EQ(drawnFooter("qty"), QString());
    // A row found past the first page is reached once the count is in.
    EXPECT_TRUE(grid->locate("g_sn", "000500"));
    EXPECT_EQ(grid->currentRow(), 499);
    EXPECT_FALSE(model->isCounting());
    EXPECT_EQ(counted.count(), 1);
    EXPECT_FALSE(model->isCounting());
    EXPECT_EQ(model->rowCount(), kRows);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), limits.pageRows);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), kRows - 1);
    QApplication::processEvents();
    EXPECT_EQ(drawnFooter("g_sn"), QStringLiteral("记录数：%1").arg(kRows));
    EXPECT_EQ(grid->footerText("qty"), footerFor(scalar("select sum(qty) from t"), "#0.00"));
    EXPECT_EQ(grid->footerText("price"), footerFor(scalar("select avg(price) from t"), "#0.0000"));
    focusOn(grid->view());
    QTest::keyClick(grid->view(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(grid->value(grid->currentRow(), "id").toInt(), kRows);
    EXPECT_LE(model->heldRows(), bound());

    // The operator types into the name column's filter box; the rows are read and counted again.
    grid->setFilterRowVisible(true);
    QLineEdit* box = grid->header()->filterEditor(grid->shownModel()->sourceColumn("g_name"));
    ASSERT_NE(box, nullptr);
    focusOn(box);
    QTest::keyClicks(box, "Goods");
    // A footer value asked for (as an export does) waits for the count.
    EXPECT_EQ(grid->footerText("qty"),
              footerFor(scalar("select sum(qty) from t where g_name like 'Goods%'"), "#0.00"));
    EXPECT_FALSE(model->isCounting());
    EXPECT_EQ(grid->rowCount(), kRows / 2);
    QApplication::processEvents();
    EXPECT_EQ(model->rowCount(), kRows / 2);
}

// A model run again or destroyed while its count is taken aside drops that count: only the
// count of its last statement comes in.
TEST_F(PagedGridTest, ACountTakenAsideIsDroppedWhenTheModelMovesOn) {
    PagedQueryModel::Limits limits;
    limits.wholeRows = limits.pageRows;
    limits.countAside = true;
    for (int round = 0; round < 3; ++round) {
        auto counting = std::make_unique<PagedQueryModel>("paged");
        counting->setLimits(limits);
        QSignalSpy counted(counting.get(), &PagedQueryModel::counted);
        counting->setStatement("select * from t order by id");
        ASSERT_TRUE(counting->run());
        EXPECT_EQ(counting->rowCount(), limits.pageRows);
        if (round == 0) {
            counting.reset(); // destroyed while counting
            continue;
        }
        // Run again under another statement: only the second count comes in.
        counting->setStatement(round == 1 ? "select * from t where id % 2 = 0 order by id"
                                          : "select * from t where id % 3 = 0 order by id");
        ASSERT_TRUE(counting->run());
        EXPECT_EQ(counting->rowCount(), limits.pageRows);
        ASSERT_TRUE(counted.wait(kWaitMs)) << "the second count never came in";
        // One thread takes the counts one after another and posts each answer: one of the first
        // count was handled before the second's.
        QApplication::processEvents();
        EXPECT_EQ(counted.count(), 1);
        EXPECT_EQ(counting->rowCount(), round == 1 ? kRows / 2 : kRows / 3);
    }
}

// The pages a search read stay in the connection's cache for the next search of the window;
// a list the window closes gives them back.
TEST_F(PagedGridTest, ANewSearchKeepsTheReadPagesAClosedListGivesThemBack) {
    const auto cacheUsed = [] {
        int used = 0;
        int highest = 0;
        sqlite3_db_status(sqliteHandle(QSqlDatabase::database("paged")), SQLITE_DBSTATUS_CACHE_USED,
                          &used, &highest, 0);
        return used;
    };
    open("select * from t order by g_name"); // sorting reads every row
    const int read = cacheUsed();
    ASSERT_GT(read, 500000);
    model->setStatement("select * from t where id % 2 = 0 order by g_name");
    EXPECT_GE(cacheUsed(), read / 2);
    ASSERT_TRUE(model->run());
    model->close();
    EXPECT_LT(cacheUsed(), read / 4);
}

// Letters typed into the grid of a long result jump to the next row they begin, among the rows
// the grid holds: a row it would have to read is not looked at, and nothing is read.
TEST_F(PagedGridTest, KeysTypedIntoALongListSearchOnlyTheRowsItHolds) {
    // The keys of a case are one search however slowly a loaded machine hands them in.
    const struct Interval {
        int was = QApplication::keyboardInputInterval();
        ~Interval() { QApplication::setKeyboardInputInterval(was); }
    } interval;
    QApplication::setKeyboardInputInterval(kWaitMs);
    const struct {
        const char* typed;
        int current; // the current row after the keys
    } cases[] = {
        {"0011", 1099}, // "001100", on the first pages held
        {"05", 1},      // "0" reaches "000002"; "050000" on is past the rows held
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A grid of its own: the keys start a search anew.
        grid.reset();
        SetUp();
        open("select * from t order by id");
        ASSERT_TRUE(model->isPaged());
        const int held = model->heldRows();
        ASSERT_GT(held, 0);
        ASSERT_FALSE(model->holdsRow(49999));
        focusOn(grid->view());
        QTest::keyClick(grid->view(), Qt::Key_Home, Qt::ControlModifier);
        ASSERT_EQ(grid->currentRow(), 0);
        QTest::keyClicks(grid->view(), c.typed);
        QApplication::processEvents();
        EXPECT_EQ(grid->currentRow(), c.current);
        EXPECT_FALSE(model->holdsRow(49999));
        EXPECT_EQ(model->heldRows(), held);
    }
}
