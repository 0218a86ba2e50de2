#pragma once

#include "platform/workbook/Workbook.h"

class QIODevice;

// Reads an .xlsx workbook (a zip of XML parts) from a device open for reading that can seek,
// a part at a time as a stream. Raises WorkbookError when the data is no readable workbook
// or goes past the limits.
Workbook readXlsx(QIODevice& device, const WorkbookLimits& limits = {});
