/*
 * Keeps receivable/payable registrations and receipts/payments in two tables. jxc_ysyfk_dj holds
 * each entry, pending until audited; jxc_ysyfk holds the ledger rows that carry the running
 * balance k_ljje. saveRegistration writes or updates pending rows only. auditRegistration copies a
 * pending row into the ledger with the party's balance before its date plus or minus its amount,
 * then rebalanceLedger fixes the later rows; unCheck removes the ledger row and rebalances again.
 * Each change checks the settled period first and commits its Transaction only as its last step.
 * The list statement and bindVoucher read the same tables for display and printing.
 */
#include "accounts/RegistrationLogic.h"

#include "accounts/AccountQueries.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Balances.h"
#include "engine/Globals.h"
#include "engine/LedgerNumbers.h"
#include "engine/Numbering.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/Rights.h"
#include "engine/SettledPeriod.h"
#include "engine/TextUtils.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "platform/report/ReportData.h"

#include <QSqlRecord>

namespace {

// The entry of a number as the audit and the un-audit read it, inside their transaction.
struct Entry {
    // False when no row has that number under the kind's prefix; the other fields then keep their
    // defaults.
    bool found = false;
    bool audited = false;
    QString party, date;
    double amount = 0;
};

Entry readEntry(const EntryKind& kind, const QString& number) {
    // The number is matched together with k_djlx, so a number that belongs to another kind is not
    // found. Only the first row by id is read.
    const QList<QSqlRecord> rows = selectRecords(
        QStringLiteral("select k_check,k_ghskh,k_rq,%1 from jxc_ysyfk_dj where gl_djh=? and "
                       "k_djlx=? order by id limit 1")
            .arg(kind.amountColumn()),
        {number, kind.prefix});
    Entry e;
    if (rows.isEmpty())
        return e;
    const QSqlRecord& r = rows.first();
    e.found = true;
    // k_check holds 0 for a pending entry; any other value counts as audited.
    e.audited = r.value(0).toInt() != 0;
    e.party = r.value(1).toString();
    e.date = r.value(2).toString();
    e.amount = r.value(3).toDouble();
    return e;
}

bool mayAudit(const EntryKind& kind) {
    return hasRight(QStringLiteral("wlzk"), kind.auditRight);
}

// False, after telling the operator, when the entry is dated inside the settled period.
bool settledPeriodAllows(const Entry& e, SettledStep step, Prompt& prompt) {
    // An entry that is not found passes this check; the caller then finds it missing inside its
    // transaction and stops.
    if (!e.found)
        return true;
    const QString closed = settledPeriodRefusal(e.date, step);
    if (closed.isEmpty())
        return true;
    prompt.inform(closed);
    return false;
}

} // namespace

QString registrationListSql(const EntryKind& kind, const RegistrationFilter& filter,
                            QVariantList& binds) {
    const PartySide& side = *kind.side;
    // The party's table comes from partyTable, which also receives binds. Whatever it binds
    // therefore precedes the prefix and the two dates.
    QString sql =
        QStringLiteral("select a.*,b.u_name,c.%1 from jxc_ysyfk_dj a,jxc_user b,").arg(side.name);
    sql += partyTable(side, QStringLiteral("c"), binds);
    sql += QStringLiteral("where a.u_sn=b.u_sn and a.k_ghskh=c.%1 and a.k_djlx=? and "
                          "a.k_rq>=? and a.k_rq<=? ")
               .arg(side.key);
    // The end date is extended to 23:59:59 so that entries on the last day still match when k_rq
    // carries a time of day. The start date needs no time, since it sorts before any time on that
    // day.
    binds << kind.prefix << filter.from << filter.to + QStringLiteral(" 23:59:59");
    if (filter.partyGiven) {
        sql += QStringLiteral(" and a.k_ghskh=? ");
        binds << filter.party;
    }
    // When listKey(filter.key) is empty no filter is added; otherwise the key may appear anywhere
    // in the number or the note.
    const QString key = listKey(filter.key);
    if (!key.isEmpty()) {
        sql += QStringLiteral(" and (a.gl_djh like ? or a.k_note like ?) ");
        const QString pattern = QStringLiteral("%") + key + QStringLiteral("%");
        binds << pattern << pattern;
    }
    return sql + QStringLiteral("order by a.id desc");
}

bool registrationListed(const EntryKind& kind, const RegistrationFilter& filter,
                        const QString& number) {
    QVariantList binds;
    const QString list = registrationListSql(kind, filter, binds);
    // The number is bound last because its placeholder follows every placeholder of the wrapped
    // list statement.
    binds << number;
    return !getScalar(QStringLiteral("select 1 from (%1) as q where q.gl_djh=? limit 1").arg(list),
                      binds)
                .isEmpty();
}

QString saveRegistration(const EntryKind& kind, const RegistrationInput& input, Prompt& prompt) {
    // The amount is rounded to the parameter's decimals before the zero test. With amountDecimals
    // of 2, an input of 0.004 becomes 0 and is refused like 0.
    const double amount = roundTo(input.amount, amountDecimals);
    if (amount == 0) {
        prompt.inform(kind.zeroAmount);
        return {};
    }
    if (input.handler.isEmpty()) {
        prompt.inform(QStringLiteral("经办人不能为空！"));
        return {};
    }
    const QString closed = settledPeriodRefusal(input.date, SettledStep::Save);
    if (!closed.isEmpty()) {
        prompt.inform(closed);
        return {};
    }
    const QString note = input.note.trimmed();
    const QString amountText = numberText(amount);
    Transaction tx;
    QString number;
    QString party = input.party;
    // A new entry takes its number for its own date and is written pending (k_check=0). A receipt
    // or payment puts the amount in k_sfje and leaves k_yfje at 0; a registration does the
    // reverse.
    if (input.id == 0) {
        number =
            takeDocNo({QStringLiteral("jxc_ysyfk")}, kind.prefix, input.date, DocNoState::Saved);
        execSql(QStringLiteral(
                    "insert into jxc_ysyfk_dj (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,"
                    "k_yhje,k_ljje,k_flag,k_type,k_djlx,k_djtxt,gl_djh2,k_note,k_check,"
                    "k_checker,k_chkrq,u_sn,a_name,k_ghskh) values "
                    "(?,?,coalesce(?,''),?,?,0,0,0,?,?,?,?,'',coalesce(?,''),0,'','',?,?,?)"),
                {number, input.date, kind.fkfs, kind.payment ? 0.0 : amount,
                 kind.payment ? amount : 0.0, kind.flag(), kind.side->kType, kind.prefix,
                 kind.djtxt, note, input.handler, operatorName, party});
        writeLog(fillText(kind.logAdd, partyName(*kind.side, party), amountText));
    } else {
        const QList<QSqlRecord> rows = selectRecords(
            QStringLiteral("select k_check,k_ghskh,gl_djh from jxc_ysyfk_dj where id=?"),
            {input.id});
        // An id that no longer has a row returns '' without a notice.
        if (rows.isEmpty())
            return {};
        // The audit state is read again here, inside the transaction, because the list the dialog
        // came from may be out of date.
        if (rows.first().value(0).toInt() != 0) {
            prompt.inform(QStringLiteral("该单据已审核，不能修改！"));
            return {};
        }
        // Party and number come from the stored row, not the input, so a modify never moves the
        // entry to another party or renumbers it.
        party = rows.first().value(1).toString();
        number = rows.first().value(2).toString();
        // Only the kind's amount column, the handler, note, date and operator change; for receipts
        // and payments k_fkfs is also cleared.
        execSql(
            QStringLiteral(
                "update jxc_ysyfk_dj set a_name=?,u_sn=?,%1=?,k_note=coalesce(?,''),k_rq=?%2 "
                "where id=?")
                .arg(kind.amountColumn(), kind.payment ? QStringLiteral(",k_fkfs=''") : QString()),
            {operatorName, input.handler, amount, note, input.date, input.id});
        writeLog(fillText(kind.logModify, partyName(*kind.side, party), amountText));
    }
    tx.commit();
    return number;
}

bool registrationAudited(qint64 id) {
    return getScalar(QStringLiteral("select k_check from jxc_ysyfk_dj where id=?"), {id}).toInt() !=
           0;
}

bool deleteRegistration(const EntryKind& kind, qint64 id, Prompt& prompt) {
    // The audit state is checked before asking, so an audited entry is refused without a question.
    if (registrationAudited(id)) {
        prompt.inform(QStringLiteral("该单据已审核，不能删除！"));
        return false;
    }
    if (!prompt.ask(kind.deleteQuestion))
        return false;
    // Audited meanwhile by another operator: it stays.
    return execSql(QStringLiteral("delete from jxc_ysyfk_dj where id=? and k_check=0"), {id}) > 0;
}

bool auditRegistration(const EntryKind& kind, const QString& number, Prompt& prompt) {
    if (!mayAudit(kind))
        return false;
    // The first read only serves the settled-period check, made before the transaction opens. The
    // entry is read again inside the transaction, so an audit done in the meantime is seen and not
    // repeated.
    if (!settledPeriodAllows(readEntry(kind, number), SettledStep::Audit, prompt))
        return false;
    Transaction tx;
    const Entry e = readEntry(kind, number);
    if (!e.found || e.audited)
        return false;
    const QString kType = kind.side->kType;
    const double before = balanceBefore(e.party, kType, QStringLiteral("0"), e.date).toDouble();
    // For example, a last balance of 500 on or before the entry's date and an amount of 200 give
    // 700 for a registration and 300 for a receipt or payment.
    const double balance = storedNumber(kind.payment ? before - e.amount : before + e.amount);
    // The ledger row is copied from the pending entry, with gl_djh2 emptied and k_ljje set to the
    // balance just computed.
    execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,"
                           "k_qcje,k_yfje,k_type,k_djlx,k_djtxt,k_note,k_flag,k_rq,gl_djh,gl_djh2,"
                           "k_ljje) select k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_yfje,"
                           "k_type,k_djlx,k_djtxt,k_note,k_flag,k_rq,gl_djh,'',? from jxc_ysyfk_dj "
                           "where gl_djh=? and k_djlx=? order by id limit 1"),
            {balance, number, kind.prefix});
    // The new row's balance only accounts for rows up to its date; rebalanceLedger carries the
    // change through the party's later rows.
    rebalanceLedger(e.party, kType, e.date);
    execSql(QStringLiteral("update jxc_ysyfk_dj set k_check=1,k_checker=?,k_chkrq=? where "
                           "gl_djh=? and k_djlx=?"),
            {operatorName, todayText(), number, kind.prefix});
    writeLog(fillText(kind.logAudit, partyName(*kind.side, e.party), numberText(e.amount), number));
    tx.commit();
    return true;
}

bool unCheck(const EntryKind& kind, const QString& number, Prompt& prompt) {
    if (!mayAudit(kind))
        return false;
    const Entry entry = readEntry(kind, number);
    // A pending registration returns here without a question. Receipts and payments go on to the
    // question, and stop only after it when the read inside the transaction shows the entry
    // pending.
    if (!kind.payment && !entry.audited)
        return false;
    if (!settledPeriodAllows(entry, SettledStep::Unaudit, prompt))
        return false;
    if (!prompt.ask(kind.unauditQuestion))
        return false;
    Transaction tx;
    const Entry e = readEntry(kind, number);
    if (!e.found || !e.audited)
        return false;
    // The ledger row is removed first; rebalanceLedger then recomputes the party's rows from the
    // entry's date without it.
    execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh=? and k_djlx=? and k_type=?"),
            {number, kind.prefix, kind.side->kType});
    rebalanceLedger(e.party, kind.side->kType, e.date);
    execSql(QStringLiteral("update jxc_ysyfk_dj set k_check=0,k_checker='',k_chkrq='' where "
                           "gl_djh=? and k_djlx=?"),
            {number, kind.prefix});
    writeLog(
        fillText(kind.logUnaudit, partyName(*kind.side, e.party), numberText(e.amount), number));
    tx.commit();
    return true;
}

int auditAll(const EntryKind& kind, int listedRows, const QStringList& pendingNumbers,
             Prompt& prompt) {
    if (!prompt.ask(QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n"
                                   "如需审核某个单据，请按右键！")))
        return -1;
    int audited = 0;
    // Each number is audited in its own call and its own transaction, so a number that is refused
    // or fails leaves the others audited.
    for (const QString& number : pendingNumbers)
        if (auditRegistration(kind, number, prompt))
            ++audited;
    // The first count is every listed row, audited or not, so the two counts differ by the rows
    // already audited plus those that were refused.
    prompt.inform(QStringLiteral("审核完成，共 %1 个单据，\r\n\r\n审核成功 %2 个单据。")
                      .arg(listedRows)
                      .arg(audited));
    return audited;
}

bool bindVoucher(ReportData& data, const EntryKind& kind, const QString& number) {
    const PartySide& side = *kind.side;
    ReportTable table;
    {
        const QList<QSqlRecord> rows = selectRecords(
            QStringLiteral("select a.*,b.u_name,c.%1 from jxc_ysyfk_dj a,jxc_user b,%2 c where "
                           "a.u_sn=b.u_sn and a.k_ghskh=c.%3 and a.gl_djh=? and a.k_djlx=?")
                .arg(side.name, side.table, side.key),
            {number, kind.prefix});
        if (rows.isEmpty())
            return false;
        const QSqlRecord& first = rows.first();
        // Column names come from the first record and every row is copied whole. The dataset
        // therefore carries all columns of jxc_ysyfk_dj plus u_name and the party's name column.
        for (int i = 0; i < first.count(); ++i)
            table.columns << first.fieldName(i);
        for (const QSqlRecord& r : rows) {
            QVariantList values;
            for (int i = 0; i < r.count(); ++i)
                values << r.value(i);
            table.rows << values;
        }
    }
    const QString party = table.value(0, QStringLiteral("k_ghskh")).toString();
    const double amount = table.value(0, kind.amountColumn()).toDouble();
    double balance = currentBalance(party, side.kType).toDouble();
    // A pending registration shows the balance it will leave; receipts and payments show the
    // balance as it stands.
    if (!kind.payment && table.value(0, QStringLiteral("k_check")).toInt() == 0)
        balance += amount;
    data.setDataset(QStringLiteral("ysyfkd"), table);
    data.setVariable(QStringLiteral("comName"), companyName);
    // ysyfje is given with two decimals; yf is the amount rounded to two decimals and written out
    // in words.
    data.setVariable(QStringLiteral("ysyfje"), roundedText(balance, 2));
    data.setVariable(QStringLiteral("yf"), amountInWords(roundTo(amount, 2)));
    return true;
}
