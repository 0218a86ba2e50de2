#pragma once

#include <functional>

struct sqlite3;

// Functions that Jet had and SQLite lacks, registered on every connection the data module
// opens. Higher layers may add their own (pinyin initials, for one) before connecting.
void registerSqlFunctions(sqlite3* db);
void addSqlFunctionRegistrar(std::function<void(sqlite3*)> registrar);
