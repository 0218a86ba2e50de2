#pragma once

#include <QString>

class DataGrid;

// Column layouts of grids (order, widths, visibility), one file per grid name:
// Layout/<name>.ini under dataDir(), in ini format.
namespace GridLayoutStore {

QString path(const QString& name);
bool has(const QString& name);
// Replaces the file with the grid's layout; false when it cannot be written.
bool save(const QString& name, const DataGrid& grid);
// Switches automatic widths off and applies the stored layout to the columns the grid has;
// false, and the grid untouched, when there is no file.
bool load(const QString& name, DataGrid& grid);

} // namespace GridLayoutStore
