/*
 * Reads and writes the rows of a document kind's line table, and builds the SQL the entry and
 * pending grids use to show them with their goods. The entry-tab routines filter on operatorName,
 * so an operator only counts, sums, inserts under or deletes their own lines of an unsaved number.
 * The writing routines open a Transaction and commit last, also when called from another writer
 * here: addByBarcode calls addOwnLine, which calls ensureOwnNumber and insertLine. The pending-tab
 * routines pass their change as a closure to changePendingDocument and report whether it ran.
 */
#include "documents/DocLines.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocNumbers.h"
#include "documents/PendingDocs.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

QString lineGoodsColumns(const DocKind& kind) {
    // The kind's goods-name expression is aliased g_name, so every grid reads the name under one
    // column whatever the kind stores it as.
    QString columns = kind.lineGoodsName + QStringLiteral(" as g_name,") + kGoodsColumns;
    if (!kind.lineSelectExtra.isEmpty())
        columns += QLatin1Char(',') + kind.lineSelectExtra;
    return columns;
}

QString entryLinesSql(const DocKind& kind) {
    return QStringLiteral("select b.*,%1 from jxc_goods g,%2 b where g.g_sn=b.g_sn and "
                          "b.gl_djh=? and b.a_name=? order by b.id")
        .arg(lineGoodsColumns(kind), kind.lineTable);
}

QString documentLinesSql(const DocKind& kind) {
    return QStringLiteral("select b.*,%1 from %2 b,jxc_goods g where b.g_sn=g.g_sn and "
                          "b.gl_djh=? order by b.id")
        .arg(lineGoodsColumns(kind), kind.lineTable);
}

int ownLineCount(const DocKind& kind, const QString& number) {
    // Unlike ownLinesDue, this counts the discount line too.
    return getScalar(QStringLiteral("select count(*) from %1 where gl_djh=? and a_name=?")
                         .arg(kind.lineTable),
                     {number, operatorName})
        .toInt();
}

double ownLinesDue(const DocKind& kind, const QString& number) {
    return dueOfLines(
        getScalar(QStringLiteral("select sum(%1) from %2 where g_sn<>? and gl_djh=? and "
                                 "a_name=?")
                      .arg(kind.amountColumn, kind.lineTable),
                  {kDiscountGoods, number, operatorName})
            .toDouble());
}

LineValues readLine(const DocKind& kind, qint64 id) {
    LineValues line;
    const auto rows =
        selectRecords(QStringLiteral("select * from %1 where id=?").arg(kind.lineTable), {id});
    // An unknown id gives a default LineValues with empty goods.
    if (rows.isEmpty())
        return line;
    const QSqlRecord& r = rows.first();
    line.goods = r.value(QStringLiteral("g_sn")).toString();
    line.price = r.value(kind.priceColumn).toDouble();
    line.qty = r.value(kind.qtyColumn).toDouble();
    line.amount = r.value(kind.amountColumn).toDouble();
    if (!kind.lineNoteColumn.isEmpty())
        line.note = r.value(kind.lineNoteColumn).toString();
    if (!kind.rateColumn.isEmpty())
        line.rate = r.value(kind.rateColumn).toDouble();
    // Only the keys of scratchColumns matter here. The cost column also goes into extra, which is
    // where addByBarcode later reads the unit cost.
    for (auto it = kind.scratchColumns.cbegin(); it != kind.scratchColumns.cend(); ++it)
        line.extra.insert(it.key(), r.value(it.key()));
    if (!kind.costColumn.isEmpty())
        line.extra.insert(kind.costColumn, r.value(kind.costColumn));
    return line;
}

qint64 insertLine(const DocKind& kind, const QString& number, const LineValues& line) {
    QStringList columns{QStringLiteral("gl_djh"), kind.priceColumn,       kind.qtyColumn,
                        kind.amountColumn,        QStringLiteral("g_sn"), QStringLiteral("a_name")};
    // Values follow the column order above; the amount is stored through keptAmount, as updateLine
    // does.
    QVariantList values{number,     line.price,  line.qty, keptAmount(line.amount),
                        line.goods, operatorName};
    if (!kind.lineNoteColumn.isEmpty()) {
        columns << kind.lineNoteColumn;
        values << line.note;
    }
    if (!kind.rateColumn.isEmpty()) {
        columns << kind.rateColumn;
        values << line.rate;
    }
    // A line read by readLine carries its scratch and cost columns in extra, so they are written
    // back here.
    for (auto it = line.extra.cbegin(); it != line.extra.cend(); ++it) {
        columns << it.key();
        values << it.value();
    }
    for (auto it = kind.lineConstants.cbegin(); it != kind.lineConstants.cend(); ++it) {
        // A constant is skipped when the line itself already supplies that column, so the line's
        // value wins and no column is named twice.
        if (columns.contains(it.key()))
            continue;
        columns << it.key();
        values << it.value();
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    Transaction tx;
    execSql(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(kind.lineTable, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
    // The id is read before commit, inside the same transaction.
    const qint64 id = lastInsertId();
    tx.commit();
    return id;
}

AddedLine addOwnLine(const DocKind& kind, const DocTarget& target, const LineValues& line) {
    Transaction tx;
    AddedLine added;
    // ensureOwnNumber may hand back a different number than target.number, and the line goes in
    // under the returned one.
    added.number = ensureOwnNumber(kind, target.number, target.date);
    added.lineId = insertLine(kind, added.number, line);
    tx.commit();
    return added;
}

void updateLine(const DocKind& kind, qint64 id, const LineValues& line, bool stampOperator) {
    QStringList sets{kind.priceColumn + QStringLiteral("=?"), kind.qtyColumn + QStringLiteral("=?"),
                     kind.amountColumn + QStringLiteral("=?")};
    QVariantList values{line.price, line.qty, keptAmount(line.amount)};
    if (!kind.lineNoteColumn.isEmpty()) {
        sets << kind.lineNoteColumn + QStringLiteral("=?");
        values << line.note;
    }
    if (!kind.rateColumn.isEmpty()) {
        sets << kind.rateColumn + QStringLiteral("=?");
        values << line.rate;
    }
    for (auto it = line.extra.cbegin(); it != line.extra.cend(); ++it) {
        sets << it.key() + QStringLiteral("=?");
        values << it.value();
    }
    // In this file only updatePendingLine passes true.
    if (stampOperator) {
        sets << QStringLiteral("a_name=?");
        values << operatorName;
    }
    values << id;
    Transaction tx;
    execSql(QStringLiteral("update %1 set %2 where id=?")
                .arg(kind.lineTable, sets.join(QLatin1Char(','))),
            values);
    tx.commit();
}

void deleteEntryLine(const DocKind& kind, const QString& number, qint64 id) {
    Transaction tx;
    // The goods is read first, because once the row is deleted it can no longer be looked up by
    // id.
    const QString goods =
        getScalar(QStringLiteral("select g_sn from %1 where id=?").arg(kind.lineTable), {id});
    execSql(QStringLiteral("delete from %1 where id=?").arg(kind.lineTable), {id});
    // AllOfGoodsOwn also removes the operator's other lines of the same goods on this number, and
    // AllOfGoodsAnyone removes every operator's. Any other policy deletes only the chosen row.
    if (kind.lineDelete == LineDeletePolicy::AllOfGoodsOwn)
        execSql(QStringLiteral("delete from %1 where g_sn=? and gl_djh=? and a_name=?")
                    .arg(kind.lineTable),
                {goods, number, operatorName});
    else if (kind.lineDelete == LineDeletePolicy::AllOfGoodsAnyone)
        execSql(QStringLiteral("delete from %1 where g_sn=? and gl_djh=?").arg(kind.lineTable),
                {goods, number});
    tx.commit();
}

void deleteOwnLines(const DocKind& kind, const QString& number) {
    Transaction tx;
    execSql(QStringLiteral("delete from %1 where gl_djh=? and a_name=?").arg(kind.lineTable),
            {number, operatorName});
    tx.commit();
}

namespace {

QString defaultFindGoods(const QString& code) {
    // The code may match a goods number or a barcode. When several goods match, the lowest g_sn
    // wins, and the discount goods is never returned.
    return getScalar(QStringLiteral("select g_sn from jxc_goods where (g_sn=? or g_sptm=?) and "
                                    "g_sn<>? order by g_sn limit 1"),
                     {code, code, kDiscountGoods});
}

} // namespace

BarcodeResult addByBarcode(const DocKind& kind, const DocTarget& target, const QString& code,
                           Prompt& prompt) {
    BarcodeResult result;
    result.number = target.number;
    const QString text = code.trimmed();
    // Blank input returns Nothing with the number unchanged and writes nothing.
    if (text.isEmpty())
        return result;
    const QString goods =
        kind.barcode.findGoods ? kind.barcode.findGoods(text, target) : defaultFindGoods(text);
    // The discount goods only balances a document; it is never scanned in as a line.
    if (goods.isEmpty() || goods == kDiscountGoods) {
        prompt.inform(kind.barcode.notFoundText);
        result.outcome = BarcodeResult::NotFound;
        return result;
    }
    // The last line of the goods among the operator's lines of the document.
    const QString lastLine =
        kind.barcode.incrementExisting
            ? getScalar(QStringLiteral("select id from %1 where g_sn=? and gl_djh=? and a_name=? "
                                       "order by id desc limit 1")
                            .arg(kind.lineTable),
                        {goods, target.number, operatorName})
            : QString();
    // held is the operator's total quantity of the goods on this document, for example lines of 2
    // and 3 give 5, and the test is asked about 6. It stays 0 when lastLine is empty, which
    // includes every scan of a kind without incrementExisting.
    if (kind.barcode.stockCheck) {
        const double held =
            lastLine.isEmpty()
                ? 0
                : getScalar(QStringLiteral("select sum(%1) from %2 where g_sn=? and gl_djh=? and "
                                           "a_name=?")
                                .arg(kind.qtyColumn, kind.lineTable),
                            {goods, target.number, operatorName})
                      .toDouble();
        if (!kind.barcode.stockCheck(goods, held + 1, target, prompt)) {
            result.outcome = BarcodeResult::Refused;
            return result;
        }
    }
    Transaction tx;
    if (!lastLine.isEmpty()) {
        // The last line grows by one. For example, qty 2 at price 1.5 becomes 3, with amount
        // lineAmount(1.5, 3) when roundIncrement is set and keptAmount(4.5) otherwise.
        const LineValues old = readLine(kind, lastLine.toLongLong());
        const double qty = old.qty + 1;
        const double amount =
            kind.barcode.roundIncrement ? lineAmount(old.price, qty) : keptAmount(old.price * qty);
        execSql(QStringLiteral("update %1 set %2=?,%3=? where id=?")
                    .arg(kind.lineTable, kind.qtyColumn, kind.amountColumn),
                {qty, amount, lastLine});
        // The cost amount is rebuilt from the unit cost readLine placed in extra. For example, qty
        // 3 at cost 2 stores storedTotal(6).
        if (!kind.costAmountColumn.isEmpty())
            execSql(QStringLiteral("update %1 set %2=? where id=?")
                        .arg(kind.lineTable, kind.costAmountColumn),
                    {storedTotal(qty * old.extra.value(kind.costColumn).toDouble()), lastLine});
        result.outcome = BarcodeResult::Raised;
        result.lineId = lastLine.toLongLong();
    } else {
        // The kind proposes price and amount for quantity 1. The goods is then forced to the
        // scanned one and the note is cleared.
        LineValues line = kind.proposeLine(goods, 1, target);
        line.goods = goods;
        line.note.clear();
        const AddedLine added = addOwnLine(kind, target, line);
        // The number may differ from target.number when addOwnLine had to move the document to a
        // fresh number.
        result.number = added.number;
        result.lineId = added.lineId;
        result.outcome = BarcodeResult::Added;
    }
    tx.commit();
    return result;
}

PendingLineDelete deletePendingLine(const DocKind& kind, const DocTarget& target, qint64 lineId,
                                    Prompt& prompt) {
    // The closure sets the outcome, so Refused remains only when changePendingDocument did not run
    // it.
    PendingLineDelete outcome = PendingLineDelete::Refused;
    changePendingDocument(kind, target, prompt, [&] {
        const QString& number = target.number;
        // Matching gl_djh as well keeps the delete inside the target document even if the id
        // belongs to another one.
        execSql(QStringLiteral("delete from %1 where id=? and gl_djh=?").arg(kind.lineTable),
                {lineId, number});
        outcome = PendingLineDelete::Kept;
        // When lines remain, the kind's hook, if any, recomputes the header from them. When none
        // remain, the header row whose status column is 0 is removed.
        if (getScalar(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(kind.lineTable),
                      {number})
                .toInt() > 0) {
            if (kind.recomputePendingHeader)
                kind.recomputePendingHeader(number);
        } else {
            execSql(QStringLiteral("delete from %1 where gl_djh=? and %2=0")
                        .arg(kind.headerTable, kind.statusColumn),
                    {number});
            outcome = PendingLineDelete::DocumentDeleted;
        }
    });
    return outcome;
}

bool updatePendingLine(const DocKind& kind, const DocTarget& target, qint64 lineId,
                       const LineValues& line, Prompt& prompt) {
    return changePendingDocument(kind, target, prompt, [&] {
        // Passing true makes the current operator the line's writer, as a change on the pending
        // tab.
        updateLine(kind, lineId, line, true);
        if (kind.recomputePendingHeader)
            kind.recomputePendingHeader(target.number);
    });
}
