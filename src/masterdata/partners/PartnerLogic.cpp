/*
 * The database side of supplier and customer records. A per-kind table of table name, column
 * prefix and prompt texts drives shared add, modify, delete, forbid and short-code functions.
 * addPartner and modifyPartner both check the name, map the typed fields through stored() and ask
 * about duplicate names before any write. Their writes then run inside one Transaction that
 * commits at the end. Inserts and full-row updates spell out each kind's columns, while the
 * one-column updates build their SQL from info() and col(). renameCustomerLevel keeps the
 * customers' copied level name in step with jxc_khtype.
 */
#include "masterdata/partners/PartnerLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/DocumentKinds.h"
#include "engine/Lookups.h"
#include "engine/Numbering.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "engine/UnusedDelete.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

namespace {

// Table, columns and texts of one kind of partner.
struct PartnerKindInfo {
    // The partner table that every built SQL string names; the same text is the table argument of
    // newSn.
    QString table;
    QString prefix; // column prefix: "ghs_" or "kh_"
    QString emptyName;
    QString duplicateOnAdd;
    QString duplicateOnModify;
    QString busy;
    QString builtIn;
    QString deleteQuestion;
    QString openingRefused;
    NamedRow named; // the rows that name a partner of this kind
    // The supplier entry sets 64, the customer entry 0, so only supplier notes are cut.
    int noteLength; // 0: the note is not cut
};

// Both entries are function-local statics, built on the first call. Any kind other than Supplier
// gets the customer entry.
const PartnerKindInfo& info(PartyKind kind) {
    static const PartnerKindInfo supplier{
        QStringLiteral("jxc_ghsxx"),
        QStringLiteral("ghs_"),
        QStringLiteral("供货商名称必须填写！"),
        QStringLiteral("供货商名称已经存在，确认重复添加吗？"),
        QStringLiteral("供货商名称已经存在，确认可以重复吗？"),
        QStringLiteral("该供货商已发生过业务，不能删除！"),
        QStringLiteral("该供货商为系统内置供货商，不能删除！"),
        QStringLiteral("您确定要删除当前供货商吗！"),
        QStringLiteral("该供货商已发生过业务，期初应付不能修改！"),
        NamedRow::Supplier,
        64,
    };
    static const PartnerKindInfo customer{
        QStringLiteral("jxc_khxx"),
        QStringLiteral("kh_"),
        QStringLiteral("客户名称必须填写！"),
        QStringLiteral("客户已经存在，确认重复添加吗？"),
        QStringLiteral("客户已经存在，确认可以重复吗？"),
        QStringLiteral("该客户已发生过业务，不能删除！"),
        QStringLiteral("该客户为系统内置客户，不能删除！"),
        QStringLiteral("您确定要删除当前客户吗！"),
        QStringLiteral("该客户已发生过业务，期初应收不能修改！"),
        NamedRow::Customer,
        0,
    };
    return kind == PartyKind::Supplier ? supplier : customer;
}

// For example, (Supplier, "name") gives "ghs_name" and (Customer, "sn") gives "kh_sn".
QString col(PartyKind kind, const char* name) {
    return info(kind).prefix + QLatin1String(name);
}

// The values every save writes, in the order of storedColumns().
struct StoredPartner {
    QString name, jm, contact, tele, address, note, zone, typeName, levelSn;
    double amount = 0;
};

// The short code is taken from the trimmed name as typed, not from the sanitized name. A supplier
// note is trimmed and cut to 64 characters before sanitizing. typeName and levelSn pass through
// unchanged, and the amount is rounded to amountDecimals so later zero tests see the stored value.
StoredPartner stored(PartyKind kind, const PartnerFields& f) {
    StoredPartner s;
    s.name = partnerStoredText(f.name);
    s.jm = sanitizeTextLight(pinyinInitials(f.name.trimmed()));
    s.contact = partnerStoredText(f.contact);
    s.tele = partnerStoredText(f.tele);
    s.address = partnerStoredAddress(f.address);
    QString note = f.note.trimmed();
    if (info(kind).noteLength > 0)
        note = note.left(info(kind).noteLength);
    s.note = sanitizeTextLight(note);
    s.zone = partnerStoredText(f.zone);
    s.typeName = f.typeName;
    s.levelSn = f.levelSn;
    s.amount = roundTo(f.amount, amountDecimals);
    return s;
}

// The name is compared in its stored form. Modify passes its own id so the row being edited is not
// counted as a duplicate; add passes -1. Any non-empty first value counts as taken.
bool nameTaken(PartyKind kind, const QString& name, qint64 exceptId) {
    const QString sql = QStringLiteral("select %1 from %2 where %1=? and id<>?")
                            .arg(col(kind, "name"), info(kind).table);
    return !getScalar(sql, {name, exceptId}).isEmpty();
}

// This clears the flag on every row of the table, so the row written next with its own flag set
// becomes the only default.
void clearDefaults(PartyKind kind) {
    execSql(QStringLiteral("update %1 set %2=0").arg(info(kind).table, col(kind, "default")));
}

// The modify dialog's row update, with the region and the rename of the partner's own
// stock-ledger rows.
void writePartnerRow(PartyKind kind, const QString& sn, const PartnerFields& fields,
                     const StoredPartner& s) {
    // This opens no transaction of its own; it runs inside modifyPartner's.
    const PartnerKindInfo& k = info(kind);
    if (fields.isDefault)
        clearDefaults(kind);
    // The old name is read before the update so that a rename can be detected afterwards.
    const QString oldName = getScalar(QStringLiteral("select %1 from %2 where %3=?")
                                          .arg(col(kind, "name"), k.table, col(kind, "sn")),
                                      {sn});
    // Suppliers keep their type text in gt_name. Customers store both the level's kt_sn and its
    // name. The opening-balance column is not in either list, so the balance stays untouched here.
    if (kind == PartyKind::Supplier)
        execSql(QStringLiteral("update jxc_ghsxx set ghs_name=?,ghs_jm=?,ghs_lxr=?,ghs_tele=?,"
                               "ghs_address=?,ghs_note=?,ghs_default=?,ghs_forbid=?,gt_name=?,"
                               "z_name=? where ghs_sn=?"),
                {s.name, s.jm, s.contact, s.tele, s.address, s.note, int(fields.isDefault),
                 int(fields.forbid), s.typeName, s.zone, sn});
    else
        execSql(QStringLiteral("update jxc_khxx set kh_name=?,kh_jm=?,kh_lxr=?,kh_tele=?,"
                               "kh_address=?,kh_note=?,kh_default=?,kh_forbid=?,kt_sn=?,"
                               "kt_name=?,z_name=? where kh_sn=?"),
                {s.name, s.jm, s.contact, s.tele, s.address, s.note, int(fields.isDefault),
                 int(fields.forbid), s.levelSn, s.typeName, s.zone, sn});
    ensureZone(s.zone);
    // The ledger rows are matched by old name and number together. Customers touch only rows whose
    // gl_flag is one of the customer flags, and suppliers only the rest. With two flags A and B, a
    // supplier gets "gl_flag not in (?,?)" and the binds new name, old name, sn, A, B.
    if (s.name != oldName) {
        // The stock-ledger rows of the customer kinds carry customers, all others suppliers.
        const QStringList customerFlags = ledgerFlagsOf(DocParty::Customer);
        QVariantList binds{s.name, oldName, sn};
        for (const QString& flag : customerFlags)
            binds << flag;
        execSql(
            QStringLiteral("update jxc_goodslist set ghs_name=? where ghs_name=? and "
                           "ghs_sn=? and gl_flag %1in (%2)")
                .arg(kind == PartyKind::Customer ? QString() : QStringLiteral("not "),
                     QStringList(customerFlags.size(), QStringLiteral("?")).join(QLatin1Char(','))),
            binds);
    }
}

} // namespace

QString partnerStoredText(const QString& typed) {
    return sanitizeTextLight(typed.trimmed());
}

QString partnerStoredAddress(const QString& typed) {
    return sanitizeText(typed.trimmed());
}

// The empty-name test and the duplicate question come before the transaction, so a refusal writes
// nothing.
QString addPartner(PartyKind kind, const PartnerFields& fields, Prompt& prompt) {
    const PartnerKindInfo& k = info(kind);
    if (fields.name.trimmed().isEmpty()) {
        prompt.inform(k.emptyName);
        return {};
    }
    const StoredPartner s = stored(kind, fields);
    if (nameTaken(kind, s.name, -1) && !prompt.ask(k.duplicateOnAdd))
        return {};

    Transaction tx;
    if (fields.isDefault)
        clearDefaults(kind);
    // The new number is drawn inside the transaction, together with the insert that uses it.
    const QString sn = newSn(k.table, col(kind, "sn"));
    // The pl column is written as a literal 0 for both kinds. The value order must follow the
    // column list, and for customers levelSn comes before typeName.
    if (kind == PartyKind::Supplier)
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,"
                               "ghs_address,ghs_note,ghs_lwje,ghs_default,ghs_forbid,ghs_pl,"
                               "gt_name,z_name) values (?,?,?,?,?,?,?,?,?,?,0,?,?)"),
                {sn, s.name, s.jm, s.contact, s.tele, s.address, s.note, s.amount,
                 int(fields.isDefault), int(fields.forbid), s.typeName, s.zone});
    else
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,"
                               "kh_address,kh_note,kh_lwje,kh_default,kh_forbid,kh_pl,kt_sn,"
                               "kt_name,z_name) values (?,?,?,?,?,?,?,?,?,?,0,?,?,?)"),
                {sn, s.name, s.jm, s.contact, s.tele, s.address, s.note, s.amount,
                 int(fields.isDefault), int(fields.forbid), s.levelSn, s.typeName, s.zone});
    ensureZone(s.zone);
    // The comparison is made at amountDecimals. An amount of 0.004 with two decimals is already
    // rounded to 0 by stored(), so no opening entry is written for it.
    if (!sameAt(s.amount, 0, amountDecimals)) {
        OpeningBalance entry;
        entry.kind = kind;
        entry.party = sn;
        entry.amount = s.amount;
        writeOpeningBalance(entry);
    }
    tx.commit();
    return sn;
}

bool modifyPartner(PartyKind kind, qint64 id, const QString& sn, const PartnerFields& fields,
                   bool amountEditable, Prompt& prompt) {
    const PartnerKindInfo& k = info(kind);
    if (fields.name.trimmed().isEmpty()) {
        prompt.inform(k.emptyName);
        return false;
    }
    const StoredPartner s = stored(kind, fields);
    if (nameTaken(kind, s.name, id) && !prompt.ask(k.duplicateOnModify))
        return false;

    // The amount offered when the dialog opened may be closed by now (a document posted
    // meanwhile): then nothing is saved, and the notice comes after the transaction.
    bool refused = false;
    {
        Transaction tx;
        // The editability test is repeated inside the transaction, so the test and the write see
        // the same ledger.
        if (amountEditable && !openingBalanceEditable(kind, sn)) {
            refused = true;
        } else {
            writePartnerRow(kind, sn, fields, s);
            // Without amountEditable, neither the opening entry nor the balance column is written.
            if (amountEditable)
                rewriteOpeningBalance(kind, sn, s.amount);
            tx.commit();
        }
    }
    // The notice is shown only after the transaction's scope has closed.
    if (refused) {
        prompt.inform(k.openingRefused);
        return false;
    }
    return true;
}

// The built-in partner is recognised only by the number "100001". The remove lambda captures by
// reference, which holds because deleteUnlessInUse is called and returns within this function. Its
// steps run in order: the partner row, then its ledger, then detachRow for rows that name it.
bool deletePartner(PartyKind kind, const QString& sn, Prompt& prompt) {
    const PartnerKindInfo& k = info(kind);
    return deleteUnlessInUse(
        {.inUse = namedBy(k.named, sn),
         .inUseNotice = k.busy,
         .builtIn = sn == u"100001",
         .builtInNotice = k.builtIn,
         .question = k.deleteQuestion,
         .remove =
             [&] {
                 execSql(QStringLiteral("delete from %1 where %2=?").arg(k.table, col(kind, "sn")),
                         {sn});
                 removePartyLedger(kind, sn);
                 detachRow(k.named, sn);
             }},
        prompt);
}

// This addresses the row by id, not by number, and runs without a transaction.
void setPartnerForbid(PartyKind kind, qint64 id, bool forbid) {
    execSql(
        QStringLiteral("update %1 set %2=? where id=?").arg(info(kind).table, col(kind, "forbid")),
        {int(forbid), id});
}

// For example, " ab " is stored as "AB".
void setPartnerShortCode(PartyKind kind, qint64 id, const QString& typed) {
    execSql(QStringLiteral("update %1 set %2=? where id=?").arg(info(kind).table, col(kind, "jm")),
            {sanitizeTextLight(typed.trimmed().toUpper()), id});
}

// The level name goes through sanitizeText, not the lighter sanitizeText used for partner texts.
bool renameCustomerLevel(const QString& levelSn, const QString& typed, Prompt& prompt) {
    if (typed.trimmed().isEmpty()) {
        prompt.inform(QStringLiteral("级别名称必须填写！"));
        return false;
    }
    const QString name = sanitizeText(typed.trimmed());
    Transaction tx;
    const QString old =
        getScalar(QStringLiteral("select kt_name from jxc_khtype where kt_sn=?"), {levelSn});
    execSql(QStringLiteral("update jxc_khtype set kt_name=? where kt_sn=?"), {name, levelSn});
    // Only customers whose copy still equals the old name follow the rename; rows holding a
    // different text under the same kt_sn are left unchanged.
    if (name != old)
        execSql(QStringLiteral("update jxc_khxx set kt_name=? where kt_sn=? and kt_name=?"),
                {name, levelSn, old});
    tx.commit();
    return true;
}
