/*
 * Builds the two party sides and the four entry kinds as function-local statics, so each is made
 * once, on its first call, and the returned reference stays valid for the rest of the program.
 * Each entry kind points at its side's static object, which is why a kind can hold a plain pointer
 * to its side. The initializers fill the fields by position, in declared order, so a field added
 * to PartySide or EntryKind must be added at the same place in every initializer below. fillText
 * fills the {name}, {amount} and {no} marks of the kinds' log texts.
 */
#include "accounts/AccountKinds.h"

namespace {

// Reads the literal as UTF-8, the encoding the Chinese captions and questions below are written
// in.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

const PartySide& customerSide() {
    // The customer side; its picker matches on kh_name and kh_jm only.
    static const PartySide side{s("kh"),
                                s("jxc_khxx"),
                                s("kh_sn"),
                                s("kh_name"),
                                s("kh_forbid"),
                                s("kh_lwje"),
                                {s("kh_name"), s("kh_jm")},
                                s("Q_Khxx"),
                                s("客户"),
                                s("请选择客户！")};
    return side;
}

const PartySide& supplierSide() {
    // The supplier side; unlike the customer side, its picker also matches on the number column
    // ghs_sn.
    static const PartySide side{s("ghs"),
                                s("jxc_ghsxx"),
                                s("ghs_sn"),
                                s("ghs_name"),
                                s("ghs_forbid"),
                                s("ghs_lwje"),
                                {s("ghs_name"), s("ghs_jm"), s("ghs_sn")},
                                s("Q_Ghsxx"),
                                s("供货商"),
                                s("请选择供货商！")};
    return side;
}

const EntryKind& receivableKind() {
    // Receivable entries: payment is false, so amountColumn() gives k_yfje and flag() gives 1. The
    // k_fkfs written is 应收款, the list has no way-of-payment column, the audit right is 7, and the
    // typed key is not kept on activation.
    static const EntryKind kind{&customerSide(),
                                s("YS"),
                                false,
                                s("F_Yskdj"),
                                s("应收款登记"),
                                s("增加应收款"),
                                s("修改应收款"),
                                s("客户信息"),
                                s("客户名称"),
                                s("应收金额"),
                                s("应收金额"),
                                s("应收金额"),
                                {},
                                s("应收款"),
                                s("增加应收款"),
                                s("应收款不能为0！"),
                                s("增加应收款，客户：{name}，金额：{amount}"),
                                s("修改应收款，客户：{name}，金额：{amount}"),
                                s("审核应收款，客户：{name}，金额：{amount}"),
                                s("取消审核应收款，客户：{name}，金额：{amount}"),
                                s("您确定要审核该应收款信息吗！"),
                                s("您确定要取消审核该应收款信息吗！"),
                                s("您确定要删除该应收款信息吗！"),
                                7,
                                s("ysyfysk"),
                                s("yskdj"),
                                false};
    return kind;
}

const EntryKind& payableKind() {
    // Payable entries mirror receivables on the supplier side: k_fkfs 应付款 and audit right 9, with
    // log texts for adding and modifying that say 未审核.
    static const EntryKind kind{&supplierSide(),
                                s("YF"),
                                false,
                                s("F_Yfkdj"),
                                s("应付款登记"),
                                s("增加应付款"),
                                s("修改应付款"),
                                s("供货商信息"),
                                s("供货商名称"),
                                s("应付金额"),
                                s("应付金额"),
                                s("应付金额"),
                                {},
                                s("应付款"),
                                s("增加应付款"),
                                s("应付款不能为0！"),
                                s("增加未审核应付款，供货商：{name}，金额：{amount}"),
                                s("修改未审核应付款，供货商：{name}，金额：{amount}"),
                                s("审核应付款，供货商：{name}，金额：{amount}"),
                                s("取消审核应付款，供货商：{name}，金额：{amount}"),
                                s("您确定要审核该应付款信息吗！"),
                                s("您确定要取消审核该应付款信息吗！"),
                                s("您确定要删除该应付款信息吗！"),
                                9,
                                s("ysyfyfk"),
                                s("yfkdj"),
                                false};
    return kind;
}

const EntryKind& receiptKind() {
    // Receipt entries: payment is true, so amounts go to k_sfje with flag -1; k_fkfs stays empty
    // while the list shows a 收款方式 column. Only this kind keeps the 单据号/备注 text on activation, and
    // only its unaudit log uses {no}, so that text is the one where passing the number to fillText
    // matters.
    static const EntryKind kind{&customerSide(),
                                s("SK"),
                                true,
                                s("F_Ysksk"),
                                s("收款登记"),
                                s("增加收款"),
                                s("修改收款"),
                                s("客户信息"),
                                s("客户名称"),
                                s("应收金额"),
                                s("收款金额："),
                                s("收款金额"),
                                s("收款方式"),
                                {},
                                s("收款"),
                                s("收款不能为0！"),
                                s("增加收款，客户：{name}，金额：{amount}"),
                                s("修改收款，客户：{name}，金额：{amount}"),
                                s("审核收款，客户：{name}，金额：{amount}"),
                                s("取消审核收款，单据号：{no}，客户：{name}，金额：{amount}"),
                                s("您确定要审核该收款信息吗！"),
                                s("您确定要取消审核该收款信息吗！"),
                                s("您确定要删除该应收款信息吗！"),
                                8,
                                s("ysyfskd"),
                                s("ysksk"),
                                true};
    return kind;
}

const EntryKind& paymentKind() {
    // Payment entries are the supplier counterpart of receipts: k_sfje with flag -1, audit right
    // 10, and the typed key is cleared on activation.
    static const EntryKind kind{&supplierSide(),
                                s("FK"),
                                true,
                                s("F_Yfkfk"),
                                s("付款登记"),
                                s("增加付款"),
                                s("修改付款"),
                                s("供货商信息"),
                                s("供货商名称"),
                                s("应付金额"),
                                s("付款金额："),
                                s("付款金额"),
                                s("付款方式"),
                                {},
                                s("付款"),
                                s("付款不能为0！"),
                                s("增加付款，供货商：{name}，金额：{amount}"),
                                s("修改付款，供货商：{name}，金额：{amount}"),
                                s("审核付款，供货商：{name}，金额：{amount}"),
                                s("取消审核付款，供货商：{name}，金额：{amount}"),
                                s("您确定要审核该付款信息吗！"),
                                s("您确定要取消审核该付款信息吗！"),
                                s("您确定要删除该付款信息吗！"),
                                10,
                                s("ysyffkd"),
                                s("yfkfk"),
                                false};
    return kind;
}

// Replaces every occurrence of each mark in turn: {name}, then {amount}, then {no}; a mark that is
// absent leaves the text unchanged. Example: "审核收款，客户：{name}，金额：{amount}" with name A and amount
// 100 gives "审核收款，客户：A，金额：100", and the number goes unused.
QString fillText(const QString& pattern, const QString& name, const QString& amount,
                 const QString& number) {
    QString text = pattern;
    text.replace(QStringLiteral("{name}"), name);
    text.replace(QStringLiteral("{amount}"), amount);
    // With the default empty number, any {no} is removed rather than left in the text.
    text.replace(QStringLiteral("{no}"), number);
    return text;
}
