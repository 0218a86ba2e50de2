#pragma once

#include <QString>
#include <QStringList>

// The two sides of the receivable/payable ledger jxc_ysyfk and the four kinds of entry that
// the registration windows keep in jxc_ysyfk_dj: receivables (YS) and receipts (SK) of
// customers, payables (YF) and payments (FK) of suppliers.

// A party side: customers ("kh") or suppliers ("ghs").
struct PartySide {
    QString kType;         // k_type: "kh" / "ghs"
    QString table;         // jxc_khxx / jxc_ghsxx
    QString key;           // kh_sn / ghs_sn
    QString name;          // kh_name / ghs_name
    QString forbid;        // kh_forbid / ghs_forbid
    QString balance;       // kh_lwje / ghs_lwje
    QStringList matches;   // the picker's filter columns
    QString pickerQuery;   // the data module's picker list: Q_Khxx / Q_Ghsxx
    QString word;          // 客户 / 供货商
    QString pickerMissing; // "请选择客户！" / "请选择供货商！"
};

const PartySide& customerSide();
const PartySide& supplierSide();

// What the registration lists and the ledger reports are asked for: the period, the party
// and the 单据号/备注 key.
struct PeriodFilter {
    QString from;  // "yyyy-MM-dd"
    QString to;    // "yyyy-MM-dd"; the statements extend it to the end of the day
    QString party; // the picked party; used only when partyGiven
    bool partyGiven = false;
    QString key; // 单据号/备注 as typed
};

// One of the four builds of the registration window and its dialog.
struct EntryKind {
    const PartySide* side;
    QString prefix;        // YS, YF, SK, FK: the number prefix and k_djlx
    bool payment;          // SK / FK: the amount is paid (k_sfje, k_flag -1)
    QString windowName;    // F_Yskdj ...
    QString caption;       // "应收款登记"
    QString addCaption;    // "增加应收款"
    QString modiCaption;   // "修改应收款"
    QString groupCaption;  // "客户信息"
    QString partyLabel;    // 客户名称
    QString balanceLabel;  // 应收金额 (the party's current balance)
    QString amountLabel;   // the dialog's amount field: 应收金额 / 收款金额：
    QString amountCaption; // the list's amount column
    QString fkfsCaption;   // the list's way-of-payment column (receipts and payments)
    QString fkfs;          // k_fkfs written: "应收款" / "应付款" / empty
    QString djtxt;         // k_djtxt
    QString zeroAmount;    // "应收款不能为0！"
    // Log and question texts; {name}, {amount} and {no} stand for the party's name, the
    // amount and the number.
    QString logAdd, logModify, logAudit, logUnaudit;
    QString auditQuestion, unauditQuestion, deleteQuestion;
    int auditRight;            // position of wlzk that audits
    QString voucherTemplate;   // ysyfysk ...
    QString listTemplate;      // yskdj ...: the list's template and its dataset name
    bool keepsKeyOnActivation; // the receipt window keeps its 单据号/备注 text

    QString amountColumn() const {
        return payment ? QStringLiteral("k_sfje") : QStringLiteral("k_yfje");
    }
    int flag() const { return payment ? -1 : 1; }
};

const EntryKind& receivableKind(); // 应收款登记 TF_Yskdj
const EntryKind& payableKind();    // 应付款登记 TF_Yfkdj
const EntryKind& receiptKind();    // 收款登记 TF_Ysksk
const EntryKind& paymentKind();    // 付款登记 TF_Yfkfk

// A log or question text with its stand-ins filled.
QString fillText(const QString& pattern, const QString& name, const QString& amount,
                 const QString& number = {});
