#pragma once

#include <QString>

class DbError;
class Prompt;
class TF_DataModule;

// Start-up's work on the data folder: checks that the program can work there, makes the
// built-in set and the catalogue on the very first start (and, after asking, when the folder
// the user chose or one of the two databases is missing), removes what a killed restore left
// (dataaccess/RestoreLeftovers.h) and the parts of copies a killed backup left
// (dataaccess/UnfinishedCopy.h), checks the catalogue and connects the data module to the
// built-in set. False when the program is to end; the operator has been told why, in words that
// name the real cause.
bool openDataAtStartup(TF_DataModule& module, Prompt& prompt);

// The message of an error that ends the start-up.
QString startupErrorText(const DbError& error);
