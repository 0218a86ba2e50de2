/*
 * Defines the tables that the parameter page is built from and moves the settings between the
 * database and XtcsValues. The flag and choice tables are built once and shared. The window
 * creates its controls from them, and loading and saving walk the same lists, so an entry added
 * there is shown, loaded and stored by its column. Saving and restoring defaults both refuse,
 * inside the transaction, to lower the quantity or amount decimals below what stored figures
 * carry. After either succeeds, loadParameters reloads the running program's parameters.
 */
#include "admin/XtcsLogic.h"

#include "admin/ExcessDecimals.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/KeptWrites.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Rights.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

namespace {

// Control and column names are ASCII and read as Latin-1; the caption is Chinese text and read as
// UTF-8.
XtcsFlag flag(const char* control, const char* caption, const char* column, bool radio = false) {
    return {QString::fromLatin1(control), QString::fromUtf8(caption), QString::fromLatin1(column),
            radio};
}

// Items are appended in the order given, and that position is the integer stored for the choice.
XtcsChoice choice(const char* control, const char* label, std::initializer_list<const char*> items,
                  const char* column) {
    XtcsChoice c{
        QString::fromLatin1(control), QString::fromUtf8(label), {}, QString::fromLatin1(column)};
    for (const char* item : items)
        c.items.append(QString::fromUtf8(item));
    return c;
}

QString text(const QSqlRecord& row, const char* column) {
    return variantText(row.value(QLatin1String(column)));
}

// Trimmed, mapped like other free text and cut to its column's width (0: not cut).
QString companyText(const QString& typed, int width) {
    const QString mapped = sanitizeTextLight(typed.trimmed());
    return width > 0 ? mapped.left(width) : mapped;
}

// The quantity and amount decimals the parameter row holds.
struct StoredDecimals {
    int qty = 0;
    int amount = 0;
};

// Only the first row counts. With no parameter row both values are 0, so no wanted value (0 to 9)
// is a lowering.
StoredDecimals storedDecimals() {
    const auto rows = selectRecords(QStringLiteral("select cs_cbjs,cs_xsws from jxc_xtcs"));
    if (rows.isEmpty())
        return {};
    return {rows.first().value(0).toInt(), rows.first().value(1).toInt()};
}

// The refusal of lowering the decimals of `what` ("数量") from `stored` to `wanted` while
// stored rows carry more; '' when they are not lowered or nothing carries more.
QString loweringRefusal(const QString& what, int stored, int wanted, bool amounts) {
    // Keeping or raising the count needs no check; for example, stored 2 and wanted 3 returns at
    // once.
    if (wanted >= stored)
        return QString();
    const ExcessDecimals found = excessDecimals(wanted, amounts);
    // A total of zero means no stock, document or ledger row carries more decimals than wanted, so
    // lowering is allowed.
    if (found.total() == 0)
        return QString();
    // With wanted 0 the text says the figures carry any decimals, rather than "more than 0". Each
    // arg fills the lowest remaining placeholder: the three counts take %1 to %3, the two-string
    // arg fills every %4 and %5, and stored fills %6.
    const QString beyond =
        wanted == 0 ? QStringLiteral("带有小数") : QStringLiteral("超过%1位小数").arg(wanted);
    return QStringLiteral("库存中有%1条、单据中有%2条、明细账中有%3条记录的%4%5，"
                          "不能减少系统%4小数位数！\r\n\r\n请将系统%4小数位数恢复为%6位，"
                          "或先清理这些数据。")
        .arg(found.stock)
        .arg(found.documents)
        .arg(found.ledger)
        .arg(what, beyond)
        .arg(stored);
}

// The refusal of going from the decimals stored to those given: the quantity decimals first.
QString decimalsRefusal(const StoredDecimals& stored, const StoredDecimals& wanted) {
    // The amount decimals are checked only when the quantity check passes, so a notice names one
    // kind at most.
    const QString qty = loweringRefusal(QStringLiteral("数量"), stored.qty, wanted.qty, false);
    return qty.isEmpty()
               ? loweringRefusal(QStringLiteral("金额"), stored.amount, wanted.amount, true)
               : qty;
}

} // namespace

const QList<XtcsFlag>& xtcsFlags() {
    // Built once. The order fixes both the layout order on the page and the column order of the
    // inserted row. The two entries marked true become the radio buttons.
    static const QList<XtcsFlag> flags = {
        flag("chkXgdj", "销售时允许修改销售单价", "cs_xgdj"),
        flag("chkKc", "库存为零时允许采购退货、销售", "cs_kc"),
        flag("chkSpbh", "增加商品基本信息时按流水自动编号", "cs_spbh", true),
        flag("chkPyjm", "增加商品基本信息时按拼音简码编号", "cs_pyjm", true),
        flag("chkHcj", "选择商品时，按回车键开始查询", "cs_hcj"),
        flag("chkCt", "采购退货时只能退该供货商供应的商品", "cs_ct"),
        flag("chkXt", "销售退货时只能退向该客户销售过的商品", "cs_xt"),
        flag("chkShdj", "单据保存后直接审核(需有审核权限)", "cs_shdj"),
        flag("chkTx", "程序启动时弹出提醒窗口", "cs_tx"),
        flag("chkMryt", "程序启动时显示每日一贴", "cs_mryt"),
        flag("chkEmploy", "采购时显示当前供货商历史信息", "cs_employ"),
        flag("chkActivate", "销售时显示当前客户历史信息", "cs_activate"),
        flag("chkTmzdsc", "选择商品时，双击商品可以自动选择", "cs_tmzdsc"),
        flag("chkPossk", "出入库时显示商品备注信息", "cs_possk"),
        flag("chkYs", "在商品信息中加入颜色信息", "cs_ys"),
        flag("chkHuojia", "在商品信息中加入货架信息", "cs_huojia"),
        flag("chkChandi", "在商品信息中加入产地信息", "cs_chandi"),
        flag("chkZjews", "合计金额保留", "cs_zjews"),
        flag("chkKhyfk", "客户预付款不足时给出提醒", "cs_cs001"),
        flag("chkXscbj", "销售时允许修改销售成本价", "cs_cs002"),
        flag("chkXshbfh", "金额前面不显示货币符号", "cs_cs003"),
        flag("chkGdcbj", "使用固定成本价--成本均价", "cs_cs009"),
        flag("chkXsdgs", "打印销售单时选择打印格式", "cs_cs010"),
        flag("chkCgdgs", "打印采购单时选择打印格式", "cs_cs011"),
        flag("chkDjpfj", "启用商品等级批发价(1--5级)", "cs_cs013"),
        flag("chkXstime", "销售单日期记录到分秒", "cs_cs014"),
        flag("chkBcqdy", "单据保存之前不能打印", "cs_bcqdy"),
        flag("chkDjzddy", "采购、销售单据保存时自动打印", "cs_djzddy"),
        flag("chkJhzk", "启用商品折扣功能", "cs_jhzk"),
        flag("chkWxzf", "启用微信支付宝支付功能", "cs_wxzf"),
    };
    return flags;
}

const QList<XtcsChoice>& xtcsChoices() {
    // Each choice's item positions are its stored integers; for example, cs_dbdj stores 0, 1 or 2.
    static const QList<XtcsChoice> choices = {
        choice("comXsjgts", "应收应付与实收实付之间的差额用", {"平摊法", "优惠商品"}, "cs_xsjgts"),
        choice("comActivatets", "支付方式默认为", {"实付结算", "余额记帐"}, "cs_activatets"),
        choice("comCgje", "采购进货实付金额默认为", {"应付金额", "零"}, "cs_cgje"),
        choice("comXsje", "商品销售实收金额默认为", {"应收金额", "零"}, "cs_xsje"),
        choice("comDbdj", "库存调拨单价使用", {"成本均价", "预设售价", "预设进价"}, "cs_dbdj"),
        choice("comDjrq", "采购、销售单据日期默认为", {"系统日期", "上单日期"}, "cs_djrq"),
        choice("comDysx", "采购单、销售单商品打印顺序",
               {"默认顺序", "商品编号顺序", "商品名称顺序"}, "cs_dysx"),
        choice("comCgdj", "采购进货、采购退货的单价显示为：", {"平均进价", "最近进价", "预设进价"},
               "cs_cgdj"),
        choice("comXsdj", "销售时默认销售价格显示为：", {"预设售价", "该客户上次售价"}, "cs_xsdj"),
    };
    return choices;
}

XtcsValues loadXtcsValues() {
    XtcsValues v;
    // Only the first company row by id is read. With none, the names stay empty, and a save is
    // then refused until they are typed.
    const auto company = selectRecords(QStringLiteral("select * from jxc_company order by id"));
    if (!company.isEmpty()) {
        const QSqlRecord& row = company.first();
        v.companyName = text(row, "c_name");
        v.companyShortName = text(row, "c_jc");
        v.companyTele = text(row, "c_tele");
        v.companyAddress = text(row, "c_address");
    }
    const auto parameters = selectRecords(QStringLiteral("select * from jxc_xtcs order by id"));
    // When the table has no row an empty record is used, and its value() gives an invalid QVariant
    // for each column.
    QSqlRecord row = parameters.isEmpty() ? QSqlRecord() : parameters.first();
    // A choice made elsewhere that waits for another program's lock (the tip's 启动时显示).
    KeptWrites::seeKept(row, QStringLiteral("jxc_xtcs"));
    v.employDate = text(row, "cs_employdate");
    for (const XtcsFlag& f : xtcsFlags())
        v.flags.insert(f.column, toBool(variantText(row.value(f.column))));
    for (const XtcsChoice& c : xtcsChoices())
        v.choices.insert(c.column, variantText(row.value(c.column)).toInt());
    v.amountDecimals = text(row, "cs_xsws").toInt();
    v.qtyDecimals = text(row, "cs_cbjs").toInt();
    v.totalDecimals = text(row, "cs_jews").toInt();
    v.warehouseBinding = toBool(text(row, "cs_cgyh"));
    v.merchantId = text(row, "cs_mchid");
    // The key itself never enters XtcsValues; only whether it is non-empty does.
    v.merchantKeyStored = !text(row, "cs_key").isEmpty();
    v.minDiscount = row.value(QStringLiteral("cs_zdzk")).toDouble();
    return v;
}

bool saveXtcsValues(const XtcsValues& v, Prompt& prompt) {
    // Both names are required; the phone number and the address may be empty.
    if (v.companyName.trimmed().isEmpty() || v.companyShortName.trimmed().isEmpty()) {
        prompt.inform(QStringLiteral("公司信息必须填写！"));
        return false;
    }
    QStringList columns;
    QVariantList values;
    // columns and values grow in step, so the placeholder list built for the insert matches the
    // values one to one.
    auto put = [&](const QString& column, const QVariant& value) {
        columns.append(column);
        values.append(value);
    };
    for (const XtcsFlag& f : xtcsFlags())
        put(f.column, v.flags.value(f.column) ? 1 : 0);
    for (const XtcsChoice& c : xtcsChoices())
        put(c.column, v.choices.value(c.column));
    put(QStringLiteral("cs_xsws"), v.amountDecimals);
    put(QStringLiteral("cs_cbjs"), v.qtyDecimals);
    // The total decimals are kept only while cs_zjews is checked. For example, 3 with the flag
    // unchecked is stored as 0.
    put(QStringLiteral("cs_jews"), v.flags.value(QStringLiteral("cs_zjews")) ? v.totalDecimals : 0);
    const double discount = roundTo(v.minDiscount, 2);
    // The discount is kept only when cs_jhzk is checked and the rounded value is above zero; any
    // other case stores 0.0.
    put(QStringLiteral("cs_zdzk"),
        v.flags.value(QStringLiteral("cs_jhzk")) && discount > 0 ? discount : 0.0);
    put(QStringLiteral("cs_cgyh"), v.warehouseBinding ? 1 : 0);
    put(QStringLiteral("cs_mchid"), v.merchantId.trimmed().left(50));
    put(QStringLiteral("cs_posfkws"), 1);
    put(QStringLiteral("cs_employdate"), v.employDate);

    QString refused;
    {
        // Counted under the write lock: nothing another program writes can come between the
        // count and the lowered decimals.
        Transaction tx;
        // The stored decimals are read inside the transaction, so the comparison and the later
        // write see the same row.
        refused = decimalsRefusal(storedDecimals(), {v.qtyDecimals, v.amountDecimals});
        if (refused.isEmpty()) {
            // cs_key is added last and only on this path. An empty new key reads the stored key
            // back inside the transaction, so the replacement row keeps it. A new key is trimmed
            // and cut to 50 characters.
            const QString newKey = v.newMerchantKey.trimmed().left(50);
            put(QStringLiteral("cs_key"),
                newKey.isEmpty() ? getScalar(QStringLiteral("select cs_key from jxc_xtcs"))
                                 : newKey);
            execSql(QStringLiteral("update jxc_company set c_name=?,c_jc=?,c_tele=?,c_address=?"),
                    {companyText(v.companyName, 32), companyText(v.companyShortName, 16),
                     companyText(v.companyTele, 0), companyText(v.companyAddress, 100)});
            // The parameter table is emptied and one row inserted, so it holds a single row after
            // the commit.
            execSql(QStringLiteral("delete from jxc_xtcs"));
            // One "?" is made per column; for example, three columns give "(a,b,c) values
            // (?,?,?)".
            execSql(
                QStringLiteral("insert into jxc_xtcs (%1) values (%2)")
                    .arg(columns.join(QLatin1Char(',')),
                         QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                values);
            // The commit is reached only when nothing was refused.
            tx.commit();
        }
    }
    if (!refused.isEmpty()) {
        prompt.inform(refused);
        return false;
    }
    // The whole row is written: what was kept of it for another program's lock is superseded.
    KeptWrites::drop(QStringLiteral("jxc_xtcs"));
    // The running parameters are reloaded only after a successful store.
    loadParameters(prompt);
    return true;
}

bool restoreXtcsDefaults(Prompt& prompt) {
    if (!prompt.ask(QStringLiteral("您的操作要恢复系统默认设置，确认吗？")))
        return false;
    QString refused;
    {
        // The defaults are refused, and nothing restored, where their decimals are fewer than
        // stored rows carry.
        Transaction tx;
        // The defaults are written first and their decimals read back inside the same transaction,
        // so the check compares against the decimals the defaults actually set. The commit follows
        // only when no refusal results.
        const StoredDecimals before = storedDecimals();
        restoreDefaultParameters();
        refused = decimalsRefusal(before, storedDecimals());
        if (refused.isEmpty())
            tx.commit();
    }
    if (!refused.isEmpty()) {
        prompt.inform(refused);
        return false;
    }
    loadParameters(prompt);
    prompt.inform(QStringLiteral("默认系统设置已恢复！"));
    return true;
}

bool mayEditScanPay() {
    // Only the administrator role may see and edit the scan-to-pay parameters.
    return roleSn == kAdministratorsRole;
}
