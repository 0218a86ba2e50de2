/*
 * Passes each fuzz input to fuzzWorkbook with readXlsx as the reader.
 */
#include "WorkbookFuzz.h"

#include "platform/workbook/XlsxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzWorkbook(data, size, [](QIODevice& device, const WorkbookLimits& limits) {
        return readXlsx(device, limits);
    });
}
