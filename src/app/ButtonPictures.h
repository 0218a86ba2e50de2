#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

// The pictures of the main window's buttons: an icon of the desktop's icon theme (Adwaita,
// from the system's icon folders) on a tile with the command's name drawn under it. The
// disabled state is the same picture in grey. A missing icon leaves a plain tile.
QIcon commandPicture(const QString& iconName, const QString& caption, QSize tile, int iconSize);

// The themed icon alone, or a null icon when the theme lacks it.
QIcon themeIcon(const QString& iconName);
