#pragma once

#include <QString>

// A settled period (数据结算) is closed: its documents were merged into carried rows, so no
// document may be dated on or before the last settlement date again, nor audited or un-audited
// there. Dates compare as text, as the settlement compares them: a date carrying a time on
// the settlement day itself ("yyyy-MM-dd HH:mm:ss") sorts after the plain date and is open.
// An empty date (opening stock) is not a dated document and stays open.

// What the operator was doing when a date inside the settled period stopped him; it ends the
// refusal's text.
enum class SettledStep {
    Save,    // "不能保存！"
    Edit,    // "不能修改！": a header edit or re-dating into the period
    Import,  // "不能导入！"
    Audit,   // "不能审核！"
    Unaudit, // "不能取消审核！"
};

// The last settlement date (the greatest nj_year of jxc_nj), '' before any settlement.
QString settledThrough();

// The date of a row a tool adds to a pair's ledger by itself (a stock sync, an average-cost edit,
// an opening balance): today, or the day after the last settlement date where today lies inside
// the settled period (a set settled ahead of time by an older version), so that it follows a
// settlement's carried rows. Rows the pair holds dated later (documents dated ahead) come after
// it: the walk takes it as it takes any back-dated document.
QString appendedRowDate();

// Whether the date lies on or before the last settlement date.
bool inSettledPeriod(const QString& date);

// The date a document number carries (prefix + yymmdd + serial) as "yyyy-MM-dd"; '' when
// it carries none.
QString numberDate(const QString& docNo);

// '' when the date is open, else the refusal naming the date and the settlement date:
// "单据日期【<date>】在已结算期间内（已结算至<settled>），不能保存！".
QString settledPeriodRefusal(const QString& date, SettledStep step);

// The date a document's header holds (its audited header first), found by the number's
// prefix among the stock document kinds and the receivable and payable registrations,
// receipts and payments (DocumentKinds.h); '' for a number of no such document.
QString documentDate(const QString& docNo);

// The date column of a document header table (jxc_jhd: j_jhrq ...); '' for any other table.
QString documentDateColumn(const QString& headerTable);

// settledPeriodRefusal for the document's own date.
QString documentSettledRefusal(const QString& docNo, SettledStep step);

// The posting's own guard: raises DbError with the audit's refusal when the date lies inside
// the settled period, so that nothing can be posted there whatever path leads to it.
void requireOpenPeriod(const QString& date);

// Mends a set in which rows written after a settlement stand in front of the carried row of
// their pair (an older version dated them inside a period settled ahead of time): each row
// moves to the carried row's date, after it, is named in the error log, and the pair is walked
// again, so that the ledger's running quantity holds it as the stock row does. Answers how many
// rows moved. Runs once, as the set is upgraded.
int carriedRowsFirst();
