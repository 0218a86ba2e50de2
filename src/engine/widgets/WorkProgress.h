#pragma once

#include "dataaccess/LongWork.h"

#include <QProgressDialog>

class QProgressBar;
class WorkMeter;

// What the window's thread does at a beat of long work: it paints and handles posted events,
// the operator's input only with `takeInput` (where a modal window alone can take it), and no
// timers from inside a statement (nothing may reach the database there).
void answerWhileWorking(bool insideStatement, bool takeInput = false);

// The progress window of long work the operator started (a settlement, a stock tool, a
// recompute, an import): modal to the whole program, so that nothing else is started while the
// work runs, and kept painting and answering while it lives (a LongWork scope): about every
// LongWork::kBeatMs the window's thread handles its events, the operator's input only where the
// window can be cancelled (it alone takes input then) and no timers from inside a statement. It
// shows when the work has taken `showAfterMs`; it cannot be closed but by its 取消 button, when
// it has one.
class WorkProgress : public QProgressDialog {
public:
    WorkProgress(QWidget* parent, const QString& title, const QString& label,
                 const QString& cancelText = {}, int showAfterMs = 0);
    ~WorkProgress() override;

    // What the work does now, and how far it is ("done of total"); shown at the next beat.
    void tell(const QString& label);
    void tell(int done, int total);
    void tell(const QString& label, int done, int total);
    // The bar follows the meter at each beat (work told from a thread aside: a copy).
    void follow(const WorkMeter* meter);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void beat(bool insideStatement);

    void display(const QString& label, int done, int total);

    QProgressBar* m_bar;
    QString m_label;
    int m_done = 0, m_total = 1;
    const WorkMeter* m_meter = nullptr;
    bool m_cancellable;
    int m_showAfterMs;
    qint64 m_started;
    LongWork::Scope m_scope;
};
