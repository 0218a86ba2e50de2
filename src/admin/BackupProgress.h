#pragma once

#include "admin/RestoreLogic.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/WorkMeter.h"

#include <QPointer>

class QProgressBar;

// A backup or a restore shown on its window's own bar (备份进度, 恢复进度): while it lives the
// work is long work (LongWork.h), the window painting and answering about every
// LongWork::kBeatMs (the operator's input held back until it ends, so that nothing else starts
// meanwhile), and the bar follows the work's meter. Empty at the start; once the copy has ended,
// full when it was written, empty when it failed or was refused.
class BackupProgress {
public:
    explicit BackupProgress(QProgressBar* bar);
    BackupProgress(const BackupProgress&) = delete;
    BackupProgress& operator=(const BackupProgress&) = delete;

    // What the backup and restore routines are given.
    CopyProgress progress();

private:
    void beat(bool insideStatement);

    QPointer<QProgressBar> m_bar;
    WorkMeter m_meter;
    bool m_ended = false;
    LongWork::Scope m_scope;
};
