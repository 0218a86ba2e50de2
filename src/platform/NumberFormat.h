#pragma once

#include <QString>

// Formats a number by a display-format pattern of the kind the grids, footers and edits use:
// up to three sections "positive;negative;zero"; '0' a digit always shown, '#' a digit shown
// only when significant, ',' in the integer part turns on thousands separators, '.' the
// decimal point, and any other character (or text in quotes) is copied as it stands. The
// negative section formats the absolute value, so its sign is a literal of the pattern.
// An empty pattern gives the plain number.
QString formatFloat(const QString& format, double value);
