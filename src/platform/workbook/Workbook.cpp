#include "platform/workbook/Workbook.h"

#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/XlsReader.h"
#include "platform/workbook/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

QString WorkbookError::damagedText() {
    return QStringLiteral("无法读取Excel文件：文件已损坏或不是Excel工作簿。");
}

QString WorkbookError::missingText(const QString& path) {
    return QStringLiteral("找不到Excel文件：") + QDir::toNativeSeparators(path);
}

QVariant WorkbookSheet::cell(int row, int column) const {
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows.at(row).size())
        return {};
    return rows.at(row).at(column);
}

QString WorkbookSheet::text(int row, int column) const {
    return cellText(cell(row, column));
}

QString cellText(const QVariant& cell) {
    if (cell.isNull())
        return {};
    if (cell.typeId() == QMetaType::Double) {
        const double d = cell.toDouble();
        if (std::isfinite(d) && std::abs(d) < 1e15 && d == std::trunc(d))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return cell.toString();
}

Workbook readWorkbook(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        throw WorkbookError(WorkbookError::missingText(path), QStringLiteral("no such file"));
    if (info.suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return readXls(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError::damaged(file.errorString());
    return readXlsx(file.readAll());
}
