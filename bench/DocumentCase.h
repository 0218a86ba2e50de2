#pragma once

#include "documents/DocKind.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <functional>

enum class UnpostOutcome;

// How a document window audits and un-audits what it saved.
struct DocumentAudit {
    std::function<QString(qint64 headerId)> audit;        // the number posted, '' for none
    std::function<UnpostOutcome(const QString&)> unaudit; // of the posted number
};

// What a window's save is given for the document `number` of the target: its date, party
// and warehouse (with the captions of their fields) and the set's first employee as handler.
SaveInput benchSaveInput(const DocTarget& target, const QString& number, const QString& partyText,
                         const QString& warehouseText);

// Saves the document of `input` and audits it as its window does, in the case's time; then,
// outside it, un-audits and deletes it, so that every repetition starts from the same state.
void saveAuditAndUndo(benchmark::State& state, const DocKind& kind, const SaveInput& input,
                      const DocumentAudit& audit);
