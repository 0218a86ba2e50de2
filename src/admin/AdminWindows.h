#pragma once

#include <QList>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// The windows of this library that the main window's commands open, by global name
// ("F_Xtcs"), each with the call that creates it.
struct AdminWindow {
    QString name;
    std::function<QDialog*(QWidget* parent)> create;
};
const QList<AdminWindow>& adminWindows();

// Installs the dialogs that lower layers show through their hooks (the grid-layout hint).
void installAdminHooks();
