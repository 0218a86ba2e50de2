/*
 * Fills a SaveInput with the caller's header values, the fixed handler 100001 and fixed labels,
 * then saves it through saveDocument with one Yes scripted for its prompt.
 */
#include "DepartmentSave.h"

#include "documents/DocSave.h"
#include "platform/Prompt.h"

QString saveDepartmentDocument(const DocKind& kind, const QString& number, const QString& date,
                               const QString& warehouse, const QString& department,
                               const QString& note, ScriptedPrompt& prompt) {
    SaveInput input;
    input.number = number;
    input.date = date;
    input.warehouse = warehouse;
    input.warehouseText = QStringLiteral("仓库");
    input.handler = QStringLiteral("100001");
    input.handlerText = QStringLiteral("经办人");
    input.party = department;
    input.partyText = QStringLiteral("部门");
    input.note = note;
    // The answer is scripted before the call, so the save's question finds it waiting.
    prompt.script({Prompt::Answer::Yes});
    const SaveResult r = saveDocument(kind, input, prompt);
    return r.saved ? r.number : QString();
}
