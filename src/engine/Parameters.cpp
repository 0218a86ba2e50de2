/*
 * Loads the account set's settings into globals. The jxc_xtcs parameter row is copied column by
 * column through the kCopies table, with bit columns turned into "True" or "False". The first
 * company row, the first backup row and three rights of the current role are loaded with it.
 * loadParameters runs these steps in a fixed order and checks the consistency marker paraPosfkws
 * last, so every global is filled before the caller learns the set does not fit.
 * restoreDefaultParameters rebuilds the row inside a transaction, keeps its cs_employdate, and
 * discards any parameter write still waiting in KeptWrites.
 */
#include "engine/Parameters.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/KeptWrites.h"
#include "dataaccess/Schema.h"
#include "dataaccess/Transaction.h"
#include "engine/PrintPreparation.h"
#include "engine/Rights.h"
#include "platform/Prompt.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

QString paraPurchasePriceShown;
QString paraSalesPriceDefault;
QString paraEditSalesPrice;
QString paraAllowNegativeStock;
QString paraGoodsSnSerial;
QString paraReturnOnlySupplied;
QString paraReturnOnlySold;
QString paraWarehouseBinding;
QString paraAuditOnSave;
QString paraRoundTotals;
QString paraTotalDecimals;
QString paraGoodsSnPinyin;
QString paraColour;
QString paraShelf;
QString paraOrigin;
QString paraShowReminders;
QString paraShowTips;
QString paraPosfkws;
QString paraShowGoodsNote;
QString paraBalanceMode;
QString paraSupplierHistory;
QString paraScanPay;
QString paraMerchantId;
QString paraMerchantKey;
QString paraEnterSearch;
QString paraDiscount;
QString paraMinDiscount;
QString paraPurchasePaidDefault;
QString paraSalesPaidDefault;
QString paraTransferPrice;
QString paraCustomerHistory;
QString paraSettleModeDefault;
QString paraDocDateDefault;
QString paraPrintOrder;
QString paraPrepayWarning;
QString paraEditSalesCost;
QString paraNoCurrencySign;
QString paraFixedCost;
QString paraChooseSalesPrintStyle;
QString paraChoosePurchasePrintStyle;
QString paraPriceLevels;
QString paraSalesTimeToSecond;
QString paraNoPrintBeforeSave;
QString paraPrintOnSave;
QString paraDoubleClickSelect;

// Until the first load, the decimals of a fresh account set.
int amountDecimals = 2;
int qtyDecimals = 2;

QString companyName;
QString companyTele;
QString companyAddress;
QString companyShortName;

bool canSeePurchasePrice = false;
bool canSeeSalesPrice = false;
bool canEditSalesCost = false;

QString tplPurchase;
QString tplPurchaseReturn;
QString tplRequisition;
QString tplDeptReturn;
QString tplProduction;
QString tplRework;
QString tplSales;
QString tplCustomerReturn;
QString tplTransfer;

int backupHours = 0;
QString autoBackup;
QString backupOnExit;

namespace {

// One column of the parameter row in the order it is copied, with the global it fills;
// columns without a global are still read, so a missing one stops the copy at its place.
struct Copy {
    const char* column;
    // In kCopies at most one of text and number is set; an entry with neither only checks that the
    // column exists.
    QString* text;
    int* number;
};

// Order matters: copying stops at the first missing column, so a row that lacks an entry's column
// leaves that entry's global and every later one unchanged.
const Copy kCopies[] = {
    {"cs_cgdj", &paraPurchasePriceShown, nullptr},
    {"cs_xsdj", &paraSalesPriceDefault, nullptr},
    {"cs_xgdj", &paraEditSalesPrice, nullptr},
    {"cs_kc", &paraAllowNegativeStock, nullptr},
    {"cs_ysdh", nullptr, nullptr},
    {"cs_spbh", &paraGoodsSnSerial, nullptr},
    {"cs_hcj", &paraEnterSearch, nullptr},
    {"cs_ct", &paraReturnOnlySupplied, nullptr},
    {"cs_xt", &paraReturnOnlySold, nullptr},
    {"cs_shdj", &paraAuditOnSave, nullptr},
    {"cs_xjyh", nullptr, nullptr},
    {"cs_cbjs", nullptr, nullptr},
    {"cs_tx", &paraShowReminders, nullptr},
    {"cs_mryt", &paraShowTips, nullptr},
    {"cs_djrq", &paraDocDateDefault, nullptr},
    {"cs_dysx", &paraPrintOrder, nullptr},
    {"cs_cs001", &paraPrepayWarning, nullptr},
    {"cs_cs002", &paraEditSalesCost, nullptr},
    {"cs_cs003", &paraNoCurrencySign, nullptr},
    {"cs_cs007", nullptr, nullptr},
    {"cs_cs008", nullptr, nullptr},
    {"cs_cs009", &paraFixedCost, nullptr},
    {"cs_cs010", &paraChooseSalesPrintStyle, nullptr},
    {"cs_cs011", &paraChoosePurchasePrintStyle, nullptr},
    {"cs_cs013", &paraPriceLevels, nullptr},
    {"cs_cs014", &paraSalesTimeToSecond, nullptr},
    {"cs_bcqdy", &paraNoPrintBeforeSave, nullptr},
    {"cs_djzddy", &paraPrintOnSave, nullptr},
    {"cs_djzddysl", nullptr, nullptr},
    {"cs_tmzdsc", &paraDoubleClickSelect, nullptr},
    {"cs_tmscff", nullptr, nullptr},
    {"cs_posfkws", &paraPosfkws, nullptr},
    {"cs_poshooktoday", nullptr, nullptr},
    {"cs_barcode", nullptr, nullptr},
    {"cs_barunique", nullptr, nullptr},
    {"cs_zerocost", nullptr, nullptr},
    {"cs_zjews", &paraRoundTotals, nullptr},
    {"cs_jews", &paraTotalDecimals, nullptr},
    {"cs_xsws", nullptr, &amountDecimals},
    {"cs_cbjs", nullptr, &qtyDecimals},
    {"cs_pyjm", &paraGoodsSnPinyin, nullptr},
    {"cs_zjbj", nullptr, nullptr},
    {"cs_possk", &paraShowGoodsNote, nullptr},
    {"cs_ys", &paraColour, nullptr},
    {"cs_huojia", &paraShelf, nullptr},
    {"cs_chandi", &paraOrigin, nullptr},
    {"cs_xsjgts", &paraBalanceMode, nullptr},
    {"cs_activatets", &paraSettleModeDefault, nullptr},
    {"cs_activate", &paraCustomerHistory, nullptr},
    {"cs_employ", &paraSupplierHistory, nullptr},
    {"cs_wxzf", &paraScanPay, nullptr},
    {"cs_mchid", &paraMerchantId, nullptr},
    {"cs_key", &paraMerchantKey, nullptr},
    {"cs_cgje", &paraPurchasePaidDefault, nullptr},
    {"cs_xsje", &paraSalesPaidDefault, nullptr},
    {"cs_cgyh", &paraWarehouseBinding, nullptr},
    {"cs_dbdj", &paraTransferPrice, nullptr},
    {"cs_jhzk", &paraDiscount, nullptr},
    {"cs_zdzk", &paraMinDiscount, nullptr},
};

// A flag column reads "True" or "False" (the empty text when null).
QString flagText(const QVariant& value) {
    if (value.isNull())
        return {};
    const QString s = variantText(value);
    if (s == QLatin1String("True") || s == QLatin1String("False"))
        return s;
    // Any other text counts by its integer value: "1" and "-1" give "True", while "0" and a
    // non-number such as "abc", which reads as 0, give "False".
    return s.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
}

// The declared types of a table's columns, by column name.
QHash<QString, QString> columnTypes(const QString& table) {
    QHash<QString, QString> types;
    for (const ColumnDef& c : tableDef(table).columns)
        types.insert(c.name, c.type.toLower());
    return types;
}

QString fieldText(const QSqlRecord& row, const QString& column,
                  const QHash<QString, QString>& types) {
    const QVariant v = row.value(column);
    // Only columns declared bit go through flagText, so a bit column storing 1 reads "True" while
    // an int column storing 1 reads "1".
    return types.value(column) == QLatin1String("bit") ? flagText(v) : variantText(v);
}

// Copies the parameter row into the globals, in order, until a column is missing or does
// not convert; the globals after that point keep their values. Without a row every value
// reads as null.
void copyParameterRow() {
    const auto types = columnTypes(QStringLiteral("jxc_xtcs"));
    QSqlQuery q = prepareQuery(kWorkConnection, QStringLiteral("select * from jxc_xtcs"));
    // A failed select returns before anything is copied, so every global keeps its previous value.
    if (!q.exec())
        return;
    const bool hasRow = q.next();
    QSqlRecord row = q.record();
    if (!hasRow)
        row.clearValues();
    else
        KeptWrites::seeKept(row, QStringLiteral("jxc_xtcs")); // a choice waiting for the lock
    for (const Copy& c : kCopies) {
        const QString column = QLatin1String(c.column);
        if (row.indexOf(column) < 0)
            return;
        const QString text = hasRow ? fieldText(row, column, types) : QString();
        if (c.text)
            *c.text = text;
        if (c.number) {
            bool ok = true;
            // "3" gives 3 and an empty text gives 0, while a text such as "2.5" fails toInt and
            // stops the copy, leaving this and all later globals as they were.
            const int n = text.isEmpty() ? 0 : text.toInt(&ok);
            if (!ok)
                return;
            *c.number = n;
        }
    }
}

void loadCompany() {
    const auto rows = selectRecords(
        QStringLiteral("select c_name,c_tele,c_address,c_jc from jxc_company order by id limit 1"));
    // With no company row, an empty record reads null for every column, so the four texts become
    // empty.
    const QSqlRecord row = rows.isEmpty() ? QSqlRecord() : rows.first();
    companyName = variantText(row.value(QStringLiteral("c_name")));
    companyTele = variantText(row.value(QStringLiteral("c_tele")));
    companyAddress = variantText(row.value(QStringLiteral("c_address")));
    companyShortName = variantText(row.value(QStringLiteral("c_jc")));
}

void loadBackupSettings() {
    const auto rows = selectRecords(
        QStringLiteral("select back_sj,back_auto,back_exit from jxc_backup order by id limit 1"));
    const QSqlRecord row = rows.isEmpty() ? QSqlRecord() : rows.first();
    // A null back_sj reads as 0 hours.
    backupHours = row.value(QStringLiteral("back_sj")).toInt();
    autoBackup = flagText(row.value(QStringLiteral("back_auto")));
    backupOnExit = flagText(row.value(QStringLiteral("back_exit")));
    // Only "True" is turned into "1"; an off setting stays "False" and a null stays empty.
    if (autoBackup == QLatin1String("True"))
        autoBackup = QStringLiteral("1");
    if (backupOnExit == QLatin1String("True"))
        backupOnExit = QStringLiteral("1");
}

} // namespace

bool loadParameters(Prompt& prompt) {
    // The company is read outside the try, so its errors propagate before any parameter is copied.
    loadCompany();
    try {
        copyParameterRow();
    } catch (const DbError&) {
        // An older parameter row: what was copied so far stands.
    }
    // The rights are read again on each load, so a switch of operator updates them.
    canSeePurchasePrice = hasRight(QStringLiteral("qtcz"), 13);
    canSeeSalesPrice = hasRight(QStringLiteral("qtcz"), 14);
    canEditSalesCost = hasRight(QStringLiteral("xsgl"), 16);
    // The default is applied after the copy, so an empty, null or uncopied cs_jews still gives two
    // total decimals.
    if (paraTotalDecimals.isEmpty())
        paraTotalDecimals = QStringLiteral("2");
    setTemplates();
    loadBackupSettings();
    // An empty marker and "1" pass; any other value, such as "0", informs the operator and returns
    // false, after all globals have already been loaded.
    if (!paraPosfkws.isEmpty() && paraPosfkws != QLatin1String("1")) {
        prompt.inform(QStringLiteral("数据不符，系统将退出！"));
        return false;
    }
    return true;
}

bool loadParameters() {
    return loadParameters(appPrompt());
}

void restoreDefaultParameters() {
    Transaction tx;
    // The stamp is read before createTable so that it survives the rebuilt row and is written back
    // inside the same transaction.
    const QString stamp = getScalar(QStringLiteral("select cs_employdate from jxc_xtcs"));
    createTable(QStringLiteral("jxc_xtcs"));
    execSql(QStringLiteral("update jxc_xtcs set cs_employdate=?"), {stamp});
    tx.commit();
    // The kept writes are dropped only after the commit, so a pending write of the old row cannot
    // later overwrite the defaults.
    KeptWrites::drop(QStringLiteral("jxc_xtcs")); // superseded by the defaults
}
