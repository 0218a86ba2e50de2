#pragma once

#include "dataaccess/GroupsPerGoods.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

// Pieces the statements of the report windows share. Each appends the values of its ?s to
// binds in the order they stand.

inline const QString kAllWarehouses = QStringLiteral("所有仓库");
inline const QString kAllEmployees = QStringLiteral("所有员工");

// The colour columns show unless paraColour is "0" or "False".
bool showsColour();
// The goods-note columns show unless paraShowGoodsNote is "0" or "False".
bool showsGoodsNote();

// A period's last moment as the statements compare dates: "yyyy-MM-dd 23:59:59". May run on a
// thread aside (a report's reading): it only makes text.
QString reportPeriodEnd(const QString& to);

// The goods key of a report as it is matched: trimmed, otherwise as typed (goods numbers and
// names are stored as typed; the key is bound and its LIKE wildcards escaped). May run on a
// thread aside.
QString reportGoodsKey(const QString& typed);
// " and (<alias>g_sn like ... or <alias>g_jm like ... or <alias>g_name like ...)" for a key
// that is not empty (the key anywhere in the number, short code or name), else nothing.
QString goodsKeyCondition(const QString& alias, const QString& key, QVariantList& binds);
// " and (<alias>f1 like ... or <alias>f2 like ...) " for a key that is not empty (the key
// anywhere in one of the fields), else nothing. May run on a thread aside.
QString fieldsContain(const QString& alias, const QStringList& fields, const QString& key,
                      QVariantList& binds);

// " and <alias>ck_asn like ... " (the warehouse of the row holds the operator) while the
// operator is bound to warehouses, else nothing; alias names the warehouse table.
QString warehouseBindingCondition(const QString& alias, QVariantList& binds);

// The partner of a ledger report (供货商/部门 or 客户/部门) and the flags it selects: a
// department, chosen as "d" + de_sn, takes the rows of deptFlags with that department's
// number, any other partner the rows of partnerFlags with its number, none the rows of both
// sets for every partner. Tested on the ledger rows under alias.
QString partnerCondition(const QString& alias, const QString& partner,
                         const QStringList& partnerFlags, const QStringList& deptFlags,
                         QVariantList& binds);
// The flags of a customer's sales and returns, and of a department's requisitions and returns.
inline const QStringList kCustomerKinds{QStringLiteral("xs"), QStringLiteral("xt")};
inline const QStringList kDepartmentIssueKinds{QStringLiteral("ly"), QStringLiteral("lt")};
// The flags that partner selects (see partnerCondition). May run on a thread aside.
QStringList partnerKinds(const QString& partner, const QStringList& partnerFlags,
                         const QStringList& deptFlags);

// The partners and departments of the pickers: suppliers (purchase side) or customers that
// are not disabled, and every department numbered "d" + de_sn, by number. Columns named
// after the side (ghs_sn, ghs_name ... or kh_sn, kh_name ...).
QString partnerListSql(bool suppliers);

// The conditions of the ledger reports (receipt and issue statistics, statements, margins
// and delivery costs); each report reads the ones it offers.
struct LedgerReportFilter {
    QString from;        // "yyyy-MM-dd"
    QString to;          // "yyyy-MM-dd"; extended to the end of the day
    QString partner{};   // the partner's number, "d" + de_sn for a department; empty for all
    QString key{};       // the key field as typed
    QString warehouse{}; // ck_sn; empty for 所有仓库
    QString classSn{};   // gc_sn; only goods of exactly that class; empty for every class
    QString employee{};  // 经办人 (u_name); empty for all
};

// The ledger rows of documents (alias a) in a period that the operator may see, for a report
// that lists them newest first.
struct PeriodDocumentRows {
    QString columns; // of the row and the joined tables
    // Tables joined to each row, each with its join test: {"jxc_goods c", "a.g_sn=c.g_sn"}.
    QList<QPair<QString, QString>> joins{};
    // " and ..." tests on the columns that the ledger's kinds index holds (kind, partner,
    // warehouse, number, goods number) of the rows under the alias given ("k." or "a."). With a
    // partner in the filter they hold the rows to its number (ghs_sn=?).
    std::function<QString(const QString& alias, QVariantList& binds)> indexed{};
    // " and ..." tests on the rest of the row (a.) and on the joined tables.
    std::function<QString(QVariantList& binds)> onRow{};
    // The count and totals need columns that only the rows hold (cost, profit).
    bool countReadsRows = false;
    // The kinds (gl_flag) the rows are of, as the partner chooses them; when given, a period
    // that holds few rows of them has their keys found and sorted from the kinds' index rather
    // than by walking every id of the ledger down (see periodDocumentRowsSql).
    QStringList kinds{};
};
// Rows with their goods (c) and its class (d): the row's columns and d.gc_name.
PeriodDocumentRows periodRowsWithClass(const QString& rowColumns);
// The rows, newest first. On a database file their keys are found and ordered from the
// kinds' index, and a row is read only when it is fetched: a long period's first rows come
// without reading and sorting every row of it. One partner's rows (a filter with a partner)
// come from the ledger's index by partner and kind, among that partner's rows alone.
QString periodDocumentRowsSql(const PeriodDocumentRows& rows, const LedgerReportFilter& filter,
                              QVariantList& binds);
// The same rows and columns in no order, for their count and totals; empty on a server, whose
// shown statement is counted as it is read.
QString periodDocumentRowsCountingSql(const PeriodDocumentRows& rows,
                                      const LedgerReportFilter& filter, QVariantList& binds);

// The stock-ledger rows (alias `alias`) whose keys the parts of `keys` find, each part's in its
// order and the parts one after the other, each row read only when it is fetched. A part is
// "from jxc_goodslist k ... where ... order by ...", its tests and order on columns that one of
// the ledger's indexes holds, so that the keys come from it alone; `joins` follows the row:
// tables joined by "cross join ... on", which keeps the keys' order, then the statement's
// where clause. For a database file only.
QString ledgerRowsInKeyOrder(const QStringList& keys, const QString& columns, const QString& alias,
                             const QString& joins);
