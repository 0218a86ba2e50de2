/*
 * Stores a grid's column layout in an ini file named after the grid. save clears the file and
 * writes field, width and visibility for each column in the order of grid.columns(). load reads
 * the entries back, applies width and visibility to each field the grid knows, and skips the rest;
 * the stored order of the known fields is then applied as the column order.
 */
#include "platform/widgets/grid/GridLayoutStore.h"

#include "platform/Paths.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QFileInfo>
#include <QSettings>

namespace GridLayoutStore {

QString path(const QString& name) {
    return dataPath(QStringLiteral("Layout/") + name + QStringLiteral(".ini"));
}

bool has(const QString& name) {
    return QFileInfo(path(name)).isFile();
}

bool save(const QString& name, const DataGrid& grid) {
    QSettings settings(path(name), QSettings::IniFormat);
    // Clearing first stops entries from an earlier, longer layout from staying in the file.
    settings.clear();
    const QList<GridColumn>& columns = grid.columns();
    settings.beginWriteArray(QStringLiteral("columns"), int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("field"), columns[i].field);
        settings.setValue(QStringLiteral("width"), columns[i].width);
        settings.setValue(QStringLiteral("visible"), columns[i].visible);
    }
    settings.endArray();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool load(const QString& name, DataGrid& grid) {
    if (!has(name))
        return false;
    QSettings settings(path(name), QSettings::IniFormat);
    // Automatic widths are switched off even if the file holds no columns.
    grid.setAutoColumnWidth(false);
    QStringList order;
    const int count = settings.beginReadArray(QStringLiteral("columns"));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QString field = settings.value(QStringLiteral("field")).toString();
        if (!grid.column(field))
            continue;
        order.append(field);
        bool ok = false;
        const int width = settings.value(QStringLiteral("width")).toInt(&ok);
        // Unreadable, zero or negative widths leave the column's width as it is; a missing visible
        // entry counts as true.
        if (ok && width > 0)
            grid.setColumnWidth(field, width);
        grid.setColumnVisible(field, settings.value(QStringLiteral("visible"), true).toBool());
    }
    settings.endArray();
    grid.setColumnOrder(order);
    return true;
}

} // namespace GridLayoutStore
