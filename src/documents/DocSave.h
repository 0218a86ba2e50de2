#pragma once

#include "documents/DocKind.h"

class Prompt;

// The save of the entry tab: the checks in the kind's order, the settled period (a date on
// or before the last settlement date is refused), the kind's guards, the save question, then
// in one transaction the number check, the header (status 0) and the kind's own steps after
// it; afterwards the audit on save (canAudit, then the kind's audit of one document, its own
// transaction) or the log of the new pending document. An operator without the kind's
// audit right saves pending documents whatever paraAuditOnSave says.
struct SaveResult {
    bool saved = false;
    bool audited = false;
    QString number; // the number saved under
    qint64 headerId = 0;
};

SaveResult saveDocument(const DocKind& kind, const SaveInput& input, Prompt& prompt);

// True when paraAuditOnSave is neither "0" nor "False".
bool auditOnSave();
// Whether the operator's save of the kind audits the document at once: audit on save, and the
// operator holds the kind's audit right.
bool savesAudited(const DocKind& kind);

// Appends one row; answers its id.
qint64 insertRow(const QString& table, const QVariantMap& values);
