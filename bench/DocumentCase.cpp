#include "DocumentCase.h"

#include "LedgerSet.h"
#include "documents/DocSave.h"
#include "documents/PendingDocs.h"
#include "engine/Unposting.h"

void saveAuditAndUndo(benchmark::State& state, const DocKind& kind, const SaveInput& input,
                      const DocumentAudit& audit) {
    const SaveResult saved = saveDocument(kind, input, benchYesPrompt());
    const QString posted = saved.saved ? audit.audit(saved.headerId) : QString();

    state.PauseTiming();
    if (posted != input.number) {
        state.SkipWithError("not saved and audited");
    } else {
        if (audit.unaudit(posted) != UnpostOutcome::Unposted)
            state.SkipWithError("not un-audited");
        if (!deletePendingDocument(kind, saved.headerId, benchYesPrompt()))
            state.SkipWithError("not deleted");
    }
    state.ResumeTiming();
}
