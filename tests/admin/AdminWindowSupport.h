#pragma once

#include <QString>
#include <functional>

class QDialog;

// Runs action on the dialog named objectName as soon as it is shown modally (for windows
// whose handlers open a dialog with exec()). The action should close the dialog.
void whenModal(const QString& objectName, std::function<void(QDialog*)> action);
