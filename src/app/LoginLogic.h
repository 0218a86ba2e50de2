#pragma once

#include <QString>

class Prompt;
class SessionLock;

// What the login window does to the data, without its widgets.

// True when the operator of the working connection's account set exists and the typed
// password matches the stored one.
bool checkLogin(const QString& name, const QString& typedPassword);

// Before the login is completed: one operator works in one session on a set at a time (see
// SessionLock). True when the operator may log in here: the program's current session is
// that operator's on that set already, or *lock now holds it (the caller makes it the current
// session once the login is complete). False when another session holds it: the operator was
// told where.
bool claimSession(const QString& name, const QString& setName, const QString& dbFile,
                  SessionLock* lock, Prompt& prompt);

// After an accepted password: fills the login context (operator, role, account set, local
// address), writes "登录系统" to the log, loads the parameters and brings the schema up to
// date. Returns false when the parameters tell the program to end (the operator was told).
// Nothing here waits while another program holds the set's write lock: the log row is written
// once the lock frees, with the login's time, and the upgrade takes the lock only when a step
// is due.
bool completeLogin(const QString& name, const QString& setName, const QString& dbFile,
                   Prompt& prompt);

// The machine's first non-loopback IPv4 address, else 127.0.0.1.
QString localIpAddress();
