#include "platform/workbook/XlsReader.h"

#include "platform/workbook/SheetCells.h"
#include "platform/workbook/WorkbookError.h"

#include <QFile>

#include <freexl.h>

namespace {

// Owns a FreeXL handle; FreeXL wants its handle closed even after a failed open.
class XlsHandle {
public:
    explicit XlsHandle(const QString& path) {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &m_handle);
        check(rc, "open");
    }
    ~XlsHandle() {
        if (m_handle)
            freexl_close(m_handle);
    }
    XlsHandle(const XlsHandle&) = delete;
    XlsHandle& operator=(const XlsHandle&) = delete;

    const void* get() const { return m_handle; }

    static void check(int rc, const char* what) {
        if (rc != FREEXL_OK)
            throw WorkbookError::damaged(
                QStringLiteral("xls %1 failed (FreeXL %2)").arg(QLatin1String(what)).arg(rc));
    }

private:
    const void* m_handle = nullptr;
};

QVariant cellValue(const FreeXL_CellValue& cell) {
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return double(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return {};
    }
}

} // namespace

Workbook readXls(const QString& path) {
    XlsHandle xls(path);
    unsigned int info = 0;
    XlsHandle::check(freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &info), "password check");
    if (info != FREEXL_BIFF_PLAIN)
        throw WorkbookError::damaged(QStringLiteral("xls workbook is password protected"));
    unsigned int sheetCount = 0;
    XlsHandle::check(freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount),
                     "sheet count");

    Workbook book;
    for (unsigned int index = 0; index < sheetCount && index < 65536; ++index) {
        const auto sheetIndex = static_cast<unsigned short>(index);
        const char* name = nullptr;
        XlsHandle::check(freexl_get_worksheet_name(xls.get(), sheetIndex, &name), "sheet name");
        XlsHandle::check(freexl_select_active_worksheet(xls.get(), sheetIndex), "sheet select");
        unsigned int rows = 0;
        unsigned short columns = 0;
        XlsHandle::check(freexl_worksheet_dimensions(xls.get(), &rows, &columns), "dimensions");
        SheetCells cells;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                XlsHandle::check(freexl_get_cell_value(xls.get(), r, c, &cell), "cell read");
                cells.set(int(r), int(c), cellValue(cell));
            }
        }
        book.append(cells.toSheet(name ? QString::fromUtf8(name) : QString()));
    }
    if (book.isEmpty())
        throw WorkbookError::damaged(QStringLiteral("no worksheet"));
    return book;
}
