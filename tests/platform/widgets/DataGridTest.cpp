/*
 * Tests DataGrid against a QStandardItemModel of four goods rows and against SQLite query models,
 * covering footer totals, in-memory filters, column formats, layout kept across a model reset,
 * sorting, selection, saved layouts and xlsx export. Each fixture test points JXC_HOME at a fresh
 * temporary directory and puts back the old value afterwards, and the layout test expects its ini
 * file under dataDir(). The grid always gets its column descriptions before its model. fill()
 * clears and rebuilds the model, which is how a requery is imitated.
 */
#include "platform/widgets/grid/DataGrid.h"
#include "platform/Paths.h"
#include "platform/widgets/grid/GridExport.h"
#include "platform/widgets/grid/GridHeader.h"
#include "platform/widgets/grid/GridLayoutStore.h"
#include "platform/workbook/Workbook.h"
#include "support/widgets/Keyboard.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Goods rows: number, name, quantity, price, disabled flag, class number.
QList<QVariantList> goodsRows() {
    // Row two has a negative quantity and the disabled flag set. Row four has no quantity at all.
    // Quantities sum to 3 - 2 + 0 = 1, and the four prices average (12.5 + 0.125 + 100 + 7) / 4 =
    // 29.90625.
    return {
        {"10000001", "螺丝刀", 3.0, 12.5, 0, "1000"},
        {"10000002", "扳手", -2.0, 0.125, 1, "1000001"},
        {"20000001", "Hammer", 0.0, 100.0, 0, "2000"},
        {"20000002", "锤子hammer", {}, 7.0, 0, "2000"},
    };
}

// Clearing first resets the whole model, so a grid already attached sees the reset, not a
// row-by-row change.
void fill(QStandardItemModel& model, const QStringList& fields, const QList<QVariantList>& rows) {
    model.clear();
    model.setColumnCount(int(fields.size()));
    model.setHorizontalHeaderLabels(fields);
    for (const QVariantList& values : rows) {
        QList<QStandardItem*> items;
        for (const QVariant& v : values) {
            auto* item = new QStandardItem;
            // A null value leaves the item without data. The grid then shows an empty cell and
            // leaves it out of footer sums.
            if (!v.isNull())
                item->setData(v, Qt::EditRole);
            items.append(item);
        }
        model.appendRow(items);
    }
}

// The model's column order. gc_sn has no GridColumn, so the grid keeps it hidden.
const QStringList goodsFields = {"g_sn", "g_name", "g_kc", "g_sj", "g_jy", "gc_sn"};

// The checkbox column is described as G_JY while the model names it g_jy. The grid still checks
// that cell and the tests find it as g_jy, so fields match without regard to case.
QList<GridColumn> goodsColumns() {
    GridColumn disabled("G_JY", "禁用", 40);
    disabled.checkBox = true;
    return {
        GridColumn("g_sn", "商品编号", 90).withFooter(SummaryKind::Text, "商品合计:"),
        GridColumn("g_name", "商品名称", 120).withFooter(SummaryKind::Count, "记录数："),
        GridColumn("g_kc", "当前库存", 70, "#0.00;-#.00")
            .withFooter(SummaryKind::Sum, {}, "#0.00;-#.00"),
        GridColumn("g_sj", "预设售价", 70, "￥,0.00;-￥,0.00")
            .withFooter(SummaryKind::Average, {}, "#,0.00;-#,0.00"),
        disabled,
    };
}

// Walks the shown rows in display order and maps each back through sourceRow before reading the
// model. The list therefore follows the grid's filter and sort.
QStringList shownColumn(DataGrid& grid, const QString& field) {
    QStringList values;
    for (int row = 0; row < grid.rowCount(); ++row)
        values.append(grid.value(grid.sourceRow(row), field).toString());
    return values;
}

// The model and grid are fixture members, so each test starts from the same four rows and five
// described columns.
class DataGridTest : public ::testing::Test {
protected:
    // qgetenv gives a null array when the variable is unset. TearDown relies on that to tell unset
    // apart from set-but-empty.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("JXC_HOME");
        qputenv("JXC_HOME", home.path().toUtf8());
        fill(model, goodsFields, goodsRows());
        grid.setColumns(goodsColumns());
        grid.setModel(&model);
        grid.resize(700, 300);
    }
    // Unsets the variable rather than setting it empty when it had no value before the test.
    void TearDown() override {
        if (oldHome.isNull())
            qunsetenv("JXC_HOME");
        else
            qputenv("JXC_HOME", oldHome);
    }

    QTemporaryDir home;
    QByteArray oldHome;
    QStandardItemModel model;
    DataGrid grid;
};

} // namespace

// SQLite reports no query size, so QSqlQueryModel fetches rows in batches as the view scrolls.
// model.rowCount() is the count fetched so far, not the table's size.
TEST(DataGridLazy, HundredThousandRowsOpenAndScrollWithoutLoadingEveryRow) {
    constexpr int total = 100000;
    {
        // The connection, queries and model live inside the block so they are gone before
        // removeDatabase runs at the end.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "grid_lazy");
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("create table t (id integer, name text, qty real)"));
        // One transaction around the 100000 inserts, instead of one commit per row.
        ASSERT_TRUE(db.transaction());
        ASSERT_TRUE(q.prepare("insert into t values (?,?,?)"));
        for (int i = 1; i <= total; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("商品%1").arg(i));
            q.addBindValue(0.5);
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(db.commit());

        QSqlQueryModel model;
        model.setQuery("select id,name,qty from t order by id", db);
        DataGrid grid;
        grid.setColumns({GridColumn("id", "序号", 60).withFooter(SummaryKind::Count, "记录数："),
                         GridColumn("name", "名称", 120),
                         GridColumn("qty", "数量", 60, "#0.00;-#.00")
                             .withFooter(SummaryKind::Sum, {}, "#0.00;-#.00")});
        // The footer values come from SQL over the whole table: count 100000, and sum 100000 × 0.5
        // = 50000. The grid shows these rather than totals over the rows fetched so far.
        grid.setFooterVisible(true);
        // The window hands in the totals it computed with SQL.
        QSqlQuery totals("select count(*), sum(qty) from t", db);
        ASSERT_TRUE(totals.next());
        grid.setFooterValue("id", totals.value(0));
        grid.setFooterValue("qty", totals.value(1));
        grid.setModel(&model);
        grid.resize(600, 400);
        grid.show();
        QApplication::processEvents();

        // The operator pages down through the first thousand rows or so.
        focusOn(grid.view());
        for (int page = 0; page < 80; ++page) {
            QTest::keyClick(grid.view(), Qt::Key_PageDown);
            QApplication::processEvents();
        }
        // More than the first 256-row batch has been fetched, but still fewer than all rows.
        EXPECT_GT(model.rowCount(), 256);
        EXPECT_LT(model.rowCount(), total);
        EXPECT_EQ(grid.footerText("id"), "记录数：100000");
        EXPECT_EQ(grid.footerText("qty"), "50000.00");
        // The count is wider than its 60-pixel column: the column widens to show it whole.
        EXPECT_GE(grid.header()->sectionSize(0),
                  grid.fontMetrics().horizontalAdvance("记录数：100000") + 8);
        // Back to the top and down 300 rows, key by key.
        QTest::keyClick(grid.view(), Qt::Key_Home, Qt::ControlModifier);
        // Ctrl+Home puts the current row on id 1, so 300 Down presses end on id 301.
        for (int row = 0; row < 300; ++row)
            QTest::keyClick(grid.view(), Qt::Key_Down);
        EXPECT_EQ(grid.currentValue("name").toString(), "商品301");

        // A filter typed into the name column's box covers the rows not loaded yet.
        grid.setFilterRowVisible(true);
        // The filter editor is found by logical section, which is the model's source column.
        QLineEdit* box = grid.header()->filterEditor(grid.shownModel()->sourceColumn("name"));
        ASSERT_NE(box, nullptr);
        typeInto(box, QStringLiteral("商品99999"));
        // Filtering has fetched every row, yet only one row matches. 商品99999 is not a substring of
        // any other name, since a sixth digit would need an id of at least 999990.
        EXPECT_EQ(model.rowCount(), total);
        EXPECT_EQ(grid.rowCount(), 1);
        EXPECT_EQ(grid.value(grid.sourceRow(0), "id").toInt(), 99999);
    }
    // Removing the connection only after the block, once nothing still uses it.
    QSqlDatabase::removeDatabase("grid_lazy");
}

// Totals the window computed over the whole query stand for rows not loaded yet, until a
// filter narrows the rows or the query runs again.
TEST(DataGridTotals, QueryTotalsHoldUntilAFilterOrARequery) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "grid_totals");
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("create table t (id integer, qty real)"));
        ASSERT_TRUE(q.exec("insert into t values (1,1.5),(2,2.5),(13,3)"));
        QSqlQueryModel model;
        model.setQuery("select id,qty from t order by id", db);
        DataGrid grid;
        grid.setColumns({GridColumn("id", "序号", 60).withFooter(SummaryKind::Count, "记录数："),
                         GridColumn("qty", "数量", 60, "#0.00;-#.00")
                             .withFooter(SummaryKind::Sum, {}, "#0.00;-#.00")});
        grid.setFooterVisible(true);
        grid.setModel(&model);
        // The key QTY matches the field qty without regard to case. The query totals replace what
        // the grid would compute from the three rows.
        grid.setQueryTotals({{"id", 1000}, {"QTY", 5.5}});
        EXPECT_EQ(grid.footerText("id"), "记录数：1000");
        EXPECT_EQ(grid.footerText("qty"), "5.50");

        // Quick search "1" keeps ids 1 and 13. The footer drops the query totals and counts 2,
        // with sum 1.5 + 3 = 4.50. Clearing the search brings the query totals back.
        grid.setQuickSearch({"id"}, "1");
        EXPECT_EQ(grid.footerText("id"), "记录数：2");
        EXPECT_EQ(grid.footerText("qty"), "4.50");
        grid.setQuickSearch({"id"}, "");
        EXPECT_EQ(grid.footerText("id"), "记录数：1000");

        // Running the query again drops the query totals, so the footer counts the three rows: 1.5
        // + 2.5 + 3 = 7.00.
        model.setQuery("select id,qty from t order by id", db);
        EXPECT_EQ(grid.footerText("id"), "记录数：3");
        EXPECT_EQ(grid.footerText("qty"), "7.00");
    }
    QSqlDatabase::removeDatabase("grid_totals");
}

TEST_F(DataGridTest, FooterCountsSumsAndAveragesTheShownRows) {
    grid.setFooterVisible(true);
    EXPECT_EQ(grid.footerText("g_sn"), "商品合计:");
    EXPECT_EQ(grid.footerText("g_name"), "记录数：4");
    // The null quantity is skipped, so the sum is 3 - 2 + 0.
    EXPECT_EQ(grid.footerText("g_kc"), "1.00");
    EXPECT_EQ(grid.footerText("g_sj"), "29.91"); // (12.5 + 0.125 + 100 + 7) / 4
    EXPECT_EQ(grid.footerText("g_jy"), "");

    // HAMMER keeps Hammer and 锤子hammer because the match ignores case. Their quantities give 0
    // with the empty one skipped, and their prices average (100 + 7) / 2 = 53.50.
    grid.setQuickSearch({"g_name"}, "HAMMER");
    EXPECT_EQ(grid.footerText("g_name"), "记录数：2");
    EXPECT_EQ(grid.footerText("g_kc"), "0.00"); // the empty quantity is left out
    EXPECT_EQ(grid.footerText("g_sj"), "53.50");

    // A footer value set by hand overrides the computed total. An empty value goes back to
    // computing it, giving 0.00 under the HAMMER search.
    grid.setFooterValue("g_kc", 42.0);
    EXPECT_EQ(grid.footerText("g_kc"), "42.00");
    grid.setFooterValue("g_kc", {});
    EXPECT_EQ(grid.footerText("g_kc"), "0.00");

    // Editing a source cell updates the footer at once. Model row 2 is Hammer, still shown under
    // the search, so the sum becomes 5.
    model.item(2, 2)->setData(5.0, Qt::EditRole);
    EXPECT_EQ(grid.footerText("g_kc"), "5.00");

    // A total wider than its 70-pixel column widens the column instead of being cut short.
    grid.show();
    // Fifteen characters do not fit in 70 pixels. After the events run, the column must be at
    // least the text's width plus 8 pixels.
    model.item(2, 2)->setData(123456789012.0, Qt::EditRole);
    EXPECT_EQ(grid.footerText("g_kc"), "123456789012.00");
    QApplication::processEvents();
    // Finds the quantity section by its caption, not by its field.
    int section = -1;
    for (int i = 0; i < grid.header()->count(); ++i)
        if (grid.shownModel()->headerData(i, Qt::Horizontal).toString() == "当前库存")
            section = i;
    ASSERT_GE(section, 0);
    EXPECT_GE(grid.header()->sectionSize(section),
              grid.fontMetrics().horizontalAdvance("123456789012.00") + 8);
}

// Each case starts from cleared filters and lists the g_sn values expected in display order.
TEST_F(DataGridTest, FiltersTestTheRowsInMemory) {
    using Is = GridCondition::Test;
    struct Case {
        const char* what;
        std::function<void(DataGrid&)> apply;
        QStringList shown;
    } cases[] = {
        {"quick search: OR over the columns, without case",
         [](DataGrid& g) {
             g.setQuickSearch({"g_sn", "g_name"}, "HAMMER");
         },
         {"20000001", "20000002"}},
        {"quick search over numbers",
         [](DataGrid& g) {
             g.setQuickSearch({"g_sn", "g_name"}, "0000");
         },
         {"10000001", "10000002", "20000001", "20000002"}},
        {"empty quick search shows all",
         [](DataGrid& g) { g.setQuickSearch({"g_name"}, ""); },
         {"10000001", "10000002", "20000001", "20000002"}},
        {"advanced: AND over the criteria",
         [](DataGrid& g) {
             // Criteria are ANDed. The criterion with an empty value is ignored even though g_bz
             // is not a model field. In contrast, a non-empty value on an unknown field below
             // matches nothing.
             g.setAdvancedSearch({{"g_sn", "2000"}, {"g_name", "锤"}, {"g_bz", ""}});
         },
         {"20000002"}},
        {"class prefix",
         [](DataGrid& g) {
             // gc_sn values 1000 and 1000001 both begin with 1000, but only the first equals it.
             g.setFilter({GridFilter::Match::All, {{"gc_sn", "1000", Is::BeginsWith}}});
         },
         {"10000001", "10000002"}},
        {"equals",
         [](DataGrid& g) {
             g.setFilter({GridFilter::Match::All, {{"gc_sn", "1000", Is::Equals}}});
         },
         {"10000001"}},
        {"unknown field matches nothing",
         [](DataGrid& g) {
             g.setAdvancedSearch({{"nosuch", "x"}});
         },
         {}},
        {"filter row AND quick search",
         [](DataGrid& g) {
             // The quick search keeps rows three and four. The filter row then keeps only the g_sn
             // containing 0001.
             g.setQuickSearch({"g_name"}, "hammer");
             g.setFilterRowText("g_sn", "0001");
         },
         {"20000001"}},
    };
    // Clearing before each case keeps one case's filters from narrowing the next.
    for (const Case& c : cases) {
        grid.clearFilters();
        c.apply(grid);
        EXPECT_EQ(shownColumn(grid, "g_sn"), c.shown) << c.what;
    }
    grid.clearFilters();
    EXPECT_FALSE(grid.isFiltered());
    EXPECT_EQ(grid.rowCount(), 4);
}

// Typing into the name's filter box filters at once, and filterRowText reads the box back.
// clearFilters empties the box as well.
TEST_F(DataGridTest, FilterRowBoxesFilterAsTheUserTypes) {
    grid.show();
    grid.setFilterRowVisible(true);
    const int logical = grid.shownModel()->sourceColumn("g_name");
    QLineEdit* box = grid.header()->filterEditor(logical);
    ASSERT_NE(box, nullptr);
    typeInto(box, QStringLiteral("扳"));
    EXPECT_EQ(shownColumn(grid, "g_sn"), QStringList{"10000002"});
    EXPECT_EQ(grid.filterRowText("g_name"), "扳");
    grid.clearFilters();
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(grid.rowCount(), 4);
}

// Source columns map one to one onto proxy columns here, so sourceColumn results index the proxy
// directly.
TEST_F(DataGridTest, ShowsDescribedColumnsWithTheirFormats) {
    GridProxy* shown = grid.shownModel();
    QHeaderView* header = grid.header();
    const int qty = shown->sourceColumn("g_kc");
    const int price = shown->sourceColumn("g_sj");
    const int flag = shown->sourceColumn("g_jy");
    EXPECT_TRUE(header->isSectionHidden(shown->sourceColumn("gc_sn"))); // not described
    EXPECT_EQ(shown->headerData(price, Qt::Horizontal).toString(), "预设售价");
    EXPECT_EQ(shown->index(0, price).data().toString(), "￥12.50");
    EXPECT_EQ(shown->index(1, qty).data().toString(), "-2.00");
    EXPECT_EQ(shown->index(3, qty).data().toString(), "");
    EXPECT_EQ(shown->index(1, flag).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(shown->index(0, flag).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(shown->index(0, price).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);

    // # prints no digit for zero, so Hammer's quantity of 0 shows as empty text.
    grid.setColumnFormat("g_kc", "#;-#");
    EXPECT_EQ(shown->index(2, qty).data().toString(), ""); // zero shows no digit

    // Column 2 is g_kc in the model's order. Only the row with -2 gets a colour, and nullopt
    // leaves the role without data.
    grid.setRowStyle([](const QAbstractItemModel& m, int row) -> std::optional<QColor> {
        if (m.index(row, 2).data(Qt::EditRole).toDouble() < 0)
            return QColor(Qt::red);
        return std::nullopt;
    });
    EXPECT_EQ(shown->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(shown->index(0, 0).data(Qt::ForegroundRole).isValid());
}

// The width, the hidden state and the column order the grid described must outlive a model reset
// that puts the fields in another order.
TEST_F(DataGridTest, RequeryWithOtherColumnsKeepsTheDescribedLayout) {
    grid.setColumnWidth("g_name", 150);
    grid.setColumnVisible("g_sj", false);
    QStringList reordered = {"g_sj", "gc_sn", "g_name", "g_sn", "g_kc"};
    // After the reset, g_name sits at source column 2. The caption, width and order still follow
    // the description rather than the model.
    fill(model, reordered,
         {{1.0, "1000", "甲", "1", 2.0}, {3.0, "2000", "乙", "2", 4.0}}); // resets the model
    GridProxy* shown = grid.shownModel();
    QHeaderView* header = grid.header();
    const int name = shown->sourceColumn("g_name");
    EXPECT_EQ(name, 2);
    EXPECT_EQ(shown->headerData(name, Qt::Horizontal).toString(), "商品名称");
    EXPECT_EQ(header->sectionSize(name), 150);
    EXPECT_TRUE(header->isSectionHidden(shown->sourceColumn("g_sj")));
    EXPECT_TRUE(header->isSectionHidden(shown->sourceColumn("gc_sn")));
    // The visual order follows the described columns (g_sn, g_name, g_kc) even though the model
    // lists g_name before g_sn.
    EXPECT_LT(header->visualIndex(shown->sourceColumn("g_sn")), header->visualIndex(name));
    EXPECT_LT(header->visualIndex(name), header->visualIndex(shown->sourceColumn("g_kc")));
    EXPECT_EQ(shownColumn(grid, "g_name"), (QStringList{"甲", "乙"}));
}

TEST_F(DataGridTest, SortsInTheGridOrAsksForARequery) {
    // Prices in descending order are 100, 12.5, 7 and 0.125. clearSort returns to the model's
    // order.
    grid.sortBy("g_sj", Qt::DescendingOrder);
    EXPECT_EQ(shownColumn(grid, "g_sn"),
              (QStringList{"20000001", "10000001", "20000002", "10000002"}));
    grid.clearSort();
    EXPECT_EQ(shownColumn(grid, "g_sn"),
              (QStringList{"10000001", "10000002", "20000001", "20000002"}));

    // In Requery mode, sortBy only emits sortRequested. The rows stay in the model's order until
    // the window queries again.
    grid.setSortMode(DataGrid::SortMode::Requery);
    QString field;
    Qt::SortOrder order = Qt::AscendingOrder;
    QObject::connect(&grid, &DataGrid::sortRequested, [&](const QString& f, Qt::SortOrder o) {
        field = f;
        order = o;
    });
    grid.sortBy("g_name", Qt::DescendingOrder);
    EXPECT_EQ(field, "g_name");
    EXPECT_EQ(order, Qt::DescendingOrder);
    EXPECT_EQ(shownColumn(grid, "g_sn").first(), "10000001"); // rows as the model has them
}

TEST_F(DataGridTest, SelectionAndLocateUseModelRows) {
    grid.setMultiSelect(true);
    grid.view()->selectRow(3);
    grid.view()->selectionModel()->select(grid.shownModel()->index(1, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Rows selected as 3 then 1 come back as model rows in ascending order.
    EXPECT_EQ(grid.selectedRows(), (QList<int>{1, 3}));
    grid.sortBy("g_sn", Qt::DescendingOrder);
    EXPECT_TRUE(grid.locate("g_sn", "10000002"));
    // Sorted descending, 10000002 is shown third. currentRow still gives its model row, 1.
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.currentValue("g_name").toString(), "扳手");
    grid.setQuickSearch({"g_name"}, "螺丝");
    EXPECT_FALSE(grid.locate("g_sn", "10000002")); // filtered out
}

TEST_F(DataGridTest, LayoutIsSavedAndRestored) {
    QHeaderView* header = grid.header();
    GridProxy* shown = grid.shownModel();
    // The user widens a column and drags another to the front; the window hides one.
    header->resizeSection(shown->sourceColumn("g_name"), 200);
    header->moveSection(header->visualIndex(shown->sourceColumn("g_sj")), 0);
    grid.setColumnVisible("g_kc", false);
    // Saves under the name spxxgl. has() finds that name and not one never saved.
    ASSERT_TRUE(GridLayoutStore::save("spxxgl", grid));
    EXPECT_TRUE(QFile::exists(dataDir() + "/Layout/spxxgl.ini"));
    EXPECT_TRUE(GridLayoutStore::has("spxxgl"));
    EXPECT_FALSE(GridLayoutStore::has("kccx"));

    DataGrid other;
    other.setColumns(goodsColumns());
    other.setModel(&model);
    other.setAutoColumnWidth(true);
    // Loading a name with no saved file fails and leaves the grid's settings as they were.
    EXPECT_FALSE(GridLayoutStore::load("kccx", other));
    EXPECT_TRUE(other.autoColumnWidth()); // untouched without a file
    // After a successful load, autoColumnWidth is false and the column list follows the saved
    // visual order, with g_sj first.
    ASSERT_TRUE(GridLayoutStore::load("spxxgl", other));
    EXPECT_FALSE(other.autoColumnWidth());
    QStringList fields;
    for (const GridColumn& c : other.columns())
        fields.append(c.field);
    // Indices taken from the first grid's proxy work here because both grids share one model.
    EXPECT_EQ(fields, (QStringList{"g_sj", "g_sn", "g_name", "g_kc", "G_JY"}));
    QHeaderView* otherHeader = other.header();
    EXPECT_EQ(otherHeader->sectionSize(shown->sourceColumn("g_name")), 200);
    EXPECT_TRUE(otherHeader->isSectionHidden(shown->sourceColumn("g_kc")));
    EXPECT_EQ(otherHeader->visualIndex(shown->sourceColumn("g_sj")), 0);

    // Saving again replaces the file.
    QList<GridColumn> fewer = goodsColumns().mid(0, 2);
    DataGrid small;
    small.setColumns(fewer);
    // Saving two columns under the same name leaves two entries in the columns array, so the file
    // is replaced, not merged.
    ASSERT_TRUE(GridLayoutStore::save("spxxgl", small));
    QSettings ini(dataDir() + "/Layout/spxxgl.ini", QSettings::IniFormat);
    EXPECT_EQ(ini.beginReadArray("columns"), 2);
}

TEST_F(DataGridTest, ExportRoundTripsThroughReadWorkbook) {
    // A hidden column is not written to the sheet.
    grid.setColumnVisible("g_jy", false);
    grid.setFooterVisible(true);
    grid.setQuickSearch({"g_sn"}, "0000"); // every row, but through the filter
    // The search "0000" keeps every row. The filter row's 锤 then leaves only 锤子hammer, so the
    // sheet gets one data row.
    grid.setFilterRowText("g_name", "锤");
    const QString path = home.filePath("导出.xlsx");
    QString error;
    ASSERT_TRUE(grid.exportToXlsx(path, &error)) << error.toStdString();

    const Workbook book = readWorkbook(path);
    ASSERT_EQ(book.size(), 1);
    const WorkbookSheet& sheet = book[0];
    EXPECT_EQ(sheet.headers, (QStringList{"商品编号", "商品名称", "当前库存", "预设售价"}));
    ASSERT_EQ(sheet.rowCount(), 2);
    EXPECT_EQ(sheet.row(0), (QVariantList{"20000002", "锤子hammer", {}, 7.0}));
    // The footer row follows the data. It counts 1, its quantity sum is 0.0 because the only
    // quantity is empty, and its price average is 7.0.
    EXPECT_EQ(sheet.row(1), (QVariantList{"商品合计:", "记录数：1", 0.0, 7.0}));

    // A banded grid writes its bands above the captions.
    QList<GridColumn> banded = goodsColumns().mid(0, 3);
    // Two adjacent columns share the band 商品信息 and the third gets 库存.
    banded[0].inBand("商品信息");
    banded[1].inBand("商品信息");
    banded[2].inBand("库存");
    DataGrid bandedGrid;
    bandedGrid.setColumns(banded);
    bandedGrid.setModel(&model);
    EXPECT_TRUE(bandedGrid.header()->hasBands());
    ASSERT_TRUE(bandedGrid.exportToXlsx(home.filePath("banded.xlsx")));
    const WorkbookSheet bandSheet = readWorkbook(home.filePath("banded.xlsx"))[0];
    // A band's caption goes in its first column. The second column of that band has no caption of
    // its own and reads back as F2.
    EXPECT_EQ(bandSheet.headers, (QStringList{"商品信息", "F2", "库存"}));
    EXPECT_EQ(bandSheet.row(0), (QVariantList{"商品编号", "商品名称", "当前库存"}));
    EXPECT_EQ(bandSheet.row(1), (QVariantList{"10000001", "螺丝刀", 3.0}));
    // One caption row plus four data rows make five. No footer row is written because the banded
    // grid's footer is not shown.
    EXPECT_EQ(bandSheet.rowCount(), 5);
}

// A literal currency sign is quoted, and a ",0" group marker becomes "#,##0". The other patterns
// pass through unchanged, including text already in quotes.
TEST(GridExport, ExcelNumberFormats) {
    struct Case {
        const char* pattern;
        const char* excel;
    } cases[] = {
        {"￥,0.00;-￥,0.00", "\"￥\"#,##0.00;-\"￥\"#,##0.00"},
        {"#,0.00;-#,0.00", "#,##0.00;-#,##0.00"},
        {"#0.00;-#.00", "#0.00;-#.00"},
        {"#;-#", "#;-#"},
        {"0.##", "0.##"},
        {"\"合计 \"0", "\"合计 \"0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(excelNumberFormat(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.excel))
            << c.pattern;
}
