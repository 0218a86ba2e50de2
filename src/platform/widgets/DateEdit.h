#pragma once

#include <QDateTimeEdit>

// The date field of every window: a day shown "yyyy-MM-dd" with a calendar to drop down,
// from 1900-01-01 to 9999-12-31 (a document's date may show its time as well).
//
// Digits go into the part of the date (year, month, day, ...) the operator is at: a click
// selects the part it lands in, and the first digit typed after a click, Home, an arrow key
// or Ctrl+A replaces the part the cursor is in (after Ctrl+A the year), so a whole date typed
// over the field is taken. A filled part moves on to the next, and a separator typed there
// does not skip a part. A month or a year typed over a day it does not have takes its last
// day (the day is typed next). A digit that would make a day that does not exist or a date
// outside the range is refused: the date goes back to what it was before the typing began and
// the operator is told ("系统提示"). Enter, or leaving the field, with a date not typed whole
// keeps the date the field holds, and says so.
class DateEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    enum class Shows { Day, DayAndTime };

    explicit DateEdit(QWidget* parent = nullptr, const QString& name = {},
                      Shows shows = Shows::Day);

    // What the operator is told when a typed date is not taken.
    QString refusalText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The part at the cursor selected, so that the digit typed next replaces it.
    void selectPartAtCursor();
    // Before a digit: the part it goes into.
    void enterPart();
    // A separator typed just after a filled part moved on to the next one.
    bool separatorAlreadyPassed(const QString& typed) const;
    // The typing ends: the next digit starts a part afresh.
    void rest();
    void refuse();

    QDateTime m_typingFrom;   // the date before the typing began
    bool m_typing = false;    // a digit is being taken
    bool m_typingDay = false; // into the day
    bool m_inPart = false;    // digits typed go on in the part the cursor is in
    int m_partDigits = 0;     // the digits typed into that part
    mutable bool m_refused = false;
};
