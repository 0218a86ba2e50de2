#pragma once

#include "platform/workbook/Workbook.h"

class QByteArray;

// Reads an .xlsx workbook (a zip of XML parts) from the bytes of its file. Raises
// WorkbookError when the data is no readable workbook.
Workbook readXlsx(const QByteArray& data);
