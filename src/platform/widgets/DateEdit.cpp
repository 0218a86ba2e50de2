#include "platform/widgets/DateEdit.h"

#include "platform/DateText.h"
#include "platform/Prompt.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

// The numbers a date text holds, in order ("2025-3-05" and "2025-03-05" hold the same).
QList<int> numbersOf(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QList<int> numbers;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        numbers << it.next().captured().toInt();
    return numbers;
}

// The digits a part holds in the field's formats ("yyyy-MM-dd HH:mm:ss").
int digitsOf(QDateTimeEdit::Section part) {
    return part == QDateTimeEdit::YearSection ? 4 : part == QDateTimeEdit::MSecSection ? 3 : 2;
}

} // namespace

DateEdit::DateEdit(QWidget* parent, const QString& name, Shows shows)
    : QDateTimeEdit(shows == Shows::Day ? QVariant(QDate(2000, 1, 1))
                                        : QVariant(QDate(2000, 1, 1).startOfDay()),
                    shows == Shows::Day ? QMetaType::QDate : QMetaType::QDateTime, parent) {
    setObjectName(name);
    setDisplayFormat(kDateFormat);
    setCalendarPopup(true);
    setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    lineEdit()->installEventFilter(this);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_typing)
            rest();
    });
    rest();
}

QString DateEdit::refusalText() const {
    return QStringLiteral("日期输入有误，日期仍为：") + text() +
           QStringLiteral("。\r\n\r\n请按“年-月-日”输入") + minimumDate().toString(kDateFormat) +
           QStringLiteral("至") + maximumDate().toString(kDateFormat) +
           QStringLiteral("之间的日期！");
}

void DateEdit::selectPartAtCursor() {
    setSelectedSection(currentSection());
}

void DateEdit::enterPart() {
    QLineEdit* const line = lineEdit();
    if (line->hasSelectedText()) {
        // Ctrl+A, or a selection dragged across parts: the part where the selection starts.
        if (line->selectedText() != sectionText(currentSection())) {
            line->setCursorPosition(line->selectionStart());
            selectPartAtCursor();
        }
    } else if (!m_inPart) {
        selectPartAtCursor();
    }
}

bool DateEdit::separatorAlreadyPassed(const QString& typed) const {
    const QLineEdit* const line = lineEdit();
    if (typed.size() != 1 || typed.front().isDigit() || !line->hasSelectedText())
        return false;
    const int start = line->selectionStart();
    return start > 0 && line->text().at(start - 1) == typed.front() &&
           line->selectedText() == sectionText(currentSection());
}

void DateEdit::rest() {
    m_typingFrom = dateTime();
    m_inPart = false;
}

void DateEdit::refuse() {
    setDateTime(m_typingFrom);
    rest();
    selectPartAtCursor();
    appPrompt().inform(refusalText());
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const QString shown = lineEdit()->text();
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const int key = event->key();
    if (key == Qt::Key_Enter || key == Qt::Key_Return) {
        QDateTimeEdit::keyPressEvent(event);
        rest();
        if (numbersOf(lineEdit()->text()) != numbersOf(shown))
            appPrompt().inform(refusalText());
        return;
    }
    if (plain && typed.size() == 1 && typed.front().isDigit()) {
        enterPart();
        const Section part = currentSection();
        m_typingDay = part == DaySection;
        if (lineEdit()->selectedText() == sectionText(part))
            m_partDigits = 0;
        m_refused = false;
        m_typing = true;
        QDateTimeEdit::keyPressEvent(event);
        m_typing = false;
        if (m_refused && lineEdit()->text() == shown) {
            refuse();
            return;
        }
        m_inPart = true;
        ++m_partDigits;
        if (currentSection() != part) {
            // Taken as whole before all its digits were typed ("3" as the 3rd of February):
            // the digits typed next still go into it, so that "30" is refused, not read as
            // the 3rd and a next part starting with 0.
            if (m_partDigits < digitsOf(part)) {
                setSelectedSection(part);
                const int end = lineEdit()->selectionEnd();
                lineEdit()->deselect();
                lineEdit()->setCursorPosition(end);
            } else {
                m_partDigits = 0;
            }
        }
        return;
    }
    if (plain && separatorAlreadyPassed(typed)) {
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
    // Digits typed after a deletion go in where it was made.
    m_inPart = key == Qt::Key_Backspace || key == Qt::Key_Delete;
}

void DateEdit::mousePressEvent(QMouseEvent* event) {
    // Beside the calendar's button the field is drawn as an editable combo box; a press on its
    // frame, outside the text, would be taken for the step-down button and move the date back.
    // It selects the part nearest to it instead, as a click into the text does.
    if (calendarPopup() && event->button() == Qt::LeftButton) {
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        if (style()->hitTestComplexControl(QStyle::CC_ComboBox, &option,
                                           event->position().toPoint(),
                                           this) != QStyle::SC_ComboBoxArrow) {
            QLineEdit* const line = lineEdit();
            line->setCursorPosition(
                line->cursorPositionAt(line->mapFrom(this, event->position().toPoint())));
            rest();
            selectPartAtCursor();
            event->accept();
            return;
        }
    }
    QDateTimeEdit::mousePressEvent(event);
}

void DateEdit::focusInEvent(QFocusEvent* event) {
    QDateTimeEdit::focusInEvent(event);
    rest();
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
    const QString shown = lineEdit()->text();
    QDateTimeEdit::focusOutEvent(event);
    rest();
    // Only the operator's leaving is answered: not a message box or the calendar taking the
    // focus for a moment.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        numbersOf(lineEdit()->text()) == numbersOf(shown))
        return;
    // Told once the focus has moved on.
    QMetaObject::invokeMethod(
        this, [text = refusalText()] { appPrompt().inform(text); }, Qt::QueuedConnection);
}

QValidator::State DateEdit::validate(QString& input, int& pos) const {
    const QString typed = input;
    QValidator::State state = QDateTimeEdit::validate(input, pos);
    if (!m_typing)
        return state;
    // A day past the end of its month is taken as the month's last day. A month or a year
    // typed over a later day makes it so (2025-01-31 becomes 2025-02-28 when 02 is typed over
    // its month, before its day is typed); a day typed past the end is refused (2025-02-30 is
    // not 2025-02-28).
    if (state == QValidator::Acceptable && m_typingDay && numbersOf(input) != numbersOf(typed)) {
        input = typed;
        state = QValidator::Invalid;
    }
    if (state == QValidator::Invalid)
        m_refused = true;
    return state;
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    // A click into the text selects the part it lands in, so that the digits typed next
    // replace it; a selection dragged with the mouse is left as it is.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease) {
        rest();
        if (!lineEdit()->hasSelectedText())
            selectPartAtCursor();
    }
    return QDateTimeEdit::eventFilter(watched, event);
}
