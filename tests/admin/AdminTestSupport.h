#pragma once

#include "admin/RoleLogic.h"
#include "dataaccess/LockWait.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

// Every row of every table of the working database (or of the connection named), as text,
// by table: what a restore or a clearing must give back or keep.
QMap<QString, QStringList> dumpDatabase(const QString& connection = QStringLiteral("ADOConn"));

// The tables whose rows differ between two dumps, each with its first differing row.
QStringList dumpDifferences(const QMap<QString, QStringList>& a,
                            const QMap<QString, QStringList>& b);

// Adds one row of default values to every table of the account set.
void addOneRowEverywhere();

// A right tree with only that node of that group ticked.
RightTicks onlyTick(int group, int node);

// The window's showing of a wait for another program's lock (LockWait), stood in for while it
// lives: counts the waits shown, notes what each waited for and, at each wait's third look, does
// what the test asks and answers whether to go on waiting.
class ShownLockWaits {
public:
    explicit ShownLockWaits(std::function<bool()> atThirdLook);
    ~ShownLockWaits();
    ShownLockWaits(const ShownLockWaits&) = delete;
    ShownLockWaits& operator=(const ShownLockWaits&) = delete;

    int shown = 0;                   // waits shown
    int alive = 0;                   // shown and not yet gone
    QList<LockWait::Holder> holders; // what each wait shown waited for

private:
    std::function<bool()> m_atThirdLook;
};
