#pragma once

#include "admin/RestoreLogic.h"
#include "dataaccess/WorkMeter.h"

#include <QPointer>
#include <memory>

class QWidget;
class WorkProgress;

// The progress window (engine/widgets/WorkProgress.h) of work the data clearing window and the
// guide start and tell through a CopyProgress: made as the work begins, its bar following the
// work's meter, gone as the work ends, before anything is said of it; shown once the work has
// lasted kShownAfterMs, so that short work shows none. One per work: the meter never goes back.
class ProgressWindow {
public:
    enum class Work {
        Backup,   // 数据备份, the copy of the set
        Clearing, // 数据清理, the tables made anew
    };
    static constexpr int kShownAfterMs = 300;

    ProgressWindow(QWidget* parent, Work work);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // What the routine is given; valid while this lives.
    CopyProgress progress();

private:
    void begin();

    QPointer<QWidget> m_parent;
    Work m_work;
    WorkMeter m_meter;
    std::unique_ptr<WorkProgress> m_shown;
};
