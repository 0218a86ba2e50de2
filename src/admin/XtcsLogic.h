#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Prompt;

// What the settings window stores: the company record and the parameter row.

// A check box or radio button of the parameter page and the flag column it stands for.
struct XtcsFlag {
    QString control; // chkXgdj
    QString caption; // 销售时允许修改销售单价
    QString column;  // cs_xgdj
    bool radio = false;
};
const QList<XtcsFlag>& xtcsFlags();

// A fixed-list combo box of the parameter page; the item index is the stored integer.
struct XtcsChoice {
    QString control;
    QString label;
    QStringList items;
    QString column;
};
const QList<XtcsChoice>& xtcsChoices();

struct XtcsValues {
    QString companyName;           // c_name
    QString companyShortName;      // c_jc
    QString companyTele;           // c_tele
    QString companyAddress;        // c_address
    QHash<QString, bool> flags;    // by column
    QHash<QString, int> choices;   // by column
    int amountDecimals = 2;        // cs_xsws
    int qtyDecimals = 2;           // cs_cbjs
    int totalDecimals = 0;         // cs_jews, kept only with cs_zjews
    double minDiscount = 0;        // cs_zdzk, kept only with cs_jhzk
    bool warehouseBinding = false; // cs_cgyh
    QString merchantId;            // cs_mchid
    // The merchant key is never read back into the window. On load: whether one is stored.
    // On save: a new key replaces the stored one; an empty text keeps it.
    bool merchantKeyStored = false;
    QString newMerchantKey;
    QString employDate; // cs_employdate as read on activation, written back unchanged
};

// The company record and parameter row as the window shows them.
XtcsValues loadXtcsValues();

// Checks and stores the values in one transaction: the company record, then the parameter
// row replaced by one new row. Then reloads the parameters. False (with the notice) when
// the company's names are missing, or when the quantity or amount decimals are lowered while
// stored figures those decimals keep carry more (the notice counts them by where they are
// kept, excessDecimals in admin/ExcessDecimals.h, inside the transaction); nothing is stored
// then.
bool saveXtcsValues(const XtcsValues& values, Prompt& prompt);

// Asks, then puts the parameter row back to its defaults (keeping the schema stamp),
// reloads the parameters and says so. False when the operator said No, or (with the notice)
// when the defaults lower the decimals while stored rows carry more, as the save refuses.
bool restoreXtcsDefaults(Prompt& prompt);

// The operators who may see and edit the scan-to-pay parameters: the administrator role.
bool mayEditScanPay();
