/*
 * Fills a save input from a document target and runs one timed save and audit. It then undoes the
 * document outside the timing. The handler is the employee with the lowest id, whatever the target
 * says.
 */
#include "DocumentCase.h"

#include "LedgerSet.h"
#include "dataaccess/DataAccess.h"
#include "documents/DocSave.h"
#include "documents/PendingDocs.h"
#include "engine/Unposting.h"

SaveInput benchSaveInput(const DocTarget& target, const QString& number, const QString& partyText,
                         const QString& warehouseText) {
    SaveInput in;
    in.number = number;
    in.date = target.date;
    in.party = target.party;
    in.partyText = partyText;
    in.warehouse = target.warehouse;
    in.warehouseText = warehouseText;
    in.handler = getScalar(QStringLiteral("select u_sn from jxc_user order by id limit 1"));
    in.handlerText = QStringLiteral("经办人");
    return in;
}

void saveAuditAndUndo(benchmark::State& state, const DocKind& kind, const SaveInput& input,
                      const DocumentAudit& audit) {
    // These calls run under the caller's timing, so the caller must have timing resumed.
    const SaveResult saved = saveDocument(kind, input, benchYesPrompt());
    const QString posted = saved.saved ? audit.audit(saved.headerId) : QString();

    state.PauseTiming();
    // A failed save leaves posted empty, so it differs from a non-empty number and the repetition
    // is marked skipped.
    if (posted != input.number) {
        state.SkipWithError("not saved and audited");
    } else {
        // The delete is still attempted after a failed un-audit.
        if (audit.unaudit(posted) != UnpostOutcome::Unposted)
            state.SkipWithError("not un-audited");
        if (!deletePendingDocument(kind, saved.headerId, benchYesPrompt()))
            state.SkipWithError("not deleted");
    }
    // Timing is resumed so the caller's state loop continues as it entered.
    state.ResumeTiming();
}
