// libFuzzer entry: any bytes given to the .xlsx reader either read as a workbook or raise
// WorkbookError; anything else (a crash, a sanitizer report, another exception) is a bug.
#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/XlsxReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const Workbook book =
            readXlsx(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        for (const WorkbookSheet& sheet : book)
            for (int r = 0; r < sheet.rowCount(); ++r)
                (void)sheet.text(r, 0);
    } catch (const WorkbookError&) {
    }
    return 0;
}
