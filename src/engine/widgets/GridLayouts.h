#pragma once

#include "platform/Prompt.h"

#include <QString>
#include <functional>

class DataGrid;

// Column layouts of lists that the operator arranges, kept per list in Layout/<name>.ini.
// While a list is being arranged layoutEditing is "1"; the list's pop-up menu then offers
// "保存当前列表布局(&B)" instead of "定义列表布局(&B)".

// The layout hint dialog (TF_GridMsg) belongs to the administration dialogs; they install
// it here at start-up. It empties layoutEditing when shown and sets it to "1" on OK.
void setGridLayoutHint(std::function<void()> showHint);

// Shows the hint modally; when the operator confirmed it, switches the grid's automatic
// column widths off so that columns can be dragged to any width. Without an installed
// hint, editing starts at once.
void showGridLayoutHint(DataGrid& grid);

// Stores the grid's layout as the list's layout, says "布局调整成功！" and ends the editing.
// A file that cannot be written raises std::runtime_error.
void saveGridLayout(const QString& listName, DataGrid& grid, Prompt& prompt = appPrompt());

// Ends any editing and, when the list has a stored layout, switches automatic widths off
// and applies it; a list never saved stays as designed.
void loadGridLayout(const QString& listName, DataGrid& grid);
