#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class ScriptedPrompt;

// How a test reaches one kind of return (a purchase return, a customer return) to try a
// negative refund on it.
struct ReturnRefundPaths {
    std::function<void(bool on)> setAuditOnSave;
    // A new return of 1 × G1 at 20.00, not saved; its number.
    std::function<QString()> enterReturn;
    // The entry tab's save with that refund, Yes to every question; the header's id, 0 when
    // nothing was saved.
    std::function<qint64(const QString& number, double refund)> save;
    // Deletes the unsaved return's lines.
    std::function<void(const QString& number)> dropLines;
    // The audit dialog's audit with that refund, and the audit of the stored amounts (审核数据);
    // each answers the number posted.
    std::function<QString(qint64 headerId, double refund)> auditDialog;
    std::function<QString(qint64 headerId)> audit;
    // The tables an audit touches, as text.
    std::function<QStringList()> tables;
    QString headerTable; // jxc_thd, jxc_xsthd
};

// A refund of -5.00 on a return of 1 × G1 at 20.00 is refused with "实收金额不能为负数，请修改
// 实收金额！" alone at the save (with audit on save and without), in the audit dialog's audit,
// and in the audit of a header that holds it (as an older version saved it); nothing is
// written, the number reservations included. Then the audit dialog's audit with 5.00: answers
// the number it posted.
QString expectNegativeRefundRefused(const ReturnRefundPaths& paths, ScriptedPrompt& prompt);

// A refund typed as -0.004 or as 0.004 on a return of 1 × G1 at 20.00 is kept to the amount
// decimals (two) before it is checked and stored alike: saved with audit on save, and saved
// then audited in the audit dialog, it is refused nowhere, and the header and the partner's
// ledger row hold a refund of 0.
void expectTinyRefundsKeptAsNone(const ReturnRefundPaths& paths, ScriptedPrompt& prompt);
