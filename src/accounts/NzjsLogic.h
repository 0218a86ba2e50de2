#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class Prompt;

// The period settlement (数据结算): the backup, then in one transaction the archive rows of
// jxc_nj, the deletion of every document dated on or before the settlement date, the
// collapse of the stock ledger to one opening row ('qc') per goods item and warehouse and
// of the receivable/payable ledger to one carried balance per party, and the deletion of the
// registrations and the operation log up to the date. Stock rows, goods totals and the
// parties' balances stay as they are: the carried rows hold the same running values.
//
// Dates compare as text: a date with a time of the settlement day itself sorts after the
// plain date, so such rows count as after the settlement.

// One row of the archive jxc_nj for one kind of document.
struct ArchiveItem {
    QString item; // nj_xm: "采购进货单" ...
    qint64 count = 0;
    double qty = 0;
    double amount = 0;
};

// The 14 archive rows of the audited documents dated on or before the date, in the order of
// the archive (updateNj).
QList<ArchiveItem> archiveItems(const QString& date);

// True when a settlement of that date or a later one is stored.
bool alreadySettled(const QString& date);

// The backup copy made before a settlement: "<set name>(数据结算)<yy_MM_dd_hh_mm_ss>.DAT" in
// the program's data folder.
QString settlementBackupPath(const QDateTime& when);

// Told before each step: the step (from 1), the number of steps and what it does. It may
// throw (a DbError, say) to stop the settlement, which then changes nothing. runSettlement
// tells (0, 0, '') once the settlement has ended, before it says how it ended.
using SettlementProgress = std::function<void(int step, int steps, const QString& what)>;

// Everything after the backup, in one transaction: archive (and the record of the audited
// requisitions' lines it removes, engine/SettledRequisitions.h), delete, carry forward. The run
// date is the day written into nj_jsrq. A database error raises DbError and leaves every
// table as it was.
void settlePeriod(const QString& date, const QString& runDate,
                  const SettlementProgress& progress = {});

// 确定结算: refuses a date already settled, asks, backs the database up (a failed backup
// stops the settlement with a notice), settles and tells the outcome.
enum class SettlementOutcome { Refused, Cancelled, BackupFailed, Failed, Done };
SettlementOutcome runSettlement(const QString& date, Prompt& prompt,
                                const SettlementProgress& progress = {},
                                const QDateTime& now = QDateTime::currentDateTime());

// The archive list (Q_Nzjs): newest settlement first.
QString archiveListSql();
