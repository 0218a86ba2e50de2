/*
 * Adapts a CopyProgress to a WorkProgress window that exists only between the work's started and
 * finished callbacks.
 */
#include "admin/ProgressWindow.h"

#include "engine/widgets/WorkProgress.h"

ProgressWindow::ProgressWindow(QWidget* parent, Work work) : m_parent(parent), m_work(work) {}

ProgressWindow::~ProgressWindow() = default;

CopyProgress ProgressWindow::progress() {
    CopyProgress p;
    // The callbacks capture this, so the ProgressWindow must outlive the work that calls them;
    // finished drops the window whatever the result.
    p.started = [this] { begin(); };
    p.finished = [this](bool) { m_shown.reset(); };
    p.meter = &m_meter;
    return p;
}

void ProgressWindow::begin() {
    const bool backup = m_work == Work::Backup;
    m_shown = std::make_unique<WorkProgress>(
        m_parent, backup ? QStringLiteral("数据备份") : QStringLiteral("数据清理"),
        backup ? QStringLiteral("正在备份帐套数据，请稍候…")
               : QStringLiteral("正在清理数据，请稍候…"),
        QString(), kShownAfterMs);
    m_shown->setObjectName(backup ? QStringLiteral("BackupProgress")
                                  : QStringLiteral("ClearingProgress"));
    // The bar follows m_meter, the same meter handed to the work in progress().
    m_shown->follow(&m_meter);
}
