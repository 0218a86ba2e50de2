#pragma once

#include <QString>

class Prompt;

// What the login window does to the data, without its widgets.

// True when the operator of the working connection's account set exists and the typed
// password matches the stored one.
bool checkLogin(const QString& name, const QString& typedPassword);

// After an accepted password: fills the login context (operator, role, account set, local
// address), writes "登录系统" to the log, loads the parameters and brings the schema up to
// date. Returns false when the parameters tell the program to end (the operator was told).
bool completeLogin(const QString& name, const QString& setName, const QString& dbFile,
                   Prompt& prompt);

// The machine's first non-loopback IPv4 address, else 127.0.0.1.
QString localIpAddress();
