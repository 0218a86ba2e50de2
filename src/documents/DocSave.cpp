/*
 * Saves the entry tab's document. Each refusal (no lines, an empty required field, a settled date,
 * a kind's guard, a declined question) informs the operator and returns a result with saved false.
 * Past them, one transaction settles the number and writes the header; the audit runs only after
 * the commit. The number in SaveResult is the one actually used, which can differ from
 * input.number.
 */
#include "documents/DocSave.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "engine/AuditGuards.h"
#include "engine/Globals.h"
#include "engine/Numbering.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/Rights.h"
#include "engine/SettledPeriod.h"
#include "engine/TextUtils.h"
#include "platform/Prompt.h"

bool auditOnSave() {
    // WhenEmpty::On makes an unset parameter count as on.
    return toBool(paraAuditOnSave, WhenEmpty::On);
}

bool savesAudited(const DocKind& kind) {
    // An auditRight of 0 needs no right, so such a kind audits on save for every operator while
    // the parameter is on.
    return auditOnSave() && (kind.auditRight == 0 || hasRight(kind.rightColumn, kind.auditRight));
}

// Columns and binds are collected in one pass over the map, so each ? lines up with its column:
// {a:1,b:2} gives "insert into t (a,b) values (?,?)" with binds 1,2.
qint64 insertRow(const QString& table, const QVariantMap& values) {
    QStringList columns;
    QStringList marks;
    QVariantList binds;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        marks << QStringLiteral("?");
        binds << it.value();
    }
    execSql(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            binds);
    return lastInsertId();
}

namespace {

// Party, Department and Warehouse2 are all read from partyText; the text is trimmed, so a field of
// spaces counts as empty.
QString requiredText(const SaveInput& input, RequiredField::Field field) {
    switch (field) {
    case RequiredField::Party:
    case RequiredField::Department:
    case RequiredField::Warehouse2:
        return input.partyText.trimmed();
    case RequiredField::Handler:
        return input.handlerText.trimmed();
    case RequiredField::Warehouse:
        return input.warehouseText.trimmed();
    }
    return QString();
}

// The date as the header keeps it: with the time where the kind's date carries one.
QString storedDate(const DocKind& kind, const SaveInput& input) {
    // Falls back to the plain date when the kind has no dateTime callback, the callback answers
    // false, or the input carries no dateTime.
    const bool timed = kind.dateTime && kind.dateTime() && !input.dateTime.isEmpty();
    return timed ? input.dateTime : input.date;
}

} // namespace

SaveResult saveDocument(const DocKind& kind, const SaveInput& input, Prompt& prompt) {
    SaveResult result;
    result.number = input.number;
    const int lines = ownLineCount(kind, input.number);
    if (lines == 0) {
        prompt.inform(kind.texts.noLines);
        return result;
    }
    for (const RequiredField& f : kind.requiredFields) {
        if (requiredText(input, f.field).isEmpty()) {
            prompt.inform(f.message);
            return result;
        }
    }
    // The settled-period test sees the date with its time wherever storedDate keeps one.
    const QString closed = settledPeriodRefusal(storedDate(kind, input), SettledStep::Save);
    if (!closed.isEmpty()) {
        prompt.inform(closed);
        return result;
    }
    if (kind.saveGuards && !kind.saveGuards(input, prompt))
        return result;
    // Audit on save audits only for an operator who holds the kind's audit right; for any
    // other the document is saved pending, and the question says so.
    const bool audit = savesAudited(kind);
    if (!prompt.ask(audit ? kind.texts.saveAuditQuestion : kind.texts.savePendingQuestion))
        return result;
    // This callback runs once the question is accepted, before the transaction starts.
    if (input.confirmed)
        input.confirmed();

    {
        Transaction tx;
        // From here on, the header, the log and the result use the returned number, not
        // input.number.
        const QString number = ensureOwnNumber(kind, input.number, input.date);
        QVariantMap header = kind.headerValues(input, number);
        header.insert(QStringLiteral("gl_djh"), number);
        header.insert(QStringLiteral("a_name"), operatorName);
        // Written after headerValues, so status 0 and the empty checker and check date override
        // anything the kind put in these columns.
        header.insert(kind.statusColumn, 0);
        header.insert(kind.checkerColumn, QString());
        header.insert(kind.checkDateColumn, QString());
        result.headerId = insertRow(kind.headerTable, header);
        markDocNoSaved(number);
        if (kind.afterHeader)
            kind.afterHeader(number, input);
        if (!audit)
            writeLog((kind.texts.saveLog.isEmpty()
                          ? QStringLiteral("增加未审核") + kind.texts.logName
                          : kind.texts.saveLog) +
                     number + QStringLiteral("，共") + QString::number(lines) +
                     QStringLiteral("种商品"));
        tx.commit();
        result.number = number;
        result.saved = true;
    }

    // Only when audit on save is on but the operator lacks the right are they told the document
    // stayed unaudited; with the parameter off, nothing is said.
    if (!audit && auditOnSave())
        prompt.inform(kSavedNotAudited);
    if (audit) {
        // Any verdict other than "ok" is shown, and the document stays saved and pending; audited
        // becomes true only when auditOne answers non-empty text.
        const QString verdict =
            kind.usesCanAudit ? canAudit(result.number, input.date) : QStringLiteral("ok");
        if (verdict != u"ok")
            prompt.inform(verdict);
        else if (kind.auditOne)
            result.audited = !kind.auditOne(result.headerId).isEmpty();
    }
    return result;
}
