#include "engine/widgets/WorkProgress.h"

#include "dataaccess/WorkMeter.h"
#include "platform/widgets/StatusClock.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QProgressBar>
#include <algorithm>
#include <limits>

WorkProgress::WorkProgress(QWidget* parent, const QString& title, const QString& label,
                           const QString& cancelText, int showAfterMs)
    : QProgressDialog(label, cancelText, 0, 1, parent), m_bar(new QProgressBar(this)),
      m_cancellable(!cancelText.isEmpty()), m_showAfterMs(showAfterMs),
      m_started(QDateTime::currentMSecsSinceEpoch()),
      m_scope([this](bool insideStatement) { beat(insideStatement); }) {
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    // The dialog shows itself only here, in beat(): its own timer would show it from a
    // setValue, which handles every event.
    setMinimumDuration(std::numeric_limits<int>::max());
    setAutoClose(false);
    setAutoReset(false);
    if (!m_cancellable)
        setCancelButton(nullptr);
    setMinimumWidth(360);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    setBar(m_bar);
    if (m_showAfterMs <= 0)
        show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

WorkProgress::~WorkProgress() = default;

void WorkProgress::tell(const QString& label) {
    m_label = label;
    LongWork::beat();
}

void WorkProgress::tell(int done, int total) {
    m_done = done;
    m_total = total;
    LongWork::beat();
}

void WorkProgress::tell(const QString& label, int done, int total) {
    m_label = label;
    tell(done, total);
}

void WorkProgress::follow(const WorkMeter* meter) {
    m_meter = meter;
}

void WorkProgress::display(const QString& label, int done, int total) {
    if (!label.isEmpty() && labelText() != label)
        setLabelText(label);
    // The bar itself, not setValue: that would handle every event, timers and input included.
    const int maximum = std::max(total, 1);
    if (m_bar->maximum() != maximum)
        m_bar->setMaximum(maximum);
    m_bar->setValue(std::clamp(done, 0, maximum));
}

void WorkProgress::closeEvent(QCloseEvent* event) {
    if (m_cancellable)
        QProgressDialog::closeEvent(event);
    else
        event->ignore();
}

void WorkProgress::beat(bool insideStatement) {
    if (m_meter)
        display(m_label, m_meter->percent(), 100);
    else
        display(m_label, m_done, m_total);
    if (!isVisible() && QDateTime::currentMSecsSinceEpoch() - m_started >= m_showAfterMs)
        show();
    answerWhileWorking(insideStatement, m_cancellable);
}

void answerWhileWorking(bool insideStatement, bool takeInput) {
    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents;
    if (!takeInput)
        flags |= QEventLoop::ExcludeUserInputEvents;
    // From inside a statement nothing may reach the database: no timers (a grid's footer, the
    // automatic backup), only painting and posted events; the status bar's clock is moved on
    // here instead of by its timer.
    if (insideStatement) {
        flags |= QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers;
        StatusClock::tickAll();
    }
    QCoreApplication::processEvents(flags);
}
