#pragma once

#include <functional>

struct sqlite3;

// Functions that Jet had and SQLite lacks, registered on every connection the data module
// opens. Higher layers may add their own (pinyin initials, for one) before connecting, at
// start-up: registerSqlFunctions reads the registrars in whichever thread opens a connection.
// May run on a thread aside, which opens connections of its own; each function then runs in
// the thread of the statement that calls it, and those registered here keep no state.
void registerSqlFunctions(sqlite3* db);
void addSqlFunctionRegistrar(std::function<void(sqlite3*)> registrar);
