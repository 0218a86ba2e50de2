#pragma once

#include "platform/workbook/Workbook.h"

// Reads an Excel 97-2003 (.xls) workbook. Raises WorkbookError when the file is no
// readable workbook.
Workbook readXls(const QString& path);
