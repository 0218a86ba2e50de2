#pragma once

#include "masterdata/partners/OpeningBalance.h"

#include <QString>

class Prompt;

// Suppliers (jxc_ghsxx) and customers (jxc_khxx): what their list windows and record dialogs
// do to the database. The two kinds differ only where the functions say so.

// What a record dialog holds, as typed (the functions trim and map the texts).
struct PartnerFields {
    QString name;
    QString contact;
    QString tele;
    QString address;
    QString note;
    QString zone;
    QString typeName; // supplier: the type text (gt_name); customer: the level's name (kt_name)
    QString levelSn;  // customer: the level's kt_sn
    double amount = 0;
    bool isDefault = false;
    bool forbid = false;
};

// The texts of a partner row as the dialogs store them: names, contact, telephone, note,
// region and type through sanitizeTextLight, the address through sanitizeText.
QString partnerStoredText(const QString& typed);
QString partnerStoredAddress(const QString& typed);

// Add: refuses an empty name; asks before a duplicate name; clears the other rows' default
// flag when this one is the default; adds the region when it is new; writes the opening
// balance when the amount is not 0. Returns the new number, empty when refused.
QString addPartner(PartyKind kind, const PartnerFields& fields, Prompt& prompt);

// Modify the partner with this id and number. With amountEditable (the dialog offered the
// amount because the opening entry was the partner's newest ledger row), the opening entry
// and the balance take the amount; a save that finds the entry no longer editable is refused
// whole. Without it the stored balance stays as the ledger keeps it. A rename carries into
// the partner's own stock-ledger rows. False when refused.
bool modifyPartner(PartyKind kind, qint64 id, const QString& sn, const PartnerFields& fields,
                   bool amountEditable, Prompt& prompt);

// Delete, in this order: refused while any stored row names the partner (documents, lines,
// ledger rows and registrations other than its opening entry: rowIsNamed), refused for the
// built-in "100001", then asked; the test holds again in the delete's transaction. Removes the
// partner with its opening entry and a customer's quotes; goods that had the supplier as their
// usual supplier get the ordinary supplier "100001". False when refused.
bool deletePartner(PartyKind kind, const QString& sn, Prompt& prompt);

void setPartnerForbid(PartyKind kind, qint64 id, bool forbid);
// The short code as the short-code editor gives it: trimmed, upper-cased, sanitizeTextLight.
void setPartnerShortCode(PartyKind kind, qint64 id, const QString& typed);

// Customer price levels (jxc_khtype): the six fixed rows are only renamed. Refuses an empty
// name; the customers' stored copies of the old name follow. False when refused.
bool renameCustomerLevel(const QString& levelSn, const QString& typed, Prompt& prompt);
