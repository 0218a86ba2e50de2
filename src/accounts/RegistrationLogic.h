#pragma once

#include "accounts/AccountKinds.h"
#include "platform/Prompt.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class ReportData;

// What the registration windows (receivables, payables, receipts and payments) do to the
// database: the list's statement, saving a pending entry in jxc_ysyfk_dj, deleting it, the
// audit that copies it into the ledger jxc_ysyfk through the balance routines, the un-audit
// that takes it out again, and the voucher's data. Each change runs in one transaction.

struct RegistrationFilter : PeriodFilter {};

// The list (Q_Yskdj): the kind's entries of the period with the handler's and the party's
// names, newest first.
QString registrationListSql(const EntryKind& kind, const RegistrationFilter& filter,
                            QVariantList& binds);
// Whether the list of that filter shows the entry numbered so, without reading the list.
bool registrationListed(const EntryKind& kind, const RegistrationFilter& filter,
                        const QString& number);

struct RegistrationInput {
    qint64 id = 0; // the entry modified; 0 adds a new one
    QString party; // the party of a new entry
    QString date;  // "yyyy-MM-dd"
    double amount = 0;
    QString handler; // u_sn; empty when none is chosen
    QString note;
};

// The dialog's save: refuses an amount of 0 and a missing handler with the kind's notices,
// and a date inside the settled period (SettledPeriod.h), then adds a pending entry under a new
// number for its date (answering the number) or updates the pending entry (answering its number).
// An entry that was audited meanwhile is refused with "该单据已审核，不能修改！". Answers '' when
// nothing was saved.
QString saveRegistration(const EntryKind& kind, const RegistrationInput& input, Prompt& prompt);

// True when the entry of that id is audited; false when it is pending or gone.
bool registrationAudited(qint64 id);

// Deletes a pending entry after the kind's question; an audited one is refused with
// "该单据已审核，不能删除！". True when it went.
bool deleteRegistration(const EntryKind& kind, qint64 id, Prompt& prompt);

// auditRegistration: audits the pending entry of that number: appends its ledger row with the
// balance of the party's last row on or before its date plus its amount (less it, for receipts and
// payments), rebalances the party's later rows and its balance, marks the entry audited and
// logs. Without the kind's audit right, for an entry already audited or a number that is
// not the kind's, nothing happens; an entry dated inside the settled period is refused with
// the notice. True when it was audited now.
bool auditRegistration(const EntryKind& kind, const QString& number, Prompt& prompt = appPrompt());

// unCheck: unless the entry is dated inside the settled period (refused with the notice),
// after the kind's question, removes the ledger row of an audited entry, rebalances
// the party from its date, sets the entry pending again and logs. Registrations only
// re-list a pending entry without asking; receipts and payments ask first. True when it was
// un-audited.
bool unCheck(const EntryKind& kind, const QString& number, Prompt& prompt);

// 审核全部: after the question, audits each listed pending number in turn and tells how
// many of the listed rows were audited. Answers the number audited; -1 when the operator said
// No.
int auditAll(const EntryKind& kind, int listedRows, const QStringList& pendingNumbers,
             Prompt& prompt);

// prinDj: the voucher of an entry bound as dataset "ysyfkd" with the variables comName,
// ysyfje (the party's current balance; for a pending registration that balance plus its
// amount) and yf (the amount in Chinese capitals). False when the number has no entry.
bool bindVoucher(ReportData& data, const EntryKind& kind, const QString& number);
