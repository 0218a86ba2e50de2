/*
 * Builds the messages of WorkbookError, answers the cell queries of a WorkbookSheet, and opens a
 * workbook file with the .xls or the .xlsx reader. The sheet accessors take 0-based data rows and
 * add 1 to reach stored rows, because stored row 0 is the header. Sheets share their Store, so
 * appendRow copies it before changing it. readWorkbook judges by the file's first bytes before its
 * extension, and turns failed allocations in either reader into a WorkbookError.
 */
#include "platform/workbook/Workbook.h"

#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/SheetCells.h"
#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/XlsReader.h"
#include "platform/workbook/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// "400万" for 4,000,000; other numbers as they are.
QString countText(qint64 n) {
    // Only exact multiples of 10000 take the short form: 20000 gives "2万", while 15000 stays
    // "15000".
    return n >= 10000 && n % 10000 == 0 ? QString::number(n / 10000) + QStringLiteral("万")
                                        : QString::number(n);
}

const QString splitAdvice = QStringLiteral("请把数据分成几个较小的文件导入。");

// The format of a file of Excel 2.1, 3.0 or 4.0, which is a bare record stream (no compound
// file) starting with its BOF record: type 0x0009, 0x0209 or 0x0409, then the length, the
// version and the kind of sheet (0x0010 a worksheet; Excel 4.0 also 0x0100, a workbook).
// Empty for any other file.
QString oldExcelFormat(QIODevice& file) {
    // peek reads the first 8 bytes without moving the position the readers start from.
    if (!file.seek(0))
        return {};
    const QByteArray head = file.peek(8);
    // Bytes 0 and 1 are the record type and bytes 2 and 3 its length, little-endian; the length
    // must be under 256 and at least 4 to hold the version and the sheet kind.
    if (head.size() < 8 || head.at(0) != '\x09' || head.at(3) != '\0' || head.at(2) < 4)
        return {};
    const auto u16 = [&head](int at) {
        return quint8(head.at(at)) | (quint8(head.at(at + 1)) << 8);
    };
    const int kind = u16(6);
    const bool workbook = head.at(1) == '\x04' && kind == 0x0100;
    if (kind != 0x0010 && !workbook)
        return {};
    // The high byte of the record type tells which version wrote the file.
    switch (head.at(1)) {
    case '\x00':
        return QStringLiteral("Excel 2.1 工作表");
    case '\x02':
        return QStringLiteral("Excel 3.0 工作表");
    case '\x04':
        return workbook ? QStringLiteral("Excel 4.0 工作簿") : QStringLiteral("Excel 4.0 工作表");
    default:
        return {};
    }
}

} // namespace

QString WorkbookError::damagedText() {
    return QStringLiteral("无法读取Excel文件：文件已损坏或不是Excel工作簿。");
}

QString WorkbookError::missingText(const QString& path) {
    return QStringLiteral("找不到Excel文件：") + QDir::toNativeSeparators(path);
}

WorkbookError WorkbookError::oldFormat(const QString& format) {
    return WorkbookError(Kind::OldFormat,
                         QStringLiteral("无法读取Excel文件：这是") + format +
                             QStringLiteral("，请另存为Excel 97-2003 工作簿(*.xls)或Excel "
                                            "工作簿(*.xlsx)后再导入。"),
                         QStringLiteral("old format: ") + format);
}

WorkbookError WorkbookError::tooManyCells(qint64 limit) {
    return WorkbookError(Kind::TooLarge,
                         QStringLiteral("无法读取Excel文件：工作簿的单元格超过") +
                             countText(limit) + QStringLiteral("个，文件太大。") + splitAdvice,
                         QStringLiteral("more than the cells allowed"));
}

WorkbookError WorkbookError::tooMuchText() {
    return WorkbookError(Kind::TooLarge,
                         QStringLiteral("无法读取Excel文件：工作簿中的文字太多，文件太大。") +
                             splitAdvice,
                         QStringLiteral("more text than allowed"));
}

WorkbookError WorkbookError::partTooLarge(const QString& part, qint64 limit) {
    // The byte limit is shown in whole megabytes, rounded down: 268435456 reads 256.
    return WorkbookError(Kind::TooLarge,
                         QStringLiteral("无法读取Excel文件：解压后超过") +
                             QString::number(limit >> 20) + QStringLiteral("MB，文件太大。") +
                             splitAdvice,
                         QStringLiteral("part %1 larger than allowed").arg(part));
}

WorkbookError WorkbookError::outOfMemory() {
    return WorkbookError(Kind::OutOfMemory,
                         QStringLiteral("无法读取Excel文件：内存不足，文件太大。") + splitAdvice,
                         QStringLiteral("out of memory"));
}

// Starting with an empty store lets every accessor dereference m_store without a check.
WorkbookSheet::WorkbookSheet() : m_store(std::make_shared<Store>()) {}

int WorkbookSheet::rowCount() const {
    return m_store->rows;
}

CellKind WorkbookSheet::kind(int row, int column) const {
    // Data row r is stored as row r + 1.
    const Store::Cell* cell = m_store->find(row + 1, column);
    return cell ? cell->kind : CellKind::Empty;
}

QVariant WorkbookSheet::cell(int row, int column) const {
    const Store::Cell* cell = m_store->find(row + 1, column);
    return cell ? m_store->value(*cell) : QVariant();
}

QString WorkbookSheet::text(int row, int column) const {
    return cellText(cell(row, column));
}

QVariantList WorkbookSheet::row(int row) const {
    QVariantList out;
    if (row < 0)
        return out;
    const CellList& cells = m_store->cells;
    for (size_t i = cells.lowerBound(quint32(row + 1), 0);
         i < cells.size() && cells[i].row == quint32(row + 1); ++i) {
        // The list grows to the current column, leaving null QVariants in columns without a cell,
        // and ends at the row's last stored cell.
        out.resize(cells[i].column + 1);
        out[cells[i].column] = m_store->value(cells[i]);
    }
    return out;
}

int WorkbookSheet::nextRowWithValue(int from) const {
    const CellList& cells = m_store->cells;
    // A negative start counts from the first data row. With stored rows 3 and 7, from 3 looks up
    // stored row 4, finds 7 and returns 6; past the last cell it returns rowCount().
    const size_t at = cells.lowerBound(quint32(qMax(from, 0) + 1), 0);
    return at < cells.size() ? int(cells[at].row) - 1 : rowCount();
}

void WorkbookSheet::appendRow(const QVariantList& cells) {
    // Copying the store leaves any other sheet that shares the old one unchanged.
    auto store = std::make_shared<Store>(*m_store);
    const int r = store->rows + 1;
    for (int c = 0; c < cells.size(); ++c) {
        const QVariant& v = cells.at(c);
        if (v.isNull())
            continue;
        // The new row comes after every stored row and the columns rise, so the list stays sorted
        // without a sort.
        Store::Cell cell{quint32(r), quint16(c), CellKind::Number, 0, 0};
        if (v.typeId() == QMetaType::QString) {
            // An empty string makes no cell, as with setText.
            if (v.toString().isEmpty())
                continue;
            const TextRef ref = store->text.add(v.toString());
            cell.kind = CellKind::Text;
            cell.value = (quint64(ref.offset) << 32) | ref.length;
        } else {
            const double d = v.toDouble();
            std::memcpy(&cell.value, &d, sizeof d);
        }
        store->cells.push_back(cell);
    }
    store->rows = r;
    m_store = std::move(store);
}

QString cellText(const QVariant& cell) {
    if (cell.isNull())
        return {};
    if (cell.typeId() == QMetaType::Double) {
        const double d = cell.toDouble();
        // Whole numbers below 1e15 in magnitude print without a decimal point: 3.0 gives "3".
        // Others use 15 significant digits, so 0.1 + 0.2 gives "0.3".
        if (std::isfinite(d) && std::abs(d) < 1e15 && d == std::trunc(d))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return cell.toString();
}

Workbook readWorkbook(const QString& path, const WorkbookLimits& limits) {
    const QFileInfo info(path);
    if (!info.isFile())
        throw WorkbookError::missing(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError::damaged(file.errorString());
    // The content decides where it is plain which format a file is in, so that a workbook
    // saved under the other extension still reads.
    const QByteArray head = file.peek(4);
    const bool compound = CompoundFile::hasSignature(file);
    // A compound file is never reported as an old format, even if its first bytes also fit.
    if (const QString old = oldExcelFormat(file); !compound && !old.isEmpty())
        throw WorkbookError::oldFormat(old);
    // A zip signature always goes to readXlsx; a file with neither signature goes to readXls only
    // when its extension is .xls.
    const bool xls =
        compound || (!head.startsWith("PK\x03\x04") &&
                     info.suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0);
    try {
        if (xls)
            return readXls(file, limits);
        return readXlsx(file, limits);
    } catch (const std::bad_alloc&) {
        throw WorkbookError::outOfMemory();
    }
}
