#pragma once

#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookError.h"

// The error readWorkbook raises for the file; a test failure when it reads the file.
WorkbookError workbookFailure(const QString& path, const WorkbookLimits& limits = {});
