#pragma once

#include <QString>

// The Excel number format that shows numbers as a display-format pattern of formatFloat
// does: literals quoted, "," thousands separators written out as "#,##0".
QString excelNumberFormat(const QString& pattern);
