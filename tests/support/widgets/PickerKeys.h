#pragma once

#include <QString>
#include <functional>

class QWidget;

// In the goods picker that has the focus: the search typed, Enter into the list, Enter on the
// one row found, inDialog in the line dialog that opens, and F5 to copy what was collected
// into the document.
void pickBySearch(const QString& search, std::function<void(QWidget* dialog)> inDialog);
