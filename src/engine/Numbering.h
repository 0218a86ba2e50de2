#pragma once

#include "dataaccess/DataAccess.h"

#include <QString>
#include <functional>

class DmQuery;

// Every number of the system is a text computed from the largest one already stored, and the
// database enforces no uniqueness. A number is therefore safe only when it is written in the
// same transaction that computed it: call these inside the operation's Transaction (BEGIN
// IMMEDIATE keeps every other connection out until the commit), or use takeSn / takeDocNo.
// Table and column names are the caller's constants; values are always bound.

// The next master serial of a column: "100001" for an empty column, else the largest stored
// text plus one. When that number is already taken (the largest text is not the largest
// number: a stored "99" beside "100"), the largest number plus one.
QString newSn(const QString& table, const QString& column,
              const QString& connection = kWorkConnection);
// The same on the account-set catalogue.
QString newCatalogSn(const QString& table, const QString& column);

// The next document number for today: prefix + yymmdd + a five-digit serial from 10001,
// above the numbers of the table and every number handed out (jxc_djyl). For YS, YF, SK and
// FK the registrations of jxc_ysyfk_dj count as well. A day whose serials have reached 99999
// raises DbError. Reads only: takeDocNo hands a number out.
QString newDocNo(const QString& table, const QString& column, const QString& prefix);
// The same for a date "yyyy-MM-dd"; a date that does not read raises DbError.
QString newDocNoForDate(const QString& table, const QString& column, const QString& prefix,
                        const QString& date, const QString& connection = kWorkConnection);

// True when rows with the value exist and none of them belongs to operatorName.
bool isUsedByOther(const QString& table, const QString& column, const QString& value);

// The next goods number of a class (its gc_cid): eight digits led by the class id, or the
// length the operator entered last. A class whose numbers are used up raises DbError.
QString newGoodsSn(const QString& classId);
// The number of a class from its parent's (by the class's gc_key): four digits from "1000"
// under the root, the parent's number plus three digits from "100" below it. A key without a
// row, or a parent whose numbers are used up, raises DbError.
QString newClassSn(const QString& classKey);

// Completes a new class row of a query over jxc_goodsclass: short code, class number and
// gc_cid := gc_key; then reopens the query.
void fillClassRow(DmQuery& query, int row);
// Renames a class row and sets its short code; then reopens the query.
void renameClass(DmQuery& query, int row, const QString& name);

// Takes the next number and writes it (write gets the number) in one transaction, so that no
// other connection can take the same number meanwhile. Joins an open transaction.
QString takeSn(const QString& table, const QString& column,
               const std::function<void(const QString&)>& write,
               const QString& connection = kWorkConnection);

// Document numbers handed out. Every number a document, a registration or a repair is given
// is written to jxc_djyl at once, with the operator it was given to, and stays there: the
// settlement, the clearing of business data and the delete of a pending document leave the
// rows, so the next number is always above every number ever handed out. Two operators
// entering at once therefore never hold one number, and the lines under a number are the
// lines of one document.
enum class DocNoState {
    Open,  // reserved for a document still being entered
    Saved, // carried by a saved document (or by a registration)
};

// The next document number of the date (prefix + yymmdd + serial) above the numbers of the
// tables (their gl_djh) and every number handed out, written to jxc_djyl in the given state
// for `owner`, the operator whose document takes it (operatorName when empty). One
// transaction; joins an open one.
QString takeDocNo(const QStringList& tables, const QString& prefix, const QString& date,
                  DocNoState state, const QString& connection = kWorkConnection,
                  const QString& owner = QString());
// Writes a number to jxc_djyl as handed out to `owner` (operatorName when empty), a number
// no row holds yet.
void recordDocNo(const QString& number, DocNoState state,
                 const QString& connection = kWorkConnection, const QString& owner = QString());
// The operator's open reservation of the prefix and date that no header of headerTable
// carries yet (the lowest), or an empty text.
QString ownOpenDocNo(const QString& headerTable, const QString& prefix, const QString& date);
// Whether the number is reserved for operatorName, open, and carried by no header yet.
bool holdsOpenDocNo(const QString& headerTable, const QString& number);
// The number is carried by a saved document from now on.
void markDocNoSaved(const QString& number, const QString& connection = kWorkConnection);
