#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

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

// A document the settlement deletes that was never audited: another operator's unfinished
// work, perhaps.
struct PendingDocument {
    QString kind; // "商品销售单", "应收款登记": its archive item or registration caption
    QString number;    // gl_djh
    QString date;      // as its header holds it
    QString enteredBy; // a_name: the operator who saved it
    bool operator==(const PendingDocument&) const = default;
};

// The pending documents and registrations dated on or before the date, which a settlement
// deletes with the rest: by kind in the order of the archive, the registrations last, each
// kind by date and number.
QList<PendingDocument> pendingDocuments(const QString& date);

// The question of 确定结算: the backup, the date, then, when pending documents would go, their
// count and one line each (kind, number, date, operator; the first 20, then how many more),
// and "您确定要进行数据结算吗！".
QString settlementQuestion(const QString& date, const QList<PendingDocument>& pending);

// True when a settlement of that date or a later one is stored.
bool alreadySettled(const QString& date);

// '' when the date ("yyyy-MM-dd") lies on or before `today`, else the refusal: a settlement closes
// days lived, never documents of days to come.
QString futureSettlementRefusal(const QString& date, const QString& today);

// The backup copy made before a settlement: "<set name>(数据结算)<yy_MM_dd_hh_mm_ss>.DAT" in
// the program's data folder.
QString settlementBackupPath(const QDateTime& when);

// Told before each step: the step (from 1), the number of steps and what it does. It may
// throw (a DbError, say) to stop the settlement, which then changes nothing. runSettlement
// tells (0, 0, '') once the settlement has ended, before it says how it ended.
using SettlementProgress = std::function<void(int step, int steps, const QString& what)>;

// Everything after the backup, in one transaction: archive (and the record of the audited
// requisitions' lines it removes, engine/SettledRequisitions.h), delete, carry forward. The
// run date is the day written into nj_jsrq. Every pending document deleted gets an entry of
// the operation log naming it ("数据结算删除未审核<kind>：<number>（<date>，操作员：<name>）").
// Given `named` (the pending documents the operator was shown), a pending document dated in
// the period that is not among them (saved since by another operator) stops the settlement
// with DbError naming it, before anything is written. A database error raises DbError and
// leaves every table as it was; so does a date after the run date (futureSettlementRefusal).
// Answers how many pending documents were deleted.
int settlePeriod(const QString& date, const QString& runDate,
                 const SettlementProgress& progress = {},
                 const std::optional<QList<PendingDocument>>& named = std::nullopt);

// 确定结算: refuses a date after today or already settled, asks (naming the pending documents that
// would go), backs the database up (a failed backup stops the settlement with a notice), settles
// and tells the outcome: "结算完成！", with the count of the pending documents deleted when there
// were any.
enum class SettlementOutcome { Refused, Cancelled, BackupFailed, Failed, Done };
SettlementOutcome runSettlement(const QString& date, Prompt& prompt,
                                const SettlementProgress& progress = {},
                                const QDateTime& now = Clock::now());

// The archive list (Q_Nzjs): newest settlement first.
QString archiveListSql();
