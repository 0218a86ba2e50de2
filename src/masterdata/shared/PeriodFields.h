#pragma once

#include <functional>

class DateEdit;
class QString;
class QToolButton;
class QWidget;

// The period fields of the list and report windows.

// The date menu beside a period (今天 ... 所有时间): each item sets both dates and runs
// `chosen`.
QToolButton* periodMenuButton(QWidget* parent, DateEdit* from, DateEdit* to,
                              std::function<void()> chosen);
// A date field set to today.
DateEdit* dateField(QWidget* parent, const QString& name);
