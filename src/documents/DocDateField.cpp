/*
 * Wraps a date edit with the question about dates after today. The object is a child of the edit.
 * It turns the edit's dateChanged into changed, except while the program sets the date quietly. It
 * turns a calendar click into a deferred closedUp, and turns the edit losing focus to the operator
 * into left. The window responds to those signals with askAboutFuture, closeUp and restoreAfterNo,
 * and these share the answer state in m_answer.
 */
#include "documents/DocDateField.h"

#include "engine/widgets/CommandGuard.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFocusEvent>
#include <QTimer>

namespace {} // namespace

DocDateField::DocDateField(DateEdit* edit, std::function<QDate()> fallback)
    : QObject(edit), m_edit(edit), m_fallback(std::move(fallback)) {
    // dateChanged arrives synchronously inside setDate, so the m_quiet flag that the setters raise
    // is still set when this handler tests it.
    connect(edit, &QDateTimeEdit::dateChanged, this, commandSlot([this] {
                if (!m_quiet)
                    emit changed();
            }));
    // The deferral to the event loop means closedUp comes only after the calendar has finished
    // handling its click.
    connect(edit->calendarWidget(), &QCalendarWidget::clicked, this,
            commandSlot([this] { QTimer::singleShot(0, this, &DocDateField::closedUp); }));
    edit->installEventFilter(this);
}

void DocDateField::setQuietly(const QDate& date) {
    m_quiet = true;
    m_edit->setDate(date);
    m_quiet = false;
}

void DocDateField::setNowQuietly() {
    m_quiet = true;
    m_edit->setDateTime(Clock::now());
    m_quiet = false;
}

void DocDateField::forgetAnswer() {
    m_answer = QStringLiteral("0");
}

// Once the operator has answered Yes or No, later changes are not asked about again until
// forgetAnswer resets the state to "0".
void DocDateField::askAboutFuture() {
    if (m_answer == u"1" || m_answer == u"2")
        return;
    const QString chosen = m_edit->date().toString(kDateFormat);
    const QString today = Clock::today().toString(kDateFormat);
    // A date on or before today needs no question.
    if (chosen <= today)
        return;
    if (appPrompt().ask(QStringLiteral("您选择的日期：") + chosen + QStringLiteral("，\r\n\r\n") +
                        QStringLiteral("大于计算机的当前日期：") + today +
                        QStringLiteral("，\r\n\r\n确认继续吗？"))) {
        m_answer = QStringLiteral("2");
    } else {
        // After a No, the fallback date goes back in quietly, so the restore raises no changed and
        // does not lead to a second question.
        setQuietly(m_fallback());
        m_answer = QStringLiteral("1");
    }
}

void DocDateField::closeUp() {
    restoreAfterNo();
    forgetAnswer();
}

// This only acts after a No. The answer stays "1", so the next change is still not asked about.
void DocDateField::restoreAfterNo() {
    if (m_answer == u"1")
        setQuietly(m_fallback());
}

bool DocDateField::eventFilter(QObject* watched, QEvent* event) {
    // Only the operator's leaving counts: a question box or the calendar taking the focus
    // for a moment does not (the number would be taken for a date about to be refused).
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            emit left();
    }
    // The filter only observes events; it never consumes them, so the edit still receives its
    // focus-out.
    return QObject::eventFilter(watched, event);
}
