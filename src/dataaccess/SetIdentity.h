#pragma once

#include "dataaccess/DataAccess.h"

#include <QString>
#include <QStringList>

// What an account set is, whatever its file or server database is called: the identity made
// with the set (jxc_ztbs.zt_bs), which the set keeps through clearing and restores, and the
// stamp of its data (zt_hf), made anew each time a restore replaces them or a clearing empties
// them. A backup holds the identity of the set it was made of, so that a backup of another set
// is told by what it holds; a write kept for later is written only into the data it was made
// for.
struct SetIdentity {
    QString id;    // zt_bs
    QString stamp; // zt_hf

    bool isEmpty() const { return id.isEmpty(); }
    bool operator==(const SetIdentity&) const = default;
};

// What a set's data, or a backup of them, tells of the set they belong to: its identity (empty
// for data of an older version) and the company name they hold (jxc_company; empty when none).
struct SetMarks {
    SetIdentity identity;
    QString company;
};

// The identity of the set open on `connection`; empty for a set of an older version that has
// not been upgraded (no jxc_ztbs, or no row in it).
SetIdentity readSetIdentity(const QString& connection = kWorkConnection);

// Gives the set open on the working connection, whose jxc_ztbs was just made, a new identity
// (the table's seed row).
void makeSetIdentity();

// Writes `identity` as the set's own on `connection`, replacing whatever the table held (one
// row). For a restore (the set's identity with a new stamp) and for clearing, which makes the
// tables anew and keeps the set's identity.
void writeSetIdentity(const SetIdentity& identity, const QString& connection = kWorkConnection);

// The statements writeSetIdentity runs, the identity and the stamp given as `id` and `stamp`:
// placeholders bound in that order, or the psql variables of a server restore's script, which
// writes them in the restore's own transaction. The one way a set's identity and stamp are
// written.
QStringList setIdentityStatements(const QString& id = QStringLiteral("?"),
                                  const QString& stamp = QStringLiteral("?"));

// A new stamp for data a restore brings or a clearing leaves.
QString newSetStamp();

// A new identity with its stamp, for a set that has none to keep.
SetIdentity newSetIdentity();
