#pragma once

#include <QString>

class Prompt;

// The behaviour switches of the account set, copied from the parameter row jxc_xtcs by
// loadParameters. Values are texts as the row reads: a flag reads "True" or "False", a
// number as its digits, a null as the empty text. Test a flag with toBool (TextUtils.h),
// with WhenEmpty::On where a window treats an empty value as on.
extern QString paraPurchasePriceShown;       // cs_cgdj: 0 average, 1 latest, 2 preset price
extern QString paraSalesPriceDefault;        // cs_xsdj: 0 preset price, 1 customer's last price
extern QString paraEditSalesPrice;           // cs_xgdj
extern QString paraAllowNegativeStock;       // cs_kc
extern QString paraGoodsSnSerial;            // cs_spbh
extern QString paraReturnOnlySupplied;       // cs_ct
extern QString paraReturnOnlySold;           // cs_xt
extern QString paraWarehouseBinding;         // cs_cgyh: "1" binds operators to warehouses
extern QString paraAuditOnSave;              // cs_shdj
extern QString paraRoundTotals;              // cs_zjews
extern QString paraTotalDecimals;            // cs_jews; "2" when empty
extern QString paraGoodsSnPinyin;            // cs_pyjm
extern QString paraColour;                   // cs_ys
extern QString paraShelf;                    // cs_huojia
extern QString paraOrigin;                   // cs_chandi
extern QString paraShowReminders;            // cs_tx
extern QString paraShowTips;                 // cs_mryt
extern QString paraPosfkws;                  // cs_posfkws: consistency marker
extern QString paraShowGoodsNote;            // cs_possk
extern QString paraBalanceMode;              // cs_xsjgts: 0 spread, 1 discount line
extern QString paraSupplierHistory;          // cs_employ
extern QString paraScanPay;                  // cs_wxzf
extern QString paraMerchantId;               // cs_mchid
extern QString paraMerchantKey;              // cs_key
extern QString paraEnterSearch;              // cs_hcj
extern QString paraDiscount;                 // cs_jhzk
extern QString paraMinDiscount;              // cs_zdzk
extern QString paraPurchasePaidDefault;      // cs_cgje: 0 amount due, 1 zero
extern QString paraSalesPaidDefault;         // cs_xsje: 0 amount due, 1 zero
extern QString paraTransferPrice;            // cs_dbdj: 0 cost, 1 sales price, 2 purchase price
extern QString paraCustomerHistory;          // cs_activate
extern QString paraSettleModeDefault;        // cs_activatets: 0 pay in full, 1 to the account
extern QString paraDocDateDefault;           // cs_djrq: 0 today, 1 previous document's date
extern QString paraPrintOrder;               // cs_dysx: 0 entry, 1 goods number, 2 goods name
extern QString paraPrepayWarning;            // cs_cs001
extern QString paraEditSalesCost;            // cs_cs002
extern QString paraNoCurrencySign;           // cs_cs003
extern QString paraFixedCost;                // cs_cs009
extern QString paraChooseSalesPrintStyle;    // cs_cs010
extern QString paraChoosePurchasePrintStyle; // cs_cs011
extern QString paraPriceLevels;              // cs_cs013
extern QString paraSalesTimeToSecond;        // cs_cs014
extern QString paraNoPrintBeforeSave;        // cs_bcqdy
extern QString paraPrintOnSave;              // cs_djzddy
extern QString paraDoubleClickSelect;        // cs_tmzdsc

extern int amountDecimals; // cs_xsws: decimals of prices and amounts
extern int qtyDecimals;    // cs_cbjs: decimals of quantities

// The company record (first row of jxc_company).
extern QString companyName;      // c_name
extern QString companyTele;      // c_tele
extern QString companyAddress;   // c_address
extern QString companyShortName; // c_jc

// Rights of the current role that printing and cost display use.
extern bool canSeePurchasePrice; // qtcz 13
extern bool canSeeSalesPrice;    // qtcz 14
extern bool canEditSalesCost;    // xsgl 16

// Print templates (file names under report/); the print-style dialog may replace
// tplSales and tplPurchase afterwards.
extern QString tplPurchase;
extern QString tplPurchaseReturn;
extern QString tplRequisition;
extern QString tplDeptReturn;
extern QString tplProduction;
extern QString tplRework;
extern QString tplSales;
extern QString tplCustomerReturn;
extern QString tplTransfer;

// Backup settings (first row of jxc_backup).
extern int backupHours;      // back_sj
extern QString autoBackup;   // back_auto, "1" when on
extern QString backupOnExit; // back_exit, "1" when on

// Fills every global above from the account set. Runs at login, after a switch of
// operator, after the settings are saved or reset, and each time the main window becomes
// active. Columns that an older parameter row lacks leave the globals from there on as
// they were. Errors reading the company or backup record are raised.
// Returns false when the parameter row does not belong to this system: the operator has
// been told "数据不符，系统将退出！" and the caller must end the program.
bool loadParameters(Prompt& prompt);
bool loadParameters(); // with appPrompt()

// Puts the parameter row back to its defaults, keeping the date of the last schema upgrade
// so that the upgrade does not run again. Does not reload the globals.
void restoreDefaultParameters();
