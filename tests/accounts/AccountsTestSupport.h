#pragma once

#include "accounts/AccountKinds.h"
#include "support/AccountSetFixture.h"

#include <QString>
#include <QStringList>
#include <ostream>

// The rows of a select, each as its values' texts joined by "/".
QStringList joinRows(const QString& sql, const QVariantList& binds = {});

// A fresh account set with the parameters loaded (two decimals, moving average), a second
// customer "华北商贸" (100002) and a second supplier "华东制造" (100002) besides the seed rows,
// and helpers that enter registrations, receipts and payments through the logic.
class AccountsTest : public AccountSetTest {
protected:
    void SetUp() override;

    // A pending entry of the kind saved through the dialog's logic; answers its number.
    QString addEntry(const EntryKind& kind, const QString& party, const QString& date,
                     double amount, const QString& note = {});
    // The same, audited.
    QString addAudited(const EntryKind& kind, const QString& party, const QString& date,
                       double amount);

    // The party's running balances in ledger order (k_rq, id).
    static QStringList balances(const PartySide& side, const QString& party);
    // The party's balance column (kh_lwje / ghs_lwje).
    static QString masterBalance(const PartySide& side, const QString& party);
};
