#pragma once

#include <QString>

// How a cell number format shows its number, from its first section: as a date (with or
// without a time of day), a time of day, a duration (elapsed hours, minutes or seconds in
// brackets: "[h]:mm:ss"), or as a number.
enum class NumberFormatKind : quint8 { Number, Date, Time, Duration };

// The kind of a format by its number and code. A code given in the workbook decides; without
// one, the built-in formats: dates 14-17 and 22, times 18-21, 45 and 47, the duration 46,
// and the Chinese built-in dates (27-31, 36, 50-54, 57, 58) and times (32-35, 55, 56).
NumberFormatKind numberFormatKind(int numFmtId, const QString& formatCode);

// The text of a date serial number of a workbook (days since 1899-12-30, or since 1904-01-01
// in the 1904 date system): "yyyy-MM-dd", with " HH:mm:ss" when it has a time of day,
// "HH:mm:ss" for a time alone (below 1). Empty when the number is no date Excel can show.
QString excelDateText(double serial, bool date1904);

// The time of day of a serial number, "HH:mm:ss" (the days left out, as a time format shows
// it). Empty for a negative or huge number.
QString excelTimeText(double serial);

// A serial number as a duration in hours, minutes and seconds: 1.5 reads "36:00:00".
// Empty for a negative or huge number.
QString excelDurationText(double serial);
