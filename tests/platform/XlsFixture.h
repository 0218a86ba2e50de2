#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Writes a small Excel 97-2003 workbook for tests: a compound file holding one BIFF8
// "Workbook" stream. Cells: QString as shared text, double or int as numbers, QDate as a
// date-formatted number; a null QVariant is an empty cell.
struct XlsSheetData {
    QString name;
    QList<QVariantList> rows;
};

void writeXls(const QString& path, const QList<XlsSheetData>& sheets);
