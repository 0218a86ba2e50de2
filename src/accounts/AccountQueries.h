#pragma once

#include "accounts/AccountKinds.h"

#include <QString>
#include <QVariantList>

// Pieces the statements of the registration lists and the ledger reports share. Each appends
// the values of its ?s to binds in the order they stand.

// The side's party table under the alias: the table itself, or under the binding the enabled
// parties, when the operator is bound to a warehouse at all (parties keep no warehouse).
QString partyTable(const PartySide& side, const QString& alias, QVariantList& binds);

// The key of the 单据号/备注 field as the lists match it: trimmed and sanitized; empty when
// nothing is left.
QString listKey(const QString& typed);

// A party's name by its number on the side; empty when it is gone.
QString partyName(const PartySide& side, const QString& party);
