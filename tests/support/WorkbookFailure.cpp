/*
 * Reads a file expected to fail. Answers the caught WorkbookError, or records a failure and
 * answers an empty damaged error.
 */
#include "WorkbookFailure.h"

#include <gtest/gtest.h>

WorkbookError workbookFailure(const QString& path, const WorkbookLimits& limits) {
    try {
        readWorkbook(path, limits);
    } catch (const WorkbookError& e) {
        return e;
    }
    ADD_FAILURE() << path.toStdString() << " was read";
    return WorkbookError::damaged({});
}
