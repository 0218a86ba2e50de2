#pragma once

#include <QString>

// Whether a cell number format shows its number as a date or time: the built-in date
// formats (14-22, 45-47 and the East-Asian 27-36, 50-58) and custom formats with day,
// month, year, hour or second codes outside quotes, escapes and brackets.
bool isDateFormat(int numFmtId, const QString& formatCode);

// The text of a date serial number of a workbook (days since 1899-12-30, or since 1904-01-01
// in the 1904 date system): "yyyy-MM-dd", with " HH:mm:ss" when it has a time of day,
// "HH:mm:ss" for a time alone (below 1). Empty when the number is no date Excel can show.
QString excelDateText(double serial, bool date1904);
