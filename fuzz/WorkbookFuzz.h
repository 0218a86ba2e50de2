#pragma once

// libFuzzer entries: any bytes given to a workbook reader either read as a workbook or raise
// WorkbookError; anything else (a crash, a sanitizer report, another exception, memory past
// the fuzzer's limit) is a bug. Small limits keep each run short.
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookError.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

template <typename Read> int fuzzWorkbook(const uint8_t* data, size_t size, Read read) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    WorkbookLimits limits;
    limits.cells = 200000;
    limits.textChars = 1 << 20;
    limits.partBytes = 16 << 20;
    try {
        const Workbook book = read(buffer, limits);
        for (const WorkbookSheet& sheet : book)
            for (int r = -1; r <= sheet.rowCount(); ++r)
                for (int c = 0; c < 4; ++c)
                    (void)sheet.text(r, c);
    } catch (const WorkbookError&) {
    }
    return 0;
}
