#pragma once

#include <QString>

// The opening payable of a supplier and the opening receivable of a customer: one audited
// registration in jxc_ysyfk_dj ("期初应付款" / "期初应收款") and its copy in the ledger
// jxc_ysyfk. The supplier and customer dialogs and the partner imports write it through here.

enum class PartyKind { Supplier, Customer };

// "ghs" or "kh": the party kind as the ledger stores it in k_type.
QString partyCode(PartyKind kind);
// The text that marks the opening entry in k_djtxt and k_fkfs.
QString openingText(PartyKind kind);
// The note the record dialogs give the entry.
QString openingNote(PartyKind kind);

struct OpeningBalance {
    PartyKind kind = PartyKind::Supplier;
    QString party; // ghs_sn or kh_sn
    double amount = 0;
    QString note; // k_note; empty gives openingNote(kind)
    QString employeeSn = QStringLiteral("100001");
    QString date; // "yyyy-MM-dd"; empty is today
};

// True while the party has no ledger row other than its opening entry: a new party, or one
// whose opening entry is all it has.
bool openingBalanceMayBeWritten(PartyKind kind, const QString& party);
// True while the opening entry is the party's newest ledger row: its amount may still be
// changed. A party without ledger rows, or with any row after the opening entry (a posted
// document, a registration, a settlement carry-over), gives false.
bool openingBalanceEditable(PartyKind kind, const QString& party);

// Replaces the party's registrations and ledger rows by one opening entry of the amount,
// and sets the party's balance (ghs_lwje / kh_lwje) to it; returns the entry's document
// number. Refuses (returns the empty text, changing nothing) when the party already has
// business other than an opening entry. One transaction.
QString writeOpeningBalance(const OpeningBalance& entry);

// Sets the amount of the party's opening entry, in the registration and in the ledger, and
// carries it into the running balances and the party's balance. Refuses (false, changing
// nothing) once the entry is no longer editable. One transaction.
bool rewriteOpeningBalance(PartyKind kind, const QString& party, double amount);

// Removes every registration and ledger row of the party.
void removePartyLedger(PartyKind kind, const QString& party);
