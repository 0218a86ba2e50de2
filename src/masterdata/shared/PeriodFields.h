#pragma once

#include <functional>

class QDateEdit;
class QString;
class QToolButton;
class QWidget;

// The period fields of the list and report windows.

// The date menu beside a period (今天 ... 所有时间): each item sets both dates and runs
// `chosen`.
QToolButton* periodMenuButton(QWidget* parent, QDateEdit* from, QDateEdit* to,
                              std::function<void()> chosen);
// A date picker shown "yyyy-MM-dd" with a calendar.
QDateEdit* dateField(QWidget* parent, const QString& name);
