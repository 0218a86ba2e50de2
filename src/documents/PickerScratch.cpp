/*
 * Keeps the operator's goods-picker rows in jxc_tempspxf, each tagged with operatorName so every
 * read, update and delete here touches only that operator's rows. pickGoods screens a goods for
 * duplicates and short stock, holding the answers in a PickState for the rest of one add, and then
 * stores the kind's proposed line through addScratch; readScratch, updateScratch and deleteScratch
 * edit single rows by id. copyScratchToDocument turns the collected rows with ts_dzl above zero
 * into lines of the target document, inside changePendingDocument for a pending one or in its own
 * transaction otherwise. Kind-specific line columns travel through kind.scratchColumns, which maps
 * a line column to its scratch column.
 */
#include "documents/PickerScratch.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Schema.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/PendingDocs.h"
#include "engine/Globals.h"
#include "engine/Lookups.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

namespace {

// Asked when a kind with pickerAsksDuplicates finds the goods already collected.
const QString kAlreadyAdded = QStringLiteral("该商品已添加，需要重复添加吗？");

// An answer that holds for the rest of one add: "" asks, "1" (No) skips, "2" (Yes) passes.
bool answerOnce(QString& answer, const std::function<bool()>& ask) {
    // For example, a first Yes stores "2", so later goods in the same add pass without asking; a
    // first No stores "1" and skips them all.
    if (answer.isEmpty())
        answer = ask() ? QStringLiteral("2") : QStringLiteral("1");
    return answer == u"2";
}

} // namespace

// `rows` must stand as the table aliased a, either the scratch table or bookedRows under alias a;
// the operator's name is bound after any binds of `rows`. Only rows with ts_dzl above zero are
// listed, newest first, and g_sj is the price times ts_dzl.
QString scratchListSql(const QString& rows) {
    return QStringLiteral("select b.g_name,b.dw_name,b.gg_name,b.color_name,a.*,"
                          "a.ts_dj*a.ts_dzl as g_sj from %1,jxc_goods b where "
                          "a.a_name=? and a.ts_dzl>0 and a.g_sn=b.g_sn order by a.id desc")
        .arg(rows);
}

// Counts the same rows that scratchListSql lists: the operator's rows with ts_dzl above zero.
int scratchCount() {
    return getScalar(QStringLiteral("select count(*) from jxc_tempspxf where a_name=? and "
                                    "ts_dzl>0"),
                     {operatorName})
        .toInt();
}

qint64 addScratch(const DocKind& kind, const LineValues& line) {
    QStringList columns{QStringLiteral("g_sn"),   QStringLiteral("ts_dj"),
                        QStringLiteral("ts_sl"),  QStringLiteral("ts_zje"),
                        QStringLiteral("ts_dzl"), QStringLiteral("a_name"),
                        QStringLiteral("t_ph")};
    QVariantList values{line.goods, line.price,   line.qty, keptAmount(line.amount),
                        line.rate,  operatorName, line.note};
    // Each extra value goes to the scratch column that kind.scratchColumns maps its key to. A key
    // with no mapping, or one mapped to a column already listed, is dropped, so no column is
    // written twice.
    for (auto it = line.extra.cbegin(); it != line.extra.cend(); ++it) {
        const QString scratch = kind.scratchColumns.value(it.key()).toString();
        if (scratch.isEmpty() || columns.contains(scratch))
            continue;
        columns << scratch;
        values << it.value();
    }
    // One placeholder for each column, fixed and extra alike.
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    Transaction tx;
    execSql(QStringLiteral("insert into jxc_tempspxf (%1) values (%2)")
                .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
    const qint64 id = lastInsertId();
    tx.commit();
    return id;
}

void updateScratch(const DocKind& kind, qint64 id, const LineValues& line) {
    QStringList sets{QStringLiteral("ts_dj=?"), QStringLiteral("ts_sl=?"),
                     QStringLiteral("ts_zje=?"), QStringLiteral("ts_dzl=?"),
                     QStringLiteral("t_ph=?")};
    QVariantList values{line.price, line.qty, keptAmount(line.amount), line.rate, line.note};
    for (auto it = line.extra.cbegin(); it != line.extra.cend(); ++it) {
        const QString scratch = kind.scratchColumns.value(it.key()).toString();
        if (scratch.isEmpty() || sets.contains(scratch + QStringLiteral("=?")))
            continue;
        sets << scratch + QStringLiteral("=?");
        values << it.value();
    }
    // The id and operator binds come last to match the where clause, so a row of another operator
    // is left unchanged.
    values << id << operatorName;
    Transaction tx;
    execSql(QStringLiteral("update jxc_tempspxf set %1 where id=? and a_name=?")
                .arg(sets.join(QLatin1Char(','))),
            values);
    tx.commit();
}

LineValues readScratch(const DocKind& kind, qint64 id) {
    LineValues line;
    const auto rows = selectRecords(
        QStringLiteral("select * from jxc_tempspxf where id=? and a_name=?"), {id, operatorName});
    // A missing id, or an id of another operator's row, gives a default LineValues.
    if (rows.isEmpty())
        return line;
    const QSqlRecord& r = rows.first();
    line.goods = r.value(QStringLiteral("g_sn")).toString();
    line.price = r.value(QStringLiteral("ts_dj")).toDouble();
    line.qty = r.value(QStringLiteral("ts_sl")).toDouble();
    line.amount = r.value(QStringLiteral("ts_zje")).toDouble();
    line.note = r.value(QStringLiteral("t_ph")).toString();
    line.rate = r.value(QStringLiteral("ts_dzl")).toDouble();
    // Every mapped key is filled from its scratch column, even a key that addScratch had no value
    // for.
    for (auto it = kind.scratchColumns.cbegin(); it != kind.scratchColumns.cend(); ++it)
        line.extra.insert(it.key(), r.value(it.value().toString()));
    return line;
}

void deleteScratch(qint64 id) {
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_tempspxf where id=? and a_name=?"), {id, operatorName});
    tx.commit();
}

// The operator's own scratch rows are checked first; the document's lines are searched by gl_djh
// only when the kind asks for it.
bool alreadyPicked(const DocKind& kind, const QString& goods, const DocTarget& target) {
    if (!getScalar(QStringLiteral("select g_sn from jxc_tempspxf where g_sn=? and a_name=? "
                                  "limit 1"),
                   {goods, operatorName})
             .isEmpty())
        return true;
    if (!kind.pickerDuplicatesOnDocument)
        return false;
    return !getScalar(QStringLiteral("select g_sn from %1 where g_sn=? and gl_djh=? limit 1")
                          .arg(kind.lineTable),
                      {goods, target.number})
                .isEmpty();
}

bool pickGoods(const DocKind& kind, const QString& goods, double qty, const DocTarget& target,
               PickState& state, Prompt& prompt) {
    // A refusing kind tells the operator only at the first duplicate of an add; duplicateAnswer
    // then stays "1", so later duplicates are skipped without a word.
    if (!kind.pickerDuplicateRefusal.isEmpty() && alreadyPicked(kind, goods, target)) {
        if (state.duplicateAnswer.isEmpty())
            prompt.inform(kind.pickerDuplicateRefusal);
        state.duplicateAnswer = QStringLiteral("1");
        return false;
    }
    if (kind.pickerAsksDuplicates && alreadyPicked(kind, goods, target) &&
        !answerOnce(state.duplicateAnswer, [&prompt] { return prompt.ask(kAlreadyAdded); }))
        return false;
    // pickerShortStock answers true when the stock is short, and its question is asked once per
    // add through stockAnswer.
    if (kind.pickerShortStock) {
        if (kind.pickerShortStock(goods, qty, target) &&
            !answerOnce(state.stockAnswer,
                        [&kind, &prompt] { return kind.pickerShortStockAnswer(prompt); }))
            return false;
    } else if (kind.barcode.stockCheck) {
        // Kinds without a picker test of their own use the barcode's: a refusal skips the
        // rest of the add, a Yes holds for this goods alone.
        if (state.stockAnswer == u"1")
            return false;
        if (!kind.barcode.stockCheck(goods, qty, target, prompt)) {
            state.stockAnswer = QStringLiteral("1");
            return false;
        }
    }
    // Goods that pass the checks take the kind's proposed line. The picker's qty replaces the
    // proposed quantity unless the kind keeps it, and the note starts empty.
    LineValues line = kind.proposeLine(goods, qty, target);
    // The proposed line names its goods where the picker's key is not one.
    if (line.goods.isEmpty())
        line.goods = goods;
    if (!kind.pickerKeepsProposedQty)
        line.qty = qty;
    line.note.clear();
    addScratch(kind, line);
    return true;
}

namespace {

// A scratch text column copied into a line column: a whole-number line column (a line id kept
// as text in the scratch row) takes it as a number, which a server does not do by itself.
QString scratchSource(const QString& lineTable, const QString& column, const QString& source) {
    // For example, a scratch value of '' or '42' copied into a bigint line column becomes null or
    // 42; text columns are copied as they are.
    for (const ColumnDef& c : tableDef(lineTable).columns)
        if (c.name == column && (c.type == u"int" || c.type == u"bigint"))
            return QStringLiteral("cast(nullif(%1,'') as bigint)").arg(source);
    return source;
}

// The collected rows become lines under the number (the copy of copyScratchToDocument).
void copyScratchRows(const DocKind& kind, const QString& number) {
    // Rows without goods are removed first so that none of them becomes a line with no goods.
    execSql(QStringLiteral("delete from jxc_tempspxf where (g_sn='' or g_sn is null) and "
                           "a_name=?"),
            {operatorName});
    QStringList columns{QStringLiteral("gl_djh"), kind.priceColumn,       kind.qtyColumn,
                        kind.amountColumn,        QStringLiteral("g_sn"), QStringLiteral("a_name")};
    QStringList sources{QStringLiteral("?"),     QStringLiteral("ts_dj"),
                        QStringLiteral("ts_sl"), keptAmountSql(QStringLiteral("ts_zje")),
                        QStringLiteral("g_sn"),  QStringLiteral("a_name")};
    if (!kind.lineNoteColumn.isEmpty()) {
        columns << kind.lineNoteColumn;
        sources << QStringLiteral("t_ph");
    }
    if (!kind.rateColumn.isEmpty()) {
        columns << kind.rateColumn;
        sources << QStringLiteral("ts_dzl");
    }
    for (auto it = kind.scratchColumns.cbegin(); it != kind.scratchColumns.cend(); ++it) {
        columns << it.key();
        sources << scratchSource(kind.lineTable, it.key(), it.value().toString());
    }
    // The bind order follows the placeholders: the number for gl_djh, then the constants in the
    // select list, then the operator for a_name, then the number again for the skip.
    QVariantList binds{number};
    for (auto it = kind.lineConstants.cbegin(); it != kind.lineConstants.cend(); ++it) {
        // A constant yields to a column that is already filled from the scratch row.
        if (columns.contains(it.key()))
            continue;
        columns << it.key();
        sources << QStringLiteral("?");
        binds << it.value();
    }
    binds << operatorName;
    QString skip;
    // Kinds with copySkipsGoodsOnDocument leave out any goods the document already has lines for.
    if (kind.copySkipsGoodsOnDocument) {
        skip = QStringLiteral(" and g_sn not in (select g_sn from %1 where gl_djh=?)")
                   .arg(kind.lineTable);
        binds << number;
    }
    // The lines keep the order in which their rows were collected.
    execSql(QStringLiteral("insert into %1 (%2) select %3 from jxc_tempspxf where a_name=? "
                           "and ts_dzl>0%4 order by id")
                .arg(kind.lineTable, columns.join(QLatin1Char(',')), sources.join(QLatin1Char(',')),
                     skip),
            binds);
    clearTempLines();
}

} // namespace

QString copyScratchToDocument(const DocKind& kind, const DocTarget& target, Prompt& prompt) {
    // A pending target is changed only while it still stands under the shown number; on a refusal
    // changePendingDocument tells the operator, and the answer is ''.
    if (target.pending) {
        const bool copied = changePendingDocument(kind, target, prompt, [&] {
            copyScratchRows(kind, target.number);
            if (kind.recomputePendingHeader)
                kind.recomputePendingHeader(target.number);
        });
        return copied ? target.number : QString();
    }
    Transaction tx;
    // An unsaved target takes the number that ensureOwnNumber returns for it, and that number is
    // what the caller gets back.
    const QString number = ensureOwnNumber(kind, target.number, target.date);
    copyScratchRows(kind, number);
    tx.commit();
    return number;
}
