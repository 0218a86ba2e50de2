/*
 * Drives a progress bar from a copy's meter: each long-work beat moves the bar to the meter's
 * percent until the copy's finished callback sets it to 100 on success or 0 on failure.
 */
#include "admin/BackupProgress.h"

#include "engine/widgets/WorkProgress.h"

#include <QProgressBar>

BackupProgress::BackupProgress(QProgressBar* bar)
    : m_bar(bar), m_scope([this](bool insideStatement) { beat(insideStatement); }) {
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
}

CopyProgress BackupProgress::progress() {
    CopyProgress p;
    p.finished = [this](bool written) {
        m_ended = true;
        if (m_bar)
            m_bar->setValue(written ? 100 : 0);
    };
    p.meter = &m_meter;
    return p;
}

void BackupProgress::beat(bool insideStatement) {
    if (m_bar && !m_ended && m_bar->value() != m_meter.percent())
        m_bar->setValue(m_meter.percent());
    answerWhileWorking(insideStatement);
}
