#pragma once

#include <QString>

// Opens a file with the program the desktop associates with its type (the workbook templates
// in Excel or its like). False when no program could take it: no opener is installed, or the
// desktop names no program for the file's type.
bool openWithDefaultProgram(const QString& path);
