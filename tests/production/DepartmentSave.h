#pragma once

#include <QString>

struct DocKind;
class ScriptedPrompt;

// Saves the operator's lines of a department document (production receipt, rework,
// requisition or department return) under the number through the frame's save, with the
// header its window fills in: warehouse, handler 100001, the department and the note;
// answers Yes to the save's question. The number saved under, '' when refused.
QString saveDepartmentDocument(const DocKind& kind, const QString& number, const QString& date,
                               const QString& warehouse, const QString& department,
                               const QString& note, ScriptedPrompt& prompt);
