/*
 * Tests the grid layout helpers on a DataGrid over a two-column model, with JXC_HOME pointed at a
 * fresh temporary directory for each test. showGridLayoutHint is checked to turn off automatic
 * column widths only when the hint callback leaves layoutEditing set. loadGridLayout and
 * saveGridLayout are checked to clear layoutEditing and to bring saved widths back into a new
 * grid.
 */
#include "engine/widgets/GridLayouts.h"
#include "engine/Globals.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/grid/GridLayoutStore.h"

#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class GridLayoutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("JXC_HOME", home.path().toUtf8());
        model.setHorizontalHeaderLabels({QStringLiteral("g_sn"), QStringLiteral("g_name")});
        grid.setColumns({GridColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
                         GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 120)});
        grid.setModel(&model);
        grid.setAutoColumnWidth(true);
        // layoutEditing is global, so a value left by another test would change what the hint and
        // load steps do.
        layoutEditing.clear();
    }
    void TearDown() override {
        // Drops the hint callback a test installed, so it cannot run in later tests.
        setGridLayoutHint({});
        if (oldHome.isNull())
            qunsetenv("JXC_HOME");
        else
            qputenv("JXC_HOME", oldHome);
    }

    // Read when the fixture is built, before SetUp overwrites JXC_HOME, so TearDown can restore
    // the old value or unset it when there was none.
    QByteArray oldHome = qgetenv("JXC_HOME");
    QTemporaryDir home;
    QStandardItemModel model;
    DataGrid grid;
    ScriptedPrompt prompt;
};

TEST_F(GridLayoutsTest, HintStartsEditingOnlyWhenConfirmed) {
    setGridLayoutHint([] { layoutEditing.clear(); });
    showGridLayoutHint(grid);
    EXPECT_TRUE(grid.autoColumnWidth());

    // The callback stands in for the user's answer: leaving layoutEditing as "1" counts as
    // confirming the edit.
    setGridLayoutHint([] { layoutEditing = QStringLiteral("1"); });
    showGridLayoutHint(grid);
    EXPECT_FALSE(grid.autoColumnWidth());
    EXPECT_EQ(layoutEditing, QStringLiteral("1"));
}

TEST_F(GridLayoutsTest, SavedLayoutIsLoadedAndSavingAgainReplacesIt) {
    // A list never saved stays as designed and still ends the editing.
    layoutEditing = QStringLiteral("1");
    loadGridLayout(QStringLiteral("spxxgl"), grid);
    EXPECT_TRUE(layoutEditing.isEmpty());
    EXPECT_TRUE(grid.autoColumnWidth());

    // Starting the edit turns automatic widths off, as the first test shows, so the width set next
    // is the one saved.
    showGridLayoutHint(grid);
    grid.setColumnWidth(QStringLiteral("g_name"), 200);
    saveGridLayout(QStringLiteral("spxxgl"), grid, prompt);
    EXPECT_EQ(prompt.last(), QStringLiteral("布局调整成功！"));
    EXPECT_TRUE(layoutEditing.isEmpty());
    grid.setColumnWidth(QStringLiteral("g_name"), 150);
    saveGridLayout(QStringLiteral("spxxgl"), grid, prompt);
    EXPECT_TRUE(GridLayoutStore::has(QStringLiteral("spxxgl")));

    // A new grid with width 60 and automatic widths on shows that loading brings back 150, the
    // last save, and turns automatic widths off.
    DataGrid reopened;
    reopened.setColumns(grid.columns());
    reopened.setColumnWidth(QStringLiteral("g_name"), 60);
    reopened.setAutoColumnWidth(true);
    loadGridLayout(QStringLiteral("spxxgl"), reopened);
    EXPECT_FALSE(reopened.autoColumnWidth());
    EXPECT_EQ(reopened.column(QStringLiteral("g_name"))->width, 150);
}

} // namespace
