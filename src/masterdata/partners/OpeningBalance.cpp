/*
 * Keeps a party's opening payable or receivable as a registration row in jxc_ysyfk_dj mirrored by
 * a ledger row in jxc_ysyfk, both marked by openingText in k_djtxt. Two guards decide what may
 * happen. openingBalanceMayBeWritten allows a full rewrite only while the party has no row with
 * other text. openingBalanceEditable allows an amount change only while the opening row is the
 * newest by id. writeOpeningBalance clears the party's rows, inserts the registration, copies it
 * into the ledger by its document number and sets the party's balance column;
 * rewriteOpeningBalance updates both tables and reruns the running balances.
 */
#include "masterdata/partners/OpeningBalance.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Balances.h"
#include "engine/Globals.h"
#include "engine/NamedRows.h"
#include "engine/Numbering.h"
#include "engine/Parameters.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"

#include <QDate>

namespace {

// Supplier balances live in jxc_ghsxx.ghs_lwje and customer balances in jxc_khxx.kh_lwje; the
// binds are the amount, then the party number.
QString balanceUpdate(PartyKind kind) {
    return kind == PartyKind::Supplier
               ? QStringLiteral("update jxc_ghsxx set ghs_lwje=? where ghs_sn=?")
               : QStringLiteral("update jxc_khxx set kh_lwje=? where kh_sn=?");
}

// Prefix for the entry's document number, also stored as its k_djlx: YF for suppliers, YS for
// customers.
QString docPrefix(PartyKind kind) {
    return kind == PartyKind::Supplier ? QStringLiteral("YF") : QStringLiteral("YS");
}

// Text of the party's newest ledger row (by id); empty without rows.
QString newestLedgerText(PartyKind kind, const QString& party) {
    return getScalar(QStringLiteral("select k_djtxt from jxc_ysyfk where k_type=? and k_ghskh=? "
                                    "order by id desc limit 1"),
                     {partyCode(kind), party});
}

DocParty docParty(PartyKind kind) {
    return kind == PartyKind::Supplier ? DocParty::Supplier : DocParty::Customer;
}

} // namespace

QString partyCode(PartyKind kind) {
    return ledgerSideOf(docParty(kind));
}

QString openingText(PartyKind kind) {
    return openingEntryText(docParty(kind));
}

QString openingNote(PartyKind kind) {
    return kind == PartyKind::Supplier ? QStringLiteral("供货商的期初应付款")
                                       : QStringLiteral("客户的期初应收款");
}

// Looks for any row of the party whose text differs from the opening text, with a null k_djtxt
// compared as the empty text. Finding no such row, including when the party has no rows at all,
// gives true.
bool openingBalanceMayBeWritten(PartyKind kind, const QString& party) {
    return getScalar(QStringLiteral("select id from jxc_ysyfk where k_type=? and k_ghskh=? and "
                                    "coalesce(k_djtxt,'')<>? limit 1"),
                     {partyCode(kind), party, openingText(kind)})
        .isEmpty();
}

bool openingBalanceEditable(PartyKind kind, const QString& party) {
    return newestLedgerText(kind, party) == openingText(kind);
}

void removePartyLedger(PartyKind kind, const QString& party) {
    // The registration rows are deleted before the ledger rows, inside one transaction.
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_ysyfk_dj where k_type=? and k_ghskh=?"),
            {partyCode(kind), party});
    execSql(QStringLiteral("delete from jxc_ysyfk where k_type=? and k_ghskh=?"),
            {partyCode(kind), party});
    tx.commit();
}

QString writeOpeningBalance(const OpeningBalance& entry) {
    Transaction tx;
    if (!openingBalanceMayBeWritten(entry.kind, entry.party))
        return {};
    removePartyLedger(entry.kind, entry.party);

    // A date given by the caller is stored as it stands in k_rq and k_chkrq and passed to the
    // numbering, so it must already be yyyy-MM-dd text.
    const QString date = entry.date.isEmpty() ? todayText() : entry.date;
    const QString docNo =
        takeDocNo({QStringLiteral("jxc_ysyfk")}, docPrefix(entry.kind), date, DocNoState::Saved);
    const double amount = roundTo(entry.amount, amountDecimals);
    const QString text = openingText(entry.kind);
    const QString note = entry.note.isEmpty() ? openingNote(entry.kind) : entry.note;

    // Ten bound values lead, followed by fixed zeros for k_sfje, k_yhje and k_qcje and 1 for
    // k_flag. The opening text fills both k_djtxt and k_fkfs, and the amount fills both k_yfje and
    // k_ljje. k_check is 1, and the operator and entry date are the checker and check date.
    execSql(QStringLiteral("insert into jxc_ysyfk_dj (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,"
                           "k_fkfs,k_note,k_yfje,k_ljje,k_sfje,k_yhje,k_qcje,k_flag,u_sn,a_name,"
                           "k_check,k_checker,k_chkrq) values "
                           "(?,?,?,?,?,?,?,?,?,?,0,0,0,1,?,?,1,?,?)"),
            {docNo, date, entry.party, partyCode(entry.kind), docPrefix(entry.kind), text, text,
             note, amount, amount, entry.employeeSn, operatorName, operatorName, date});
    // Copies the registration just inserted into the ledger by its document number, so both tables
    // hold the same values.
    execSql(QStringLiteral(
                "insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_ljje,"
                "k_yfje,k_type,k_djlx,k_djtxt,k_note,k_flag,k_rq,gl_djh) select k_ghskh,a_name,"
                "u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_ljje,k_yfje,k_type,k_djlx,k_djtxt,k_note,"
                "k_flag,k_rq,gl_djh from jxc_ysyfk_dj where gl_djh=?"),
            {docNo});
    // The party's balance becomes the opening amount because every other row of the party was
    // removed above.
    execSql(balanceUpdate(entry.kind), {amount, entry.party});
    tx.commit();
    return docNo;
}

bool rewriteOpeningBalance(PartyKind kind, const QString& party, double amount) {
    Transaction tx;
    if (!openingBalanceEditable(kind, party))
        return false;
    const double value = roundTo(amount, amountDecimals);
    // One bind list serves both updates because the two tables share these column names; every
    // opening row of the party is updated, not only the newest.
    const QVariantList binds{value, value, partyCode(kind), party, openingText(kind)};
    execSql(QStringLiteral("update jxc_ysyfk set k_ljje=?,k_yfje=? where k_type=? and k_ghskh=? "
                           "and k_djtxt=?"),
            binds);
    execSql(QStringLiteral("update jxc_ysyfk_dj set k_ljje=?,k_yfje=? where k_type=? and "
                           "k_ghskh=? and k_djtxt=?"),
            binds);
    // The entry may be dated after older rows of the party; the running balances and the
    // party's balance follow from its date on.
    const QString from = getScalar(QStringLiteral("select min(k_rq) from jxc_ysyfk where k_type=? "
                                                  "and k_ghskh=? and k_djtxt=?"),
                                   {partyCode(kind), party, openingText(kind)});
    rebalanceLedger(party, partyCode(kind), from);
    tx.commit();
    return true;
}
