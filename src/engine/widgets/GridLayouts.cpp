/*
 * Keeps an installable layout hint and drives the shared layoutEditing flag. Showing the hint, or
 * its absence, starts editing; saving and loading end it.
 */
#include "engine/widgets/GridLayouts.h"

#include "engine/Globals.h"
#include "engine/TextUtils.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/grid/GridLayoutStore.h"

#include <stdexcept>

namespace {

// A function-local static exists on first use, whatever the start-up order of installers.
std::function<void()>& layoutHint() {
    static std::function<void()> hint;
    return hint;
}

} // namespace

void setGridLayoutHint(std::function<void()> showHint) {
    layoutHint() = std::move(showHint);
}

void showGridLayoutHint(DataGrid& grid) {
    if (layoutHint())
        layoutHint()();
    else
        layoutEditing = QStringLiteral("1");
    // Read after the hint returns, since the hint decides; with no hint the flag was just set, so
    // widths always unlock.
    if (toBool(layoutEditing))
        grid.setAutoColumnWidth(false);
}

void saveGridLayout(const QString& listName, DataGrid& grid, Prompt& prompt) {
    if (!GridLayoutStore::save(listName, grid))
        throw std::runtime_error(QStringLiteral("无法保存列表布局：%1")
                                     .arg(GridLayoutStore::path(listName))
                                     .toStdString());
    prompt.inform(QStringLiteral("布局调整成功！"));
    layoutEditing.clear();
}

void loadGridLayout(const QString& listName, DataGrid& grid) {
    layoutEditing.clear();
    GridLayoutStore::load(listName, grid);
}
