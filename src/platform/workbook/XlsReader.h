#pragma once

#include "platform/workbook/Workbook.h"

class QIODevice;

// Reads an Excel 97-2003 (BIFF8) or Excel 5.0/95 (BIFF5) workbook from a device open for
// reading that can seek. Raises WorkbookError when the data is no readable workbook or goes
// past the limits.
Workbook readXls(QIODevice& device, const WorkbookLimits& limits = {});
